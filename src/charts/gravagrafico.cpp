/*
 * Draws a chart panel's pie into a file without any window. gravaGrafico picks the panel's label
 * and value fields and its dataset, builds a GraficoPizza on a hidden widget of the requested
 * size, lets posted events lay it out, and then hands gravaArquivoGrafico two things: a painter
 * callback and a pixmap already grabbed. GraficoSemJanela::grava sends panels 7 and 8 to their
 * bar-chart writers, sends every other panel here, and then records which panel it drew.
 */
#include "charts/gravagrafico.h"

#include "charts/arquivografico.h"
#include "charts/graficopizza.h"
#include "charts/painelgrafico07.h"
#include "charts/painelgrafico08.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <stdexcept>

namespace charts {

namespace {

struct Campos {
    bool qdeMedUS;
    const char* rotulo;
    const char* valor;
};

// Panels 1 to 3 share their fields; 5 and 6 read QDEMEDUS. Any other number, such as 0 or 7,
// throws before any widget is made.
Campos camposDoPainel(int painel) {
    switch (painel) {
    case 1:
    case 2:
    case 3:
        return {false, "UNIDADEDESAUDE", "QDEPEDIDOS"};
    case 4:
        return {false, "ESPECIALIDADE", "QDEPEDIDOS"};
    case 5:
        return {true, "UNIDADEDESAUDE", "QDEDOMEDICAMENTO"};
    case 6:
        return {true, "MEDICAMENTO", "QDEDOMEDICAMENTO"};
    }
    throw std::invalid_argument("painel de gráfico inexistente");
}

} // namespace

void gravaGrafico(data::TDM2& dm2, int painel, const QStringList& titulo, const QString& arquivo,
                  const QSize& tamanho, const QString& tituloDocumento) {
    const Campos c = camposDoPainel(painel);
    data::Dataset& ds = c.qdeMedUS ? dm2.QdeMedUS : dm2.QdePedUS;
    QWidget folha;
    // The widget is laid out and painted but never appears, so this also works on the offscreen
    // platform.
    folha.setAttribute(Qt::WA_DontShowOnScreen);
    folha.resize(tamanho);
    GraficoPizza g(ds.model(), QString::fromLatin1(c.rotulo), QString::fromLatin1(c.valor), &folha);
    g.defineTitulo(titulo);
    // Only panel 6 sizes its pie by the chart, as in the window's panels.
    g.defineRaioFixo(painel != 6);
    if (painel == 5)
        g.defineComplemento(QStringLiteral("MEDICAMENTO"));
    g.posiciona(QRect(QPoint(), tamanho));
    // The chart lays itself out on resize and layout events; grab() delivers them.
    QCoreApplication::sendPostedEvents();
    // The pixmap is grabbed once, here. The callback below renders the view again, scaled into
    // whatever viewport the file's painter has, keeping the aspect ratio. Both lambdas capture
    // locals by reference, so they are valid only during this call.
    const QPixmap imagem = g.view->grab();
    gravaArquivoGrafico(
        arquivo, tituloDocumento.isEmpty() ? titulo.join(u' ') : tituloDocumento,
        [&g](QPainter& p) {
            g.view->render(&p, QRectF(p.viewport()), g.view->viewport()->rect(),
                           Qt::KeepAspectRatio);
        },
        [&imagem] { return imagem; });
}

void GraficoSemJanela::grava(int painel, const QStringList& titulo) {
    // With no file name there is nothing to draw, and painel() keeps its previous value.
    if (m_arquivo.isEmpty())
        return;
    if (painel == 7)
        gravaProducaoAnual(m_dm, titulo, m_arquivo, false, kTamanhoArquivoBarras,
                           m_tituloDocumento);
    else if (painel == 8)
        gravaPrincipaisMedicamentos(m_dm2, titulo, m_arquivo, false, kTamanhoArquivoBarras,
                                    m_tituloDocumento);
    else
        gravaGrafico(m_dm2, painel, titulo, m_arquivo, kTamanhoArquivoPizza, m_tituloDocumento);
    // This is set only after the writer returns, so a writer that throws leaves painel()
    // unchanged.
    m_painel = painel;
}

} // namespace charts

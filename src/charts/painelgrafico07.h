#pragma once

#include "charts/exportacao.h"
#include "charts/graficobarras.h"
#include "charts/impressora.h"
#include "data/contexto.h"
#include "data/dm.h"
#include "requests/pedido.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <QSize>
#include <functional>
#include <memory>

class QPrinter;

namespace charts {

/// The annual production panel (Painel_Grafico_07): a specialty to redo the
/// chart with, the monthly means on demand, the table as a sheet, printing,
/// and the bars of DM.ProdAno, one per year.
class PainelGrafico07 : public QObject {
    Q_OBJECT
public:
    /// `painel` is the window's empty frame; `dbChart7` and `comboBox6` are
    /// already inside it.
    PainelGrafico07(QFrame* painel, QChartView* dbChart7, QComboBox* comboBox6, data::TDM& dm,
                    data::Contexto& ctx, const requests::Pedido& pedido, QObject* parent = nullptr);
    ~PainelGrafico07() override;

    /// The printer "Imprimir" prints on, or nothing when the user declined;
    /// without one, the system's default printer.
    EscolheImpressora impressora;
    /// The file "Exportar planilha" writes, asked of the user.
    PerguntaArquivo arquivoPlanilha;

    /// Rebuilds PRODANO for the specialty (empty: all) and the period,
    /// titles the chart and shows the panel.
    void Monta_Producao_Anual(const QString& especialidade, const QDateTime& ini,
                              const QDateTime& fim);
    /// The specialty list, refilled with nothing chosen, so a redo without
    /// a choice charts every specialty.
    void preencheEspecialidades(const QStringList& especialidades);

    void Button7Click();
    void BitBtn16Click();
    /// "Exportar planilha": DM.ProdAno as the chart shows it (see exportaGrafico()).
    void Exportar07Click();
    void BitBtn15Click();
    void BitBtn14Click();
    void Painel_Grafico_07Exit();
    /// Prints the chart, scaled to the page.
    void imprime(QPrinter& destino);

    QFrame* Painel_Grafico_07;
    QLabel* Label16;
    QComboBox* ComboBox6;
    QPushButton* Button7;
    QPushButton* BitBtn16;
    QPushButton* Exportar07;
    QPushButton* BitBtn15;
    QPushButton* BitBtn14;
    QChartView* DBChart7;
    std::unique_ptr<GraficoBarras> grafico;
    QBarSet* Series2 = nullptr;
    QBarSet* Series3 = nullptr;

public:
    /// Over the whole area below the menu, from its usual corner.
    void posiciona();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void dimensionaGrafico();

    data::TDM& m_dm;
    data::Contexto& m_ctx;
    const requests::Pedido& m_pedido;
    std::unique_ptr<QPrinter> m_impressoraPadrao;
};

/// Draws the annual production chart from DM.ProdAno as it stands, with the
/// given title, into a PNG, or a PDF when the file name ends in ".pdf";
/// `mediaMensal` adds the monthly means. Needs a QApplication (offscreen
/// will do). Throws when the file cannot be written.
void gravaProducaoAnual(data::TDM& dm, const QStringList& titulo, const QString& arquivo,
                        bool mediaMensal = false, const QSize& tamanho = kTamanhoArquivoBarras,
                        const QString& tituloDocumento = {});

} // namespace charts

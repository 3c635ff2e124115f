#include "charts/arquivografico.h"

#include "platform/saidainteira.h"

#include <QGuiApplication>
#include <QIODevice>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <QScreen>

namespace charts {

namespace {
// Qt's 80 is zlib's fastest level: a chart's flat colours come out a third
// larger than at the default level, written in half the time (a thousand-slice
// pie: 0.20 s against 0.39 s in bench_graficos).
constexpr int kQualidadePng = 80;
} // namespace

void gravaArquivoGrafico(const QString& arquivo, const QString& titulo,
                         const std::function<void(QPainter&)>& pintaPdf,
                         const std::function<QPixmap()>& imagem) {
    // Grabbing the picture lays a chart never shown out at its size; the
    // PDF page is painted from that layout, or from a view still 100 by 30.
    const QPixmap figura = imagem();
    platform::SaidaInteira saida(arquivo);
    const auto falha = [&] {
        // The device tells why a write failed.
        QString porque = saida.dispositivo().errorString();
        if (porque.isEmpty() || porque == QLatin1String("Unknown error"))
            porque = QStringLiteral("o gráfico não pôde ser desenhado");
        throw platform::FileError(QStringLiteral("Não foi possível gravar o gráfico em %1: %2")
                                      .arg(arquivo, porque)
                                      .toStdString());
    };
    if (arquivo.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        QPdfWriter pdf(&saida.dispositivo());
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(QPageLayout::Landscape);
        // At the screen's resolution: the chart sizes its texts in points for
        // the screen, and at the writer's own 1200 dpi they would come out
        // twelve times larger than the marks around them.
        const QScreen* tela = QGuiApplication::primaryScreen();
        pdf.setResolution(tela ? qRound(tela->logicalDotsPerInch()) : 96);
        pdf.setTitle(titulo);
        QPainter p;
        if (!p.begin(&pdf))
            falha();
        pintaPdf(p);
        if (!p.end())
            falha();
    } else if (!figura.save(&saida.dispositivo(), "PNG", kQualidadePng)) {
        falha();
    }
    saida.commit();
}

} // namespace charts

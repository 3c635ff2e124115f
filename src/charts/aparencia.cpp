/*
 * Gives every chart the same look and draws its title as separate text lines. aplicaAparencia sets
 * the background, legend, animation and title font and brush on a QChart. TituloGrafico is owned
 * by its chart and keeps one text item per title line. It lays those items out again on each
 * geometry change of the chart. It then moves the chart's top margin below the last line so the
 * plot starts under the title. posiciona reads the chart's title font and brush on every pass, so
 * changes to them appear at the next layout.
 */
#include "charts/aparencia.h"

#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QLinearGradient>

namespace charts {

namespace {

constexpr int kAfastamento = 4; // between the title and the plot
constexpr int kBorda = 8;       // left and right of a title too long for the chart

} // namespace

void aplicaAparencia(QChart& chart) {
    chart.legend()->hide();
    // The background reaches the view's edges, with no grey frame.
    chart.layout()->setContentsMargins(0, 0, 0, 0);
    chart.setBackgroundRoundness(0);
    chart.setDropShadowEnabled(false);
    chart.setAnimationOptions(QChart::NoAnimation);
    // The gradient runs from (0,0) to (0,1) in bounding-box units, top to bottom of whatever the
    // background covers, so it stretches with the chart's size.
    QLinearGradient fundo(0, 0, 0, 1);
    fundo.setCoordinateMode(QGradient::ObjectBoundingMode);
    fundo.setColorAt(0, QColor(145, 211, 251));
    fundo.setColorAt(1, QColor(0, 123, 183));
    chart.setBackgroundBrush(fundo);
    chart.setBackgroundPen(Qt::NoPen);
    QFont fonteTitulo(QStringLiteral("Arial"));
    fonteTitulo.setPixelSize(19);
    chart.setTitleFont(fonteTitulo);
    chart.setTitleBrush(Qt::white);
}

TituloGrafico::TituloGrafico(QChart* chart)
    : QObject(chart), m_chart(chart), m_margem(chart->margins().top()) {
    connect(m_chart, &QGraphicsWidget::geometryChanged, this, &TituloGrafico::posiciona);
}

void TituloGrafico::define(const QStringList& linhas) {
    m_linhas = linhas;
    // Existing items are reused: surplus ones are deleted and missing ones created as children of
    // the chart, so that the chart deletes them with itself.
    while (m_itens.size() > m_linhas.size())
        delete m_itens.takeLast();
    while (m_itens.size() < m_linhas.size()) {
        auto* item = new QGraphicsSimpleTextItem(m_chart);
        // Keeps the lines drawn above the chart's background and plot.
        item->setZValue(10);
        m_itens.append(item);
    }
    posiciona();
}

void TituloGrafico::defineMargemSuperior(int pixels) {
    m_margem = pixels;
    posiciona();
}

void TituloGrafico::posiciona() {
    const QFont fonte = m_chart->titleFont();
    const QFontMetricsF medida(fonte);
    const qreal largura = m_chart->size().width();
    qreal y = m_margem;
    for (qsizetype i = 0; i < m_itens.size(); ++i) {
        QGraphicsSimpleTextItem* item = m_itens.at(i);
        item->setFont(fonte);
        item->setBrush(m_chart->titleBrush());
        const QString& linha = m_linhas.at(i);
        // Lines are cut with an ellipsis only when the chart is wider than both borders: at 400
        // pixels a line is elided to 384.
        item->setText(largura > 2 * kBorda
                          ? medida.elidedText(linha, Qt::ElideRight, largura - 2 * kBorda)
                          : linha);
        // Centred horizontally; a line wider than the chart is pinned to the left edge rather than
        // starting at a negative x.
        item->setPos(std::max<qreal>(0, (largura - item->boundingRect().width()) / 2), y);
        y += medida.height();
    }
    QMargins margens = m_chart->margins();
    const int topo = m_itens.isEmpty() ? m_margem : qCeil(y) + kAfastamento;
    // Setting the margins only on a change keeps repeated layouts from re-laying the chart out for
    // nothing.
    if (margens.top() != topo) {
        margens.setTop(topo);
        m_chart->setMargins(margens);
    }
}

} // namespace charts

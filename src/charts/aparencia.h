#pragma once

#include <QChart>
#include <QList>
#include <QObject>
#include <QStringList>

class QGraphicsSimpleTextItem;

namespace charts {

/// The look every chart of the window shares: blue gradient, no legend,
/// no animation, a white title of 19 pixels.
void aplicaAparencia(QChart& chart);

/// A chart's title drawn line by line, centred above the plot, with its
/// blanks as typed. QChart's own title is rich text: it joins the lines
/// and collapses runs of blanks, so it is left empty.
class TituloGrafico : public QObject {
    Q_OBJECT
public:
    explicit TituloGrafico(QChart* chart);

    void define(const QStringList& linhas);
    QStringList linhas() const { return m_linhas; }
    /// Room above the title, in pixels; the title's own height is added to
    /// the chart's top margin below it.
    void defineMargemSuperior(int pixels);
    /// The lines as drawn, top to bottom.
    QList<QGraphicsSimpleTextItem*> itens() const { return m_itens; }

private:
    void posiciona();

    QChart* m_chart;
    QStringList m_linhas;
    QList<QGraphicsSimpleTextItem*> m_itens;
    int m_margem;
};

} // namespace charts

#pragma once

#include "charts/aparencia.h"

#include <QChartView>
#include <QList>
#include <QObject>
#include <QPieSeries>
#include <QStringList>
#include <vector>

class QAbstractItemModel;
class QGraphicsPathItem;
class QGraphicsSimpleTextItem;

namespace charts {

/// A data-aware pie: one series filled from a dataset's model, with the
/// look every chart panel shares. The slices are the rows sorted by value,
/// ascending, each labelled with its label and value; the smallest rows
/// are drawn as one slice "Outros" when their labels would not fit beside
/// the pie, so no two labels ever overlap. The table keeps every row.
class GraficoPizza : public QObject {
    Q_OBJECT
public:
    /// `modelo` is the dataset's model; the two fields name the slices' label and value.
    GraficoPizza(QAbstractItemModel* modelo, QString campoRotulo, QString campoValor, QWidget* pai);
    ~GraficoPizza() override;

    void defineTitulo(const QStringList& linhas);
    QStringList titulo() const { return m_titulo->linhas(); }
    /// A pie of fixed radius (215 pixels, less when the chart is too small
    /// for it and its labels), or one sized by the chart.
    void defineRaioFixo(bool fixo);
    /// Fits the chart into `area` of its parent.
    void posiciona(const QRect& area);

    /// The rows the pie shows, as many as the table gives; the slices may
    /// group the smallest of them.
    qsizetype linhas() const { return static_cast<qsizetype>(m_linhas.size()); }
    /// The labels beside the pie, one per slice, in the slices' order.
    QList<QGraphicsSimpleTextItem*> rotulos() const { return m_rotulos; }
    const TituloGrafico& tituloGrafico() const { return *m_titulo; }

    QChartView* view = nullptr;
    QChart* chart = nullptr;
    QPieSeries* serie = nullptr;

private:
    struct Linha {
        QString rotulo; ///< the label and the value, as the slice is named
        QString nome;   ///< the label alone, shortened when the room is short
        QString valor;
        qreal quantidade = 0;
    };
    struct Geometria;

    void leModelo();
    void agendaLeitura();
    void monta();
    qsizetype agrupadas(const Geometria& g) const;
    void preencheSerie(qsizetype agrupadas);
    void dispoeRotulos(const Geometria& g);
    Geometria geometria() const;
    void ajustaRaio();

    QAbstractItemModel* m_modelo;
    QString m_campoRotulo;
    QString m_campoValor;
    TituloGrafico* m_titulo;
    std::vector<Linha> m_linhas;
    qsizetype m_agrupadas = -1;
    bool m_leituraAgendada = false;
    bool m_raioFixo = true;
    QList<QGraphicsSimpleTextItem*> m_rotulos;
    QList<QGraphicsPathItem*> m_bracos;
};

} // namespace charts

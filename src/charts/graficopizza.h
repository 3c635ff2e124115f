#pragma once

#include "charts/aparencia.h"

#include <QChartView>
#include <QPieSeries>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QVPieModelMapper>

namespace charts {

/// The rows as a pie shows them: sorted by value, ascending, and each label
/// followed by its value. Read-only, so the mapper never writes slice
/// changes back into the dataset.
class FatiasModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    FatiasModel(QString campoRotulo, QString campoValor, QObject* parent = nullptr);

    int colunaRotulo() const { return m_rotulo; }
    int colunaValor() const { return m_valor; }
    /// Finds both fields among the source's columns; false when it has none.
    bool resolveColunas();

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

protected:
    bool lessThan(const QModelIndex& a, const QModelIndex& b) const override;

private:
    QString m_campoRotulo;
    QString m_campoValor;
    int m_rotulo = -1;
    int m_valor = -1;
};

/// A data-aware pie: one series bound through a mapper to a dataset's model,
/// with the look every chart panel shares.
class GraficoPizza {
public:
    /// `modelo` is the dataset's model; the two fields name the slices' label and value.
    GraficoPizza(QAbstractItemModel* modelo, const QString& campoRotulo, const QString& campoValor,
                 QWidget* pai);
    GraficoPizza(const GraficoPizza&) = delete;
    GraficoPizza& operator=(const GraficoPizza&) = delete;

    void defineTitulo(const QStringList& linhas);
    QStringList titulo() const;
    const TituloGrafico& tituloGrafico() const { return *m_titulo; }
    /// A pie of fixed radius (215 pixels, less when the chart is too small
    /// for it and its labels), or one sized by the chart.
    void defineRaioFixo(bool fixo);
    /// Fits the chart into `area` of its parent.
    void posiciona(const QRect& area);

    QChartView* view = nullptr;
    QChart* chart = nullptr;
    QPieSeries* serie = nullptr;
    FatiasModel* fatias = nullptr;
    QVPieModelMapper* mapper = nullptr;

private:
    void ajustaRaio();
    TituloGrafico* m_titulo = nullptr;
    bool m_raioFixo = true;
};

} // namespace charts

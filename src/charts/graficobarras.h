#pragma once

#include "charts/aparencia.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QValueAxis>
#include <vector>

class QAbstractItemModel;
class QPainter;

namespace charts {

/// The size of a bar chart drawn into a file (annual production, main medications).
inline constexpr QSize kTamanhoArquivoBarras{900, 600};

/// A data-aware bar chart: one bar set per value field of a dataset's
/// model, side by side in each category, the categories named by another
/// field. It follows the model: reopening, refreshing or editing the dataset
/// redraws the bars. Sets can be switched off and on, as a series is.
class GraficoBarras : public QObject {
    Q_OBJECT
public:
    /// `view` is the chart view to draw in; the chart it gets has the look
    /// every chart panel shares.
    GraficoBarras(QAbstractItemModel* modelo, QString campoRotulo, QChartView* view,
                  QObject* parent = nullptr);
    ~GraficoBarras() override;

    /// A set of bars over `campoValor`, its values on the bars; with more
    /// than one set active, a legend names them.
    QBarSet* adicionaSerie(const QString& campoValor, const QString& nome, const QColor& cor,
                           bool ativa);
    void defineAtiva(QBarSet* serie, bool ativa);
    bool ativa(const QBarSet* serie) const;

    /// Title lines, white on the chart's background.
    void defineTitulo(const QStringList& linhas);
    QStringList titulo() const;
    const TituloGrafico& tituloGrafico() const { return *m_titulo; }

    /// The categories as the axis shows them, in order.
    QStringList categorias() const;
    /// The values of a set, one per category.
    QList<qreal> valores(const QBarSet* serie) const;

    /// Draws the chart onto a painter's whole viewport, keeping its proportions.
    void pinta(QPainter& pintor) const;
    /// Writes the chart as it is shown into a PNG, or a landscape A4 PDF
    /// when the name ends in ".pdf", titled `tituloDocumento` (the chart's
    /// title when empty). Throws when the file cannot be written.
    void grava(const QString& arquivo, const QString& tituloDocumento = {}) const;

    QChartView* view;
    QChart* chart;
    QBarSeries* barras;
    QBarCategoryAxis* eixoCategorias;
    QValueAxis* eixoValores;

private:
    struct Serie {
        QPointer<QBarSet> conjunto;
        QString campo;
        bool ativa = true;
    };

    void recarrega();
    void mostraLegenda();
    void ajustaValores();
    void escala(qreal menor, qreal maior, qreal folga);
    int coluna(const QString& campo) const;

    QAbstractItemModel* m_modelo;
    QString m_campoRotulo;
    TituloGrafico* m_titulo;
    std::vector<Serie> m_series;
    qreal m_menor = 0, m_maior = 0;
};

} // namespace charts

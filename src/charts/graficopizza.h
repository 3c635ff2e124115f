#pragma once

#include "charts/aparencia.h"

#include <QChartView>
#include <QList>
#include <QObject>
#include <QPieSeries>
#include <QStringList>
#include <QTableView>
#include <array>
#include <vector>

class QAbstractItemModel;
class QGraphicsPathItem;
class QGraphicsRectItem;
class QGraphicsSimpleTextItem;

namespace charts {

class DesenhoPizza;
class ModeloFatias;
struct PostoDeRotulo;

/// A data-aware pie: one series filled from a dataset's model, with the
/// look every chart panel shares. Every row is a slice, sorted by value,
/// ascending. The largest slices get a label beside the pie, as many as fit
/// without two labels overlapping; a panel's pie also has beside it a list
/// of every slice, the largest first, so that none is hidden. The slice the
/// mouse is on, in the pie or in the list, is highlighted in both.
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
    /// A field named after the label when the rows hold more than one of its
    /// values: a pie per unit and medication names both.
    void defineComplemento(const QString& campo);
    /// Puts the list of every slice at the right of the pie, its first
    /// column headed `cabecalho`.
    void criaLista(const QString& cabecalho);
    /// Fits the chart into `area` of its parent, the list when there is one
    /// over its right side, under the title.
    void posiciona(const QRect& area);
    /// The column of the list and what goes under it, in the parent.
    QRect areaDaLista() const { return m_areaDaLista; }
    /// Room kept under the list, inside areaDaLista(), for a button.
    void reservaSobALista(int altura);

    /// The rows the pie shows, one slice each.
    qsizetype linhas() const { return static_cast<qsizetype>(m_linhas.size()); }
    /// The labels drawn beside the pie, top to bottom on the left, then on the right.
    QList<QGraphicsSimpleTextItem*> rotulos() const { return m_rotulos; }
    /// The slice each label of rotulos() names, in the same order.
    QList<QPieSlice*> fatiasRotuladas() const { return m_fatiasRotuladas; }
    const TituloGrafico& tituloGrafico() const { return *m_titulo; }

    /// Highlights a slice in the pie and its row in the list; nullptr: none.
    void destaca(QPieSlice* fatia);
    QPieSlice* destacada() const { return m_destacada; }
    /// The highlighted slice's name and value, drawn beside it when it has no label.
    const QGraphicsSimpleTextItem* rotuloDoDestaque() const { return m_textoDestaque; }

    QChartView* view = nullptr;
    QChart* chart = nullptr;
    /// The slices, in the pie's order. The chart does not hold the series:
    /// one item draws the whole pie, as a thousand slices' own items are slow.
    QPieSeries* serie = nullptr;
    QTableView* lista = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class DesenhoPizza;
    struct Linha {
        QString rotulo; ///< the label and the value, as the slice is named
        QString nome;   ///< the label alone
        QString valor;
        qreal quantidade = 0;
    };
    struct Geometria;

    void leModelo();
    void agendaLeitura();
    void preencheSerie();
    void monta();
    std::array<std::vector<PostoDeRotulo>, 2> escolheRotulos(const Geometria& g) const;
    void dispoeRotulos(const Geometria& g, const std::array<std::vector<PostoDeRotulo>, 2>& lados);
    Geometria geometria() const;
    qreal baseDoTitulo() const;
    void posicionaLista();
    void desenhaDestaque();
    void linhaDaListaMudou(const QModelIndex& atual);
    /// The mouse came onto slice `fatia` of the pie (-1: off it).
    void pousaEm(qsizetype fatia);

    QAbstractItemModel* m_modelo;
    QString m_campoRotulo;
    QString m_campoValor;
    QString m_campoComplemento;
    TituloGrafico* m_titulo;
    std::vector<Linha> m_linhas;
    std::vector<qreal> m_meios;   ///< each slice's middle, in degrees from twelve o'clock
    std::vector<qreal> m_limites; ///< each slice's end, likewise
    std::vector<QColor> m_cores;
    qreal m_larguraDosRotulos = 0;
    bool m_leituraAgendada = false;
    bool m_raioFixo = true;
    QRect m_areaDaLista;
    int m_sobALista = 0;
    ModeloFatias* m_modeloLista = nullptr;
    QPieSlice* m_destacada = nullptr;
    qsizetype m_indiceDestacado = -1;
    qsizetype m_sobOMouse = -1;
    DesenhoPizza* m_desenho = nullptr;
    QList<QGraphicsSimpleTextItem*> m_rotulos;
    QList<QPieSlice*> m_fatiasRotuladas;
    QList<QGraphicsPathItem*> m_bracos;
    QGraphicsRectItem* m_fundoDestaque = nullptr;
    QGraphicsSimpleTextItem* m_textoDestaque = nullptr;
};

} // namespace charts

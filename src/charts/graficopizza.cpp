/*
 * Draws one value field of an item model as a pie, one slice per row, with each slice named by
 * another field, a column of labels with arms on each side, and an optional list of the slices
 * beside the chart. leModelo reads the rows into m_linhas in ascending order of quantity.
 * preencheSerie turns them into pie slices, colours, cumulative angles and list rows. monta then
 * computes the geometry, sizes the series, lays out the labels and places the list. One slice
 * index is shared by m_linhas, m_cores, m_meios, m_limites and serie->slices(), while the list
 * keeps its own row order mapped back to that index. Hovering the pie (through DesenhoPizza and
 * pousaEm) or the list ends in destaca, which keeps the highlighted slice, the list's selection
 * and the floating highlight box in step.
 */
#include "charts/graficopizza.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsPathItem>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QHeaderView>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPieSlice>
#include <QTableView>
#include <QtMath>
#include <algorithm>
#include <array>
#include <numeric>
#include <set>
#include <utility>

namespace charts {

namespace {

// Upper bound on the pie's radius, in pixels, applied only while defineRaioFixo(true) is in force.
constexpr int kRaio = 215;
// Distinct, quiet colours that read well on the blue background.
const QColor kCores[] = {QColor(0xF2, 0x8E, 0x2B), QColor(0x59, 0xA1, 0x4F),
                         QColor(0xED, 0xC9, 0x48), QColor(0xE1, 0x57, 0x59),
                         QColor(0xB0, 0x7A, 0xA1), QColor(0x76, 0xB7, 0xB2),
                         QColor(0xFF, 0x9D, 0xA7), QColor(0x9C, 0x75, 0x5F),
                         QColor(0x4E, 0x79, 0xA7), QColor(0xBA, 0xB0, 0xAC)};
// A slice narrower than this share is thin: no white edge (hundreds of
// them would turn their part of the pie white) and, in a pie of many
// slices, a soft colour that changes little from one to the next, where
// repeating colours would only make a blur.
constexpr qreal kParteFina = 1.0 / 300;
constexpr qreal kBraco = 16; // from the pie's edge to the labels' column
constexpr qreal kFolga = 6;  // between an arm and its label, and at the chart's sides
constexpr qreal kEntreLinhas = 1;
// The labels' column is as wide as the longest label up to this; the pie
// gives way for it, down to kRaioMinimo.
constexpr qreal kRotuloMaximo = 180;
constexpr qreal kRaioMinimo = 110;
// A label further than this many lines from its slice is left out: its
// arm would cross the others.
constexpr qreal kLinhasDeDesvio = 3.5;
// Widest the list may be, in pixels; posiciona also limits it to a third of the chart's width.
constexpr int kLarguraDaLista = 300;
// How far the highlighted slice moves out, in parts of the radius.
constexpr qreal kExplosao = 0.06;
// Joins a row's name to its complement. ModeloFatias turns it into a line break, and preencheSerie
// makes list rows two lines tall when any name contains it.
const QString kEntreNomes = QStringLiteral(" – ");

// Returns the first column whose horizontal header matches the field name, ignoring case. An empty
// name or no match gives -1, which leModelo reads as the field being absent, so an empty
// complement turns the complement off.
int colunaDoCampo(const QAbstractItemModel* m, const QString& campo) {
    if (campo.isEmpty())
        return -1;
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString().compare(campo, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// The one font used both to measure labels (leModelo, escolheRotulos, dispoeRotulos) and to draw
// them, so measured widths match drawn ones. Its size is set in pixels.
QFont fonteDosRotulos() {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(12);
    return f;
}

/// The colour of slice `i` of `n` (ascending), `parte` of the whole.
QColor corDaFatia(qsizetype i, qsizetype n, qreal parte) {
    // Thin slices are softened only in pies of more than twice as many slices as kCores has. Their
    // hue runs from 0 to 0.85 across the index, so neighbours differ only slightly. Slices come in
    // ascending order, so with n = 3 slice 2 (the largest) takes kCores[0] and slice 0 takes
    // kCores[2].
    if (n > 2 * static_cast<qsizetype>(std::size(kCores)) && parte < kParteFina)
        return QColor::fromHsvF(0.85F * static_cast<float>(i) / static_cast<float>(n), 0.35F,
                                0.95F);
    // The largest slice gets the first colour, and so on down.
    return kCores[static_cast<size_t>(n - 1 - i) % std::size(kCores)];
}

// Angles run clockwise from twelve o'clock, so a middle under 180 degrees lies on the right half:
// 90 is right, 270 is left.
bool aDireita(qreal meio) {
    return meio < 180;
}

QString percentual(qreal parte) {
    static const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    if (parte > 0 && parte < 0.0005)
        return QStringLiteral("< ") + brasil.toString(0.1, 'f', 1) + QStringLiteral(" %");
    return brasil.toString(parte * 100, 'f', 1) + QStringLiteral(" %");
}

} // namespace

/// The slices as the list beside the pie shows them: the largest first,
/// each with its colour, name, value and share of the whole.
class ModeloFatias : public QAbstractTableModel {
public:
    // One list row. fatia is the slice's index in the series; quantidade is kept only to sort the
    // rows from largest to smallest.
    struct Linha {
        qsizetype fatia;
        QString nome, valor, parte;
        QColor cor;
        qreal quantidade;
    };

    ModeloFatias(QString cabecalho, QObject* pai)
        : QAbstractTableModel(pai), m_cabecalho(std::move(cabecalho)) {}

    // Sorts the rows by quantity, largest first. The sort is stable, so equal quantities keep
    // slice order. It then builds the map from slice to row: quantities [1, 5, 3] for slices 0..2
    // give rows holding slices 1, 2, 0, so m_linhaDaFatia is [2, 0, 1]. The reset brackets let
    // attached views reread everything.
    void define(std::vector<Linha> linhas) {
        beginResetModel();
        m_linhas = std::move(linhas);
        std::stable_sort(m_linhas.begin(), m_linhas.end(), [](const Linha& a, const Linha& b) {
            return a.quantidade > b.quantidade;
        });
        m_linhaDaFatia.assign(m_linhas.size(), -1);
        for (size_t r = 0; r < m_linhas.size(); ++r)
            if (m_linhas[r].fatia >= 0 && static_cast<size_t>(m_linhas[r].fatia) < m_linhas.size())
                m_linhaDaFatia[static_cast<size_t>(m_linhas[r].fatia)] = static_cast<int>(r);
        endResetModel();
    }
    // Gives -1 for any index outside the map; destaca turns that into clearing the list's
    // selection.
    int linhaDaFatia(qsizetype fatia) const {
        return fatia >= 0 && static_cast<size_t>(fatia) < m_linhaDaFatia.size()
                   ? m_linhaDaFatia[static_cast<size_t>(fatia)]
                   : -1;
    }
    // Inverse of linhaDaFatia. It gives -1 for a row outside the table, and the callers check for
    // that before using the result.
    qsizetype fatiaDaLinha(int linha) const {
        return linha >= 0 && static_cast<size_t>(linha) < m_linhas.size()
                   ? m_linhas[static_cast<size_t>(linha)].fatia
                   : -1;
    }

    // A flat table: valid parents have no children.
    int rowCount(const QModelIndex& pai = {}) const override {
        return pai.isValid() ? 0 : static_cast<int>(m_linhas.size());
    }
    int columnCount(const QModelIndex& pai = {}) const override { return pai.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex& i, int papel) const override {
        if (!i.isValid() || static_cast<size_t>(i.row()) >= m_linhas.size())
            return {};
        const Linha& l = m_linhas[static_cast<size_t>(i.row())];
        switch (papel) {
        case Qt::DisplayRole:
            // A unit and a medication, one above the other: the list is narrow.
            return i.column() == 0   ? QString(l.nome).replace(kEntreNomes, QStringLiteral("\n"))
                   : i.column() == 1 ? l.valor
                                     : l.parte;
        case Qt::ToolTipRole:
            // The tooltip carries the full name on one line with value and share, because the
            // display column is narrow and elides.
            return l.nome + QStringLiteral(": ") + l.valor + QStringLiteral(" (") + l.parte + u')';
        case Qt::DecorationRole:
            // A swatch of the slice's colour, on the name column only.
            return i.column() == 0 ? QVariant(l.cor) : QVariant();
        case Qt::TextAlignmentRole:
            return i.column() == 0 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                   : QVariant(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return {};
        }
    }
    // Column headers are the caller's header, then "Qde" and "%"; every other orientation or role
    // uses the base class.
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override {
        if (o != Qt::Horizontal || papel != Qt::DisplayRole)
            return QAbstractTableModel::headerData(secao, o, papel);
        return secao == 0 ? m_cabecalho : secao == 1 ? QStringLiteral("Qde") : QStringLiteral("%");
    }

private:
    QString m_cabecalho;
    std::vector<Linha> m_linhas;
    std::vector<int> m_linhaDaFatia;
};

/// Where the pie and the two columns of labels beside it lie, in the
/// chart's coordinates.
struct GraficoPizza::Geometria {
    // False when the plot area has no size; every other field is then meaningless, and
    // cabemPorLado gives 0.
    bool valida = false;
    QPointF centro;
    qreal raio = 0;
    qreal util = 0; ///< the chart's width left of the list
    // The vertical span label lines may use: below the title, down to 2 px above the chart's
    // bottom.
    qreal topo = 0, base = 0;
    qreal colunaEsquerda = 0; ///< right end of the left column
    qreal colunaDireita = 0;  ///< left end of the right column
    qreal largura = 0;        ///< room for a label in either column
    // Label font height plus kEntreLinhas, the step between stacked labels.
    qreal alturaLinha = 0;

    // Label lines one column holds: topo 40, base 598 and line height 15 give (558 / 15) = 37.
    qsizetype cabemPorLado() const {
        return valida && alturaLinha > 0 ? static_cast<qsizetype>((base - topo) / alturaLinha) : 0;
    }
};

/// A label in its column: its slice, where the slice's middle points and
/// where the label goes.
struct PostoDeRotulo {
    qsizetype fatia;
    // Middle of the slice, in degrees clockwise from twelve o'clock.
    qreal meio;
    qreal natural; ///< the line's centre beside its slice
    qreal y;       ///< the line's centre in the column
};

namespace {

/// Lays a column out: top to bottom in its slices' order, a line apart,
/// each as near as it can to its slice. Returns the furthest any label went.
qreal empilha(std::vector<PostoDeRotulo>& lado, qreal topo, qreal base, qreal h) {
    // Sorts by natural position, then pushes each label down to at least a line below the one
    // before. The backward pass pushes labels up so the last stays above base. For h 15, span
    // 0..100 and naturals 50, 52, 54: the first pass gives 50, 65, 80, the second keeps them, and
    // the result is max(0, 13, 26) = 26.
    std::sort(lado.begin(), lado.end(),
              [](const PostoDeRotulo& a, const PostoDeRotulo& b) { return a.natural < b.natural; });
    for (size_t i = 0; i < lado.size(); ++i) {
        // The clamp keeps the whole line, not just its centre, inside the span.
        lado[i].y = std::clamp(lado[i].natural, topo + h / 2, base - h / 2);
        if (i > 0)
            lado[i].y = std::max(lado[i].y, lado[i - 1].y + h);
    }
    qreal desvio = 0;
    // Bottom to top: each label may sit no lower than one line above the next. The deviation is
    // measured after this final adjustment.
    for (size_t i = lado.size(); i-- > 0;) {
        const qreal limite = i + 1 < lado.size() ? lado[i + 1].y - h : base - h / 2;
        lado[i].y = std::min(lado[i].y, limite);
        desvio = std::max(desvio, std::abs(lado[i].y - lado[i].natural));
    }
    return desvio;
}

} // namespace

/// The whole pie in one item, which also finds the slice under the mouse
/// by its angle.
class DesenhoPizza : public QGraphicsItem {
public:
    // Hover events are what let fatiaEm report the slice under the mouse. Its z of 1 leaves it
    // below the labels and arms (5) and the highlight box (20).
    DesenhoPizza(GraficoPizza& g, QGraphicsItem* pai) : QGraphicsItem(pai), m_g(g) {
        setAcceptHoverEvents(true);
        setZValue(1);
    }

    // When hidden, acompanhaPlot sets the radius to 0, so paint draws nothing and fatiaEm returns
    // -1.
    void define(bool visivel) {
        prepareGeometryChange();
        m_visivel = visivel;
        update();
    }

    // The whole chart: the pie follows the plot area as the chart lays it out.
    QRectF boundingRect() const override {
        return m_g.chart ? QRectF(QPointF(), m_g.chart->size()) : QRectF();
    }

    // The centre and radius are recomputed from the plot area on every paint, so they follow the
    // chart's layout. Every other slice is drawn first. The highlighted one is drawn lighter and
    // moved outward along its middle by kExplosao of the radius.
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override {
        acompanhaPlot();
        if (m_raio <= 0)
            return;
        p->setRenderHint(QPainter::Antialiasing);
        const QPen borda(QColor(255, 255, 255, 160), 1.5);
        for (size_t i = 0; i < m_g.m_limites.size(); ++i)
            if (static_cast<qsizetype>(i) != m_g.m_indiceDestacado)
                desenha(*p, i, m_g.m_cores[i], borda, {});
        // Last, so that its edge is not covered by its neighbours'.
        if (const qsizetype d = m_g.m_indiceDestacado;
            d >= 0 && static_cast<size_t>(d) < m_g.m_limites.size()) {
            // The unit vector is (sin, -cos) because angles run clockwise from twelve with y
            // growing downward; a middle of 90 moves the slice straight right.
            const qreal a = qDegreesToRadians(m_g.m_meios[static_cast<size_t>(d)]);
            desenha(*p, static_cast<size_t>(d), m_g.m_cores[static_cast<size_t>(d)].lighter(125),
                    borda, QPointF(std::sin(a), -std::cos(a)) * m_raio * kExplosao);
        }
    }

protected:
    // All three hover handlers go through pousaEm, so the series' hovered signal reports the pie's
    // own hovering.
    void hoverEnterEvent(QGraphicsSceneHoverEvent* e) override { m_g.pousaEm(fatiaEm(e->pos())); }
    void hoverMoveEvent(QGraphicsSceneHoverEvent* e) override { m_g.pousaEm(fatiaEm(e->pos())); }
    void hoverLeaveEvent(QGraphicsSceneHoverEvent*) override { m_g.pousaEm(-1); }

private:
    void desenha(QPainter& p, size_t i, const QColor& cor, const QPen& borda,
                 QPointF desvio) const {
        // A slice starts where the previous cumulative limit ends. A zero value gives a zero arc
        // and draws nothing.
        const qreal inicio = i > 0 ? m_g.m_limites[i - 1] : 0;
        const qreal arco = m_g.m_limites[i] - inicio;
        if (arco <= 0)
            return;
        const QPointF c = m_centro + desvio;
        QPainterPath fatia(c);
        // Clockwise from twelve o'clock; the painter counts anticlockwise from three.
        fatia.arcTo(QRectF(c - QPointF(m_raio, m_raio), QSizeF(2 * m_raio, 2 * m_raio)),
                    90 - inicio, -arco);
        fatia.closeSubpath();
        // A thin slice takes a pen of its own colour instead of the white edge.
        p.setPen(arco / 360 >= kParteFina ? borda : QPen(cor, 1));
        p.setBrush(cor);
        p.drawPath(fatia);
    }

    /// The centre and radius as the series places them in the plot area.
    void acompanhaPlot() {
        // The series keeps its position as fractions of the plot area and its size as a fraction
        // of half the smaller side. These are the values monta sets, so the drawing matches the
        // series.
        const QRectF area = m_g.chart && m_g.serie ? m_g.chart->plotArea() : QRectF();
        if (!m_visivel || area.isEmpty()) {
            m_raio = 0;
            return;
        }
        m_centro = QPointF(area.left() + area.width() * m_g.serie->horizontalPosition(),
                           area.top() + area.height() * m_g.serie->verticalPosition());
        // A 600×400 area with a pie size of 0.5 gives a radius of 400 / 2 × 0.5 = 100.
        m_raio = std::min(area.width(), area.height()) / 2 * m_g.serie->pieSize();
    }

    // atan2(x, -y) gives degrees clockwise from twelve, in the same terms as m_limites.
    // upper_bound finds the first limit strictly above the angle, which is the slice containing
    // it: with limits [90, 360], 45 gives slice 0 and 90 gives slice 1. The min keeps the index in
    // range when the angle reaches the last limit.
    qsizetype fatiaEm(QPointF ponto) {
        acompanhaPlot();
        const QPointF d = ponto - m_centro;
        const qreal distancia = std::hypot(d.x(), d.y());
        // Points out to the exploded radius are still considered, so the moved-out highlighted
        // slice stays hoverable.
        if (m_raio <= 0 || m_g.m_limites.empty() || distancia > m_raio * (1 + kExplosao))
            return -1;
        qreal angulo = qRadiansToDegrees(std::atan2(d.x(), -d.y()));
        if (angulo < 0)
            angulo += 360;
        const auto fim = std::upper_bound(m_g.m_limites.begin(), m_g.m_limites.end(), angulo);
        const qsizetype i = std::min<qsizetype>(fim - m_g.m_limites.begin(),
                                                static_cast<qsizetype>(m_g.m_limites.size()) - 1);
        // Beyond the edge only the highlighted slice, which stands out.
        return distancia <= m_raio || i == m_g.m_indiceDestacado ? i : -1;
    }

    GraficoPizza& m_g;
    bool m_visivel = false;
    QPointF m_centro;
    qreal m_raio = 0;
};

// The chart, view, title, series and drawing item must all exist before the first leModelo,
// because preencheSerie updates m_desenho and monta uses the chart.
GraficoPizza::GraficoPizza(QAbstractItemModel* modelo, QString campoRotulo, QString campoValor,
                           QWidget* pai)
    : m_modelo(modelo), m_campoRotulo(std::move(campoRotulo)), m_campoValor(std::move(campoValor)) {
    chart = new QChart;
    view = new QChartView(chart, pai);
    view->setRenderHint(QPainter::Antialiasing);
    // Interactive for the slices' hover only: no rubber band, no dragging.
    view->setRubberBand(QChartView::NoRubberBand);
    view->setDragMode(QGraphicsView::NoDrag);
    view->setFrameShape(QFrame::NoFrame);
    aplicaAparencia(*chart);
    m_titulo = new TituloGrafico(chart);

    serie = new QPieSeries(chart);
    serie->setName(QStringLiteral("Qde de Pedidos"));
    m_desenho = new DesenhoPizza(*this, chart);
    // Leaving a slice clears the highlight only when that slice is the highlighted one, so a
    // highlight made from the list survives the mouse leaving some other slice.
    connect(serie, &QPieSeries::hovered, this, [this](QPieSlice* f, bool dentro) {
        if (dentro)
            destaca(f);
        else if (f == m_destacada)
            destaca(nullptr);
    });

    // Opening, closing or reopening the dataset redraws at once; single
    // rows changing (an edit, an append) are read together afterwards.
    connect(m_modelo, &QAbstractItemModel::modelReset, this, [this] {
        leModelo();
        monta();
    });
    // Row-level changes are queued through agendaLeitura, so a burst of them causes a single
    // reread.
    connect(m_modelo, &QAbstractItemModel::dataChanged, this, &GraficoPizza::agendaLeitura);
    connect(m_modelo, &QAbstractItemModel::rowsInserted, this, &GraficoPizza::agendaLeitura);
    connect(m_modelo, &QAbstractItemModel::rowsRemoved, this, &GraficoPizza::agendaLeitura);
    connect(m_modelo, &QAbstractItemModel::layoutChanged, this, &GraficoPizza::agendaLeitura);
    // Re-lays the pie and labels whenever the chart moves the plot area, for example after the
    // title changes height.
    connect(chart, &QChart::plotAreaChanged, this, &GraficoPizza::monta);
    // The drawing's bounding rectangle is the chart's size, so it is repainted when the chart is
    // resized.
    connect(chart, &QGraphicsWidget::geometryChanged, this, [this] { m_desenho->update(); });
    // The view goes with its window, which may outlive this or not.
    connect(view, &QObject::destroyed, this, [this] {
        disconnect(m_modelo, nullptr, this, nullptr);
        view = nullptr;
        chart = nullptr;
        serie = nullptr;
        lista = nullptr;
        m_destacada = nullptr;
        m_desenho = nullptr;
        m_fundoDestaque = nullptr;
        m_textoDestaque = nullptr;
        m_rotulos.clear();
        m_fatiasRotuladas.clear();
        m_bracos.clear();
    });
    leModelo();
    monta();
}

GraficoPizza::~GraficoPizza() = default;

void GraficoPizza::defineTitulo(const QStringList& linhas) {
    m_titulo->define(linhas);
    // The labels and the list stay under the title, also before the plot follows it.
    monta();
}

void GraficoPizza::defineRaioFixo(bool fixo) {
    m_raioFixo = fixo;
    monta();
}

void GraficoPizza::defineComplemento(const QString& campo) {
    m_campoComplemento = campo;
    leModelo();
    monta();
}

// Creates the list once, as a sibling of the view in the same parent; posicionaLista later lays it
// over the chart's right part. The list owns its model. Mouse tracking makes entered fire without
// a press, and the viewport filter catches the mouse leaving. The final leModelo fills the list,
// because preencheSerie builds list rows only once m_modeloLista exists.
void GraficoPizza::criaLista(const QString& cabecalho) {
    if (lista)
        return;
    lista = new QTableView(view->parentWidget());
    lista->setObjectName(view->objectName() + QStringLiteral("Lista"));
    m_modeloLista = new ModeloFatias(cabecalho, lista);
    lista->setModel(m_modeloLista);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setSelectionMode(QAbstractItemView::SingleSelection);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->setWordWrap(false);
    lista->setTextElideMode(Qt::ElideRight);
    lista->setMouseTracking(true);
    lista->verticalHeader()->hide();
    const QFontMetrics fm(lista->font());
    QHeaderView* cabecalhos = lista->horizontalHeader();
    cabecalhos->setSectionResizeMode(0, QHeaderView::Stretch);
    cabecalhos->setSectionResizeMode(1, QHeaderView::Fixed);
    cabecalhos->setSectionResizeMode(2, QHeaderView::Fixed);
    // Fixed widths sized to fit six digits and "100,0 %", plus padding.
    cabecalhos->resizeSection(1, fm.horizontalAdvance(QStringLiteral("000000")) + 12);
    cabecalhos->resizeSection(2, fm.horizontalAdvance(QStringLiteral("100,0 %")) + 12);
    connect(lista, &QAbstractItemView::entered, this, [this](const QModelIndex& i) {
        const qsizetype f = m_modeloLista->fatiaDaLinha(i.row());
        destaca(serie && f >= 0 && f < serie->count() ? serie->slices().at(f) : nullptr);
    });
    connect(lista->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &GraficoPizza::linhaDaListaMudou);
    lista->viewport()->installEventFilter(this);
    leModelo();
}

// Pixels to leave free under the list; the value applies at the next posicionaLista.
void GraficoPizza::reservaSobALista(int altura) {
    m_sobALista = altura;
}

// The list area is the rightmost min(300, width / 3) pixels. A 900-wide area starting at x 0 gives
// a list from x 600, 300 wide; a 600-wide area gives one from x 400, 200 wide.
void GraficoPizza::posiciona(const QRect& area) {
    view->setGeometry(area);
    // The list takes the right of the chart under the title, no more than a third of it.
    if (lista)
        m_areaDaLista =
            QRect(area.right() + 1 - std::min(kLarguraDaLista, area.width() / 3), area.top(),
                  std::min(kLarguraDaLista, area.width() / 3), area.height());
    // Margins in percent of the chart: 2 on top, none elsewhere.
    chart->setMargins(QMargins(0, chart->margins().top(), 0, 0));
    // The title's top margin is 2 % of the height: 12 px for a 600 px chart.
    m_titulo->defineMargemSuperior(area.height() * 2 / 100);
    monta();
}

// Lowest bottom edge among the title's lines, in chart coordinates; 0 when there is no title.
qreal GraficoPizza::baseDoTitulo() const {
    qreal base = 0;
    for (const QGraphicsSimpleTextItem* i : m_titulo->itens())
        base = std::max(base, i->mapRectToParent(i->boundingRect()).bottom());
    return base;
}

void GraficoPizza::posicionaLista() {
    if (!lista || m_areaDaLista.isEmpty())
        return;
    // The list starts 4 px below the lower of its area's top and the title's base, with the
    // title's base shifted by the view's y into the parent's coordinates. The bottom is at least
    // the top, so the height never goes negative.
    const int topo = std::max(m_areaDaLista.top(), view->y() + qCeil(baseDoTitulo())) + 4;
    lista->setGeometry(QRect(QPoint(m_areaDaLista.left() + 4, topo),
                             QPoint(m_areaDaLista.right() - 4,
                                    std::max(topo, m_areaDaLista.bottom() - 4 - m_sobALista))));
    // The list overlaps the view in the same parent, so it is raised above it.
    lista->raise();
}

// The flag merges every change that arrives before the queued call runs into one reread. It is
// cleared before reading, so changes made during the read schedule another.
void GraficoPizza::agendaLeitura() {
    if (m_leituraAgendada)
        return;
    m_leituraAgendada = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_leituraAgendada = false;
            leModelo();
            monta();
        },
        Qt::QueuedConnection);
}

// Rebuilds m_linhas from the model. When the label or value column is missing, the rows stay empty
// and the series is simply cleared. valor is the displayed text, while quantidade comes from the
// edit role, and non-numeric data gives 0 there.
void GraficoPizza::leModelo() {
    if (!serie)
        return;
    m_linhas.clear();
    const int rotulo = colunaDoCampo(m_modelo, m_campoRotulo);
    const int valor = colunaDoCampo(m_modelo, m_campoValor);
    const int complemento = colunaDoCampo(m_modelo, m_campoComplemento);
    if (rotulo >= 0 && valor >= 0) {
        const int n = m_modelo->rowCount();
        m_linhas.reserve(static_cast<size_t>(n));
        std::vector<QString> complementos;
        std::set<QString> distintos;
        for (int r = 0; r < n; ++r) {
            Linha l;
            l.nome = m_modelo->data(m_modelo->index(r, rotulo)).toString();
            const QModelIndex v = m_modelo->index(r, valor);
            l.valor = m_modelo->data(v).toString();
            l.quantidade = m_modelo->data(v, Qt::EditRole).toDouble();
            if (complemento >= 0) {
                complementos.push_back(m_modelo->data(m_modelo->index(r, complemento)).toString());
                distintos.insert(complementos.back());
            }
            m_linhas.push_back(std::move(l));
        }
        // One medication's pie is titled with it; rows of several name it.
        if (distintos.size() > 1)
            for (size_t i = 0; i < m_linhas.size(); ++i)
                m_linhas[i].nome += kEntreNomes + complementos[i];
        // The widest label is measured before sorting. geometria later uses it to narrow the pie
        // for the label columns.
        const QFontMetricsF medida(fonteDosRotulos());
        m_larguraDosRotulos = 0;
        for (Linha& l : m_linhas) {
            l.rotulo = l.nome + u' ' + l.valor;
            m_larguraDosRotulos = std::max(m_larguraDosRotulos, medida.horizontalAdvance(l.rotulo));
        }
        // Ascending and stable, so the largest slice comes last and ends at twelve o'clock. This
        // order becomes the slice index every parallel array shares.
        std::stable_sort(m_linhas.begin(), m_linhas.end(), [](const Linha& a, const Linha& b) {
            return a.quantidade < b.quantidade;
        });
    }
    preencheSerie();
}

// Clearing the series deletes the old slices, so the highlight and hover state referring to them
// is reset first. Negative quantities count as 0, both for shares and for arcs.
void GraficoPizza::preencheSerie() {
    m_destacada = nullptr;
    m_indiceDestacado = -1;
    m_sobOMouse = -1;
    serie->clear();
    qreal soma = 0;
    for (const Linha& l : m_linhas)
        soma += std::max<qreal>(0, l.quantidade);
    QList<QPieSlice*> fatias;
    fatias.reserve(static_cast<qsizetype>(m_linhas.size()));
    std::vector<ModeloFatias::Linha> naLista;
    naLista.reserve(m_linhas.size());
    m_cores.clear();
    m_cores.reserve(m_linhas.size());
    const auto n = static_cast<qsizetype>(m_linhas.size());
    for (const Linha& l : m_linhas) {
        const qreal v = std::max<qreal>(0, l.quantidade);
        // With a zero total, every share and arc is 0, so the pie draws nothing.
        const qreal parte = soma > 0 ? v / soma : 0;
        auto* f = new QPieSlice(l.rotulo, v);
        const QColor cor = corDaFatia(fatias.size(), n, parte);
        m_cores.push_back(cor);
        f->setBrush(cor);
        if (m_modeloLista)
            naLista.push_back(
                {fatias.size(), l.nome, l.valor, percentual(parte), cor, l.quantidade});
        fatias.append(f);
    }
    serie->append(fatias);
    m_meios.clear();
    m_limites.clear();
    // Cumulative angles: values 1, 1, 2 (sum 4) give arcs 90, 90 and 180, middles 45, 135 and 270,
    // and limits 90, 180 and 360.
    qreal inicio = 0;
    for (const QPieSlice* f : fatias) {
        const qreal arco = soma > 0 ? 360 * f->value() / soma : 0;
        m_meios.push_back(inicio + arco / 2);
        inicio += arco;
        m_limites.push_back(inicio);
    }
    if (m_desenho)
        m_desenho->update();
    if (m_modeloLista) {
        const bool duasLinhas = std::any_of(m_linhas.begin(), m_linhas.end(), [](const Linha& l) {
            return l.nome.contains(kEntreNomes);
        });
        // Rows become two lines tall when any name carries a complement, since ModeloFatias splits
        // such names onto two lines.
        lista->verticalHeader()->setDefaultSectionSize(
            lista->fontMetrics().height() * (duasLinhas ? 2 : 1) + 6);
        m_modeloLista->define(std::move(naLista));
    }
}

// The pie is centred across the width left of the list and vertically on the plot area. The radius
// is half the smaller of the plot's height and the label span, minus half an arm, and is capped at
// kRaio when fixed. It then shrinks to leave room for labels, but never below min(radius,
// kRaioMinimo), and never below 1.
GraficoPizza::Geometria GraficoPizza::geometria() const {
    Geometria g;
    const QRectF area = chart->plotArea();
    if (area.width() <= 0 || area.height() <= 0)
        return g;
    g.valida = true;
    g.util = chart->size().width() - (lista ? m_areaDaLista.width() : 0);
    // Below the title as it stands: the plot follows it a moment later.
    g.topo = std::max(area.top(), baseDoTitulo() + 4);
    g.base = chart->size().height() - 2;
    g.centro = QPointF(g.util / 2, area.center().y());
    g.alturaLinha = QFontMetricsF(fonteDosRotulos()).height() + kEntreLinhas;

    // Tall enough for the arms above and below; wide enough for the labels.
    qreal raio = std::min(area.height(), (g.base - g.topo)) / 2 - kBraco / 2;
    if (m_raioFixo)
        raio = std::min<qreal>(raio, kRaio);
    const qreal comRotulos =
        g.util / 2 - kBraco - 2 * kFolga - std::min(m_larguraDosRotulos, kRotuloMaximo);
    raio = std::max<qreal>(1, std::min(raio, std::max(comRotulos, std::min(raio, kRaioMinimo))));
    g.raio = raio;
    g.colunaDireita = g.centro.x() + g.raio + kBraco + kFolga;
    g.colunaEsquerda = g.centro.x() - g.raio - kBraco - kFolga;
    // The room for a label is the smaller of the space right of the right column and left of the
    // left one. With the centre at util / 2 both equal util / 2 - raio - kBraco - 2 × kFolga.
    g.largura =
        std::max<qreal>(0, std::min(g.util - kFolga - g.colunaDireita, g.colunaEsquerda - kFolga));
    return g;
}

// Returns nothing when a column is narrower than four average characters. Slices of value 0 get no
// label.
std::array<std::vector<PostoDeRotulo>, 2> GraficoPizza::escolheRotulos(const Geometria& g) const {
    // On each side the largest slices, as many as its column holds with
    // every label near its slice.
    std::array<std::vector<PostoDeRotulo>, 2> lados;
    if (!g.valida || g.largura < QFontMetricsF(fonteDosRotulos()).averageCharWidth() * 4)
        return lados;
    const QList<QPieSlice*> fatias = serie->slices();
    std::vector<qsizetype> ordem;
    for (qsizetype i = 0; i < fatias.size(); ++i)
        if (fatias.at(i)->value() > 0)
            ordem.push_back(i);
    std::stable_sort(ordem.begin(), ordem.end(), [&fatias](qsizetype a, qsizetype b) {
        return fatias.at(a)->value() > fatias.at(b)->value();
    });
    const qsizetype cabem = g.cabemPorLado();
    const qreal h = g.alturaLinha;
    // Largest slices first. Each slice goes to the column on its own side, is stacked tentatively,
    // and is removed again when that moves any label more than kLinhasDeDesvio lines. The restack
    // after removal puts the others back where they were.
    for (const qsizetype i : ordem) {
        const qreal meio = m_meios[static_cast<size_t>(i)];
        std::vector<PostoDeRotulo>& lado = lados[aDireita(meio) ? 1 : 0];
        // When only this side is full, the loop goes on, because smaller slices may still fall on
        // the other side. It stops once both sides are full.
        if (static_cast<qsizetype>(lado.size()) >= cabem) {
            if (static_cast<qsizetype>(lados[0].size() + lados[1].size()) >= 2 * cabem)
                break;
            continue;
        }
        // The natural height is where the arm's end would be: a middle of 0 is radius plus arm
        // above the centre, and 180 the same distance below.
        const qreal natural = g.centro.y() - (g.raio + kBraco) * std::cos(qDegreesToRadians(meio));
        lado.push_back({i, meio, natural, natural});
        if (empilha(lado, g.topo, g.base, h) > kLinhasDeDesvio * h) {
            lado.erase(std::find_if(lado.begin(), lado.end(),
                                    [i](const PostoDeRotulo& p) { return p.fatia == i; }));
            empilha(lado, g.topo, g.base, h);
        }
    }
    return lados;
}

// Sizes the series to the computed radius and moves its centre to util / 2. DesenhoPizza reads
// these back, so a radius of 110 in a 600×400 plot gives a pie size of 0.55. The highlight is
// redrawn after the labels because it is placed against the label items just created.
void GraficoPizza::monta() {
    if (!chart)
        return;
    const Geometria g = geometria();
    if (g.valida) {
        const QRectF area = chart->plotArea();
        serie->setPieSize(
            std::clamp(2 * g.raio / std::min(area.width(), area.height()), 0.01, 1.0));
        serie->setHorizontalPosition((g.centro.x() - area.left()) / area.width());
    }
    m_desenho->define(g.valida);
    dispoeRotulos(g, escolheRotulos(g));
    desenhaDestaque();
    posicionaLista();
}

// Replaces the label and arm items. m_rotulos and m_fatiasRotuladas stay parallel, which lets
// desenhaDestaque find a slice's label.
void GraficoPizza::dispoeRotulos(const Geometria& g,
                                 const std::array<std::vector<PostoDeRotulo>, 2>& lados) {
    qDeleteAll(m_rotulos);
    m_rotulos.clear();
    m_fatiasRotuladas.clear();
    qDeleteAll(m_bracos);
    m_bracos.clear();
    const QList<QPieSlice*> fatias = serie->slices();
    const QFont fonte = fonteDosRotulos();
    const QFontMetricsF medida(fonte);
    const QPen caneta(QColor(255, 255, 255, 210), 1);
    for (int direita = 0; direita < 2; ++direita) {
        for (const PostoDeRotulo& p : lados[static_cast<size_t>(direita)]) {
            const Linha& linha = m_linhas[static_cast<size_t>(p.fatia)];
            // The name gives way before the value does.
            QString texto = linha.rotulo;
            // When the text is too wide, the name is elided and the value kept whole. Only when
            // fewer than three average characters remain for the name is the whole text elided.
            if (medida.horizontalAdvance(texto) > g.largura) {
                const qreal resto = g.largura - medida.horizontalAdvance(u' ' + linha.valor);
                texto =
                    resto > medida.averageCharWidth() * 3
                        ? medida.elidedText(linha.nome, Qt::ElideRight, resto) + u' ' + linha.valor
                        : medida.elidedText(texto, Qt::ElideRight, g.largura);
            }
            auto* item = new QGraphicsSimpleTextItem(texto, chart);
            item->setFont(fonte);
            item->setBrush(Qt::white);
            item->setZValue(5);
            const qreal largura = item->boundingRect().width();
            // Left labels end at the left column and right labels start at the right one, so both
            // face the pie.
            const qreal x = direita ? g.colunaDireita : g.colunaEsquerda - largura;
            item->setPos(x, p.y - item->boundingRect().height() / 2);
            m_rotulos.append(item);
            m_fatiasRotuladas.append(fatias.at(p.fatia));

            // The arm runs from the slice's edge to an elbow half an arm outward, then to 2 px
            // inside the label column at the label's height.
            const qreal a = qDegreesToRadians(p.meio);
            const QPointF borda(g.centro.x() + g.raio * std::sin(a),
                                g.centro.y() - g.raio * std::cos(a));
            const QPointF cotovelo(g.centro.x() + (g.raio + kBraco / 2) * std::sin(a),
                                   g.centro.y() - (g.raio + kBraco / 2) * std::cos(a));
            const QPointF ponta(direita ? g.colunaDireita - 2 : g.colunaEsquerda + 2, p.y);
            QPainterPath caminho(borda);
            caminho.lineTo(cotovelo);
            caminho.lineTo(ponta);
            auto* braco = new QGraphicsPathItem(caminho, chart);
            braco->setPen(caneta);
            braco->setZValue(5);
            m_bracos.append(braco);
        }
    }
}

// A null slice clears the highlight. The early return for the same slice also ends the loop this
// call starts: setCurrentIndex triggers linhaDaListaMudou, which calls back here with the slice
// already in m_destacada. The previous slice gets its colour back from m_cores, and a slice not in
// the series counts as null.
void GraficoPizza::destaca(QPieSlice* fatia) {
    if (!serie || fatia == m_destacada)
        return;
    const QList<QPieSlice*> fatias = serie->slices();
    if (m_destacada) {
        const qsizetype antes = fatias.indexOf(m_destacada);
        m_destacada->setExploded(false);
        if (antes >= 0)
            m_destacada->setBrush(m_cores[static_cast<size_t>(antes)]);
    }
    m_destacada = fatias.contains(fatia) ? fatia : nullptr;
    const qsizetype i = m_destacada ? fatias.indexOf(m_destacada) : -1;
    m_indiceDestacado = i;
    if (m_desenho)
        m_desenho->update();
    if (m_destacada) {
        m_destacada->setExploded(true);
        m_destacada->setBrush(m_cores[static_cast<size_t>(i)].lighter(125));
    }
    if (lista) {
        const int linha = m_modeloLista->linhaDaFatia(i);
        if (linha < 0) {
            lista->selectionModel()->clearSelection();
        } else {
            const QModelIndex onde = m_modeloLista->index(linha, 0);
            lista->selectionModel()->setCurrentIndex(onde, QItemSelectionModel::ClearAndSelect |
                                                               QItemSelectionModel::Rows);
            lista->scrollTo(onde);
        }
    }
    desenhaDestaque();
}

// Emits leaving for the previous slice before entering for the new one. Hovering the drawing thus
// goes through the same handler as the series' own hover signal, and a repeated index emits
// nothing.
void GraficoPizza::pousaEm(qsizetype fatia) {
    if (!serie || fatia == m_sobOMouse)
        return;
    const QList<QPieSlice*> fatias = serie->slices();
    const qsizetype antes = std::exchange(m_sobOMouse, fatia);
    if (antes >= 0 && antes < fatias.size())
        Q_EMIT serie->hovered(fatias.at(antes), false);
    if (fatia >= 0 && fatia < fatias.size())
        Q_EMIT serie->hovered(fatias.at(fatia), true);
}

// An invalid row or an out-of-range slice is ignored; clearing happens instead when the mouse
// leaves the list.
void GraficoPizza::linhaDaListaMudou(const QModelIndex& atual) {
    const qsizetype f = atual.isValid() ? m_modeloLista->fatiaDaLinha(atual.row()) : -1;
    if (serie && f >= 0 && f < serie->count())
        destaca(serie->slices().at(f));
}

// Deleting the background also deletes the text item, its child, so the text pointer is only
// cleared. The box sits at z 20, above labels and arms.
void GraficoPizza::desenhaDestaque() {
    delete m_fundoDestaque;
    m_fundoDestaque = nullptr;
    m_textoDestaque = nullptr;
    if (!chart || !m_destacada)
        return;
    const qsizetype i = serie->slices().indexOf(m_destacada);
    if (i < 0)
        return;
    // The name and value over the slice's own label, or beside the slice
    // when it has none.
    const Linha& linha = m_linhas[static_cast<size_t>(i)];
    qreal soma = 0;
    for (const QPieSlice* f : serie->slices())
        soma += f->value();
    m_fundoDestaque = new QGraphicsRectItem(chart);
    m_fundoDestaque->setBrush(QColor(10, 30, 70, 230));
    m_fundoDestaque->setPen(QPen(QColor(255, 255, 255, 220), 1));
    m_fundoDestaque->setZValue(20);
    m_textoDestaque = new QGraphicsSimpleTextItem(
        linha.rotulo + QStringLiteral(" (") +
            percentual(soma > 0 ? m_destacada->value() / soma : 0) + u')',
        m_fundoDestaque);
    QFont fonte = fonteDosRotulos();
    fonte.setBold(true);
    m_textoDestaque->setFont(fonte);
    m_textoDestaque->setBrush(Qt::white);
    const QRectF texto = m_textoDestaque->boundingRect();
    const QSizeF tamanho(texto.width() + 8, texto.height() + 4);
    // A labelled slice's box covers its label: for a slice on the right the box starts 4 px left
    // of the label, and for one on the left it ends 4 px right of it. An unlabelled slice's box
    // sits at the arm's end, extending away from the pie.
    const qsizetype rotulada = m_fatiasRotuladas.indexOf(m_destacada);
    QPointF onde;
    if (rotulada >= 0) {
        const QGraphicsSimpleTextItem* r = m_rotulos.at(rotulada);
        const QRectF junto = r->mapRectToParent(r->boundingRect());
        const bool direita = aDireita(m_meios[static_cast<size_t>(i)]);
        onde = QPointF(direita ? junto.left() - 4 : junto.right() + 4 - tamanho.width(),
                       junto.center().y() - tamanho.height() / 2);
    } else {
        const Geometria g = geometria();
        const qreal a = qDegreesToRadians(m_meios[static_cast<size_t>(i)]);
        const QPointF borda(g.centro.x() + (g.raio + kBraco) * std::sin(a),
                            g.centro.y() - (g.raio + kBraco) * std::cos(a));
        onde = QPointF(std::sin(a) >= 0 ? borda.x() : borda.x() - tamanho.width(),
                       borda.y() - tamanho.height() / 2);
    }
    // The box is clamped inside the chart; a box wider or taller than the chart is pinned to 0.
    const QSizeF quadro = chart->size();
    onde.setX(std::clamp<qreal>(onde.x(), 0, std::max<qreal>(0, quadro.width() - tamanho.width())));
    onde.setY(
        std::clamp<qreal>(onde.y(), 0, std::max<qreal>(0, quadro.height() - tamanho.height())));
    m_fundoDestaque->setRect(QRectF(QPointF(), tamanho));
    m_fundoDestaque->setPos(onde);
    m_textoDestaque->setPos(4, 2);
}

// The filter never consumes an event; it only watches for the mouse leaving the list's viewport.
bool GraficoPizza::eventFilter(QObject* watched, QEvent* event) {
    // The mouse leaving the list leaves no slice highlighted.
    if (lista && watched == lista->viewport() && event->type() == QEvent::Leave)
        destaca(nullptr);
    return false;
}

} // namespace charts

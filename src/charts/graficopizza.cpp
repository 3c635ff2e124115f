#include "charts/graficopizza.h"

#include <QAbstractItemModel>
#include <QFontMetricsF>
#include <QGraphicsPathItem>
#include <QGraphicsSimpleTextItem>
#include <QPainterPath>
#include <QPen>
#include <QPieSlice>
#include <QtMath>
#include <algorithm>

namespace charts {

namespace {

constexpr int kRaio = 215;
// Distinct, quiet colours that read well on the blue background.
const QColor kCores[] = {QColor(0xF2, 0x8E, 0x2B), QColor(0x59, 0xA1, 0x4F),
                         QColor(0xED, 0xC9, 0x48), QColor(0xE1, 0x57, 0x59),
                         QColor(0xB0, 0x7A, 0xA1), QColor(0x76, 0xB7, 0xB2),
                         QColor(0xFF, 0x9D, 0xA7), QColor(0x9C, 0x75, 0x5F),
                         QColor(0x4E, 0x79, 0xA7), QColor(0xBA, 0xB0, 0xAC)};
const QColor kCorOutros(0xD9, 0xD9, 0xD9);
// A slice under this share of the whole gets no label of its own.
constexpr qreal kParteMinima = 0.005;
constexpr qsizetype kFatiasMinimas = 12;
constexpr qreal kBraco = 16; // from the pie's edge to the labels' column
constexpr qreal kFolga = 6;  // between an arm and its label, and at the chart's sides
constexpr qreal kEntreLinhas = 1;

int colunaDoCampo(const QAbstractItemModel* m, const QString& campo) {
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString().compare(campo, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

QFont fonteDosRotulos() {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(12);
    return f;
}

QString numero(qreal v) {
    return QString::number(v, 'f', v == std::floor(v) ? 0 : 2);
}

/// The middle of each slice, in degrees clockwise from twelve o'clock, as
/// the series lays the slices out.
std::vector<qreal> meiosDasFatias(const std::vector<qreal>& valores) {
    qreal soma = 0;
    for (const qreal v : valores)
        soma += v;
    std::vector<qreal> meios;
    meios.reserve(valores.size());
    qreal inicio = 0;
    for (const qreal v : valores) {
        const qreal arco = soma > 0 ? 360 * v / soma : 0;
        meios.push_back(inicio + arco / 2);
        inicio += arco;
    }
    return meios;
}

bool aDireita(qreal meio) {
    return meio < 180;
}

} // namespace

/// Where the pie and the two columns of labels beside it lie, in the
/// chart's coordinates.
struct GraficoPizza::Geometria {
    bool valida = false;
    QPointF centro;
    qreal raio = 0;
    qreal topo = 0, base = 0;
    qreal colunaEsquerda = 0; ///< right end of the left column
    qreal colunaDireita = 0;  ///< left end of the right column
    qreal largura = 0;        ///< room for a label in either column
    qreal alturaLinha = 0;

    qsizetype cabemPorLado() const {
        return valida && alturaLinha > 0 ? static_cast<qsizetype>((base - topo) / alturaLinha) : 0;
    }
};

GraficoPizza::GraficoPizza(QAbstractItemModel* modelo, QString campoRotulo, QString campoValor,
                           QWidget* pai)
    : m_modelo(modelo), m_campoRotulo(std::move(campoRotulo)), m_campoValor(std::move(campoValor)) {
    chart = new QChart;
    view = new QChartView(chart, pai);
    view->setRenderHint(QPainter::Antialiasing);
    view->setInteractive(false);
    view->setDragMode(QGraphicsView::NoDrag);
    view->setFrameShape(QFrame::NoFrame);
    aplicaAparencia(*chart);
    m_titulo = new TituloGrafico(chart);

    serie = new QPieSeries;
    serie->setName(QStringLiteral("Qde de Pedidos"));
    chart->addSeries(serie);

    // Opening, closing or reopening the dataset redraws at once; single
    // rows changing (an edit, an append) are read together afterwards.
    connect(m_modelo, &QAbstractItemModel::modelReset, this, [this] {
        leModelo();
        monta();
    });
    connect(m_modelo, &QAbstractItemModel::dataChanged, this, &GraficoPizza::agendaLeitura);
    connect(m_modelo, &QAbstractItemModel::rowsInserted, this, &GraficoPizza::agendaLeitura);
    connect(m_modelo, &QAbstractItemModel::rowsRemoved, this, &GraficoPizza::agendaLeitura);
    connect(m_modelo, &QAbstractItemModel::layoutChanged, this, &GraficoPizza::agendaLeitura);
    connect(chart, &QChart::plotAreaChanged, this, &GraficoPizza::monta);
    // The view goes with its window, which may outlive this or not.
    connect(view, &QObject::destroyed, this, [this] {
        disconnect(m_modelo, nullptr, this, nullptr);
        view = nullptr;
        chart = nullptr;
        serie = nullptr;
        m_rotulos.clear();
        m_bracos.clear();
    });
    leModelo();
    monta();
}

GraficoPizza::~GraficoPizza() = default;

void GraficoPizza::defineTitulo(const QStringList& linhas) {
    m_titulo->define(linhas);
}

void GraficoPizza::defineRaioFixo(bool fixo) {
    m_raioFixo = fixo;
    ajustaRaio();
}

void GraficoPizza::posiciona(const QRect& area) {
    view->setGeometry(area);
    // Margins in percent of the chart: 2 on top, none elsewhere.
    chart->setMargins(QMargins(0, chart->margins().top(), 0, 0));
    m_titulo->defineMargemSuperior(area.height() * 2 / 100);
    ajustaRaio();
}

void GraficoPizza::ajustaRaio() {
    const int lado = std::min(view->width(), view->height() - 40);
    if (!m_raioFixo || lado <= 0)
        serie->setPieSize(0.7);
    else
        // Room is kept around the pie for the labels beside it.
        serie->setPieSize(std::min(0.72, 2.0 * kRaio / lado));
    monta();
}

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

void GraficoPizza::leModelo() {
    m_linhas.clear();
    m_agrupadas = -1;
    const int rotulo = colunaDoCampo(m_modelo, m_campoRotulo);
    const int valor = colunaDoCampo(m_modelo, m_campoValor);
    if (rotulo < 0 || valor < 0)
        return;
    const int n = m_modelo->rowCount();
    m_linhas.reserve(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) {
        Linha l;
        l.nome = m_modelo->data(m_modelo->index(r, rotulo)).toString();
        const QModelIndex v = m_modelo->index(r, valor);
        l.valor = m_modelo->data(v).toString();
        l.quantidade = m_modelo->data(v, Qt::EditRole).toDouble();
        l.rotulo = l.nome + u' ' + l.valor;
        m_linhas.push_back(std::move(l));
    }
    std::stable_sort(m_linhas.begin(), m_linhas.end(),
                     [](const Linha& a, const Linha& b) { return a.quantidade < b.quantidade; });
}

GraficoPizza::Geometria GraficoPizza::geometria() const {
    Geometria g;
    const QRectF area = chart->plotArea();
    if (area.width() <= 0 || area.height() <= 0)
        return g;
    g.valida = true;
    g.centro = area.center();
    g.raio = std::min(area.width(), area.height()) / 2 * serie->pieSize();
    g.topo = area.top();
    g.base = chart->size().height() - 2;
    g.colunaDireita = g.centro.x() + g.raio + kBraco + kFolga;
    g.colunaEsquerda = g.centro.x() - g.raio - kBraco - kFolga;
    g.largura = std::max<qreal>(
        0, std::min(chart->size().width() - kFolga - g.colunaDireita, g.colunaEsquerda - kFolga));
    g.alturaLinha = QFontMetricsF(fonteDosRotulos()).height() + kEntreLinhas;
    return g;
}

qsizetype GraficoPizza::agrupadas(const Geometria& g) const {
    const auto n = static_cast<qsizetype>(m_linhas.size());
    qreal soma = 0;
    for (const Linha& l : m_linhas)
        soma += std::max<qreal>(0, l.quantidade);
    if (soma <= 0)
        return 0;
    // The rows are in ascending order: the small ones come first.
    qsizetype k = 0;
    while (k < n && m_linhas[static_cast<size_t>(k)].quantidade < soma * kParteMinima)
        ++k;
    // Rows all small alike (hundreds of them) still show their largest.
    k = std::min(k, std::max<qsizetype>(0, n - kFatiasMinimas));
    const qsizetype cabem = g.cabemPorLado();
    for (; k < n; ++k) {
        // "Outros" standing for a single row would hide a name for nothing.
        if (k == 1)
            continue;
        std::vector<qreal> valores;
        valores.reserve(static_cast<size_t>(n - k + 1));
        if (k > 0) {
            qreal outros = 0;
            for (qsizetype i = 0; i < k; ++i)
                outros += std::max<qreal>(0, m_linhas[static_cast<size_t>(i)].quantidade);
            valores.push_back(outros);
        }
        for (qsizetype i = k; i < n; ++i)
            valores.push_back(std::max<qreal>(0, m_linhas[static_cast<size_t>(i)].quantidade));
        const std::vector<qreal> meios = meiosDasFatias(valores);
        const auto direita = std::count_if(meios.begin(), meios.end(), aDireita);
        if (!g.valida ||
            (direita <= cabem && static_cast<qsizetype>(meios.size()) - direita <= cabem))
            return k;
    }
    return n;
}

void GraficoPizza::preencheSerie(qsizetype agrupadas) {
    serie->clear();
    QList<QPieSlice*> fatias;
    qreal outros = 0;
    for (qsizetype i = 0; i < agrupadas; ++i)
        outros += std::max<qreal>(0, m_linhas[static_cast<size_t>(i)].quantidade);
    if (agrupadas > 0) {
        auto* f =
            new QPieSlice(QStringLiteral("Outros (%1) ").arg(agrupadas) + numero(outros), outros);
        f->setBrush(kCorOutros);
        fatias.append(f);
    }
    for (auto i = static_cast<size_t>(agrupadas); i < m_linhas.size(); ++i) {
        const Linha& l = m_linhas[i];
        auto* f = new QPieSlice(l.rotulo, std::max<qreal>(0, l.quantidade));
        f->setBrush(kCores[static_cast<size_t>(fatias.size()) % std::size(kCores)]);
        fatias.append(f);
    }
    for (QPieSlice* f : fatias)
        f->setBorderColor(QColor(255, 255, 255, 160));
    // One append: the series and its view lay the slices out once.
    serie->append(fatias);
}

void GraficoPizza::monta() {
    if (!chart)
        return;
    const Geometria g = geometria();
    const qsizetype k = agrupadas(g);
    if (k != m_agrupadas) {
        preencheSerie(k);
        m_agrupadas = k;
    }
    dispoeRotulos(g);
}

void GraficoPizza::dispoeRotulos(const Geometria& g) {
    qDeleteAll(m_rotulos);
    m_rotulos.clear();
    qDeleteAll(m_bracos);
    m_bracos.clear();
    const QList<QPieSlice*> fatias = serie->slices();
    if (!g.valida || fatias.isEmpty())
        return;

    std::vector<qreal> valores;
    for (const QPieSlice* f : fatias)
        valores.push_back(f->value());
    const std::vector<qreal> meios = meiosDasFatias(valores);

    struct Posto {
        qsizetype fatia;
        qreal meio;
        qreal y; ///< centre of the label's line
    };
    std::vector<Posto> lados[2];
    for (qsizetype i = 0; i < fatias.size(); ++i) {
        const qreal a = qDegreesToRadians(meios[static_cast<size_t>(i)]);
        const qreal y = g.centro.y() - (g.raio + kBraco) * std::cos(a);
        lados[aDireita(meios[static_cast<size_t>(i)]) ? 1 : 0].push_back(
            {i, meios[static_cast<size_t>(i)], y});
    }
    const qreal h = g.alturaLinha;
    for (const std::vector<Posto>& lado : lados)
        if (static_cast<qsizetype>(lado.size()) > g.cabemPorLado())
            return; // too small a chart for any label

    // Slices are ordered by angle; each column keeps that order from top to
    // bottom, a line apart, as near as it can to its slice.
    const QFont fonte = fonteDosRotulos();
    const QFontMetricsF medida(fonte);
    const QPen caneta(QColor(255, 255, 255, 210), 1);
    std::vector<QGraphicsSimpleTextItem*> itens(static_cast<size_t>(fatias.size()), nullptr);
    for (int direita = 0; direita < 2; ++direita) {
        std::vector<Posto>& lado = lados[direita];
        std::sort(lado.begin(), lado.end(),
                  [](const Posto& a, const Posto& b) { return a.y < b.y; });
        for (size_t i = 0; i < lado.size(); ++i) {
            lado[i].y = std::clamp(lado[i].y, g.topo + h / 2, g.base - h / 2);
            if (i > 0)
                lado[i].y = std::max(lado[i].y, lado[i - 1].y + h);
        }
        for (size_t i = lado.size(); i-- > 0;) {
            const qreal limite = i + 1 < lado.size() ? lado[i + 1].y - h : g.base - h / 2;
            lado[i].y = std::min(lado[i].y, limite);
        }
        for (const Posto& p : lado) {
            const QPieSlice* f = fatias.at(p.fatia);
            // The name gives way before the value does.
            const Linha* linha = nullptr;
            const qsizetype n = p.fatia - (m_agrupadas > 0 ? 1 : 0);
            if (n >= 0)
                linha = &m_linhas[static_cast<size_t>(m_agrupadas + n)];
            QString texto = f->label();
            if (medida.horizontalAdvance(texto) > g.largura) {
                const QString valor = linha ? linha->valor : f->label().section(u' ', -1);
                const QString nome = linha ? linha->nome : f->label().section(u' ', 0, -2);
                const qreal resto = g.largura - medida.horizontalAdvance(u' ' + valor);
                texto = resto > medida.averageCharWidth() * 3
                            ? medida.elidedText(nome, Qt::ElideRight, resto) + u' ' + valor
                            : medida.elidedText(texto, Qt::ElideRight, g.largura);
            }
            auto* item = new QGraphicsSimpleTextItem(texto, chart);
            item->setFont(fonte);
            item->setBrush(Qt::white);
            item->setZValue(5);
            const qreal largura = item->boundingRect().width();
            const qreal x = direita ? g.colunaDireita : g.colunaEsquerda - largura;
            item->setPos(x, p.y - item->boundingRect().height() / 2);
            itens[static_cast<size_t>(p.fatia)] = item;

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
    for (QGraphicsSimpleTextItem* item : itens)
        m_rotulos.append(item);
}

} // namespace charts

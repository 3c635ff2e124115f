#include "charts/graficobarras.h"

#include "charts/arquivografico.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace charts {

namespace {

// The axis refuses repeated categories; an invisible mark keeps each one
// its own bar (a table built per unit repeats medication names).
QString categoriaUnica(const QString& nome, QStringList& vistas) {
    QString c = nome;
    while (vistas.contains(c))
        c += QChar(0x200B);
    vistas.append(c);
    return c;
}

} // namespace

GraficoBarras::GraficoBarras(QAbstractItemModel* modelo, QString campoRotulo, QChartView* v,
                             QObject* parent)
    : QObject(parent), view(v), chart(new QChart), barras(new QBarSeries(chart)),
      eixoCategorias(new QBarCategoryAxis(chart)), eixoValores(new QValueAxis(chart)),
      m_modelo(modelo), m_campoRotulo(std::move(campoRotulo)) {
    // The view lets go of its previous chart without deleting it.
    QChart* anterior = view->chart();
    view->setChart(chart);
    delete anterior;
    view->setRenderHint(QPainter::Antialiasing);
    view->setInteractive(false);
    view->setDragMode(QGraphicsView::NoDrag);
    view->setFrameShape(QFrame::NoFrame);

    aplicaAparencia(*chart);
    chart->setPlotAreaBackgroundVisible(false);
    m_titulo = new TituloGrafico(chart);

    chart->addSeries(barras);
    chart->addAxis(eixoCategorias, Qt::AlignBottom);
    chart->addAxis(eixoValores, Qt::AlignLeft);
    barras->attachAxis(eixoCategorias);
    barras->attachAxis(eixoValores);
    barras->setBarWidth(0.8);
    barras->setLabelsVisible(true);
    barras->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    barras->setLabelsFormat(QStringLiteral("@value"));
    for (QAbstractAxis* eixo :
         {static_cast<QAbstractAxis*>(eixoCategorias), static_cast<QAbstractAxis*>(eixoValores)}) {
        eixo->setLabelsBrush(QColor(10, 30, 70));
        eixo->setLinePenColor(QColor(255, 255, 255, 140));
        eixo->setGridLineColor(QColor(255, 255, 255, 90));
    }
    eixoCategorias->setGridLineVisible(false);
    QLegend* legenda = chart->legend();
    legenda->setAlignment(Qt::AlignTop);
    legenda->setLabelColor(Qt::white);
    QFont fonteLegenda(QStringLiteral("Arial"));
    fonteLegenda.setPixelSize(13);
    legenda->setFont(fonteLegenda);
    legenda->setMarkerShape(QLegend::MarkerShapeRectangle);
    eixoValores->setLabelFormat(QStringLiteral("%.0f"));

    connect(chart, &QChart::plotAreaChanged, this, &GraficoBarras::ajustaValores);
    const auto muda = [this] { recarrega(); };
    connect(m_modelo, &QAbstractItemModel::modelReset, this, muda);
    connect(m_modelo, &QAbstractItemModel::dataChanged, this, muda);
    connect(m_modelo, &QAbstractItemModel::rowsInserted, this, muda);
    connect(m_modelo, &QAbstractItemModel::rowsRemoved, this, muda);
    connect(m_modelo, &QAbstractItemModel::layoutChanged, this, muda);
}

GraficoBarras::~GraficoBarras() {
    // Sets switched off belong to no series; the others go with the chart.
    for (Serie& s : m_series)
        if (s.conjunto && !s.ativa)
            delete s.conjunto;
}

QBarSet* GraficoBarras::adicionaSerie(const QString& campoValor, const QString& nome,
                                      const QColor& cor, bool ativa) {
    // Ours until the bars take it; a set never shown would be lost otherwise.
    auto* conjunto = new QBarSet(nome, this);
    conjunto->setColor(cor);
    conjunto->setBorderColor(cor.darker(130));
    conjunto->setLabelColor(QColor(10, 30, 70));
    m_series.push_back({conjunto, campoValor, ativa});
    recarrega();
    if (ativa)
        barras->append(conjunto);
    mostraLegenda();
    return conjunto;
}

void GraficoBarras::defineAtiva(QBarSet* serie, bool ativa) {
    for (Serie& s : m_series) {
        if (s.conjunto != serie || s.ativa == ativa)
            continue;
        s.ativa = ativa;
        if (ativa) {
            // Back in its place among the sets.
            int posicao = 0;
            for (const Serie& outra : m_series) {
                if (outra.conjunto == serie)
                    break;
                if (outra.ativa)
                    ++posicao;
            }
            barras->insert(posicao, serie);
        } else {
            barras->take(serie);
        }
        recarrega();
        mostraLegenda();
    }
}

void GraficoBarras::mostraLegenda() {
    // One set explains itself with the title; two need their names.
    chart->legend()->setVisible(barras->count() > 1);
}

bool GraficoBarras::ativa(const QBarSet* serie) const {
    for (const Serie& s : m_series)
        if (s.conjunto == serie)
            return s.ativa;
    return false;
}

void GraficoBarras::defineTitulo(const QStringList& linhas) {
    m_titulo->define(linhas);
}

QStringList GraficoBarras::titulo() const {
    return m_titulo->linhas();
}

QStringList GraficoBarras::categorias() const {
    QStringList r = eixoCategorias->categories();
    for (QString& c : r)
        c.remove(QChar(0x200B));
    return r;
}

QList<qreal> GraficoBarras::valores(const QBarSet* serie) const {
    QList<qreal> r;
    for (int i = 0; i < serie->count(); ++i)
        r.append(serie->at(i));
    return r;
}

void GraficoBarras::pinta(QPainter& pintor) const {
    view->render(&pintor, QRectF(pintor.viewport()), view->viewport()->rect(), Qt::KeepAspectRatio);
}

void GraficoBarras::grava(const QString& arquivo, const QString& tituloDocumento) const {
    // The chart lays itself out on resize and layout events; deliver them first.
    QCoreApplication::sendPostedEvents();
    gravaArquivoGrafico(
        arquivo, tituloDocumento.isEmpty() ? titulo().join(u' ') : tituloDocumento,
        [this](QPainter& p) { pinta(p); }, [this] { return view->grab(); });
}

int GraficoBarras::coluna(const QString& campo) const {
    for (int c = 0; c < m_modelo->columnCount(); ++c)
        if (m_modelo->headerData(c, Qt::Horizontal)
                .toString()
                .compare(campo, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

void GraficoBarras::recarrega() {
    const int linhas = m_modelo->rowCount();
    const int colunaRotulo = coluna(m_campoRotulo);
    QStringList nomes, vistas;
    for (int r = 0; r < linhas; ++r)
        nomes.append(categoriaUnica(
            colunaRotulo < 0 ? QString()
                             : m_modelo->data(m_modelo->index(r, colunaRotulo)).toString(),
            vistas));
    if (nomes != eixoCategorias->categories()) {
        eixoCategorias->clear();
        eixoCategorias->append(nomes);
    }
    // An axis left without categories keeps drawing the last label it had.
    eixoCategorias->setLabelsVisible(!nomes.isEmpty());

    qreal menor = 0;
    qreal maior = 0;
    for (Serie& s : m_series) {
        if (!s.conjunto)
            continue;
        const int c = coluna(s.campo);
        QList<qreal> valores;
        for (int r = 0; r < linhas; ++r) {
            const qreal v =
                c < 0 ? 0 : m_modelo->data(m_modelo->index(r, c), Qt::EditRole).toDouble();
            valores.append(v);
            if (s.ativa) {
                menor = std::min(menor, v);
                maior = std::max(maior, v);
            }
        }
        s.conjunto->remove(0, s.conjunto->count());
        s.conjunto->append(valores);
    }
    m_menor = menor;
    m_maior = maior;
    ajustaValores();
}

void GraficoBarras::ajustaValores() {
    // The values lie over their bars when they fit their width, stand
    // upright when only their height does, and are left out when not even
    // that: a value wider than its bar runs into the next one, and the
    // first one is cut by the plot's edge.
    const QRectF area = chart->plotArea();
    const qsizetype categorias = eixoCategorias->count();
    QFont fonte;
    qreal texto = 0;
    for (const QBarSet* conjunto : barras->barSets()) {
        fonte = conjunto->labelFont();
        const QFontMetricsF medida(fonte);
        for (int i = 0; i < conjunto->count(); ++i)
            texto =
                std::max(texto, medida.horizontalAdvance(QString::number(conjunto->at(i), 'f', 0)));
    }
    const qreal barra =
        categorias > 0 && barras->count() > 0
            ? area.width() / static_cast<qreal>(categorias) * barras->barWidth() / barras->count()
            : 0;
    const qreal altura = QFontMetricsF(fonte).height();
    const bool deitados = texto + 2 <= barra;
    const bool visiveis = deitados || altura <= barra + 2;
    if (barras->isLabelsVisible() != visiveis)
        barras->setLabelsVisible(visiveis);
    // Qt turns a label only when its angle is not 0: one stood upright keeps
    // standing at 0. A hundredth of a degree lays it down, unseen.
    const qreal angulo = deitados ? 0.01 : -90;
    if (barras->labelsAngle() != angulo)
        barras->setLabelsAngle(angulo);
    // Room above the tallest bar for its value, as it is written.
    const qreal acima = !visiveis ? 0 : deitados ? altura : texto;
    escala(m_menor, m_maior, area.height() > 0 ? (acima + 6) / area.height() : 0.08);
}

void GraficoBarras::escala(qreal menor, qreal maior, qreal folga) {
    // Round steps of 1, 2 or 5 times a power of ten, about five of them, and
    // room above the tallest bar for its value.
    const qreal alcance =
        std::max<qreal>(1, (maior - menor) * (1 + std::clamp<qreal>(folga, 0.08, 0.5)));
    const qreal bruto = alcance / 5;
    const qreal potencia = std::pow(10.0, std::floor(std::log10(bruto)));
    qreal passo = potencia;
    for (const qreal fator : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (fator * potencia >= bruto) {
            passo = fator * potencia;
            break;
        }
    passo = std::max<qreal>(1, std::round(passo));
    const qreal de = std::floor(menor / passo) * passo;
    const qreal ate = std::ceil((menor + alcance) / passo) * passo;
    eixoValores->setRange(de, ate);
    eixoValores->setTickCount(static_cast<int>(std::lround((ate - de) / passo)) + 1);
}

} // namespace charts

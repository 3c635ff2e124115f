#include "charts/graficobarras.h"

#include "charts/arquivografico.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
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
    eixoValores->setLabelFormat(QStringLiteral("%.0f"));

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
    auto* conjunto = new QBarSet(nome);
    conjunto->setColor(cor);
    conjunto->setBorderColor(cor.darker(130));
    conjunto->setLabelColor(QColor(10, 30, 70));
    // Only the first set shows its values on the bars.
    if (!m_series.empty())
        conjunto->setLabelColor(Qt::transparent);
    m_series.push_back({conjunto, campoValor, ativa});
    recarrega();
    if (ativa)
        barras->append(conjunto);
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
    }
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

void GraficoBarras::grava(const QString& arquivo) const {
    // The chart lays itself out on resize and layout events; deliver them first.
    QCoreApplication::sendPostedEvents();
    gravaArquivoGrafico(
        arquivo, titulo().join(u' '), [this](QPainter& p) { pinta(p); },
        [this] { return view->grab(); });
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
    escala(menor, maior);
}

void GraficoBarras::escala(qreal menor, qreal maior) {
    // Round steps of 1, 2 or 5 times a power of ten, about five of them, and
    // room above the tallest bar for its value.
    const qreal alcance = std::max<qreal>(1, (maior - menor) * 1.08);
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

#include "charts/graficopizza.h"

#include <QPieSlice>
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
constexpr int kBraco = 8;

int colunaDoCampo(const QAbstractItemModel* m, const QString& campo) {
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString().compare(campo, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

} // namespace

FatiasModel::FatiasModel(QString campoRotulo, QString campoValor, QObject* parent)
    : QSortFilterProxyModel(parent), m_campoRotulo(std::move(campoRotulo)),
      m_campoValor(std::move(campoValor)) {}

bool FatiasModel::resolveColunas() {
    if (!sourceModel())
        return false;
    const int rotulo = colunaDoCampo(sourceModel(), m_campoRotulo);
    const int valor = colunaDoCampo(sourceModel(), m_campoValor);
    if (rotulo < 0 || valor < 0)
        return false;
    if (rotulo != m_rotulo || valor != m_valor) {
        m_rotulo = rotulo;
        m_valor = valor;
        sort(m_valor, Qt::AscendingOrder);
    }
    return true;
}

QVariant FatiasModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::DisplayRole && index.column() == m_rotulo && m_valor >= 0) {
        const QString rotulo = QSortFilterProxyModel::data(index, role).toString();
        const QString valor =
            QSortFilterProxyModel::data(index.siblingAtColumn(m_valor), role).toString();
        return rotulo + u' ' + valor;
    }
    return QSortFilterProxyModel::data(index, role);
}

Qt::ItemFlags FatiasModel::flags(const QModelIndex& index) const {
    return QSortFilterProxyModel::flags(index) & ~Qt::ItemIsEditable;
}

bool FatiasModel::setData(const QModelIndex&, const QVariant&, int) {
    return false;
}

bool FatiasModel::lessThan(const QModelIndex& a, const QModelIndex& b) const {
    return sourceModel()->data(a, Qt::EditRole).toDouble() <
           sourceModel()->data(b, Qt::EditRole).toDouble();
}

GraficoPizza::GraficoPizza(QAbstractItemModel* modelo, const QString& campoRotulo,
                           const QString& campoValor, QWidget* pai) {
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
    // Every slice shows its mark as it is created or re-created by the mapper.
    QObject::connect(serie, &QPieSeries::added, serie, [this](const QList<QPieSlice*>& fatias) {
        for (QPieSlice* f : fatias) {
            const auto n = static_cast<size_t>(serie->slices().indexOf(f));
            f->setBrush(kCores[n % std::size(kCores)]);
            f->setLabelVisible(true);
            f->setLabelPosition(QPieSlice::LabelOutside);
            f->setLabelArmLengthFactor(2.0 * kBraco / kRaio);
            f->setLabelColor(Qt::white);
            f->setBorderColor(QColor(255, 255, 255, 160));
        }
    });

    fatias = new FatiasModel(campoRotulo, campoValor, view);
    fatias->setSourceModel(modelo);
    mapper = new QVPieModelMapper(view);
    mapper->setFirstRow(0);
    mapper->setRowCount(-1);
    mapper->setSeries(serie);
    // Columns are found by name once the dataset has been opened; connected
    // before the mapper's own handler so it reads the right columns.
    QObject::connect(fatias, &QAbstractItemModel::modelReset, mapper, [this] {
        if (!fatias->resolveColunas())
            return;
        if (mapper->labelsColumn() != fatias->colunaRotulo())
            mapper->setLabelsColumn(fatias->colunaRotulo());
        if (mapper->valuesColumn() != fatias->colunaValor())
            mapper->setValuesColumn(fatias->colunaValor());
    });
    if (fatias->resolveColunas()) {
        mapper->setLabelsColumn(fatias->colunaRotulo());
        mapper->setValuesColumn(fatias->colunaValor());
    }
    mapper->setModel(fatias);
}

void GraficoPizza::defineTitulo(const QStringList& linhas) {
    m_titulo->define(linhas);
}

QStringList GraficoPizza::titulo() const {
    return m_titulo->linhas();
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
    if (!m_raioFixo || lado <= 0) {
        serie->setPieSize(0.7);
        return;
    }
    // Room is kept around the pie for the labels outside it.
    serie->setPieSize(std::min(0.72, 2.0 * kRaio / lado));
}

} // namespace charts

/*
 * Shows chosen columns of another model, read-only and under new captions, with each column
 * matched to the source by header name regardless of case. resolve maps each chosen column to its
 * source column, or to -1 when the source has none. data forwards each cell to the source, except
 * alignment, which it works out itself. A source reset is wrapped in this model's own reset, with
 * resolve run between the two halves, so views never read a stale map. Row inserts and removals
 * also become full resets.
 */
#include "charts/colunasdomodelo.h"

namespace charts {

ColunasDoModelo::ColunasDoModelo(QAbstractItemModel* fonte, QList<QPair<QString, QString>> colunas,
                                 QObject* parent)
    : QAbstractTableModel(parent), m_fonte(fonte), m_colunas(std::move(colunas)) {
    resolve();
    // Beginning the reset before the source's happens keeps views from reading through the old
    // column map while the source changes.
    connect(m_fonte, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(m_fonte, &QAbstractItemModel::modelReset, this, [this] {
        resolve();
        endResetModel();
    });
    connect(m_fonte, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& de, const QModelIndex& ate) {
                // Any source column may map to any of these, so the whole row width is reported as
                // changed.
                Q_EMIT dataChanged(index(de.row(), 0), index(ate.row(), columnCount() - 1));
            });
    // Rows come and go one at a time (an append, a delete): redraw all.
    const auto refaz = [this] {
        beginResetModel();
        endResetModel();
    };
    connect(m_fonte, &QAbstractItemModel::rowsInserted, this, refaz);
    connect(m_fonte, &QAbstractItemModel::rowsRemoved, this, refaz);
}

void ColunasDoModelo::resolve() {
    // Every entry starts at -1 so that a field missing after a reopen reads as empty rather than
    // as an old column.
    m_naFonte.assign(static_cast<size_t>(m_colunas.size()), -1);
    for (int c = 0; c < m_fonte->columnCount(); ++c) {
        const QString campo = m_fonte->headerData(c, Qt::Horizontal).toString();
        for (int i = 0; i < m_colunas.size(); ++i)
            if (campo.compare(m_colunas.at(i).first, Qt::CaseInsensitive) == 0)
                m_naFonte[static_cast<size_t>(i)] = c;
    }
}

int ColunasDoModelo::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_fonte->rowCount();
}

int ColunasDoModelo::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_colunas.size());
}

QVariant ColunasDoModelo::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= columnCount())
        return {};
    const int c = m_naFonte[static_cast<size_t>(index.column())];
    // A field the source lacks gives an empty value in every role.
    if (c < 0)
        return {};
    const QModelIndex naFonte = m_fonte->index(index.row(), c);
    if (role == Qt::TextAlignmentRole) {
        // Quantities line up on the right, as figures do.
        const int tipo = m_fonte->data(naFonte, Qt::EditRole).typeId();
        const bool numero = tipo == QMetaType::Int || tipo == QMetaType::LongLong ||
                            tipo == QMetaType::Double || tipo == QMetaType::Short;
        // An Int cell gives AlignVCenter | AlignRight; a string gives AlignVCenter | AlignLeft.
        return static_cast<int>(Qt::AlignVCenter | (numero ? Qt::AlignRight : Qt::AlignLeft));
    }
    return m_fonte->data(naFonte, role);
}

QVariant ColunasDoModelo::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < columnCount())
        return m_colunas.at(section).second;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ColunasDoModelo::flags(const QModelIndex& index) const {
    // Cells can be selected but never carry ItemIsEditable.
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

} // namespace charts

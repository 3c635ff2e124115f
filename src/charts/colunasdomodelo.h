#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPair>
#include <QString>
#include <vector>

namespace charts {

/// Some fields of a dataset's model, in a chosen order and with captions,
/// read-only: what a grid of a few columns shows. Columns are found by
/// field name each time the source is reset, so the dataset may be closed
/// and reopened under it.
class ColunasDoModelo : public QAbstractTableModel {
    Q_OBJECT
public:
    /// Pairs of (field, caption).
    ColunasDoModelo(QAbstractItemModel* fonte, QList<QPair<QString, QString>> colunas,
                    QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void resolve();

    QAbstractItemModel* m_fonte;
    QList<QPair<QString, QString>> m_colunas;
    std::vector<int> m_naFonte;
};

} // namespace charts

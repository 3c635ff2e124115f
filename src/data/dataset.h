#pragma once

#include "data/fileiralinhas.h"
#include "data/sqlconnection.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace data {

class DatasetModel;

/// Where posted rows go: the table, and how a stored row is located
/// (by its key columns, or by all its columns when there is no key).
struct UpdateTarget {
    QString table;
    QStringList keyFields;
};

/// A cached, editable dataset over one SELECT, with the events the program's
/// handlers rely on. Edits are kept in the dataset until applyUpdates()
/// sends them to the database; the data modules do that in their
/// after-post handlers, so a post reaches the database at once.
class Dataset {
public:
    enum class State { Inactive, Browse, Edit, Insert };
    using Handler = std::function<void(Dataset&)>;
    using ErrorHandler = std::function<void(Dataset&, const fb::Error&)>;

    Dataset(SqlConnection& connection, QString name, QString commandText = {},
            UpdateTarget target = {});
    ~Dataset();
    Dataset(const Dataset&) = delete;
    Dataset& operator=(const Dataset&) = delete;

    const QString& name() const { return m_name; }
    SqlConnection& connection() const { return m_connection; }

    /// The command text of the underlying SQL dataset; `params` are bound to
    /// its '?' marks. Set while the dataset is closed.
    void setCommandText(const QString& sql, const QVariantList& params = {});
    const QString& commandText() const { return m_sql; }
    const UpdateTarget& target() const { return m_target; }

    void open();
    /// Opens reading through a transaction still in progress, so a builder
    /// shows exactly the rows it wrote before another workstation can
    /// replace them.
    void openIn(fb::Transaction* tra);
    /// Opens over `rows` the caller has just written in `tra`, each as the
    /// command text would read it back (int for INTEGER, QDate, QString):
    /// the statement is prepared for its columns, not run. Rows kept so are
    /// read only: editing them throws.
    void openWithRows(fb::Transaction& tra, std::unique_ptr<FileiraLinhas> rows);
    void close();
    bool active() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    void first();
    void next();
    void prior();
    void last();
    /// Moves to a row by index (0-based).
    void moveTo(int row);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const { return recordCount() == 0; }
    int recordCount() const {
        return m_spooled ? m_spooled->linhas() : static_cast<int>(m_rows.size());
    }
    /// Current row, 0-based; -1 when empty.
    int recNo() const { return isEmpty() ? -1 : m_current; }

    QStringList fieldNames() const { return m_fields; }
    int fieldIndex(const QString& field) const;
    QVariant fieldByName(const QString& field) const;
    QString asString(const QString& field) const;
    void setFieldValue(const QString& field, const QVariant& value);
    QVariant value(int row, int column) const;

    void append();
    void insert();
    void edit();
    void post();
    void cancel();
    void remove();
    /// Re-reads the rows from the database, staying on the same row number.
    /// Fails while changes are pending.
    void refresh();

    /// Sends pending changes to the database, each on its own; changes the
    /// database refuses stay pending. Returns the number refused.
    int applyUpdates();
    int pendingChanges() const;
    /// The reason of the last change the database refused.
    const QString& lastApplyError() const { return m_lastApplyError; }

    /// Shown text of a field ("dd/mm/yy" for dates, "0.00" for numbers).
    void setDisplayFormat(const QString& field, const QString& format);
    QString displayText(int row, int column) const;

    Handler afterOpen, afterInsert, afterPost, afterDelete, afterScroll, beforeClose;
    ErrorHandler onPostError;

    /// The rows as an item model for grids and charts.
    QAbstractTableModel* model();

private:
    enum class RowState { Unchanged, Inserted, Modified };
    struct Row {
        QVariantList values;
        QVariantList original;
        RowState state = RowState::Unchanged;
    };

    void requireActive() const;
    void requireBrowse();
    void requireEditable() const;
    /// A blank row put at `at` and made current, in insert state.
    void insertBlankRow(int at);
    void scrolled();
    void setPosition(int row);
    void fetch(fb::Transaction* external = nullptr);
    /// Opens with the rows `load` puts in place.
    void openBy(const std::function<void()>& load);
    void setColumns(QStringList names, const std::vector<bool>& nullable);
    void appendFetched(QVariantList values);
    void checkRequired(const Row& row) const;
    void applyRow(fb::Transaction& tra, const Row& row);
    void applyDelete(fb::Transaction& tra, const QVariantList& original);
    QString whereClause(const QVariantList& original, QVariantList& params) const;

    SqlConnection& m_connection;
    QString m_name;
    QString m_sql;
    QVariantList m_params;
    UpdateTarget m_target;
    State m_state = State::Inactive;
    QStringList m_fields;
    std::vector<bool> m_required;
    std::vector<Row> m_rows;
    std::unique_ptr<FileiraLinhas> m_spooled; ///< the rows instead of m_rows, read only
    std::vector<QVariantList> m_deleted;
    std::optional<Row> m_editBackup;
    int m_current = 0;
    bool m_eof = true;
    bool m_bof = true;
    QString m_lastApplyError;
    QHash<QString, QString> m_formats;
    std::unique_ptr<DatasetModel> m_model;
    std::unique_ptr<SqlConnection::Use> m_use;

    friend class DatasetModel;
};

/// Table model over a dataset: rows and fields as they are cached.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(Dataset& ds) : m_ds(ds) {}
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    void reset() {
        beginResetModel();
        endResetModel();
    }
    void rowChanged(int row) { Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1)); }

    /// Field name -> column, for mappers that want a column number.
    int column(const QString& field) const { return m_ds.fieldIndex(field); }

private:
    friend class Dataset;
    Dataset& m_ds;
};

} // namespace data

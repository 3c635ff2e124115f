// The dataset in one file: its cursor, edit buffer, events and table model
// share private state and must change together.

#include "data/dataset.h"

#include "data/displayformat.h"

#include <optional>

namespace data {

// The dataset registers itself with its connection for its whole life and unregisters in the
// destructor, so the connection must outlive it.
Dataset::Dataset(SqlConnection& connection, QString name, QString commandText, UpdateTarget target)
    : m_connection(connection), m_name(std::move(name)), m_sql(std::move(commandText)),
      m_target(std::move(target)) {
    m_connection.registerDataset(this);
}

// Drops the connection use directly instead of calling close(), so neither beforeClose nor a model
// reset runs during destruction.
Dataset::~Dataset() {
    // No handlers on the way out: the modules that own them may be gone.
    beforeClose = nullptr;
    m_state = State::Inactive;
    m_use.reset();
    m_connection.unregisterDataset(this);
}

// Only stores the new text and parameters. An open dataset keeps its rows until it is closed and
// opened again, or refreshed.
void Dataset::setCommandText(const QString& sql, const QVariantList& params) {
    m_sql = sql;
    m_params = params;
}

// With no transaction given, the read runs in a read-only transaction of its own, committed after
// the cursor is released. With one given, committing is left to its owner.
void Dataset::fetch(fb::Transaction* external) {
    fb::TransactionOptions options;
    options.readOnly = true;
    std::optional<SqlConnection::Transaction> own;
    if (!external)
        own.emplace(m_connection, options);
    fb::Statement stmt(external ? *external : own->tra(), m_sql);
    auto cursor = stmt.open(m_params);
    // Columns are set before any row is read. This also clears the rows, the spool and any pending
    // deletes left from an earlier load.
    setColumns(stmt.columnNames(), stmt.nullableColumns());
    while (cursor->next())
        appendFetched(cursor->row());
    cursor.reset();
    if (own)
        own->commit();
}

void Dataset::setColumns(QStringList names, const std::vector<bool>& nullable) {
    m_fields = std::move(names);
    // m_required holds one flag per column, true where the statement reports the column as not
    // nullable. checkRequired relies on it.
    m_required.assign(nullable.size(), false);
    for (size_t i = 0; i < nullable.size(); ++i)
        m_required[i] = !nullable[i];
    m_rows.clear();
    m_spooled.reset();
    m_deleted.clear();
}

void Dataset::appendFetched(QVariantList values) {
    Row row;
    row.values = std::move(values);
    // original starts as a copy of values. post and applyRow find edits by comparing the two.
    row.original = row.values;
    m_rows.push_back(std::move(row));
}

void Dataset::open() {
    openIn(nullptr);
}

void Dataset::openIn(fb::Transaction* tra) {
    openBy([&] { fetch(tra); });
}

// The statement is only prepared, to learn the column names and nullability; the row data comes
// from the spool, which is completed before being kept. m_rows stays empty, value reads through
// the spool, and requireEditable refuses any edit.
void Dataset::openWithRows(fb::Transaction& tra, std::unique_ptr<FileiraLinhas> rows) {
    openBy([&] {
        const fb::Statement stmt(tra, m_sql);
        setColumns(stmt.columnNames(), stmt.nullableColumns());
        rows->conclui();
        m_spooled = std::move(rows);
    });
}

void Dataset::openBy(const std::function<void()>& load) {
    if (active())
        return;
    // The connection use is taken before loading and dropped again if load throws. A failed open
    // therefore leaves the dataset inactive and holding nothing.
    m_use = std::make_unique<SqlConnection::Use>(m_connection);
    try {
        load();
    } catch (...) {
        m_use.reset();
        throw;
    }
    // Opening lands on row 0 with bof set; eof is set only when no row came back. The model is
    // reset before afterOpen runs, and afterScroll fires only when there is a row to show.
    m_state = State::Browse;
    m_current = 0;
    m_bof = true;
    m_eof = isEmpty();
    if (m_model)
        m_model->reset();
    if (afterOpen)
        afterOpen(*this);
    if (!isEmpty() && afterScroll)
        afterScroll(*this);
}

void Dataset::close() {
    if (!active())
        return;
    // beforeClose runs while the rows and state are still intact. Unposted edits and pending
    // changes are then dropped, and the connection use is released last, after the model has been
    // reset.
    if (beforeClose)
        beforeClose(*this);
    m_state = State::Inactive;
    m_rows.clear();
    m_spooled.reset();
    m_deleted.clear();
    m_editBackup.reset();
    m_current = 0;
    m_eof = m_bof = true;
    if (m_model)
        m_model->reset();
    m_use.reset();
}

void Dataset::requireActive() const {
    if (!active())
        throw fb::Error(QStringLiteral("%1: o conjunto de dados está fechado").arg(m_name));
}

// Navigating or inserting posts an open edit first. If a required column is empty, post throws and
// the move does not happen.
void Dataset::requireBrowse() {
    requireActive();
    if (m_state == State::Edit || m_state == State::Insert)
        post();
}

void Dataset::scrolled() {
    if (afterScroll)
        afterScroll(*this);
}

// On an empty dataset both bof and eof end up true, and no afterScroll fires.
void Dataset::first() {
    requireBrowse();
    m_bof = true;
    m_eof = isEmpty();
    if (isEmpty())
        return;
    m_current = 0;
    scrolled();
}

// At the last row, next only sets eof and keeps the position, but still fires afterScroll. With 3
// rows at index 2, m_current stays 2 and eof becomes true; further calls then return at once
// without an event.
void Dataset::next() {
    requireBrowse();
    if (m_eof)
        return;
    m_bof = false;
    if (m_current + 1 < recordCount())
        ++m_current;
    else
        m_eof = true;
    scrolled();
}

// Mirrors next: at row 0 it sets bof, keeps the position and still fires afterScroll.
void Dataset::prior() {
    requireBrowse();
    if (m_bof)
        return;
    m_eof = false;
    if (m_current > 0)
        --m_current;
    else
        m_bof = true;
    scrolled();
}

void Dataset::last() {
    requireBrowse();
    m_eof = true;
    m_bof = isEmpty();
    if (isEmpty())
        return;
    m_current = recordCount() - 1;
    scrolled();
}

// An out-of-range row is ignored without an error or event. Otherwise eof is cleared, and bof is
// set only for row 0.
void Dataset::moveTo(int row) {
    requireBrowse();
    if (row < 0 || row >= recordCount())
        return;
    setPosition(row);
    scrolled();
}

void Dataset::setPosition(int row) {
    m_current = row;
    m_bof = row == 0;
    m_eof = false;
}

// Names match regardless of case; the first match wins, and -1 means no match.
int Dataset::fieldIndex(const QString& field) const {
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// An unknown field throws even on an empty dataset, while a known field on an empty dataset gives
// an invalid QVariant.
QVariant Dataset::fieldByName(const QString& field) const {
    requireActive();
    const int i = fieldIndex(field);
    if (i < 0)
        throw fb::Error(QStringLiteral("%1: campo '%2' não encontrado").arg(m_name, field));
    if (isEmpty())
        return {};
    return value(m_current, i);
}

// Formats are keyed by the upper-cased name, as setDisplayFormat stores them, so the case used
// here does not matter.
QString Dataset::asString(const QString& field) const {
    return formatValue(fieldByName(field), m_formats.value(field.toUpper()));
}

void Dataset::setFieldValue(const QString& field, const QVariant& value) {
    requireActive();
    if (m_state != State::Edit && m_state != State::Insert)
        throw fb::Error(QStringLiteral("%1: o registro não está em edição").arg(m_name));
    const int i = fieldIndex(field);
    if (i < 0)
        throw fb::Error(QStringLiteral("%1: campo '%2' não encontrado").arg(m_name, field));
    // Writes straight into the current row. post later compares it with original to decide whether
    // it changed.
    m_rows[static_cast<size_t>(m_current)].values[i] = value;
    if (m_model)
        m_model->rowChanged(m_current);
}

QVariant Dataset::value(int row, int column) const {
    // Out-of-range cells give an invalid QVariant rather than throwing, so the model can ask for
    // any cell.
    if (row < 0 || row >= recordCount() || column < 0 || column >= m_fields.size())
        return {};
    if (m_spooled)
        return m_spooled->valor(row, column);
    return m_rows[static_cast<size_t>(row)].values.at(column);
}

void Dataset::append() {
    requireBrowse();
    insertBlankRow(recordCount());
}

void Dataset::insert() {
    requireBrowse();
    // insert puts the new row before the current one, or at 0 on an empty dataset; append always
    // puts it after the last.
    insertBlankRow(m_rows.empty() ? 0 : m_current);
}

void Dataset::requireEditable() const {
    if (m_spooled)
        throw fb::Error(
            QStringLiteral("%1: as linhas deste conjunto são só para leitura").arg(m_name));
}

void Dataset::insertBlankRow(int at) {
    requireEditable();
    Row row;
    // Every column starts as an invalid QVariant in both values and original, so each NOT NULL
    // column must be set before post succeeds.
    for (int i = 0; i < m_fields.size(); ++i) {
        row.values.append(QVariant());
        row.original.append(QVariant());
    }
    row.state = RowState::Inserted;
    // beginInsertRows and endInsertRows bracket the vector change, so an attached view sees a
    // consistent row count.
    if (m_model)
        m_model->beginInsertRows({}, at, at);
    m_rows.insert(m_rows.begin() + at, std::move(row));
    if (m_model)
        m_model->endInsertRows();
    m_editBackup.reset();
    m_state = State::Insert;
    setPosition(at);
    // afterInsert runs before afterScroll, with the new row already current and in Insert state.
    if (afterInsert)
        afterInsert(*this);
    scrolled();
}

void Dataset::edit() {
    requireActive();
    requireEditable();
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    // Editing an empty dataset appends a new row instead, leaving it in Insert rather than Edit
    // state.
    if (m_rows.empty()) {
        append();
        return;
    }
    // The whole row, including its state, is copied so cancel can restore it.
    m_editBackup = m_rows[static_cast<size_t>(m_current)];
    m_state = State::Edit;
}

void Dataset::checkRequired(const Row& row) const {
    for (int i = 0; i < m_fields.size(); ++i) {
        const QVariant& v = row.values.at(i);
        if (m_required[static_cast<size_t>(i)] && (!v.isValid() || v.isNull()))
            throw fb::Error(
                QStringLiteral("O campo '%1' precisa ter um valor").arg(m_fields.at(i)));
    }
}

void Dataset::post() {
    requireActive();
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    Row& row = m_rows[static_cast<size_t>(m_current)];
    // On a missing required value, onPostError sees the error before it is rethrown. The dataset
    // stays in Edit or Insert state with the row as it was.
    try {
        checkRequired(row);
    } catch (const fb::Error& e) {
        if (onPostError)
            onPostError(*this, e);
        throw;
    }
    // An Inserted or already Modified row keeps its state. An Unchanged row becomes Modified only
    // when its values now differ, so setting a field and then setting it back leaves the row
    // Unchanged.
    if (m_state == State::Edit && row.state == RowState::Unchanged && row.values != row.original)
        row.state = RowState::Modified;
    m_state = State::Browse;
    m_editBackup.reset();
    if (m_model)
        m_model->rowChanged(m_current);
    if (afterPost)
        afterPost(*this);
}

void Dataset::cancel() {
    // cancel does not check that the dataset is open; when it is inactive, only the backup is
    // dropped.
    if (m_state == State::Insert) {
        const int at = m_current;
        if (m_model)
            m_model->beginRemoveRows({}, at, at);
        m_rows.erase(m_rows.begin() + at);
        if (m_model)
            m_model->endRemoveRows();
        // After the blank row is removed, the position is clamped. With rows 0 to 2 and an
        // appended row at 3 discarded, m_current becomes 2; with no rows left it becomes 0.
        m_current = std::max(0, std::min(at, recordCount() - 1));
        m_eof = m_rows.empty();
    } else if (m_state == State::Edit && m_editBackup) {
        m_rows[static_cast<size_t>(m_current)] = *m_editBackup;
        if (m_model)
            m_model->rowChanged(m_current);
    }
    m_editBackup.reset();
    if (m_state != State::Inactive)
        m_state = State::Browse;
}

void Dataset::remove() {
    requireActive();
    requireEditable();
    // A row still in Insert state is just discarded. An Edit is cancelled first, so the row
    // deleted is the one as read from the database.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit)
        cancel();
    if (m_rows.empty())
        throw fb::Error(QStringLiteral("%1: não há registro para excluir").arg(m_name));
    const int at = m_current;
    const Row& row = m_rows[static_cast<size_t>(at)];
    // A row that was inserted but never applied has no database row, so nothing is queued for it.
    // Any other row queues its original values for the delete's where clause.
    if (row.state != RowState::Inserted)
        m_deleted.push_back(row.original);
    if (m_model)
        m_model->beginRemoveRows({}, at, at);
    m_rows.erase(m_rows.begin() + at);
    if (m_model)
        m_model->endRemoveRows();
    // For example, deleting index 4 of 5 rows leaves m_current at 3. Deleting the only row leaves
    // bof and eof both true, and no afterScroll fires.
    m_current = std::max(0, std::min(at, recordCount() - 1));
    m_eof = m_rows.empty();
    m_bof = m_rows.empty() || m_current == 0;
    if (afterDelete)
        afterDelete(*this);
    if (!m_rows.empty())
        scrolled();
}

// Counts the queued deletes plus every row that is not Unchanged; applyUpdates and refresh both
// test this count.
int Dataset::pendingChanges() const {
    int n = static_cast<int>(m_deleted.size());
    for (const Row& row : m_rows)
        if (row.state != RowState::Unchanged)
            ++n;
    return n;
}

QString Dataset::whereClause(const QVariantList& original, QVariantList& params) const {
    QStringList conditions;
    // With key fields, only those columns are compared; without them, every non-blob column must
    // still match its original value.
    const bool byKey = !m_target.keyFields.isEmpty();
    for (int i = 0; i < m_fields.size(); ++i) {
        const QString& f = m_fields.at(i);
        if (byKey && !m_target.keyFields.contains(f, Qt::CaseInsensitive))
            continue;
        const QVariant& v = original.at(i);
        if (v.metaType().id() == QMetaType::QByteArray)
            continue; // blobs cannot be compared
        // A null original needs "is null", because in SQL "= ?" with a null parameter never
        // matches.
        if (!v.isValid() || v.isNull()) {
            conditions.append(f + QStringLiteral(" is null"));
        } else {
            conditions.append(f + QStringLiteral(" = ?"));
            // Parameters are appended after any already in params, so for an update the set values
            // come first, in the same order as the placeholders. With key ID and original value 7,
            // this adds "ID = ?" and appends 7.
            params.append(v);
        }
    }
    return conditions.join(QStringLiteral(" and "));
}

void Dataset::applyRow(fb::Transaction& tra, const Row& row) {
    QVariantList params;
    QString sql;
    if (row.state == RowState::Inserted) {
        QStringList marks;
        // An insert names every column, nulls included, in the dataset's column order.
        for (int i = 0; i < m_fields.size(); ++i) {
            marks.append(QStringLiteral("?"));
            params.append(row.values.at(i));
        }
        sql = QStringLiteral("insert into %1 (%2) values (%3)")
                  .arg(m_target.table, m_fields.join(QStringLiteral(", ")),
                       marks.join(QStringLiteral(", ")));
    } else {
        QStringList sets;
        for (int i = 0; i < m_fields.size(); ++i) {
            // A column counts as unchanged only when both its value and its nullness equal the
            // original's; only changed columns are written.
            if (row.values.at(i) == row.original.at(i) &&
                row.values.at(i).isNull() == row.original.at(i).isNull())
                continue;
            sets.append(m_fields.at(i) + QStringLiteral(" = ?"));
            params.append(row.values.at(i));
        }
        // A Modified row whose values have all returned to the original runs no statement and
        // counts as applied.
        if (sets.isEmpty())
            return;
        sql = QStringLiteral("update %1 set %2 where %3")
                  .arg(m_target.table, sets.join(QStringLiteral(", ")),
                       whereClause(row.original, params));
    }
    const qint64 affected = fb::execute(tra, sql, params);
    // Exactly one row must be touched. None means the row was deleted, or its compared columns
    // changed since it was read; more than one means the where clause matched several rows.
    if (affected != 1)
        throw fb::Error(QStringLiteral("Registro não encontrado ou alterado por outro usuário (%1)")
                            .arg(m_target.table));
}

void Dataset::applyDelete(fb::Transaction& tra, const QVariantList& original) {
    QVariantList params;
    const QString sql = QStringLiteral("delete from %1 where %2")
                            .arg(m_target.table, whereClause(original, params));
    const qint64 affected = fb::execute(tra, sql, params);
    if (affected != 1)
        throw fb::Error(QStringLiteral("Registro não encontrado ou alterado por outro usuário (%1)")
                            .arg(m_target.table));
}

int Dataset::applyUpdates() {
    requireActive();
    // With nothing pending, this returns 0 without needing a target table or opening a
    // transaction.
    if (pendingChanges() == 0)
        return 0;
    if (m_target.table.isEmpty())
        throw fb::Error(QStringLiteral("%1: não há tabela para gravar as alterações").arg(m_name));
    int refused = 0;
    // One transaction carries every statement, and deletes run before inserts and updates.
    SqlConnection::Transaction tra(m_connection);
    std::vector<QVariantList> stillDeleted;
    for (const QVariantList& original : m_deleted) {
        try {
            applyDelete(tra.tra(), original);
        } catch (const fb::Error& e) {
            m_lastApplyError = e.message();
            stillDeleted.push_back(original);
            ++refused;
        }
    }
    std::vector<size_t> applied;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].state == RowState::Unchanged)
            continue;
        try {
            applyRow(tra.tra(), m_rows[i]);
            applied.push_back(i);
        } catch (const fb::Error& e) {
            m_lastApplyError = e.message();
            ++refused;
        }
    }
    tra.commit();
    // Refused deletes stay queued and applied rows are marked Unchanged only after the commit; if
    // commit throws, every change stays pending. Refused rows keep their state, so refresh refuses
    // until they are dealt with.
    m_deleted = std::move(stillDeleted);
    for (size_t i : applied) {
        m_rows[i].original = m_rows[i].values;
        m_rows[i].state = RowState::Unchanged;
    }
    // The count of refused deletes and rows, 0 when everything went through.
    return refused;
}

void Dataset::refresh() {
    // Posts an open edit first, then refuses while anything is still unapplied, naming the last
    // apply error.
    requireBrowse();
    if (pendingChanges() > 0)
        throw fb::Error(QStringLiteral("%1: as alterações não foram gravadas no banco de dados: %2")
                            .arg(m_name, m_lastApplyError));
    const int at = m_current;
    fetch();
    // The reload runs in its own read-only transaction, and the old position is clamped to the new
    // row count: at index 7 with 5 rows now, it becomes 4. No afterScroll fires.
    m_current = std::max(0, std::min(at, recordCount() - 1));
    m_bof = m_current == 0;
    m_eof = m_rows.empty();
    if (m_model)
        m_model->reset();
}

void Dataset::setDisplayFormat(const QString& field, const QString& format) {
    m_formats.insert(field.toUpper(), format);
}

QString Dataset::displayText(int row, int column) const {
    if (column < 0 || column >= m_fields.size())
        return {};
    return formatValue(value(row, column), m_formats.value(m_fields.at(column).toUpper()));
}

// Created on first request and owned by the dataset. Every call returns the same model, which the
// dataset keeps informed of row changes.
QAbstractTableModel* Dataset::model() {
    if (!m_model)
        m_model = std::make_unique<DatasetModel>(*this);
    return m_model.get();
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
    // A flat table: any valid parent has no children.
    return parent.isValid() ? 0 : m_ds.recordCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_ds.fieldNames().size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return m_ds.displayText(index.row(), index.column());
    if (role == Qt::EditRole) {
        const QVariant v = m_ds.value(index.row(), index.column());
        // Charts and editors want plain numbers, not our exact decimal type.
        if (v.metaType().id() == qMetaTypeId<Decimal>())
            return v.value<Decimal>().toDouble();
        return v;
    }
    return {};
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_ds.fieldNames().value(section);
    // Vertical headers number the rows from 1.
    return section + 1;
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const {
    // Every cell reports itself editable; whether a write succeeds is up to setData and the
    // dataset.
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // Each cell edit is a full move, edit, set and post. Moving posts any other open edit first,
    // and a failed post or a read-only spool throws out of setData rather than returning false.
    m_ds.moveTo(index.row());
    m_ds.edit();
    m_ds.setFieldValue(m_ds.fieldNames().at(index.column()), value);
    m_ds.post();
    return true;
}

} // namespace data

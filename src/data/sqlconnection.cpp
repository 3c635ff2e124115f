/*
 * Keeps a named list of parameters matched without regard to case, and turns it into attach
 * parameters. acquire attaches on demand, either on its own or through the shared map, and counts
 * users. release lowers the count and detaches at zero unless keepConnection is set. Use and
 * Transaction pair these calls in RAII form. Registered datasets and queries let close() shut them
 * before it detaches. execute gives each statement its own committed transaction, and
 * executeRetrying repeats it on lock conflicts.
 */
#include "data/sqlconnection.h"

#include "data/dataset.h"
#include "data/falhas.h"
#include "data/sqlquery.h"

#include <QThread>
#include <algorithm>

namespace data {

SqlConnection::SqlConnection(QString name) : m_name(std::move(name)) {}

SqlConnection::~SqlConnection() = default;

QString SqlConnection::param(const QString& name) const {
    for (const auto& [key, value] : m_params)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

// Resetting only when no holder is active and the value really changes means the next acquire
// resolves again; an attachment in use stays until its last release.
void SqlConnection::setParam(const QString& name, const QString& value) {
    // A kept attachment no one uses follows the new parameters.
    if (m_users == 0 && param(name) != value)
        m_attachment.reset();
    for (auto& [key, current] : m_params) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            current = value;
            return;
        }
    }
    // A new name is appended, which keeps paramNames in first-set order; a later set with other
    // casing updates the value but keeps the first spelling.
    m_params.emplace_back(name, value);
}

QStringList SqlConnection::paramNames() const {
    QStringList names;
    for (const auto& p : m_params)
        names.append(p.first);
    return names;
}

fb::AttachParams SqlConnection::resolve() const {
    if (m_resolver)
        return m_resolver(*this);
    fb::AttachParams p;
    p.database = param(QStringLiteral("DataBase"));
    p.user = param(QStringLiteral("User_Name"));
    p.password = param(QStringLiteral("PassWord"));
    // toInt gives 0 for a missing or non-numeric SQLDialect, so the dialect falls back to 3.
    p.dialect = param(QStringLiteral("SQLDialect")).toInt();
    if (p.dialect == 0)
        p.dialect = 3;
    return p;
}

void SqlConnection::acquire() {
    if (!m_attachment) {
        const fb::AttachParams p = resolve();
        try {
            if (m_compartilhados) {
                // The engine takes a user name in any case as the same user.
                std::shared_ptr<fb::Attachment>& a =
                    m_compartilhados
                        ->porBanco[p.database + u'\n' + p.user.toUpper() + u'\n' + p.password +
                                   u'\n' + p.role + u'\n' + QString::number(p.dialect)];
                // `a` refers into the map, so an attachment made here stays stored for later
                // connections with the same key, even after this one detaches.
                if (!a)
                    a = std::make_shared<fb::Attachment>(p);
                m_attachment = a;
            } else {
                m_attachment = std::make_unique<fb::Attachment>(p);
            }
        } catch (const fb::Error& e) {
            // Name the database, never the credentials.
            throw fb::Error(
                QStringLiteral("Não foi possível abrir o banco de dados %1 (%2): %3")
                    .arg(param(QStringLiteral("DataBase")), p.database, causaDaFalhaAoAbrir(e)),
                e.sqlCode(), e.gdsCode());
        }
    }
    // The count grows only after a successful attach; if acquire throws, Use's constructor fails
    // and no matching release runs.
    ++m_users;
}

void SqlConnection::release() {
    // The guard keeps an extra release from driving the count below zero.
    if (m_users > 0)
        --m_users;
    if (m_users == 0 && !keepConnection)
        m_attachment.reset();
}

void SqlConnection::close() {
    // Copies: closing a dataset unregisters nothing, but its handlers may.
    const auto datasets = m_datasets;
    for (Dataset* ds : datasets)
        ds->close();
    const auto queries = m_queries;
    for (SqlQuery* q : queries)
        q->close();
    m_attachment.reset();
}

QString SqlConnection::attachedDatabase() const {
    return m_attachment ? m_attachment->database() : QString();
}

// The Transaction holds a Use, so the connection is attached only for this statement; an exception
// skips the commit and propagates.
qint64 SqlConnection::execute(const QString& sql, const QVariantList& params) {
    Transaction tra(*this);
    const qint64 rows = fb::execute(tra.tra(), sql, params);
    tra.commit();
    return rows;
}

qint64 SqlConnection::executeRetrying(const QString& sql, const QVariantList& params) {
    // Five tries at most: lock conflicts sleep 20, 40, 60 and 80 ms between attempts (200 ms in
    // all); the fifth conflict, or any other error, is rethrown.
    for (int attempt = 1;; ++attempt) {
        try {
            return execute(sql, params);
        } catch (const fb::Error& e) {
            if (!e.isLockConflict() || attempt == 5)
                throw;
            QThread::msleep(static_cast<unsigned long>(20 * attempt));
        }
    }
}

SqlConnection::Use::Use(SqlConnection& c) : m_c(c) {
    m_c.acquire();
    // The holder copies the shared_ptr after acquiring, so its attachment survives close()
    // resetting the connection's own pointer.
    m_attachment = m_c.m_attachment;
}

SqlConnection::Use::~Use() {
    m_c.release();
}

// m_use is declared before m_tra, so the attachment exists before the transaction starts and
// outlives it on destruction.
SqlConnection::Transaction::Transaction(SqlConnection& c, const fb::TransactionOptions& options)
    : m_use(c), m_tra(m_use.attachment(), options) {}

void SqlConnection::registerDataset(Dataset* ds) {
    m_datasets.push_back(ds);
}

void SqlConnection::unregisterDataset(Dataset* ds) {
    // Erase-remove drops every copy of the pointer; an unknown pointer changes nothing.
    m_datasets.erase(std::remove(m_datasets.begin(), m_datasets.end(), ds), m_datasets.end());
}

void SqlConnection::registerQuery(SqlQuery* q) {
    m_queries.push_back(q);
}

void SqlConnection::unregisterQuery(SqlQuery* q) {
    m_queries.erase(std::remove(m_queries.begin(), m_queries.end(), q), m_queries.end());
}

} // namespace data

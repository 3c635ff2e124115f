#pragma once

#include "data/firebird.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace data {

class Dataset;
class SqlQuery;

/// Attachments the connections of a run share, one per database and
/// credentials: the engine opens each database once, and loads its
/// character sets once.
struct AnexosCompartilhados {
    std::map<QString, std::shared_ptr<fb::Attachment>> porBanco;
};

/// A named database connection that opens on first use and closes when its
/// last open dataset closes. Its parameters are the name=value pairs the
/// program sets (DataBase, User_Name, PassWord, SQLDialect...); names are
/// matched without regard to case.
class SqlConnection {
public:
    /// Turns the connection's parameters into what Firebird attaches to
    /// (path mapping, credentials from the program settings).
    using Resolver = std::function<fb::AttachParams(const SqlConnection&)>;

    explicit SqlConnection(QString name);
    ~SqlConnection();
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;

    const QString& name() const { return m_name; }

    QString param(const QString& name) const;
    void setParam(const QString& name, const QString& value);
    /// All parameters in the order they were first set.
    QStringList paramNames() const;

    bool keepConnection = false;
    /// Attaches through `anexos` (kept there until it goes) instead of on its own.
    void compartilhaAnexos(AnexosCompartilhados* anexos) { m_compartilhados = anexos; }
    bool loginPrompt = false;

    void setResolver(Resolver resolver) { m_resolver = std::move(resolver); }

    bool connected() const { return m_attachment != nullptr; }
    /// Closes every open dataset of this connection, then detaches (once the
    /// last Use holder goes).
    void close();

    /// Executes one statement in a transaction of its own.
    qint64 execute(const QString& sql, const QVariantList& params = {});
    /// The same, trying again a few times when another transaction changed
    /// the rows first (rows every program instance resets, like the period).
    qint64 executeRetrying(const QString& sql, const QVariantList& params = {});

    /// Keeps the connection attached while a holder lives; the holder keeps
    /// its attachment even through close(), which detaches once it goes.
    class Use {
    public:
        explicit Use(SqlConnection& c);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;
        fb::Attachment& attachment() const { return *m_attachment; }

    private:
        SqlConnection& m_c;
        std::shared_ptr<fb::Attachment> m_attachment;
    };

    /// A transaction of the program's kind (read committed, wait) on this
    /// connection; the connection stays attached while it lives.
    class Transaction {
    public:
        Transaction(SqlConnection& c, const fb::TransactionOptions& options = {});
        fb::Transaction& tra() { return m_tra; }
        operator fb::Transaction&() { return m_tra; }
        void commit() { m_tra.commit(); }
        void rollback() { m_tra.rollback(); }

    private:
        Use m_use;
        fb::Transaction m_tra;
    };

    /// The file or server path Firebird was attached to (empty when closed).
    QString attachedDatabase() const;
    /// What the current parameters resolve to, without attaching.
    fb::AttachParams resolve() const;

private:
    friend class Dataset;
    friend class SqlQuery;
    void acquire();
    void release();
    void registerDataset(Dataset* ds);
    void unregisterDataset(Dataset* ds);
    void registerQuery(SqlQuery* q);
    void unregisterQuery(SqlQuery* q);

    QString m_name;
    std::vector<std::pair<QString, QString>> m_params;
    Resolver m_resolver;
    std::shared_ptr<fb::Attachment> m_attachment;
    AnexosCompartilhados* m_compartilhados = nullptr;
    int m_users = 0;
    std::vector<Dataset*> m_datasets;
    std::vector<SqlQuery*> m_queries;
};

} // namespace data

#pragma once

#include "data/fbref.h"

#include <QString>
#include <functional>
#include <memory>

namespace data::fb {

struct AttachParams {
    QString database; ///< "host:path" for a server, a plain file path for the embedded engine
    QString user;
    QString password;
    QString role;
    int dialect = 3;
};

/// One attachment to a database. Its transactions, statements and cursors
/// share its handle: the engine detaches when the last of them goes, never
/// under one still in use.
class Attachment {
public:
    explicit Attachment(const AttachParams& params);
    ~Attachment();
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    const QString& database() const;

private:
    friend class Transaction;
    std::shared_ptr<detail::AttachmentHandle> m_handle;
};

/// What the front that takes the termination signals hands the wrapper, so
/// the wrapper stops with it without knowing about signals.
struct Interrupcao {
    /// Why work must stop, once it must; empty until then. Asked before
    /// every call that starts something.
    std::function<QString()> motivo;
    /// Runs after every attachment: the embedded engine installs its own
    /// signal handlers at its first one, and the front's must go back on top.
    std::function<void()> aposAnexar;
};

/// Replaces the interruption the wrapper obeys (none by default).
void defineInterrupcao(Interrupcao interrupcao);

/// Cancels the calls running on every attachment; they fail as cancelled.
/// Safe from any thread: for a termination signal while the program's thread
/// waits on the database.
void cancelaOperacoes() noexcept;

/// Creates an empty database (used by tools and tests).
void createDatabase(const AttachParams& params, const QString& charset = QStringLiteral("WIN1252"));

} // namespace data::fb

#pragma once

#include <QString>
#include <stdexcept>
#include <vector>

namespace data::fb {

/// A database error with Firebird's status text and SQLCODE.
class Error : public std::runtime_error {
public:
    /// `codes` are every GDS code of the status, the first one included.
    Error(const QString& message, int sqlCode = 0, int gdsCode = 0, std::vector<int> codes = {});
    const QString& message() const { return m_message; }
    int sqlCode() const { return m_sqlCode; }
    int gdsCode() const { return m_gdsCode; }
    /// Lock conflict, deadlock or lock timeout.
    bool isLockConflict() const;
    /// A text its column cannot hold: too long, or with a character outside
    /// the column's character set.
    bool isValueError() const;
    /// The operation was cancelled: a termination signal came.
    bool isCancelled() const;
    /// The same error, its text preceded by `context` (SQLCODE and GDS codes kept).
    Error withContext(const QString& context) const;
    /// The same error with another text (SQLCODE and GDS codes kept).
    Error withMessage(const QString& message) const;
    /// One of the status's GDS codes is `code`.
    bool hasCode(int code) const;

private:
    QString m_message;
    int m_sqlCode;
    int m_gdsCode;
    std::vector<int> m_codes;
};

/// The error's text for the log: a database error's with its SQLCODE first.
QString textoParaRegistro(const std::exception& error);

/// Throws `error` again with `context` before its text. A Firebird error stays
/// one, with its SQLCODE; anything else becomes a std::runtime_error.
[[noreturn]] void rethrowWithContext(const std::exception& error, const QString& context);

} // namespace data::fb

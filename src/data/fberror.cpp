/*
 * Builds and classifies database errors. Each Error keeps its text, SQLCODE, first GDS code and
 * the list of every GDS code, so a classifier can test either the first code alone or any code of
 * the status. The free functions format an error for the log and rethrow one with added context,
 * keeping a database error's codes through dynamic_cast.
 */
#include "data/fberror.h"

#include <algorithm>
#include <ibase.h>

namespace data::fb {

Error::Error(const QString& message, int sqlCode, int gdsCode, std::vector<int> codes)
    : std::runtime_error(message.toStdString()), m_message(message), m_sqlCode(sqlCode),
      m_gdsCode(gdsCode), m_codes(std::move(codes)) {}

bool Error::hasCode(int code) const {
    return m_gdsCode == code || std::find(m_codes.begin(), m_codes.end(), code) != m_codes.end();
}

bool Error::isLockConflict() const {
    // Lock classes look only at the first GDS code, while the value-error test below searches the
    // whole status through hasCode.
    return m_gdsCode == isc_lock_conflict || m_gdsCode == isc_deadlock ||
           m_gdsCode == isc_lock_timeout || m_gdsCode == isc_update_conflict;
}

bool Error::isValueError() const {
    return hasCode(isc_string_truncation) || hasCode(isc_transliteration_failed) ||
           hasCode(isc_malformed_string);
}

bool Error::isCancelled() const {
    return m_gdsCode == isc_cancelled;
}

Error Error::withContext(const QString& context) const {
    return withMessage(context + m_message);
}

Error Error::withMessage(const QString& message) const {
    return Error(message, m_sqlCode, m_gdsCode, m_codes);
}

QString textoParaRegistro(const std::exception& error) {
    const QString texto = QString::fromUtf8(error.what());
    const auto* fbError = dynamic_cast<const Error*>(&error);
    // An SQLCODE of 0 gets no prefix; e.g. -803 gives "SQLCODE -803: " before the text.
    if (!fbError || fbError->sqlCode() == 0)
        return texto;
    return QStringLiteral("SQLCODE %1: ").arg(fbError->sqlCode()) + texto;
}

void rethrowWithContext(const std::exception& error, const QString& context) {
    if (const auto* fbError = dynamic_cast<const Error*>(&error))
        throw fbError->withContext(context);
    throw std::runtime_error((context + QString::fromUtf8(error.what())).toStdString());
}

} // namespace data::fb

#pragma once

#include <QString>
#include <stdexcept>

namespace reports {

/// A report that cannot run: a missing or malformed project file, a field or
/// connection a layout names that the program lacks, an output that cannot
/// be written. The text names what is wrong, and where.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace reports

/*
 * Runs the pdftotext and pdfinfo tools on a PDF file and returns their output: the page text laid
 * out as on paper, or the page count.
 */
#include "reporttesting.h"

#include <QProcess>
#include <QRegularExpression>
#include <stdexcept>

namespace reports_testing {

namespace {

// Throws std::runtime_error carrying the tool's stderr if it does not finish within 30 seconds or
// exits non-zero. Otherwise returns stdout decoded as UTF-8.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30'000) || p.exitCode() != 0)
        throw std::runtime_error(
            (program + QStringLiteral(" failed: ") + QString::fromUtf8(p.readAllStandardError()))
                .toStdString());
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

QString pdfText(const QString& pdf) {
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

int pdfPages(const QString& pdf) {
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    // -1 when pdfinfo prints no "Pages:" line.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace reports_testing

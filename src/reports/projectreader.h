#pragma once

#include "reports/reportdefinition.h"

#include <QIODevice>
#include <QString>

namespace reports {

/// The largest project file read.
constexpr qint64 kMaxProjectBytes = 5 * 1024 * 1024;

/// Reads a project file (our XML format, see docs/reports.md). A missing file,
/// malformed XML or a layout error throws ReportError naming the file and,
/// for the last two, the line.
ReportProject readProjectFile(const QString& path);

/// The same from an open device; `sourceName` names it in errors.
ReportProject readProject(QIODevice& device, const QString& sourceName);

} // namespace reports

#pragma once

#include "reports/datasource.h"
#include "reports/fonttable.h"
#include "reports/renderedreport.h"
#include "reports/reportdefinition.h"

#include <QDateTime>
#include <functional>

namespace reports {

/// The source of a connection name; nullptr when the program offers none.
using ConnectionLookup = std::function<DataSource*(const QString& name)>;

/// Lays a report out over its connections in two passes: the bands are
/// placed on pages (reading every row once, sources begun and finished
/// here), then the page count and page totals are filled in.
/// A connection or field the program lacks throws ReportError naming both.
RenderedReport layoutReport(const ReportDef& report, const FontTable& fonts,
                            const ConnectionLookup& connections,
                            const QDateTime& now = QDateTime::currentDateTime());

} // namespace reports

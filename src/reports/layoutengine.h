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

/// Told now and then how far the first pass has read (rows read, rows in
/// all), from a few thousand rows on; it may throw to stop the layout.
using LayoutProgress = std::function<void(int row, int rows)>;

/// Lays a report out over its connections in two passes: the bands are
/// placed on pages (reading every row once, sources begun and finished
/// here), then the page count and page totals are filled in.
/// A connection or field the program lacks throws ReportError naming both.
RenderedReport layoutReport(const ReportDef& report, const FontTable& fonts,
                            const ConnectionLookup& connections,
                            const QDateTime& now = QDateTime::currentDateTime(),
                            const LayoutProgress& progress = {});

} // namespace reports

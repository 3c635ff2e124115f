#pragma once

#include "reports/renderedreport.h"

#include <QString>

namespace reports {

/// Writes every page to a PDF file, whole or not at all; ReportError when the
/// file cannot be written.
void writePdf(const RenderedReport& report, const QString& path, const QString& title = {});

} // namespace reports

#pragma once

#include "reports/renderedreport.h"

#include <QString>

namespace reports {

/// Writes every page to a PDF file; ReportError when the file cannot be written.
void writePdf(const RenderedReport& report, const QString& path, const QString& title = {});

} // namespace reports

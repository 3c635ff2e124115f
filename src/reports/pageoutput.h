#pragma once

#include "reports/renderedreport.h"

#include <QString>
#include <functional>

class QPrinter;

namespace reports {

/// Called before each page is painted (1-based); false stops the output.
using PageProgress = std::function<bool(int page)>;

/// Writes every page to a PDF file; ReportError when the file cannot be written.
void writePdf(const RenderedReport& report, const QString& path, const QString& title = {});

/// Paints the pages on a printer already set up by preparePrinter(), within
/// its page range, making the copies itself when the printer cannot.
void printPages(const RenderedReport& report, QPrinter& printer, const PageProgress& progress = {});

/// Sets a printer to the report's paper and orientation, painting from the
/// paper's corner (the layout carries its own margins).
void preparePrinter(const RenderedReport& report, QPrinter& printer);

} // namespace reports

#pragma once

#include "reports/renderedreport.h"

#include <QString>

#include <functional>

namespace reports {

/// Called before each page is written (1-based); false stops the output.
using PageProgress = std::function<bool(int page)>;

/// Writes every page to a PDF file (see PdfFile; with Qt's writer when a
/// font is not TrueType or a text has a character WinAnsi lacks), whole or
/// not at all; ReportError when the file cannot be written. False when
/// `progress` stopped it: the file is then left as it was.
bool writePdf(const RenderedReport& report, const QString& path, const QString& title = {},
              const PageProgress& progress = {});

/// The same through Qt's PDF writer: every glyph placed on its own, any font.
bool writePdfWithQt(const RenderedReport& report, const QString& path, const QString& title = {},
                    const PageProgress& progress = {});

/// Held while Qt's PDF engine writes pages (printers get PDF from it). The engine takes a 10 MB
/// buffer for every page it closes; glibc maps each one afresh and unmaps it, which cost more than
/// the page itself (0.6 ms a page). While this lives, such blocks come from the heap and are
/// reused; only the few kilobytes a page fills are ever touched.
class PageBuffers {
public:
    PageBuffers();
    ~PageBuffers();
    PageBuffers(const PageBuffers&) = delete;
    PageBuffers& operator=(const PageBuffers&) = delete;
};

} // namespace reports

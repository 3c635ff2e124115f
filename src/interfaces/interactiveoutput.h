#pragma once

#include <QString>

namespace reports {

class RenderedReport;

/// Where a report goes when the user chooses it: the window asks with its
/// dialogs (preview, printer or a PDF file). The engine itself opens no
/// window, so it builds without Qt Widgets.
class InteractiveOutput {
public:
    virtual ~InteractiveOutput() = default;
    /// Sends a laid-out report where the user chooses; returns the PDF file
    /// written, empty when none was.
    virtual QString send(const RenderedReport& report) = 0;
};

} // namespace reports

#pragma once

#include <QString>

namespace platform {

/// How the program talks to the user: message boxes in the window, stderr in
/// batch mode, a recorder in tests.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    /// A plain message with an OK button.
    virtual void showMessage(const QString& text) = 0;
    /// A message with a warning icon and a caption.
    virtual void warning(const QString& caption, const QString& text) = 0;
    /// A Yes/No question; true for Yes.
    virtual bool askYesNo(const QString& text) = 0;
    /// A plain message after which the request ends without a result. The
    /// window shows it as any message; batch mode ends with "stopped".
    virtual void stop(const QString& text) { showMessage(text); }
};

} // namespace platform

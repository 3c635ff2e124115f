#pragma once

#include <QApplication>
#include <QString>
#include <exception>

namespace app {

/// Writes errors the program goes on after to the log in the program's folder.
class ErrorLog {
public:
    static void setFile(const QString& path);
    static QString file();
    static void write(const QString& text);
};

/// The application. Its errors are shown with their details and logged;
/// one escaping an event handler, which no slot should let out, is only logged.
class TorvenixApplication : public QApplication {
public:
    TorvenixApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    /// Shows an error in the program's error dialog and logs it, a database
    /// error with its SQLCODE. Once a termination signal came nothing is
    /// shown: the program is ending.
    static void reportError(const std::exception& error);
    static void reportError(const QString& text);

private:
    static void report(const QString& text, const QString& logText);
};

} // namespace app

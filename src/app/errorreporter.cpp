/*
 * Keeps one log path for the whole process, appends lines to that file with a time stamp, and
 * gives the application object its error paths. ErrorLog::write does nothing until setFile has
 * been given a path, and drops the line if the file cannot be opened. An exception escaping event
 * delivery is only logged, by notify. reportError logs the error and then shows a modal dialog,
 * unless a termination signal has already come.
 */
#include "app/errorreporter.h"

#include "data/firebird.h"
#include "platform/sinais.h"

#include <QDateTime>
#include <QFile>
#include <QMessageBox>
#include <QTextStream>

namespace app {

namespace {

// A function-local static, so the path can be read or set before any other static object is built.
QString& logPath() {
    static QString path;
    return path;
}

} // namespace

void ErrorLog::setFile(const QString& path) {
    logPath() = path;
}

QString ErrorLog::file() {
    return logPath();
}

void ErrorLog::write(const QString& text) {
    if (logPath().isEmpty())
        return;
    QFile f(logPath());
    if (!f.open(QIODevice::Append | QIODevice::Text))
        return;
    QTextStream out(&f);
    out << QDateTime::currentDateTime().toString(Qt::ISODate) << ' ' << text << '\n';
}

TorvenixApplication::TorvenixApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TorvenixApplication::notify(QObject* receiver, QEvent* event) {
    // Slots catch at their own edge (data::naBorda): an error that gets here
    // has already unwound through Qt's frames, so it is only logged.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ErrorLog::write(QStringLiteral("Erro não tratado: ") + data::fb::textoParaRegistro(e));
    } catch (...) {
        ErrorLog::write(QStringLiteral("Erro não tratado: erro desconhecido."));
    }
    // Once an exception has been caught, the event is reported as not handled.
    return false;
}

void TorvenixApplication::reportError(const std::exception& error) {
    report(QString::fromUtf8(error.what()), data::fb::textoParaRegistro(error));
}

void TorvenixApplication::reportError(const QString& text) {
    report(text, text);
}

void TorvenixApplication::report(const QString& text, const QString& logText) {
    // Checked before logging too, so after a signal neither the log line nor the dialog appears.
    if (platform::sinais::recebido())
        return;
    ErrorLog::write(logText);
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Relatórios Farmácia Olma"),
                    QStringLiteral("Ocorreu um erro e a operação foi interrompida."));
    // The dialog's main text is capped at 400 characters; the full log text, followed by the log
    // file's path, goes in the details.
    box.setInformativeText(text.left(400));
    box.setDetailedText(logText + QStringLiteral("\n\nRegistro: ") + ErrorLog::file());
    box.exec();
}

} // namespace app

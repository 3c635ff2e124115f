#pragma once

#include "data/contexto.h"
#include "fixtures/torvenixfolder.h"

#include <QStringList>
#include <utility>

namespace testing_support {

/// Dialogs that remember what the program said and answer from a queue.
class RecordingDialogs : public platform::Dialogs {
public:
    QStringList messages;
    QList<std::pair<QString, QString>> warnings;
    QList<bool> answers;
    QStringList questions;

    void showMessage(const QString& text) override { messages.append(text); }
    void warning(const QString& caption, const QString& text) override {
        warnings.append({caption, text});
    }
    bool askYesNo(const QString& text) override {
        questions.append(text);
        return answers.isEmpty() ? false : answers.takeFirst();
    }
};

/// A context on a throw-away TORVENIX folder, the program running from its root.
struct TestContext {
    fixtures::TorvenixFolder folder;
    RecordingDialogs dialogs;
    QStringList errors;
    QStringList log;
    data::Contexto ctx;

    explicit TestContext(const QStringList& stations = {QStringLiteral("01")}) : folder(stations) {
        ctx.mapper = platform::PathMapper(folder.root());
        ctx.cfg.PastaPrograma = ctx.mapper.toWindowsFolder(folder.root());
        ctx.dialogs = &dialogs;
        ctx.registraErro = [this](const QString& e) { errors.append(e); };
        ctx.registraLog = [this](const QString& e) { log.append(e); };
    }
};

} // namespace testing_support

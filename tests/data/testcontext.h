/*
 * A test fixture: a temporary folder with a database for each listed station, plus a Contexto
 * whose path mapper, program folder, dialogs and state folder point into it. Errors and log lines
 * are captured into lists for the tests to check.
 */
#pragma once

#include "data/contexto.h"
#include "fixtures/dialogosgravados.h"
#include "fixtures/torvenixfolder.h"

#include <QStringList>

namespace testing_support {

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
        ctx.pastaDeEstado = folder.root();
        // Captures this, so ctx must not outlive its TestContext.
        ctx.registraErro = [this](const std::exception& e) {
            errors.append(QString::fromUtf8(e.what()));
        };
        ctx.registraLog = [this](const QString& e) { log.append(e); };
    }
};

} // namespace testing_support

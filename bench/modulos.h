#pragma once

// The program's start-up without its window, for the benchmarks that run
// the builders as the program does.

#include "data/contexto.h"
#include "data/listascampos.h"
#include "platform/dialogs.h"
#include "program/startup.h"

#include <QString>

namespace bancada {

/// Both data modules started and connected on the folder `pasta`, the
/// column lists set; false when the folder has no configuration.
inline bool abreModulos(const QString& pasta, platform::Dialogs& dialogos, data::Contexto& ctx,
                        program::Modulos& m) {
    ctx.mapper = platform::PathMapper(pasta);
    ctx.cfg.PastaPrograma = ctx.mapper.toWindowsFolder(pasta);
    ctx.dialogs = &dialogos;
    if (!program::criaModulos(ctx, m))
        return false;
    program::configuraConexoes(ctx, m);
    atribuiListasCampos();
    return true;
}

} // namespace bancada

#pragma once

#include "data/contexto.h"
#include "data/dm.h"
#include "data/dm2.h"

#include <memory>

namespace program {

/// The modules created at start, in their order: DM, DM2 (the window and RM
/// come after them).
struct Modulos {
    std::unique_ptr<data::TDM> DM;
    std::unique_ptr<data::TDM2> DM2;
};

/// Runs the start-up of the two data modules. An error inside a creation
/// handler is reported through ctx.registraErro and start-up goes on, as
/// with any handler; returns false when the program must end (no TORVENIX.INI).
bool criaModulos(data::Contexto& ctx, Modulos& m);

/// The window's part of the start-up: both connections on the databases of
/// the program's folder. An error stops the set-up at that point.
void configuraConexoes(data::Contexto& ctx, Modulos& m);

} // namespace program

/*
 * Creates the two data modules in order and sets up their connections. Each step runs through
 * reporting, so a thrown std::exception goes to ctx.registraErro, or is dropped when none is set,
 * instead of ending start-up.
 */
#include "program/startup.h"

#include "data/conexoes.h"

namespace program {

namespace {

template <typename F> void reporting(data::Contexto& ctx, F&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        if (ctx.registraErro)
            ctx.registraErro(e);
    }
}

} // namespace

bool criaModulos(data::Contexto& ctx, Modulos& m) {
    m.DM = std::make_unique<data::TDM>(ctx);
    bool continuar = true;
    reporting(ctx, [&] { continuar = m.DM->DataModuleCreate(); });
    // A throw leaves continuar true; only a false return from DM's create handler stops here, and
    // then DM2 is never created.
    if (!continuar)
        return false;
    m.DM2 = std::make_unique<data::TDM2>(ctx);
    reporting(ctx, [&] { m.DM2->DataModuleCreate(); });
    return true;
}

void configuraConexoes(data::Contexto& ctx, Modulos& m) {
    reporting(ctx, [&] {
        data::Configura_Conexao_Dados(*m.DM);
        data::Configura_Conexao_Interfac(*m.DM2);
    });
}

} // namespace program

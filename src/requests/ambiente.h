#pragma once

#include "data/dm.h"
#include "data/dm2.h"
#include "interfaces/progress.h"
#include "interfaces/reportoutput.h"
#include "requests/pedido.h"

namespace requests {

/// What a builder works with: the session and configuration, both data
/// modules, the last accepted request, the wait panel and the report module.
struct Ambiente {
    data::Contexto& ctx;
    data::TDM& DM;
    data::TDM2& DM2;
    const Pedido& pedido;
    platform::Progress& progresso;
    platform::ReportOutput& relatorios;

    platform::Dialogs& dialogos() const { return *ctx.dialogs; }
};

} // namespace requests

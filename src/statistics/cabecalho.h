#pragma once

#include "requests/ambiente.h"

#include <QString>

namespace statistics {

/// FIRMA - FARMACIA of the workstation company's row. The command text
/// stays set: the report layouts read that row through DadosGer.
QString cabecalhoDaFarmacia(requests::Ambiente& amb);

} // namespace statistics

#pragma once

#include "requests/tiposrelatorio.h"

#include <span>

namespace program {

/// Every kind, "Relatórios" before "Gráficos", each menu in its order.
std::span<const requests::TipoRelatorio> tiposRelatorio();
/// The kind with that code, or nullptr.
const requests::TipoRelatorio* tipoRelatorio(int tipo);
/// The caption of the first kind shown in chart panel `painel`, or empty.
QString legendaDoPainel(int painel);

} // namespace program

#pragma once

/// The user's "Cancelar" of the build running (the wait panel's, the request
/// panel's, or closing the window meanwhile). The program runs one build at a
/// time (ConstrucaoUnica), which clears the request as each build starts; the
/// build stops at its next step, its transaction rolled back.
namespace platform::cancelamento {

void pede();
/// Asked since the build running, or the last one, started.
bool pedido();
void limpa();

} // namespace platform::cancelamento

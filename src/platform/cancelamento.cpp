#include "platform/cancelamento.h"

namespace platform::cancelamento {

namespace {

// The window's thread alone asks and reads it.
bool g_pedido = false;

} // namespace

void pede() {
    g_pedido = true;
}

bool pedido() {
    return g_pedido;
}

void limpa() {
    g_pedido = false;
}

} // namespace platform::cancelamento

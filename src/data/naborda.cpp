#include "data/naborda.h"

#include "platform/cancelamento.h"

#include <firebird/Interface.h>
#include <stdexcept>

namespace data {

void naBorda(const RegistraErro& registra, const std::function<void()>& acao) {
    try {
        acao();
    } catch (const std::exception& e) {
        const auto* erro = dynamic_cast<const fb::Error*>(&e);
        if (platform::cancelamento::pedido() && erro && erro->isCancelled())
            return;
        if (!registra)
            throw;
        registra(e);
    } catch (...) {
        if (!registra)
            throw;
        registra(std::runtime_error("Erro desconhecido."));
    }
}

void naBorda(Contexto& ctx, const std::function<void()>& acao) {
    naBorda(ctx.registraErro, acao);
}

fb::Error construcaoCancelada() {
    // The engine's own code for a cancelled call: whoever tells cancelled
    // work apart from failures (isCancelled) sees it as such.
    return fb::Error(QStringLiteral("Construção cancelada."), -901, isc_cancelled);
}

} // namespace data

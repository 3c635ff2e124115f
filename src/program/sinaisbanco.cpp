/*
 * Installs the platform's signal handlers, then gives the database wrapper a callback that returns
 * a message naming a received signal (empty when there is none) and a second callback calling
 * platform::sinais::reforca().
 */
#include "program/sinaisbanco.h"

#include "data/fbattachment.h"
#include "platform/sinais.h"

namespace program {

void instalaSinais() {
    platform::sinais::instala();
    data::fb::defineInterrupcao({
        [] {
            const int sinal = platform::sinais::recebido();
            return sinal ? QStringLiteral("Operação interrompida pelo sinal %1.")
                               .arg(platform::sinais::nome(sinal))
                         : QString();
        },
        [] { platform::sinais::reforca(); },
    });
}

} // namespace program

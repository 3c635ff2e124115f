/*
 * Keeps builds from overlapping: executa refuses while one runs, clears the cancel request before
 * each build, and a local guard's destructor ends the running state.
 */
#include "platform/construcaounica.h"

#include "platform/cancelamento.h"

namespace platform {

bool ConstrucaoUnica::executa(const std::function<void()>& construcao) {
    if (m_emCurso)
        return false;
    m_emCurso = true;
    cancelamento::limpa();
    if (aoMudar)
        aoMudar(true);
    struct Termina {
        ConstrucaoUnica& c;
        ~Termina() {
            c.m_emCurso = false;
            if (c.aoMudar)
                c.aoMudar(false);
        }
    } termina{*this};
    construcao();
    return true;
}

} // namespace platform

#pragma once

#include <QString>

namespace session {

/// Values of the logged-in session: empty until the login sets them.
struct Sessao {
    QString UsuarioLogado;  ///< upper-cased login name, at most 60 characters
    QString AcessoUsuario;  ///< the user's access code, at most 20
    QString UsuarioWindows; ///< account name of the person at the machine
    QString EstacaoAtual;   ///< two-character workstation code
    QString CnpjEstacao;    ///< tax number of the workstation's company, at most 14
};

} // namespace session

#pragma once

#include "data/dm.h"
#include "data/dm2.h"

#include <QString>

namespace program {

/// What the login panel does after a check.
enum class ResultadoLogin {
    FocoNome,  ///< refused: focus back on the name
    FocoSenha, ///< wrong password: focus on the password
    Admitido,  ///< session open
    Encerrar,  ///< admitted but no workstation: the program ends
};

/// Upper-cases the letters a to z only, as the pharmacy system does.
QString Maiusculas(const QString& texto);

/// The account name of the person at the machine, at most 50 characters.
QString Usuario_Windows();

/// The checks of the login panel, without the panel: the user by encoded
/// name, the encoded password, the access code, then the workstation.
class Login {
public:
    Login(data::TDM& dm, data::TDM2& dm2) : m_dm(dm), m_dm2(dm2), m_ctx(dm.ctx) {}

    ResultadoLogin Verifica_Login(const QString& nome, const QString& senha);
    /// The workstation's database name, empty when none could be selected.
    QString Seleciona_Estacao();

    /// The caption the window takes once a workstation is selected.
    const QString& legenda() const { return m_legenda; }

private:
    bool acessoPermitido(QChar inicial) const;

    data::TDM& m_dm;
    data::TDM2& m_dm2;
    data::Contexto& m_ctx;
    QString m_legenda;
};

} // namespace program

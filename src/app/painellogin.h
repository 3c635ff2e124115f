#pragma once

#include "program/login.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QObject>
#include <QPushButton>

namespace app {

/// The login panel: asks for the user's name and password before the menus
/// are shown, unless the station is trusted.
class PainelLoginControle : public QObject {
    Q_OBJECT
public:
    PainelLoginControle(data::TDM& dm, data::TDM2& dm2, QMainWindow& janela);

    /// Builds the hidden panel on the window's client area; `mm1` is shown
    /// once the user is admitted.
    void cria(QWidget* cliente, QMenuBar* mm1);
    /// Shows the panel over the hidden menus and main panel.
    void mostra();
    /// Escape cancels the login while the panel waits for it.
    bool cancelavel() const;
    /// Escape on the panel: "Cancela", asked first once a login was refused.
    void Esc();

    void EditNomeExit();
    void EditSenhaUExit();
    void BotOkSenhaClick();
    void BotCancSenhaClick();
    void Verifica_Login();

    QFrame* PainelLogin = nullptr;
    QLabel* Panel48 = nullptr;
    QLabel* Label216 = nullptr;
    QLineEdit* EditNome = nullptr;
    QLabel* Label217 = nullptr;
    QLineEdit* EditSenhaU = nullptr;
    QPushButton* BotOkSenha = nullptr;
    QPushButton* BotCancSenha = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    program::Login m_login;
    data::Contexto& m_ctx;
    QMainWindow& m_janela;
    QMenuBar* m_mm1 = nullptr;
    bool m_verificando = false;
    bool m_cancelaLogin = false;
    bool m_recusado = false; ///< a login was refused since the panel was shown
};

} // namespace app

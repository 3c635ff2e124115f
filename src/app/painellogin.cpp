#include "app/painellogin.h"

#include "app/componentes.h"
#include "charts/caixas.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QProxyStyle>

namespace app {

namespace {

// Echoes '#' for each character of the password, as the pharmacy's programs do.
class CerquilhaStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter)
            return u'#';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// A password cannot be read back to be mended: a click selects all of it,
// so what is typed next replaces it instead of being added to it.
class CaixaDeSenha : public charts::CaixaAutoSelecao {
public:
    using CaixaAutoSelecao::CaixaAutoSelecao;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        CaixaAutoSelecao::mousePressEvent(event);
        selectAll();
    }
    void mouseMoveEvent(QMouseEvent*) override {}
};

} // namespace

PainelLoginControle::PainelLoginControle(data::TDM& dm, data::TDM2& dm2, QMainWindow& janela)
    : m_login(dm, dm2), m_ctx(dm.ctx), m_janela(janela) {}

void PainelLoginControle::cria(QWidget* cliente, QMenuBar* mm1) {
    m_mm1 = mm1;
    PainelLogin = painel("PainelLogin", cliente);
    PainelLogin->setStyleSheet(QStringLiteral("QFrame#PainelLogin { background-color: #f4f4f0; }"));
    Panel48 = barraTitulo("Panel48", QStringLiteral("Identificação do Usuário"), PainelLogin);
    Panel48->setGeometry(1, 1, 254, 24);
    Label216 = app::cria<QLabel>("Label216", PainelLogin);
    Label216->setText(QStringLiteral("Nome"));
    Label216->setGeometry(16, 38, 60, 22);
    // Both select their text when entered: a password typed again after
    // "Senha incorreta" replaces the wrong one instead of adding to it.
    EditNome = app::cria<charts::CaixaAutoSelecao>("EditNome", PainelLogin);
    EditNome->setGeometry(80, 36, 160, 26);
    Label217 = app::cria<QLabel>("Label217", PainelLogin);
    Label217->setText(QStringLiteral("Senha"));
    Label217->setGeometry(16, 74, 60, 22);
    EditSenhaU = app::cria<CaixaDeSenha>("EditSenhaU", PainelLogin);
    EditSenhaU->setEchoMode(QLineEdit::Password);
    auto* estilo = new CerquilhaStyle;
    estilo->setParent(EditSenhaU);
    EditSenhaU->setStyle(estilo);
    EditSenhaU->setGeometry(80, 72, 160, 26);
    BotOkSenha = app::cria<QPushButton>("BotOkSenha", PainelLogin);
    BotOkSenha->setText(QStringLiteral("OK"));
    BotOkSenha->setGeometry(48, 118, 76, 30);
    BotCancSenha = app::cria<QPushButton>("BotCancSenha", PainelLogin);
    BotCancSenha->setText(QStringLiteral("Cancela"));
    BotCancSenha->setGeometry(134, 118, 76, 30);

    QWidget::setTabOrder(EditNome, EditSenhaU);
    QWidget::setTabOrder(EditSenhaU, BotOkSenha);
    QWidget::setTabOrder(BotOkSenha, BotCancSenha);
    EditNome->installEventFilter(this);
    EditSenhaU->installEventFilter(this);
    connect(BotOkSenha, &QPushButton::clicked, this, &PainelLoginControle::BotOkSenhaClick);
    connect(BotCancSenha, &QPushButton::clicked, this, &PainelLoginControle::BotCancSenhaClick);
}

void PainelLoginControle::mostra() {
    PainelLogin->setGeometry(243, 136, 256, 163);
    PainelLogin->show();
    PainelLogin->raise();
    if (EditNome->isEnabled() && EditNome->isVisible())
        EditNome->setFocus();
    m_cancelaLogin = true;
    m_recusado = false;
}

void PainelLoginControle::Esc() {
    // After a refusal the first Esc closes its message; a second one, pressed
    // on the same impulse, must not end the program unasked.
    if (m_recusado && m_ctx.dialogs &&
        !m_ctx.dialogs->askYesNo(QStringLiteral("Deseja sair do programa?"))) {
        EditSenhaU->setFocus(Qt::OtherFocusReason);
        return;
    }
    BotCancSenha->click();
}

bool PainelLoginControle::cancelavel() const {
    return m_cancelaLogin && PainelLogin->isVisible();
}

void PainelLoginControle::EditNomeExit() {
    EditNome->setText(program::Maiusculas(EditNome->text()));
}

void PainelLoginControle::EditSenhaUExit() {
    Verifica_Login();
}

void PainelLoginControle::BotOkSenhaClick() {
    Verifica_Login();
}

void PainelLoginControle::BotCancSenhaClick() {
    PainelLogin->hide();
    m_janela.close();
}

void PainelLoginControle::Verifica_Login() {
    // Leaving the password edit and pressing OK both check; a check that
    // shows a message must not start another one.
    if (m_verificando || !PainelLogin->isVisible())
        return;
    m_verificando = true;
    program::ResultadoLogin r = program::ResultadoLogin::FocoNome;
    try {
        r = m_login.Verifica_Login(EditNome->text(), EditSenhaU->text());
    } catch (...) {
        m_verificando = false;
        throw;
    }
    m_verificando = false;
    switch (r) {
    case program::ResultadoLogin::FocoNome:
        m_recusado = true;
        EditNome->setFocus();
        return;
    case program::ResultadoLogin::FocoSenha:
        m_recusado = true;
        EditSenhaU->setFocus();
        return;
    case program::ResultadoLogin::Admitido:
    case program::ResultadoLogin::Encerrar:
        m_mm1->show();
        PainelLogin->hide();
        EditNome->clear();
        EditSenhaU->clear();
        m_cancelaLogin = false;
        if (!m_login.legenda().isEmpty())
            m_janela.setWindowTitle(m_login.legenda());
        if (r == program::ResultadoLogin::Encerrar)
            m_janela.close();
        return;
    }
}

bool PainelLoginControle::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        // A message box or another window taking the focus is not leaving the edit.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == EditNome)
                EditNomeExit();
            // Only going forward (Tab, Enter) checks: going back to the name or
            // to "Cancela" after a wrong password must not raise it again, and
            // a click on "OK" checks by itself.
            else if (watched == EditSenhaU && reason == Qt::TabFocusReason)
                EditSenhaUExit();
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace app

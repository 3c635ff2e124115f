/*
 * Checks a login: the uppercased name and password are encoded with the settings' table and
 * matched against the user rows, and the access code is tested against the name's initial. After
 * that, a workstation row for the user is loaded into the session. Verifica_Login runs these steps
 * in order and stops at the first failure with the focus the panel should take. Seleciona_Estacao
 * also sets the window caption.
 */
#include "program/login.h"

#include "data/conexoes.h"
#include "platform/cp1252.h"
#include "platform/useraccount.h"
#include "session/codificasenha.h"

#include <QDateTime>

namespace program {

// Only ASCII a to z change, so "joão" becomes "JOãO".
QString Maiusculas(const QString& texto) {
    QString r = texto;
    for (QChar& c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return r;
}

QString Usuario_Windows() {
    return platform::currentAccountName().left(50);
}

bool Login::acessoPermitido(QChar inicial) const {
    const QString& acesso = m_ctx.sessao.AcessoUsuario;
    // Codes shorter than six characters are refused before the sixth is read.
    if (acesso.size() < 6)
        return false;
    const QByteArray codigo = platform::toCp1252(acesso.mid(5, 1));
    const QByteArray esperado = platform::toCp1252(QString(inicial));
    const auto sexto = static_cast<unsigned char>(codigo.at(0));
    // The subtraction wraps in unsigned char; with offset 5 and initial 'A' (65), the sixth
    // character must be 'F' (70).
    const auto deslocado = static_cast<unsigned char>(sexto - m_ctx.settings.accessOffset);
    return deslocado == static_cast<unsigned char>(esperado.at(0));
}

ResultadoLogin Login::Verifica_Login(const QString& nome, const QString& senha) {
    platform::Dialogs& dialogs = *m_ctx.dialogs;
    if (nome.isEmpty()) {
        dialogs.showMessage(QStringLiteral("Não foi informado o Nome do Usuário."));
        return ResultadoLogin::FocoNome;
    }
    const QString naoAutorizado =
        QStringLiteral("Usuário ") + nome + QStringLiteral(" não autorizado");
    const QString& tabela = m_ctx.settings.encodingTable;

    m_dm.Usuarios.open();
    // Stored before the user is found, so a refused name stays in the session; the name is
    // non-empty here, so it has a first character for the initial.
    m_ctx.sessao.UsuarioLogado = Maiusculas(nome).left(60);
    const QChar inicial = m_ctx.sessao.UsuarioLogado.at(0);
    const QString chave = session::Codifica_Senha(Maiusculas(nome), tabela);

    bool achou = false;
    // A linear search for the encoded name; on a match the cursor stays on that row for the SENHA
    // and ACESSO reads.
    for (m_dm.Usuarios.first(); !m_dm.Usuarios.eof(); m_dm.Usuarios.next()) {
        if (m_dm.Usuarios.fieldByName(QStringLiteral("USUARIO")).toString() == chave) {
            achou = true;
            break;
        }
    }
    if (!achou) {
        dialogs.showMessage(naoAutorizado);
        m_dm.Usuarios.close();
        return ResultadoLogin::FocoNome;
    }
    // Uppercasing first makes the password match whatever the case of its letters a to z.
    if (session::Codifica_Senha(Maiusculas(senha), tabela) !=
        m_dm.Usuarios.fieldByName(QStringLiteral("SENHA")).toString()) {
        dialogs.showMessage(QStringLiteral("Senha incorreta. Tente novamente."));
        m_dm.Usuarios.close();
        return ResultadoLogin::FocoSenha;
    }
    m_ctx.sessao.AcessoUsuario =
        m_dm.Usuarios.fieldByName(QStringLiteral("ACESSO")).toString().left(20);
    m_dm.Usuarios.close();

    // Checked after the dataset is closed, against the ACESSO value already copied into the
    // session.
    if (!acessoPermitido(inicial)) {
        dialogs.showMessage(naoAutorizado);
        return ResultadoLogin::FocoNome;
    }

    const QString base = Seleciona_Estacao();
    ResultadoLogin resultado = ResultadoLogin::Admitido;
    if (base.isEmpty()) {
        dialogs.showMessage(QStringLiteral("O programa será fechado."));
        resultado = ResultadoLogin::Encerrar;
    }
    // Runs whether or not a workstation was found.
    data::apontaBancoEstacao(m_dm2);
    return resultado;
}

QString Login::Seleciona_Estacao() {
    session::Sessao& s = m_ctx.sessao;
    // Cleared first, so a failed selection leaves no earlier workstation in the session.
    s.EstacaoAtual.clear();
    QString resultado;
    s.UsuarioWindows = Usuario_Windows().left(60);

    data::Dataset& est = m_dm.Estacoes;
    est.close();
    // The login name is bound, so a name with an apostrophe simply finds nothing.
    est.setCommandText(
        QStringLiteral("Select ESTACAO, DATBASNAM, TIPO, ATCAIXA, ESVAZIAR, EMUSO, "
                       "CAMINHOREQUISICAO, CAMINHOOM, CAMINHOECF, CAMINHOSEQUENCIAL1, CAMINHO2, "
                       "ROTULO1, ROTULO2, ROTULO3, ROTULO4, ROTULO5, ROTULO6, USUARIO, CNPJ from "
                       "ESTACOES where upper(USUARIO) = ?"),
        {Maiusculas(s.UsuarioLogado)});
    est.open();

    // A row whose USUARIO differs from the logged-in name counts as no workstation: the message
    // names the machine account and the result stays empty.
    if (Maiusculas(est.fieldByName(QStringLiteral("USUARIO")).toString()) !=
        Maiusculas(s.UsuarioLogado)) {
        const QString w = s.UsuarioWindows;
        const QChar cr(u'\r');
        m_ctx.dialogs->showMessage(
            QStringLiteral("Não foi possível selecionar uma área de trabalho para o usuário \"") +
            w + QStringLiteral("\". ") + cr + cr + QStringLiteral("Causas prováveis: ") + cr + cr +
            QStringLiteral("  1) Na tabela \"Estacoes.db\" não foi incluída uma estação para o "
                           "usuário \"") +
            w + QStringLiteral("\".") + cr +
            QStringLiteral("     Obs: Criar também a área de trabalho física (pasta "
                           "C:\\Torvenix\\InterfacXX) para este usuário.") +
            cr + QStringLiteral("  --> Favor contactar o suporte técnico da TOR SISTEMAS <--"));
    } else {
        s.EstacaoAtual = est.fieldByName(QStringLiteral("ESTACAO")).toString().left(2);
        // An empty DATBASNAM also returns empty, which Verifica_Login turns into Encerrar.
        resultado = est.fieldByName(QStringLiteral("DATBASNAM")).toString();
        s.CnpjEstacao = est.fieldByName(QStringLiteral("CNPJ")).toString().left(14);
        // A missing CNPJ only warns; the login goes on.
        if (s.CnpjEstacao.isEmpty())
            m_ctx.dialogs->showMessage(
                QStringLiteral("Erro na configuração da tabela ESTACOES:") + QChar(u'\r') +
                QStringLiteral(
                    "O campo CNPJ tabela ESTACOES não foi preenchido para o a estação ") +
                s.EstacaoAtual);
        m_legenda = QStringLiteral("  TORVENIX - Relatórios Farmácia Olma  -  Usuário: \"") +
                    s.UsuarioLogado + QStringLiteral("\"   Estação: ") + s.EstacaoAtual;

        // The in-use mark stays in this in-memory copy: the dataset is closed
        // without saving, so the shared row is left as it was.
        est.edit();
        est.setFieldValue(QStringLiteral("EMUSO"), QStringLiteral("S"));
        const QDateTime agora = QDateTime::currentDateTime();
        est.setFieldValue(QStringLiteral("ATCAIXA"),
                          QStringLiteral("Ultima atividade: ") +
                              agora.toString(QStringLiteral("dd/MM/yy hh:mm:ss")));
        est.post();
    }
    est.close();
    return resultado;
}

} // namespace program

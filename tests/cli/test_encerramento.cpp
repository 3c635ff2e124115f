// How the program ends when it is told to (signals) or loses what it needs
// (its display, its database), through the real program.

#include "programa.h"

#include "data/firebird.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

using testing_support::kRelatorio;
using testing_support::Programa;

namespace {

/// Polls `condicao` until it holds or `ms` pass.
bool ate(const std::function<bool()>& condicao, int ms = 30000) {
    const QDeadlineTimer prazo(ms);
    while (!condicao()) {
        if (prazo.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

QString log(const Programa& p) {
    QFile f(p.pasta.root() + QStringLiteral("/torvenix-relatorios.log"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

/// Lines of the log, without their time.
QStringList linhasDoLog(const Programa& p) {
    QStringList linhas;
    for (const QString& l : log(p).split(u'\n', Qt::SkipEmptyParts))
        if (!l.startsWith(u'-')) // a database error's further lines
            linhas << l.section(u' ', 1);
    return linhas;
}

/// A terminal for the program's standard input, as a user at the password prompt has.
struct Terminal {
    int mestre = -1;
    int escravo = -1;
    Terminal() {
        mestre = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (mestre >= 0 && ::grantpt(mestre) == 0 && ::unlockpt(mestre) == 0)
            escravo = ::open(::ptsname(mestre), O_RDWR | O_NOCTTY);
    }
    ~Terminal() {
        ::close(escravo);
        ::close(mestre);
    }
    bool eco() const {
        termios t{};
        return ::tcgetattr(escravo, &t) == 0 && (t.c_lflag & ECHO);
    }
};

/// Attachments of other programs on `anexo`'s database without a transaction.
QString semTransacao(data::fb::Attachment& anexo) {
    data::fb::Transaction tra(anexo);
    data::fb::Statement st(
        tra, QStringLiteral("select a.MON$ATTACHMENT_ID from MON$ATTACHMENTS a where "
                            "a.MON$ATTACHMENT_ID <> CURRENT_CONNECTION and a.MON$SYSTEM_FLAG = 0 "
                            "and not exists (select 1 from MON$TRANSACTIONS t where "
                            "t.MON$ATTACHMENT_ID = a.MON$ATTACHMENT_ID)"));
    const auto cursor = st.open();
    QStringList ids;
    while (cursor->next())
        ids << cursor->value(0).toString();
    return ids.join(u',');
}

enum class Situacao {
    JanelaOciosa,     ///< the window idle after a normal start
    JanelaComDialogo, ///< the window showing the missing database's error
    Senha,            ///< the command line waiting for the password on a terminal
    TabelaOcupada,    ///< the command line waiting for a table another program holds
};

} // namespace

// The embedded engine takes SIGINT and SIGTERM at its first attachment; the
// program must still end on each, and on SIGHUP, whatever it is doing.
TEST(Encerramento, TerminationSignalsEndTheProgramPromptly) {
    struct Caso {
        const char* nome;
        Situacao situacao;
        int sinal;
    };
    const Caso casos[] = {
        {"idle window, TERM", Situacao::JanelaOciosa, SIGTERM},
        {"idle window, INT", Situacao::JanelaOciosa, SIGINT},
        {"idle window, HUP", Situacao::JanelaOciosa, SIGHUP},
        {"window with a dialog, TERM", Situacao::JanelaComDialogo, SIGTERM},
        {"window with a dialog, HUP", Situacao::JanelaComDialogo, SIGHUP},
        {"password prompt, INT", Situacao::Senha, SIGINT},
        {"password prompt, TERM", Situacao::Senha, SIGTERM},
        {"password prompt, HUP", Situacao::Senha, SIGHUP},
        {"waiting on a table, TERM", Situacao::TabelaOcupada, SIGTERM},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Programa p;
        const bool janela =
            c.situacao == Situacao::JanelaOciosa || c.situacao == Situacao::JanelaComDialogo;
        if (c.situacao == Situacao::JanelaComDialogo)
            QFile::remove(p.pasta.sharedDatabase());
        const QString estacao = p.pasta.stationDatabase(QStringLiteral("01"));
        fixtures::TorvenixFolder::runSql(
            estacao, QStringLiteral("insert into QDEPEUS (CODIGO, UNIDADEDESAUDE, QDEPEDIDOS) "
                                    "values (1, 'anterior', 9);\n"));

        // Another program holds the work table the build reserves.
        std::unique_ptr<data::fb::Attachment> outro;
        std::unique_ptr<data::fb::Transaction> reserva;
        if (c.situacao == Situacao::TabelaOcupada) {
            outro = std::make_unique<data::fb::Attachment>(data::fb::AttachParams{
                estacao, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), {}, 3});
            data::fb::TransactionOptions opcoes;
            opcoes.reserveForWrite = {QStringLiteral("QDEPEUS")};
            reserva = std::make_unique<data::fb::Transaction>(*outro, opcoes);
        }

        Terminal terminal;
        QProcess programa;
        QProcessEnvironment env =
            p.ambiente(c.situacao == Situacao::TabelaOcupada ? QStringLiteral("abc") : QString());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        programa.setProcessEnvironment(env);
        const int tty = c.situacao == Situacao::Senha ? terminal.escravo : -1;
        ASSERT_TRUE(c.situacao != Situacao::Senha || tty >= 0);
        programa.setChildProcessModifier([tty] {
            // As started from a terminal, whatever this test's own dispositions.
            for (const int s : {SIGTERM, SIGINT, SIGHUP})
                std::signal(s, SIG_DFL);
            if (tty >= 0)
                ::dup2(tty, STDIN_FILENO);
        });
        programa.start(QStringLiteral(TORVENIX_PROGRAM), janela ? QStringList() : kRelatorio);
        ASSERT_TRUE(programa.waitForStarted());

        QString err;
        QString visto;
        const bool pronto = ate([&] {
            switch (c.situacao) {
            case Situacao::JanelaOciosa:
                return log(p).contains(QStringLiteral("Programa iniciado."));
            case Situacao::JanelaComDialogo:
                return log(p).contains(QStringLiteral("C:\\torvenix\\Dados\\TORVENIX.BD"));
            case Situacao::Senha:
                programa.waitForReadyRead(20);
                err += QString::fromUtf8(programa.readAllStandardError());
                return err.contains(QStringLiteral("Senha: "));
            case Situacao::TabelaOcupada: {
                // Waiting for the reservation, the program's attachment has no
                // transaction; twice in a row, so not one just made or ending.
                const QString esperando = semTransacao(*outro);
                const bool firme = !esperando.isEmpty() && esperando == visto;
                visto = esperando;
                if (!firme)
                    QThread::msleep(200);
                return firme;
            }
            }
            return false;
        });
        ASSERT_TRUE(pronto) << log(p).toStdString() << err.toStdString();

        QElapsedTimer relogio;
        relogio.start();
        ::kill(static_cast<pid_t>(programa.processId()), c.sinal);
        const bool terminou = programa.waitForFinished(10000);
        if (!terminou)
            programa.kill();
        ASSERT_TRUE(terminou) << "still running after the signal";
        EXPECT_LT(relogio.elapsed(), 4000);
        EXPECT_EQ(programa.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(programa.exitCode(), 128 + c.sinal);
        err += QString::fromUtf8(programa.readAllStandardError());
        const QString nome = c.sinal == SIGTERM  ? QStringLiteral("SIGTERM")
                             : c.sinal == SIGINT ? QStringLiteral("SIGINT")
                                                 : QStringLiteral("SIGHUP");
        if (janela) {
            const QStringList linhas = linhasDoLog(p);
            EXPECT_EQ(linhas.last(), QStringLiteral("Programa encerrado pelo sinal ") + nome +
                                         QStringLiteral("."));
            if (c.situacao == Situacao::JanelaComDialogo) {
                // Shown once, however often the window was activated, with its SQLCODE.
                const QStringList mostrado =
                    linhas.filter(QStringLiteral("C:\\torvenix\\Dados\\TORVENIX.BD"));
                ASSERT_EQ(mostrado.size(), 1) << log(p).toStdString();
                EXPECT_TRUE(mostrado.first().startsWith(QStringLiteral("SQLCODE -902: ")))
                    << mostrado.first().toStdString();
            } else {
                // A normal start logs no error: the missing PERIODO of the shared
                // database is expected.
                EXPECT_EQ(linhas,
                          (QStringList{QStringLiteral("Programa iniciado."), linhas.last()}))
                    << log(p).toStdString();
            }
        } else {
            EXPECT_TRUE(err.endsWith(QStringLiteral("Interrompido pelo sinal ") + nome +
                                     QStringLiteral(".\n")))
                << err.toStdString();
        }
        if (c.situacao == Situacao::Senha) {
            EXPECT_TRUE(terminal.eco()) << "the terminal echoes again";
        }
        if (reserva)
            reserva->rollback();
        EXPECT_TRUE(fixtures::TorvenixFolder::isql(
                        estacao, QStringLiteral("select UNIDADEDESAUDE from QDEPEUS;\n"))
                        .contains(QStringLiteral("anterior")))
            << "the work table is as it was";
    }
}

// Without a display, or when it goes away, the program says so and ends; the
// engine's files are free for the next program.
TEST(Encerramento, NoDisplayOrALostOneEndsWithCodeFour) {
    Programa p;
    QProcessEnvironment env = p.ambiente();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("DISPLAY"));

    QProcess semTela;
    semTela.setProcessEnvironment(env);
    semTela.start(QStringLiteral(TORVENIX_PROGRAM), QStringList());
    ASSERT_TRUE(semTela.waitForFinished(30000));
    EXPECT_EQ(semTela.exitStatus(), QProcess::NormalExit) << "no abort, no core";
    EXPECT_EQ(semTela.exitCode(), 4);
    EXPECT_TRUE(QString::fromLocal8Bit(semTela.readAllStandardError())
                    .contains(QStringLiteral("Não foi possível abrir a janela: não há tela "
                                             "disponível (verifique a variável DISPLAY).")));

    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        GTEST_SKIP() << "Xvfb is not installed";
    QProcess servidor;
    // -displayfd: the server picks a free display and writes its number.
    servidor.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"),
                          QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QString numero;
    ASSERT_TRUE(ate([&] {
        servidor.waitForReadyRead(20);
        numero += QString::fromLatin1(servidor.readAllStandardOutput());
        return numero.contains(u'\n');
    }));
    env.insert(QStringLiteral("DISPLAY"), u':' + numero.trimmed());

    QProcess janela;
    janela.setProcessEnvironment(env);
    janela.start(QStringLiteral(TORVENIX_PROGRAM), QStringList());
    ASSERT_TRUE(ate([&] { return log(p).contains(QStringLiteral("Programa iniciado.")); }))
        << log(p).toStdString();
    servidor.kill();
    servidor.waitForFinished();
    const bool terminou = janela.waitForFinished(10000);
    if (!terminou)
        janela.kill();
    ASSERT_TRUE(terminou) << "the window outlived its display";
    EXPECT_EQ(janela.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(janela.exitCode(), 4);
    EXPECT_TRUE(QString::fromLocal8Bit(janela.readAllStandardError())
                    .contains(QStringLiteral("A conexão com a tela foi perdida")));
    EXPECT_EQ(linhasDoLog(p).last(),
              QStringLiteral("A conexão com a tela foi perdida; o programa foi encerrado."));

    // Another embedded program opens the same files at once.
    QElapsedTimer relogio;
    relogio.start();
    EXPECT_EQ(p.roda(kRelatorio, {}, QStringLiteral("abc")).codigo, 0);
    EXPECT_LT(relogio.elapsed(), 15000);
}

// The outputs of one run appear together or not at all, in every format and
// whatever ends the run: a full disk, a full /tmp, a signal, another output
// that cannot be written.

#include "programa.h"

#include "data/firebird.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace Qt::StringLiterals;
using testing_support::conteudo;
using testing_support::nomes;
using testing_support::semente;

const QByteArray kArquivoAnterior = "o arquivo anterior\n";

enum class SituacaoDaSaida {
    Sucesso,
    DiscoCheio, ///< the target's folder on a disk with no room left
    TmpCheio,   ///< /tmp full, the target's disk fine
    Sinal,      ///< SIGTERM while the build waits for its work table
    OutraFalha, ///< another output of the run cannot be written (its folder is missing)
};

struct Formato {
    const char* opcao;
    const char* tipo;   ///< the kind asked for: a chart for the picture
    const char* inicio; ///< how the new file starts
    const char* nome;   ///< the target's name
};

const char* const kSituacoes[] = {"Success", "FullTargetDisk", "FullTmp", "SignalBeforeCommit",
                                  "LaterOutputFailing"};

// What ctest shows beside each case's name, with the format's below.
void PrintTo(SituacaoDaSaida s, std::ostream* os) {
    *os << kSituacoes[static_cast<int>(s)];
}

const Formato kFormatos[] = {
    {"--pdf", "3", "%PDF-", "saida.pdf"},   {"--png", "23", "\x89PNG", "saida.png"},
    {"--csv", "3", "CODIGO,", "saida.csv"}, {"--csv-br", "3", "\xEF\xBB\xBF", "saida-br.csv"},
    {"--xlsx", "3", "PK", "saida.xlsx"},
};

void PrintTo(const Formato& f, std::ostream* os) {
    *os << f.opcao;
}

void grava(const QString& arquivo, const QByteArray& dados) {
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dados);
}

bool monta(const QString& pasta, const char* tamanho) {
    QDir().mkpath(pasta);
    return QProcess::execute(QStringLiteral("mount"),
                             {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                              QStringLiteral("size=") + QLatin1String(tamanho),
                              QStringLiteral("tmpfs"), pasta}) == 0;
}

void enche(const QString& pasta) {
    QProcess::execute(
        QStringLiteral("sh"),
        {QStringLiteral("-c"),
         QStringLiteral("dd if=/dev/zero of=\"$0/enchimento\" bs=4k 2>/dev/null; sync"), pasta});
}

class TodasOuNenhuma : public testing::TestWithParam<std::tuple<Formato, SituacaoDaSaida>> {};

} // namespace

TEST_P(TodasOuNenhuma, EveryTargetIsNewOrAsItWas) {
    const auto [formato, situacao] = GetParam();
    // Away from /tmp, which one case replaces with a full one.
    const QByteArray tmpdir = qgetenv("TMPDIR");
    if (situacao == SituacaoDaSaida::TmpCheio)
        qputenv("TMPDIR", "/var/tmp");
    fixtures::TorvenixFolder pasta;
    qputenv("TMPDIR", tmpdir);
    if (tmpdir.isNull())
        qunsetenv("TMPDIR");
    fixtures::TorvenixFolder::runSql(pasta.sharedDatabase(), semente());
    const QString saidas = pasta.root() + QStringLiteral("/saidas");
    struct Desmonta {
        QString pasta;
        ~Desmonta() {
            if (!pasta.isEmpty())
                QProcess::execute(QStringLiteral("umount"), {pasta});
        }
    } desmonta;
    if (situacao == SituacaoDaSaida::DiscoCheio) {
        if (!monta(saidas, "64k"))
            GTEST_SKIP() << "cannot mount a tmpfs here (not root)";
        desmonta.pasta = saidas;
    }
    ASSERT_TRUE(QDir().mkpath(saidas));
    const QString alvo = saidas + u'/' + QLatin1String(formato.nome);
    // A second output beside it: the run's CSV, or its sheet when the CSV is the one tested.
    const bool csvTestado = QByteArray(formato.opcao) == "--csv";
    const QString outraOpcao = csvTestado ? QStringLiteral("--xlsx") : QStringLiteral("--csv");
    const QString outro = saidas +
                          (situacao == SituacaoDaSaida::OutraFalha ? u"/nao-existe"_s : u""_s) +
                          (csvTestado ? u"/outra.xlsx"_s : u"/outra.csv"_s);
    grava(alvo, kArquivoAnterior);
    if (situacao != SituacaoDaSaida::OutraFalha)
        grava(outro, kArquivoAnterior);
    if (situacao == SituacaoDaSaida::DiscoCheio)
        enche(saidas);
    const QStringList antes = nomes(saidas);

    QStringList args = {QStringLiteral("report"),
                        QString::fromLatin1(formato.tipo),
                        QStringLiteral("--from"),
                        QStringLiteral("01/03/24"),
                        QStringLiteral("--to"),
                        QStringLiteral("31/03/24"),
                        QStringLiteral("--user"),
                        QStringLiteral("ana"),
                        QString::fromLatin1(formato.opcao),
                        alvo,
                        outraOpcao,
                        outro};
    QProcess programa;
    QProcessEnvironment env =
        testing_support::ambienteDoPrograma(pasta.root(), QStringLiteral("abc"));
    QString executavel = QStringLiteral(TORVENIX_PROGRAM);
    if (situacao == SituacaoDaSaida::TmpCheio) {
        // A /tmp of its own, full; the engine keeps its locks elsewhere.
        if (QProcess::execute(QStringLiteral("unshare"),
                              {QStringLiteral("-m"), QStringLiteral("true")}) != 0)
            GTEST_SKIP() << "cannot make a mount namespace here (not root)";
        env.insert(QStringLiteral("FIREBIRD_LOCK"), pasta.root() + QStringLiteral("/trava"));
        // A build under /tmp (a clone there) stays reachable: the old /tmp is
        // kept on /mnt and the build's folder bound back before /tmp fills.
        env.insert(QStringLiteral("PASTA_DO_PROGRAMA"), QFileInfo(executavel).absolutePath());
        args.prepend(executavel);
        args = QStringList{QStringLiteral("-m"),
                           QStringLiteral("--propagation"),
                           QStringLiteral("private"),
                           QStringLiteral("sh"),
                           QStringLiteral("-c"),
                           QStringLiteral("mount --bind /tmp /mnt && "
                                          "mount -t tmpfs -o size=64k tmpfs /tmp && "
                                          "case \"$PASTA_DO_PROGRAMA\" in /tmp/*) "
                                          "mkdir -p \"$PASTA_DO_PROGRAMA\" && mount --bind "
                                          "\"/mnt${PASTA_DO_PROGRAMA#/tmp}\" "
                                          "\"$PASTA_DO_PROGRAMA\" || exit 99;; esac && "
                                          "dd if=/dev/zero of=/tmp/enchimento bs=4k 2>/dev/null; "
                                          "exec \"$@\""),
                           QStringLiteral("sh")} +
               args;
        executavel = QStringLiteral("unshare");
    }
    std::unique_ptr<data::fb::Attachment> outroPrograma;
    std::unique_ptr<data::fb::Transaction> reserva;
    if (situacao == SituacaoDaSaida::Sinal) {
        // Another program holds the work table the build fills.
        outroPrograma = std::make_unique<data::fb::Attachment>(
            data::fb::AttachParams{pasta.stationDatabase(QStringLiteral("01")),
                                   QStringLiteral("SYSDBA"),
                                   QStringLiteral("masterkey"),
                                   {},
                                   3});
        data::fb::TransactionOptions opcoes;
        opcoes.reserveForWrite = {QStringLiteral("QDEPEUS")};
        reserva = std::make_unique<data::fb::Transaction>(*outroPrograma, opcoes);
    }
    programa.setProcessEnvironment(env);
    programa.start(executavel, args);
    ASSERT_TRUE(programa.waitForStarted());
    if (situacao == SituacaoDaSaida::Sinal) {
        // Long enough to be waiting on the table; a signal sooner ends it as well.
        QThread::msleep(1500);
        ::kill(static_cast<pid_t>(programa.processId()), SIGTERM);
    }
    ASSERT_TRUE(programa.waitForFinished(60000));
    if (reserva)
        reserva->rollback();
    const QString err = QString::fromUtf8(programa.readAllStandardError());

    const int esperado =
        situacao == SituacaoDaSaida::Sucesso || situacao == SituacaoDaSaida::TmpCheio ? 0
        : situacao == SituacaoDaSaida::Sinal                                          ? 143
                                                                                      : 4;
    // As a shell sees it: a signal that lands before the program's handler
    // is in place (a slow start) ends it by the signal itself, also 143.
    const int status = programa.exitStatus() == QProcess::CrashExit ? 128 + programa.exitCode()
                                                                    : programa.exitCode();
    EXPECT_EQ(status, esperado) << err.toStdString();
    if (esperado == 0) {
        EXPECT_TRUE(conteudo(alvo).startsWith(formato.inicio)) << err.toStdString();
        EXPECT_NE(conteudo(outro), kArquivoAnterior);
        EXPECT_FALSE(err.contains(QStringLiteral("Não foi possível")));
        if (QByteArray(formato.opcao) == "--xlsx") {
            // Read back: the sheet holds the unit of the month's order.
            const QJsonObject planilha = fixtures::lePlanilha(alvo);
            EXPECT_TRUE(QJsonDocument(planilha).toJson().contains("UBS Centro"));
        }
    } else {
        EXPECT_EQ(conteudo(alvo), kArquivoAnterior);
        EXPECT_EQ(nomes(saidas), antes) << "a temporary file left behind";
        if (situacao != SituacaoDaSaida::OutraFalha) {
            EXPECT_EQ(conteudo(outro), kArquivoAnterior);
        }
        if (situacao == SituacaoDaSaida::DiscoCheio) {
            EXPECT_TRUE(err.contains(QStringLiteral("sem espaço no dispositivo")))
                << err.toStdString();
        }
        if (situacao == SituacaoDaSaida::OutraFalha) {
            EXPECT_TRUE(err.contains(QStringLiteral("a pasta não existe"))) << err.toStdString();
        }
    }
}

std::string nomeDoCaso(const testing::TestParamInfo<std::tuple<Formato, SituacaoDaSaida>>& caso) {
    const auto& situacoes = kSituacoes;
    QString nome = QString::fromLatin1(std::get<0>(caso.param).opcao).mid(2);
    nome.remove(u'-');
    return nome.toStdString() + "_" + situacoes[static_cast<int>(std::get<1>(caso.param))];
}

INSTANTIATE_TEST_SUITE_P(
    Formatos, TodasOuNenhuma,
    testing::Combine(testing::ValuesIn(kFormatos),
                     testing::Values(SituacaoDaSaida::Sucesso, SituacaoDaSaida::DiscoCheio,
                                     SituacaoDaSaida::TmpCheio, SituacaoDaSaida::Sinal,
                                     SituacaoDaSaida::OutraFalha)),
    nomeDoCaso);

TEST(TodasOuNenhuma, OneFileByTwoPathsIsAUsageError) {
    fixtures::TorvenixFolder pasta;
    fixtures::TorvenixFolder::runSql(pasta.sharedDatabase(), semente());
    const QString saidas = pasta.root() + QStringLiteral("/saidas");
    ASSERT_TRUE(QDir().mkpath(saidas));
    ASSERT_TRUE(QFile::link(saidas, saidas + QStringLiteral("/self")));
    const testing_support::Saida s = testing_support::rodaPrograma(
        pasta.root(),
        {QStringLiteral("report"), QStringLiteral("3"), QStringLiteral("--from"),
         QStringLiteral("01/03/24"), QStringLiteral("--to"), QStringLiteral("31/03/24"),
         QStringLiteral("--user"), QStringLiteral("ana"), QStringLiteral("--csv"),
         saidas + QStringLiteral("/a.csv"), QStringLiteral("--xlsx"),
         saidas + QStringLiteral("/self/a.csv")},
        {}, QStringLiteral("abc"));
    EXPECT_EQ(s.codigo, 2) << s.err.toStdString();
    EXPECT_TRUE(s.err.contains(QStringLiteral("já é de outra saída"))) << s.err.toStdString();
    EXPECT_EQ(nomes(saidas), QStringList{QStringLiteral("self")});
}

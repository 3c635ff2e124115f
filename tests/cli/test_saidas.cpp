/*
 * Runs the command line through a table of CasoDeSaida cases. Each case names its arguments, the
 * exit code and message expected, and what stands at the output path before the run. The
 * parameterised test builds a fresh folder seeded with semente() plus the case's SQL, prepares the
 * target according to Alvo (on a filled tmpfs for full-disk cases), and starts any concurrent hold
 * from durante. It then runs the program and checks the code, the message and, for failures, that
 * the output folder and the target were left as they were. A last test compares the --help text
 * with README.md.
 */
#include "../app/janela.h"
#include "data/firebird.h"
#include "fixtures/sementes.h"
#include "programa.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

// How the command line ends and what it leaves behind: every failure a
// non-zero code with its message, every output whole or not at all, the
// target of a failed run as it was.

namespace {

using testing_support::conteudo;
using testing_support::nomes;
using testing_support::Saida;
using testing_support::semente;

// The content of the earlier file, which must read back byte for byte after a failed run.
const QByteArray kAnterior = "a lista anterior\n";

/// What stands at the target before the run; a failed run must leave it so.
enum class Alvo {
    Nenhum,   ///< nothing: nothing may appear
    Anterior, ///< the previous run's file
    Fifo,     ///< not regular files, which the program must refuse
    // A symbolic link to a file outside the output folder. The linked file's content must also
    // survive.
    Link,
    // A directory at the target path.
    Pasta,
    DiscoCheio, ///< the previous file, on a disk with no room left
};

struct CasoDeSaida {
    // Used as the gtest name of the case, so it must be a valid identifier and unique.
    std::string nome;
    /// The arguments; ALVO stands for the target's path.
    QStringList args;
    // The exit codes used here: 0 success, 1 nothing to report, 2 usage, and 4 failure while
    // working or writing.
    int codigo;
    /// A part of what the program prints on stderr (stdout for --help).
    QString mensagem{};
    Alvo alvo = Alvo::Anterior;
    /// Planted in the shared database before the run.
    QString sql{};
    /// Run before the program; what it returns lives until the program ends.
    std::function<std::shared_ptr<void>(const fixtures::TorvenixFolder&)> durante{};
    // Extra environment variables for the run, such as a short lock timeout.
    QMap<QString, QString> ambiente{};
    /// The password on standard input; TORVENIX_PASSWORD when empty.
    QByteArray entrada{};
    /// With Alvo::DiscoCheio: the databases are on that disk too.
    bool bancosNoDisco = false;
};

// Builds a report command line with any period and user ana, followed by the extra options.
QStringList relatorio(const char* tipo, const char* de, const char* ate,
                      const QStringList& mais = {}) {
    return QStringList{QStringLiteral("report"), QString::fromLatin1(tipo),
                       QStringLiteral("--from"), QString::fromLatin1(de),
                       QStringLiteral("--to"),   QString::fromLatin1(ate),
                       QStringLiteral("--user"), QStringLiteral("ana")} +
           mais;
}

QStringList marcoDeSaida(const char* tipo, const QStringList& mais) {
    return relatorio(tipo, "01/03/24", "31/03/24", mais);
}

// Replaced by substring in every argument, so "ALVO.d/lote.xlsx" becomes a path inside a folder
// that does not exist.
const QString kAlvo = QStringLiteral("ALVO");
const QString kCsv = QStringLiteral("--csv");
const QString kPdf = QStringLiteral("--pdf");
const QString kPng = QStringLiteral("--png");
const QString kXlsx = QStringLiteral("--xlsx");
const QString kCsvBr = QStringLiteral("--csv-br");

/// RELENTR reserved by another workstation's build for as long as the run lasts.
std::shared_ptr<void> listaReservada(const fixtures::TorvenixFolder& pasta) {
    // The attachment is declared first, so it is built first and destroyed last, and the
    // transaction ends before the detach.
    struct Reserva {
        data::fb::Attachment att;
        data::fb::Transaction tra;
        explicit Reserva(const QString& banco)
            : att({banco, QStringLiteral("SYSDBA"), QStringLiteral("x"), {}, 3}), tra(att, [] {
                  data::fb::TransactionOptions o;
                  // Reserving RELENTR for writing makes the program's own build of the list wait
                  // until its lock timeout runs out.
                  o.reserveForWrite = {QStringLiteral("RELENTR")};
                  return o;
              }()) {}
    };
    // The shared_ptr<void> still destroys a Reserva, so the reservation lasts as long as the
    // caller keeps the pointer.
    return std::make_shared<Reserva>(pasta.sharedDatabase());
}

/// The statistics project without the report of orders per unit.
std::shared_ptr<void> semRelatorioQdePedUS(const fixtures::TorvenixFolder& pasta) {
    // Reads the report project from the test folder and writes it back with the QdePedUS report
    // renamed, so a lookup by that name finds nothing.
    QFile f(pasta.root() + QStringLiteral("/rpt/rptRadezAvu.rav"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray xml = f.readAll();
    f.close();
    xml.replace("name=\"QdePedUS\"", "name=\"QdePedUS-antigo\"");
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(xml);
    // The change is already on disk, so there is nothing to keep alive.
    return {};
}

std::vector<CasoDeSaida> casos() {
    // Messages shared by several cases. Each must appear exactly once in the output.
    const QString naoComum = QStringLiteral("o destino existe e não é um arquivo comum");
    const QString semGravar = QStringLiteral("Não foi possível gravar");
    return {
        // The builds that fail: nothing exported, the old list where it was.
        {.nome = "DeliveryListWithATypedUnitLongerThanItsColumn",
         .args = marcoDeSaida("1", {QStringLiteral("--unit"), QString(45, u'U'), kCsv, kAlvo}),
         .codigo = 1,
         .mensagem = QStringLiteral("O valor do campo NOME é longo demais: tem 45 caracteres e o "
                                    "campo aceita 40.")},
        {.nome = "DeliveryListWithAPatientNameOutsideWin1252",
         .args = marcoDeSaida("1", {kCsv, kAlvo}),
         .codigo = 1,
         .mensagem = QStringLiteral("O valor do campo NOMECLIENTE tem o caractere \"✓\", que o "
                                    "banco de dados não aceita"),
         // Another program keeps the patient's name in a column of its own, in UTF-8.
         .sql = QStringLiteral("alter table PEDIDOS drop PACIENTE;\n"
                               "alter table PEDIDOS add PACIENTE varchar(60) character set UTF8;\n"
                               "commit;\n"
                               "update PEDIDOS set PACIENTE = 'Maria ✓';\n")},
        {.nome = "DeliveryListReservedByAnotherWorkstationPastTheLockTimeout",
         .args = marcoDeSaida("29", {kCsv, kAlvo}),
         .codigo = 4,
         .mensagem = QStringLiteral("A lista de entregas está sendo montada em outra estação."),
         .durante = listaReservada,
         .ambiente = {{QStringLiteral("TORVENIX_LOCK_TIMEOUT"), QStringLiteral("1")}}},
        {.nome = "DeliveryListOnAFullDisk",
         .args = marcoDeSaida("1", {kCsv, kAlvo}),
         .codigo = 4,
         .mensagem = QStringLiteral("No space left on device"),
         .alvo = Alvo::DiscoCheio,
         // Enough lines that RELENTR needs pages the disk no longer has.
         .sql = QStringLiteral(
             "set term ^;\n"
             "execute block as declare i integer = 10; begin while (i < 3000) do begin "
             "insert into PEDIDOS (ESTACAO, NPEDIDO, NOME, DATAPEDIDO, CODENTREGA, PACIENTE, "
             "MEDICO, CONSELHOPROFISSIONAL, CRM, UFCONSELHO, TIPOPEDIDO) values ('01', :i, "
             "'UBS Centro', '2024-03-06', 'US', 'Maria', 'Dra. Ana Lima', 'CRM', '1234', 'MG', "
             "'Pedido'); insert into ITENS (ESTACAO, NPEDIDO, CODPROD, DESCRICAO, QDE, UNIDADE) "
             "values ('01', :i, 'P1', 'Guaco xarope', 1, 'fr'); i = i + 1; end end^\n"
             "set term ;^\n"),
         .bancosNoDisco = true},
        {.nome = "MedicationsPerUnitWithOrdersButNoDeliveries",
         .args = relatorio("5", "01/04/24", "30/04/24", {kCsv, kAlvo}),
         .codigo = 1,
         .mensagem = QStringLiteral("Não foram registradas ENTREGAS de fitoterápicos NAS "
                                    "UNIDADES DE SAÚDE neste período.")},
        {.nome = "StatisticsWithATypedMedicationOutsideWin1252",
         .args = marcoDeSaida(
             "6", {QStringLiteral("--medication"), QStringLiteral("Guaco ✓"), kCsv, kAlvo}),
         .codigo = 1,
         // Compared with the items' names, it cannot be turned into their code page.
         .mensagem = QStringLiteral("O valor do campo DESCRICAO tem o caractere \"✓\"")},
        {.nome = "MedicationLotNotFound",
         .args = {QStringLiteral("trace-medication"), QStringLiteral("NAOEXISTE"),
                  QStringLiteral("--user"), QStringLiteral("ana"), kCsv, kAlvo},
         .codigo = 1,
         .mensagem = QStringLiteral("Lote NAOEXISTE não encontrado.")},
        {.nome = "MainMedicationsChartWithNoMedicationInItsRange",
         .args = marcoDeSaida("81", {QStringLiteral("--yes"), kPng, kAlvo}),
         .codigo = 1,
         .mensagem = QStringLiteral("Nenhum medicamento com quantidade entre 5000 e 1000000 no "
                                    "período de 01/03/24 a 31/03/24.")},
        // A listing's later output that cannot be written takes none of the
        // earlier ones with it, nor the file the user had there.
        {.nome = "ListingWithALaterOutputInAMissingFolder",
         .args = {QStringLiteral("trace-medication"), QStringLiteral("01.12.1"),
                  QStringLiteral("--user"), QStringLiteral("ana"), kCsv, kAlvo, kXlsx,
                  QStringLiteral("ALVO.d/lote.xlsx")},
         .codigo = 4,
         .mensagem = QStringLiteral("a pasta não existe"),
         .sql = testing_support::kMedicamento},
        {.nome = "ReportNameMissingFromItsProject",
         .args = marcoDeSaida("3", {kPdf, kAlvo}),
         .codigo = 4,
         .mensagem = QStringLiteral("O relatório \"QdePedUS\" não está no arquivo de relatórios"),
         .alvo = Alvo::Nenhum,
         .durante = semRelatorioQdePedUS},

        // Outputs on a disk with no room: the previous file stays, no half file appears.
        {.nome = "PdfOnAFullDisk",
         .args = marcoDeSaida("3", {kPdf, kAlvo}),
         .codigo = 4,
         .mensagem = semGravar,
         .alvo = Alvo::DiscoCheio},
        {.nome = "CsvOnAFullDisk",
         .args = marcoDeSaida("3", {kCsv, kAlvo}),
         .codigo = 4,
         .mensagem = semGravar,
         .alvo = Alvo::DiscoCheio},
        {.nome = "XlsxOnAFullDisk",
         .args = marcoDeSaida("3", {kXlsx, kAlvo}),
         .codigo = 4,
         .mensagem = semGravar,
         .alvo = Alvo::DiscoCheio},
        {.nome = "BrazilianCsvOnAFullDisk",
         .args = marcoDeSaida("3", {kCsvBr, kAlvo}),
         .codigo = 4,
         .mensagem = semGravar,
         .alvo = Alvo::DiscoCheio},
        {.nome = "ChartOnAFullDisk",
         .args = marcoDeSaida("23", {kPng, kAlvo}),
         .codigo = 4,
         .mensagem = semGravar,
         .alvo = Alvo::DiscoCheio},

        // Usage errors come before any work, and the command line opens no dialog.
        {.nome = "EmptyOutputPath",
         .args = marcoDeSaida("3", {kPdf, QString()}),
         .codigo = 2,
         .mensagem = QStringLiteral("--pdf \"\": nome de arquivo vazio"),
         .alvo = Alvo::Nenhum},
        {.nome = "OutputPathMissing",
         .args = marcoDeSaida("3", {kCsv}),
         .codigo = 2,
         .mensagem = QStringLiteral("--csv precisa de um valor"),
         .alvo = Alvo::Nenhum},
        {.nome = "OutputPathTakenByTheNextOption",
         .args = marcoDeSaida("3", {kCsv, kPdf, kAlvo}),
         .codigo = 2,
         .mensagem = QStringLiteral("--csv precisa de um valor")},
        {.nome = "ExtraArgumentToACorrection",
         .args = {QStringLiteral("fix-prescriber"), QStringLiteral("extra-arg"),
                  QStringLiteral("--user"), QStringLiteral("ana")},
         .codigo = 2,
         .mensagem = QStringLiteral("argumento a mais: extra-arg"),
         .alvo = Alvo::Nenhum},
        {.nome = "OptionOfAnotherSubCommand",
         .args = {QStringLiteral("matrices"), QStringLiteral("--user"), QStringLiteral("ana"), kPng,
                  kAlvo},
         .codigo = 2,
         .mensagem = QStringLiteral("--png não se aplica a matrices")},
        {.nome = "PngOnAKindWithoutAChart",
         .args = marcoDeSaida("3", {kPng, kAlvo}),
         .codigo = 2,
         .mensagem = QStringLiteral("--png: o tipo 3 não tem gráfico"),
         .alvo = Alvo::Nenhum},
        {.nome = "OneFileForTwoOutputs",
         .args = marcoDeSaida("3", {kCsv, kAlvo, kPdf, kAlvo}),
         .codigo = 2,
         .mensagem = QStringLiteral("já é de outra saída")},
        {.nome = "OneFileForASheetAndACsv",
         .args = marcoDeSaida("3", {kXlsx, kAlvo, kCsvBr, kAlvo}),
         .codigo = 2,
         .mensagem = QStringLiteral("já é de outra saída")},
        {.nome = "EmptySheetPath",
         .args = {QStringLiteral("matrices"), QStringLiteral("--user"), QStringLiteral("ana"),
                  kXlsx, QString()},
         .codigo = 2,
         .mensagem = QStringLiteral("--xlsx \"\": nome de arquivo vazio"),
         .alvo = Alvo::Nenhum},
        {.nome = "SheetTargetIsALink",
         .args = marcoDeSaida("3", {kXlsx, kAlvo}),
         .codigo = 2,
         .mensagem = naoComum,
         .alvo = Alvo::Link},
        {.nome = "TargetIsAFifo",
         .args = marcoDeSaida("3", {kCsv, kAlvo}),
         .codigo = 2,
         .mensagem = naoComum,
         .alvo = Alvo::Fifo},
        {.nome = "TargetIsALink",
         .args = marcoDeSaida("3", {kCsv, kAlvo}),
         .codigo = 2,
         .mensagem = naoComum,
         .alvo = Alvo::Link},
        {.nome = "TargetIsAFolder",
         .args = marcoDeSaida("3", {kPdf, kAlvo}),
         .codigo = 2,
         .mensagem = naoComum,
         .alvo = Alvo::Pasta},

        // A password piped from a Windows file.
        {.nome = "PasswordWithAWindowsLineEnd",
         .args = marcoDeSaida("3", {kCsv, kAlvo}),
         .codigo = 0,
         .alvo = Alvo::Nenhum,
         .entrada = "abc\r\n"},
    };
}

/// A small tmpfs with no room left, or nothing when this machine cannot mount one.
class DiscoCheio {
public:
    // Mounting a tmpfs needs privileges. When mount fails, m_montado stays false and the caller
    // skips the test.
    DiscoCheio(const QString& pasta, const QString& tamanho) : m_pasta(pasta) {
        QDir().mkpath(pasta);
        m_montado = QProcess::execute(QStringLiteral("mount"),
                                      {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                       QStringLiteral("-o"), QStringLiteral("size=") + tamanho,
                                       QStringLiteral("tmpfs"), pasta}) == 0;
    }
    // Unmounts only what this object mounted.
    ~DiscoCheio() {
        if (m_montado)
            QProcess::execute(QStringLiteral("umount"), {m_pasta});
    }
    // Copying is removed so the mount is undone exactly once.
    DiscoCheio(const DiscoCheio&) = delete;
    DiscoCheio& operator=(const DiscoCheio&) = delete;

    bool montado() const { return m_montado; }
    /// Takes every byte left.
    void enche() const {
        // The filler file lives inside the mount, so it takes the space the program would need.
        QFile f(m_pasta + QStringLiteral("/enchimento"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray bloco(4096, 'x');
        // Writes 4096-byte blocks until a write comes back short or a flush fails, which is when
        // the tmpfs is full.
        while (f.write(bloco) == bloco.size() && f.flush()) {
        }
    }

private:
    QString m_pasta;
    bool m_montado = false;
};

// gtest calls this to name a parameter in failure messages instead of dumping its bytes.
void PrintTo(const CasoDeSaida& caso, std::ostream* os) {
    *os << caso.nome;
}

class SaidasDaLinhaDeComando : public testing::TestWithParam<CasoDeSaida> {};

} // namespace

TEST_P(SaidasDaLinhaDeComando, EndsWithItsCodeAndLeavesTheTargetAsItWas) {
    const CasoDeSaida& caso = GetParam();
    fixtures::TorvenixFolder pasta;
    fixtures::TorvenixFolder::runSql(pasta.sharedDatabase(), semente() + caso.sql);

    // The target sits in a folder of its own, so anything left behind shows.
    QString raiz = pasta.root();
    // Every target sits under saidas, so a listing before and after the run shows any file left
    // behind.
    QString saidas = raiz + QStringLiteral("/saidas");
    std::unique_ptr<DiscoCheio> disco;
    if (caso.alvo == Alvo::DiscoCheio) {
        // When the databases share the disk it is 16m, mounted beside the folder's content.
        // Otherwise a 64k mount replaces the output folder alone.
        const QString montagem = caso.bancosNoDisco ? raiz + QStringLiteral("/disco") : saidas;
        disco = std::make_unique<DiscoCheio>(montagem, caso.bancosNoDisco ? QStringLiteral("16m")
                                                                          : QStringLiteral("64k"));
        if (!disco->montado())
            GTEST_SKIP() << "cannot mount a tmpfs here (not root)";
        if (caso.bancosNoDisco) {
            // In the sh script, $0 is the old root and $1 the mount point. Every top-level entry
            // except the disco mount itself is copied with cp -a.
            ASSERT_EQ(QProcess::execute(QStringLiteral("sh"),
                                        {QStringLiteral("-c"),
                                         QStringLiteral("find \"$0\" -mindepth 1 -maxdepth 1 "
                                                        "! -name disco -exec cp -a {} \"$1\" \\;"),
                                         raiz, montagem}),
                      0);
            // From here the program runs from the copy on the small disk, so database writes hit
            // the full disk too.
            raiz = montagem;
            saidas = raiz + QStringLiteral("/saidas");
        }
    }
    ASSERT_TRUE(QDir().mkpath(saidas));
    const QString alvo = saidas + QStringLiteral("/saida");
    // The file a link points to stays in the original root, outside saidas, so it never shows in
    // the listings.
    const QString guardado = pasta.root() + QStringLiteral("/guardado");
    switch (caso.alvo) {
    case Alvo::Nenhum:
        break;
    case Alvo::Anterior:
    // The earlier file is written before the disk is filled, so it fits.
    case Alvo::DiscoCheio: {
        QFile f(alvo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kAnterior);
        break;
    }
    case Alvo::Fifo:
        // A named pipe with mode 0600. Opening it for writing would block, so the program has to
        // refuse it without opening.
        ASSERT_EQ(::mkfifo(QFile::encodeName(alvo).constData(), 0600), 0);
        break;
    case Alvo::Link: {
        QFile f(guardado);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kAnterior);
        f.close();
        ASSERT_TRUE(QFile::link(guardado, alvo));
        break;
    }
    case Alvo::Pasta:
        ASSERT_TRUE(QDir().mkdir(alvo));
        break;
    }
    // Fills the disk only after the earlier file is in place, leaving no room for a new output.
    if (disco)
        disco->enche();
    // A snapshot of the folder's names, compared after a failed run.
    const QStringList antes = nomes(saidas);

    QStringList args = caso.args;
    args.replaceInStrings(kAlvo, alvo);
    // Any hold is taken just before the run and released at the end of the test scope, after the
    // program has exited.
    const std::shared_ptr<void> durante = caso.durante ? caso.durante(pasta) : nullptr;
    // With no entrada, the password "abc" is passed and standard input is empty. Otherwise the
    // password is read from standard input and the password argument is empty.
    const Saida s = testing_support::rodaPrograma(
        raiz, args, caso.entrada, caso.entrada.isEmpty() ? QStringLiteral("abc") : QString(),
        caso.ambiente);

    EXPECT_EQ(s.codigo, caso.codigo) << s.err.toStdString();
    // Said once: the log line of the command line is the message itself.
    EXPECT_EQ((caso.codigo == 0 ? s.out : s.err).count(caso.mensagem), 1)
        << "stderr: " << s.err.toStdString();
    // Every usage error also prints the usage text.
    if (caso.codigo == 2) {
        EXPECT_TRUE(s.err.contains(QStringLiteral("uso: torvenix-relatorios")));
    }
    // Raw database errors about truncation or transliteration must not reach the user.
    EXPECT_FALSE(s.err.contains(QStringLiteral("string right truncation")) ||
                 s.err.contains(QStringLiteral("Cannot transliterate")))
        << s.err.toStdString();

    // The only successful case writes a CSV, so finding its header proves the output was written.
    if (caso.codigo == 0) {
        EXPECT_TRUE(conteudo(alvo).startsWith("CODIGO,")) << "no CSV written";
        return;
    }
    EXPECT_EQ(nomes(saidas), antes);
    switch (caso.alvo) {
    case Alvo::Nenhum:
        EXPECT_FALSE(QFileInfo::exists(alvo));
        break;
    case Alvo::Anterior:
    case Alvo::DiscoCheio:
        EXPECT_EQ(conteudo(alvo), kAnterior);
        break;
    case Alvo::Fifo: {
        struct stat st {};
        // lstat does not follow the path, so a pipe replaced by a regular file is caught.
        EXPECT_TRUE(::lstat(QFile::encodeName(alvo).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
    } break;
    case Alvo::Link:
        // The link must still be a link, and the file it points to must be unchanged.
        EXPECT_TRUE(QFileInfo(alvo).isSymLink());
        EXPECT_EQ(conteudo(guardado), kAnterior);
        break;
    case Alvo::Pasta:
        EXPECT_TRUE(QFileInfo(alvo).isDir());
        break;
    }
    // A correction refused for its arguments ran nothing: it writes its query first.
    EXPECT_FALSE(QFileInfo::exists(raiz + QStringLiteral("/teste.txt")));
}

// Names each generated test after its case's nome.
INSTANTIATE_TEST_SUITE_P(Casos, SaidasDaLinhaDeComando, testing::ValuesIn(casos()),
                         [](const testing::TestParamInfo<CasoDeSaida>& caso) {
                             return caso.param.nome;
                         });

TEST(SaidasDaLinhaDeComando, TheReadmeShowsTheUsageAsTheProgramPrintsIt) {
    // Runs in the system temporary folder, since --help needs no database.
    const Saida s = testing_support::rodaPrograma(QDir::tempPath(), {QStringLiteral("--help")});
    ASSERT_EQ(s.codigo, 0);
    const QString readme =
        QString::fromUtf8(conteudo(QStringLiteral(TORVENIX_SOURCE_DIR "/README.md")));
    // The usage text must appear verbatim, as one block, in README.md.
    EXPECT_TRUE(readme.contains(s.out)) << "README.md lacks:\n" << s.out.toStdString();
}

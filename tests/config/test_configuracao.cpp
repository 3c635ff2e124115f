/*
 * Checks how Le_Configuracao reads the fixed-column TORVENIX.INI file into a config::Configuracao.
 * A line counts when its first 48 characters equal one of the labels from rotulosConfiguracao();
 * the value after the separating blank is trimmed and then cut to that label's width. The fixture
 * writes the file into a temporary folder and calls the reader with a RecordingDialogs that
 * captures every message. Each test then inspects the result code, the dialogs and the fields. A
 * missing file ends the program through a dialog, while an unreadable file or a colour that is not
 * a number throws ErroConfiguracao.
 */
#include "config/configuracao.h"

#include "fixtures/dialogosgravados.h"
#include "platform/pathmapper.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::RecordingDialogs;

namespace {

constexpr const char* kServidor = "IP DO SERVIDOR CENTRAL.........................:";
constexpr const char* kCor = "COR DE FUNDO DAS TELAS.........................:";
constexpr const char* kNomePreDef = "USAR NOME FORMULA PRE-DEFIN NA REQ E NO ROTULO.:";
constexpr const char* kIncluiExcVei = "INCLUIR EXCIPIENTES E VEICULOS NOS ROTULOS.....:";
constexpr const char* kSoEnder = "SO INCLUIR NO LIVRO CLIENTES COM ENDER COMPLETO:";
constexpr const char* kEstacao = "IP DA ESTACAO DO USUARIO.......................:";
constexpr const char* kLog = "LOG DE ATIVIDADES..............................:";
constexpr const char* kMinas = "PROGRAMA FARMACIA DE MINAS?....................:";
constexpr const char* kBackupManual = "CAMINHO DO BACKUP MANUAL DO BD DO SISTEMA......:";
constexpr const char* kModeloReq = "MODELO DA REQUISICAO...........................:";

// A line as the pharmacy's tool writes it: label, separator, value, CRLF.
QByteArray linha(const char* rotulo, const QByteArray& valor) {
    // The single blank puts the value at column 50: the 48-character label fills columns 1 to 48
    // and the separator sits at column 49.
    return QByteArray(rotulo) + ' ' + valor + "\r\n";
}

QString rotulo(const char* r) {
    return QString::fromLatin1(r);
}

// Each test gets a fresh, empty temporary folder and a default Configuracao; the mapper is rooted
// at a folder that does not exist, and these tests read from the real temporary path given by
// pasta().
class LeituraConfiguracao : public ::testing::Test {
protected:
    QTemporaryDir dir;
    platform::PathMapper mapper{QStringLiteral("/nonexistent-root")};
    RecordingDialogs dialogs;
    config::Configuracao cfg;

    // The trailing slash is part of the folder the reader is given, and PastaPrograma is expected
    // to equal this exact string.
    QString pasta() const { return dir.path() + QLatin1Char('/'); }

    // QFile opened WriteOnly truncates, so in the looping tests each case's content replaces the
    // previous file rather than adding to it.
    void escreve(const QByteArray& conteudo, const QString& nome = QStringLiteral("TORVENIX.INI")) {
        QFile f(dir.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }

    config::ResultadoLeitura le() { return Le_Configuracao(cfg, pasta(), mapper, dialogs); }
};

// The list holds 135 entries, each 48 characters long, each ending in a colon and none repeated,
// so a label can serve as a fixed 48-column key; entries 39 and 80 check that embedded double
// quotes are kept.
TEST(RotulosConfiguracao, AreThe135DistinctFixedWidthLabels) {
    const QStringList& rotulos = config::rotulosConfiguracao();
    ASSERT_EQ(rotulos.size(), 135);
    QSet<QString> vistos;
    for (const QString& r : rotulos) {
        EXPECT_EQ(r.size(), 48) << r.toStdString();
        EXPECT_TRUE(r.endsWith(u':')) << r.toStdString();
        vistos.insert(r);
    }
    EXPECT_EQ(vistos.size(), 135);
    EXPECT_EQ(rotulos.first(), rotulo(kServidor));
    EXPECT_EQ(rotulos.at(39), QStringLiteral("HABILITAR BOTAO \"REPETIR PEDIDO\"...............:"));
    EXPECT_EQ(rotulos.at(80),
              QStringLiteral("INCLUIR TEXTO \"PEDIDO\" OU \"ORCAM\" NA REQUISICAO:"));
    EXPECT_EQ(rotulos.last(), rotulo(kMinas));
}

// Only spaces count as blanks: a tab at either end stays, so " \t x \t " loses just its outer
// spaces, and a string made only of spaces becomes empty.
TEST(TiraBrancos, RemovesOnlyBlanksAtBothEnds) {
    const struct {
        QString entrada;
        QString esperado;
    } casos[] = {
        {QString(), QString()},
        {QStringLiteral("    "), QString()},
        {QStringLiteral("  a b  "), QStringLiteral("a b")},
        {QStringLiteral("\tSim\t"), QStringLiteral("\tSim\t")},
        {QStringLiteral(" \t x \t "), QStringLiteral("\t x \t")},
    };
    for (const auto& c : casos)
        EXPECT_EQ(config::Tira_Brancos(c.entrada), c.esperado) << c.entrada.toStdString();
}

// With no TORVENIX.INI in the folder, the reader shows exactly one message box, warns and asks
// nothing, and returns EncerrarPrograma; it has already recorded PastaPrograma before giving up.
TEST_F(LeituraConfiguracao, MissingFileTellsTheUserAndEndsTheProgram) {
    EXPECT_EQ(le(), config::ResultadoLeitura::EncerrarPrograma);
    EXPECT_EQ(dialogs.messages,
              QStringList{QStringLiteral("Arquivo TORVENIX.INI n\u00e3o encontrado. Execute o "
                                         "programa Quillat.exe para cri\u00e1-lo.")});
    EXPECT_TRUE(dialogs.warnings.isEmpty());
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_EQ(cfg.PastaPrograma, pasta());
    EXPECT_TRUE(cfg.IpServidorCentral.isEmpty());
    EXPECT_TRUE(cfg.Outros.isEmpty());
}

// A file holding only the server line succeeds without any dialog. Every named field stays at its
// default, and every other label read through valor() is empty; the colour label is left out of
// that check.
TEST_F(LeituraConfiguracao, OnlyTheServerLine) {
    escreve(linha(kServidor, "192.168.0.10"));
    ASSERT_EQ(le(), config::ResultadoLeitura::Concluida);
    EXPECT_TRUE(dialogs.silent());
    EXPECT_EQ(cfg.IpServidorCentral, QStringLiteral("192.168.0.10"));
    EXPECT_EQ(cfg.CorFundoTelas, 0);
    EXPECT_TRUE(cfg.NomePreDef.isEmpty());
    EXPECT_TRUE(cfg.IncluiExcVei.isEmpty());
    EXPECT_TRUE(cfg.SoEnderCompleto.isEmpty());
    EXPECT_TRUE(cfg.Outros.isEmpty());
    for (const QString& r : config::rotulosConfiguracao()) {
        if (r != rotulo(kServidor) && r != rotulo(kCor)) {
            EXPECT_TRUE(cfg.valor(r).isEmpty()) << r.toStdString();
        }
    }
}

// Each label gets "v" plus its index, and the colour gets 4242 so that it converts. The last
// label, PROGRAMA FARMACIA DE MINAS, keeps a single character, so "v134" reads back as "v". Five
// labels are mirrored in named fields and the other 130 land in Outros: 135 − 5 = 130.
TEST_F(LeituraConfiguracao, EveryLabelIsStoredUnderItsOwnName) {
    QByteArray conteudo;
    const QStringList& rotulos = config::rotulosConfiguracao();
    for (qsizetype i = 0; i < rotulos.size(); ++i) {
        const QByteArray valor =
            rotulos.at(i) == rotulo(kCor) ? QByteArray("4242") : "v" + QByteArray::number(i);
        conteudo += linha(rotulos.at(i).toLatin1().constData(), valor);
    }
    escreve(conteudo);
    ASSERT_EQ(le(), config::ResultadoLeitura::Concluida);

    for (qsizetype i = 0; i < rotulos.size(); ++i) {
        const QString esperado =
            rotulos.at(i) == rotulo(kCor)
                ? QStringLiteral("4242")
                : (rotulos.at(i) == rotulo(kMinas) ? QStringLiteral("v")
                                                   : QStringLiteral("v") + QString::number(i));
        EXPECT_EQ(cfg.valor(rotulos.at(i)), esperado) << rotulos.at(i).toStdString();
    }
    EXPECT_EQ(cfg.IpServidorCentral, QStringLiteral("v0"));
    EXPECT_EQ(cfg.CorFundoTelas, 4242);
    EXPECT_EQ(cfg.NomePreDef, QStringLiteral("v41"));
    EXPECT_EQ(cfg.IncluiExcVei, QStringLiteral("v78"));
    EXPECT_EQ(cfg.SoEnderCompleto, QStringLiteral("v132"));
    EXPECT_EQ(cfg.Outros.size(), 130);
    // A label the list does not know yields an empty value, not an error.
    EXPECT_TRUE(cfg.valor(QStringLiteral("NOT A LABEL")).isEmpty());
}

// Each label has its own width, applied after trimming. The value starts at column 50, so a
// 60-character width ends at column 109. letras has 62 characters, so the server keeps 60. For the
// model, 5 spaces plus 40 letters trim to 40, which cut to 30. LOG keeps 3 ("SIMPLES" → "SIM") and
// MINAS keeps 1. Bytes are decoded as in Windows-1252, so 0xE1 gives á and 0x80 gives €.
TEST_F(LeituraConfiguracao, ValuesAreTrimmedAndCutToTheirWidth) {
    const QByteArray letras = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz";
    const struct {
        const char* rotulo;
        QByteArray escrito;
        QString esperado;
    } casos[] = {
        {kNomePreDef, "   Sim   ", QStringLiteral("Sim")},
        {kIncluiExcVei, "  SIM E NAO  ", QStringLiteral("SIM E NAO")},
        {kSoEnder, "\tS ", QStringLiteral("\tS")},
        // Beyond column 109 nothing is read.
        {kServidor, letras + "EXTRA", QString::fromLatin1(letras.left(60))},
        // Blanks are removed before the cut.
        {kModeloReq, "     " + letras.left(40), QString::fromLatin1(letras.left(30))},
        {kEstacao, letras.left(50), QString::fromLatin1(letras.left(40))},
        {kLog, "SIMPLES", QStringLiteral("SIM")},
        {kMinas, "Sim", QStringLiteral("S")},
        {kBackupManual, letras.left(58) + "  ", QString::fromLatin1(letras.left(58))},
        {kBackupManual, letras, QString::fromLatin1(letras.left(60))},
        {kModeloReq,
         "Farm\xE1"
         "cia Ol\x80",
         QStringLiteral("Farm\u00e1cia Ol\u20ac")},
    };
    // Every case starts from a default Configuracao and a freshly overwritten file, so nothing
    // from the previous case reaches the check.
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.rotulo) + " " + c.escrito.toStdString());
        cfg = config::Configuracao();
        escreve(linha(c.rotulo, c.escrito));
        ASSERT_EQ(le(), config::ResultadoLeitura::Concluida);
        EXPECT_EQ(cfg.valor(rotulo(c.rotulo)), c.esperado);
    }
}

// Each of these lines is ignored without any dialog, and no value is stored in either the named
// field or Outros: the label in lower case, a label one dot short, a label shifted to column 2,
// and a line of only the first 40 label characters.
TEST_F(LeituraConfiguracao, LabelsMustMatchExactly) {
    std::string umPontoAMenos = kServidor;
    // Erasing index 30 removes one of the dots and leaves a 47-character label; the two blanks
    // written after it keep the value at column 50.
    umPontoAMenos.erase(30, 1);
    const std::vector<std::pair<const char*, QByteArray>> casos = {
        {"lower case", linha("ip do servidor central.........................:", "10.0.0.1")},
        {"one dot less", QByteArray(umPontoAMenos.c_str()) + "  10.0.0.1\r\n"},
        {"column 2", " " + linha(kServidor, "10.0.0.1")},
        {"label only, short", QByteArray(kServidor).left(40) + "\r\n"},
    };
    for (const auto& [nome, conteudo] : casos) {
        SCOPED_TRACE(nome);
        cfg = config::Configuracao();
        escreve(conteudo);
        ASSERT_EQ(le(), config::ResultadoLeitura::Concluida);
        EXPECT_TRUE(cfg.IpServidorCentral.isEmpty());
        EXPECT_TRUE(cfg.Outros.isEmpty());
    }
}

// Blank, short and unlabelled lines are skipped. A repeated label overwrites the earlier value, so
// the server ends as 10.0.0.2. The second NomePreDef line ends with a bare LF and has no value,
// which clears the earlier "Sim". The final model line has no line ending at all and is still
// read.
TEST_F(LeituraConfiguracao, LaterLineWinsAndOtherLinesAreSkipped) {
    escreve(linha(kServidor, "10.0.0.1") + "\r\n" + "short line\r\n" + linha(kNomePreDef, "Sim") +
            "some text that is no label at all, long enough to "
            "reach the value columns\r\n" +
            linha(kServidor, "10.0.0.2") + linha(kModeloReq, "1") +
            // A label with nothing after it stores an empty value.
            QByteArray(kNomePreDef) + "\n" + QByteArray(kModeloReq) + " 2");
    ASSERT_EQ(le(), config::ResultadoLeitura::Concluida);
    EXPECT_EQ(cfg.IpServidorCentral, QStringLiteral("10.0.0.2"));
    EXPECT_TRUE(cfg.NomePreDef.isEmpty());
    EXPECT_EQ(cfg.valor(rotulo(kModeloReq)), QStringLiteral("2"));
}

// The colour accepts decimal, "$" or "0x"/"0X" hexadecimal, an optional sign before either, and
// surrounding spaces, within the 32-bit int range. Eight hex digits wrap to negative: $FF00000F is
// 4278190095, and subtracting 2^32 gives -16777201.
TEST_F(LeituraConfiguracao, ColourIsAWholeNumber) {
    const struct {
        QByteArray escrito;
        int esperado;
    } casos[] = {
        {"16777215", 16777215},
        {"$FFFFFF", 16777215},
        {"$ffffff", 16777215},
        {"0xFF", 255},
        {"0X1a", 26},
        {"-1", -1},
        {"+12", 12},
        {"-$10", -16},
        {"  255  ", 255},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"$FF00000F", -16777201},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.escrito.toStdString());
        cfg = config::Configuracao();
        escreve(linha(kCor, c.escrito));
        ASSERT_EQ(le(), config::ResultadoLeitura::Concluida);
        EXPECT_EQ(cfg.CorFundoTelas, c.esperado);
    }
}

// A colour that fails to convert throws. The server line read before it is kept, the NomePreDef
// line after it is never reached, and CorFundoTelas stays 0. The refused cases include an empty
// value, a leading tab (tabs are not trimmed), 2147483648 (one above the int maximum) and nine hex
// digits.
TEST_F(LeituraConfiguracao, ColourThatIsNoNumberStopsTheReader) {
    const QByteArray invalidos[] = {"",    "branco", "12abc",      "$",          "0x",
                                    "1 2", "\t12",   "2147483648", "$100000000", "1.5"};
    for (const QByteArray& invalido : invalidos) {
        SCOPED_TRACE(invalido.toStdString());
        cfg = config::Configuracao();
        escreve(linha(kServidor, "10.0.0.1") + linha(kCor, invalido) + linha(kNomePreDef, "Sim"));
        EXPECT_THROW((void)le(), config::ErroConfiguracao);
        EXPECT_EQ(cfg.IpServidorCentral, QStringLiteral("10.0.0.1"));
        EXPECT_EQ(cfg.CorFundoTelas, 0);
        EXPECT_TRUE(cfg.NomePreDef.isEmpty());
    }
}

TEST_F(LeituraConfiguracao, ConversionErrorNamesFileLineAndValue) {
    escreve(linha(kServidor, "10.0.0.1") + linha(kCor, "branco"));
    try {
        (void)le();
        FAIL() << "no error";
    } catch (const config::ErroConfiguracao& e) {
        const std::string texto = e.what();
        EXPECT_NE(texto.find("TORVENIX.INI"), std::string::npos) << texto;
        EXPECT_NE(texto.find("line 2"), std::string::npos) << texto;
        EXPECT_NE(texto.find("\"branco\""), std::string::npos) << texto;
    }
}

// A directory named TORVENIX.INI exists but cannot be read as a file; unlike the missing-file
// case, this throws and shows no dialog.
TEST_F(LeituraConfiguracao, FileThatCannotBeReadIsAnError) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("TORVENIX.INI")));
    EXPECT_THROW((void)le(), config::ErroConfiguracao);
    EXPECT_TRUE(dialogs.silent());
}

// The program folder is given in Windows form. The mapper, rooted at the temporary folder, must
// resolve it to prog/torvenix.ini, whose letter case differs from both the folder and the file
// name. PastaPrograma keeps the Windows form unchanged.
TEST_F(LeituraConfiguracao, WindowsProgramFolderIsMappedUnderTheRoot) {
    mapper = platform::PathMapper(dir.path());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("prog")));
    escreve(linha(kServidor, "SERVIDOR"), QStringLiteral("prog/torvenix.ini"));
    cfg = config::Configuracao();
    ASSERT_EQ(Le_Configuracao(cfg, QStringLiteral("C:\\torvenix\\Prog\\"), mapper, dialogs),
              config::ResultadoLeitura::Concluida);
    EXPECT_EQ(cfg.PastaPrograma, QStringLiteral("C:\\torvenix\\Prog\\"));
    EXPECT_EQ(cfg.IpServidorCentral, QStringLiteral("SERVIDOR"));
}

} // namespace

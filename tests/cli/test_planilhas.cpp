/*
 * Runs the report program on a seeded database and reads its spreadsheet and CSV outputs back
 * through fixtures::lePlanilha, which returns JSON holding the file's properties, its sheets and
 * rows of typed cells. The Planilhas fixture gives each test a fresh folder, seeds it in SetUp,
 * and runs the program with one fixed period through marco. Other tests build tables directly with
 * reports::planilhaDeLinhas and write them with textoCsvBr or gravaXlsx. Row indexes in the checks
 * follow one layout: the title lines, one more row, the header, then the data, with the sheet
 * frozen just below the header.
 */
#include "data/decimal.h"
#include "fixtures/sementes.h"
#include "program/planilhadotipo.h"
#include "program/tiposrelatorio.h"
#include "reports/planilha.h"
#include "programa.h"

#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <optional>
#include <tuple>
#include <gtest/gtest.h>

// Tables as spreadsheets, read back by a real reader: the cells keep their
// types, and the Brazilian CSV opens in columns.

namespace {

using namespace Qt::StringLiterals;
using testing_support::Saida;

// Builds "report <tipo>" with the fixed period and user ana, then appends the output options. The
// dates go in with two-digit years, and the sheets show them back with four.
QStringList marco(const char* tipo, const QStringList& mais) {
    return QStringList{QStringLiteral("report"), QString::fromLatin1(tipo),
                       QStringLiteral("--from"), QStringLiteral("01/03/24"),
                       QStringLiteral("--to"),   QStringLiteral("31/03/24"),
                       QStringLiteral("--user"), QStringLiteral("ana")} +
           mais;
}

/// The cell of the first data row under the header cell named `coluna`.
QJsonObject celula(const QJsonArray& rows, int cabecalho, const QString& coluna) {
    // Looks up the caption among the header cells' "valor" fields and returns the cell at the same
    // index in the next row. When no caption matches, ADD_FAILURE records a failure without
    // stopping the test and an empty object comes back, so the caller's checks also fail under the
    // same trace.
    const QJsonArray nomes = rows.at(cabecalho).toArray();
    for (qsizetype c = 0; c < nomes.size(); ++c)
        if (nomes.at(c).toObject()[u"valor"].toString() == coluna)
            return rows.at(cabecalho + 1).toArray().at(c).toObject();
    ADD_FAILURE() << "no column " << coluna.toStdString();
    return {};
}

// One expected cell: its header caption, the reader's type name ("texto", "numero" or "data"), its
// value as JSON, and its number format, which defaults to "General".
struct Celula {
    const char* coluna;
    const char* tipo;
    QJsonValue valor;
    const char* formato = "General";
};

// One report kind to run. A null titulo skips the title checks.
struct CasoRelatorio {
    const char* tipo;
    const char* titulo;
    std::vector<Celula> celulas;
};

// A new TorvenixFolder is built for each test and seeded in SetUp. roda passes empty standard
// input and "abc" in the password position. arquivo places outputs in the folder's root.
class Planilhas : public testing::Test {
protected:
    void SetUp() override {
        fixtures::TorvenixFolder::runSql(pasta.sharedDatabase(), testing_support::semente());
    }
    Saida roda(const QStringList& args) const {
        return testing_support::rodaPrograma(pasta.root(), args, {}, QStringLiteral("abc"));
    }
    QString arquivo(const char* nome) const {
        return pasta.root() + u'/' + QString::fromLatin1(nome);
    }
    fixtures::TorvenixFolder pasta;
};

} // namespace

// With a title and a period, the header is row 3 and the freeze at A5 keeps rows 1 to 4 on screen:
// the title, the period, the row after it and the header.
TEST_F(Planilhas, ReportWorkTablesBecomeSheetsWithTypedCells) {
    const CasoRelatorio casos[] = {
        {"3",
         "Quantidade de Pedidos por unidade de saúde",
         {{"Unidade de Saúde", "texto", QStringLiteral("UBS Centro")}, {"Pedidos", "numero", 1}}},
    };
    for (const CasoRelatorio& caso : casos) {
        SCOPED_TRACE(caso.tipo);
        // Every case writes to the same path, and each run replaces the previous file.
        const QString xlsx = arquivo("saida.xlsx");
        const Saida s = roda(marco(caso.tipo, {QStringLiteral("--xlsx"), xlsx}));
        ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
        const QJsonObject planilha = fixtures::lePlanilha(xlsx);
        const QJsonArray rows = fixtures::linhasDaPlanilha(planilha);

        // The title and the period on top and in the file's properties.
        if (caso.titulo) {
            EXPECT_EQ(planilha[u"titulo"].toString(), QString::fromUtf8(caso.titulo));
            EXPECT_EQ(rows.at(0).toArray().at(0).toObject()[u"valor"].toString(),
                      QString::fromUtf8(caso.titulo));
        }
        // The period comes back with four-digit years, in both the subject property and the second
        // row.
        EXPECT_EQ(planilha[u"assunto"].toString(), QStringLiteral("01/03/2024 a 31/03/2024"));
        EXPECT_EQ(rows.at(1).toArray().at(0).toObject()[u"valor"].toString(),
                  QStringLiteral("01/03/2024 a 31/03/2024"));
        // The header: bold, kept in view.
        const QJsonObject primeiro = rows.at(3).toArray().at(0).toObject();
        EXPECT_TRUE(primeiro[u"negrito"].toBool());
        // The freeze cell "A5" is the first cell that scrolls, so it sits right under the header
        // at row 3.
        EXPECT_EQ(planilha[u"folhas"].toArray().at(0).toObject()[u"congelada"].toString(),
                  QStringLiteral("A5"));

        // Values are compared as QJsonValue, so the number 1 and the text "1" are different and
        // the reader's typing is checked.
        for (const Celula& esperada : caso.celulas) {
            SCOPED_TRACE(esperada.coluna);
            const QJsonObject c = celula(rows, 3, QString::fromUtf8(esperada.coluna));
            EXPECT_EQ(c[u"tipo"].toString(), QString::fromLatin1(esperada.tipo));
            EXPECT_EQ(c[u"valor"], esperada.valor);
            EXPECT_EQ(c[u"formato"].toString(), QString::fromLatin1(esperada.formato));
        }
    }
}

// Builds a two-row table from seven typed columns without running the program, so CSV and XLSX
// typing can be checked one type at a time.
TEST(Planilha, EachTypeAsASpreadsheetReadsIt) {
    const QList<QVariantList> valores = {
        {QDate(2024, 3, 5), QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15)),
         QVariant::fromValue(data::Decimal::fromString(u"1234.50"_s)), 2.25, 7,
         u"Xarope; \"guaco\""_s, QVariant()},
        // A timestamp at midnight is a day; empty values stay empty.
        {QDateTime(QDate(2023, 12, 31), QTime(0, 0)), QVariant(QDate()), QVariant(), -0.5,
         qlonglong(-3), QString(), QString()}};
    const QStringList colunas = {u"DIA"_s, u"MOMENTO"_s, u"VALOR"_s, u"REAL"_s,
                                 u"QDE"_s, u"TEXTO"_s,   u"NADA"_s};
    const reports::TabelaPlanilha tabela = reports::planilhaDeLinhas(u"Teste"_s, colunas, valores);

    // The Brazilian CSV uses ';' as separator, CRLF line ends, decimal commas and full dd/MM/yyyy
    // dates. The Decimal keeps its two places (1234,50). A text holding ';' or quotes is quoted
    // with its inner quotes doubled, and a null value leaves an empty field, including the last
    // one on each line.
    EXPECT_EQ(
        reports::textoCsvBr(tabela),
        QByteArray("\xEF\xBB\xBF"
                   "DIA;MOMENTO;VALOR;REAL;QDE;TEXTO;NADA\r\n"
                   "05/03/2024;05/03/2024 14:30:15;1234,50;2,25;7;\"Xarope; \"\"guaco\"\"\";\r\n"
                   "31/12/2023;;;-0,5;-3;;\r\n"));

    QTemporaryDir pasta;
    const QString xlsx = pasta.filePath(u"tipos.xlsx"_s);
    reports::gravaXlsx(tabela, xlsx);
    // The title "Teste" with no period puts the header at row 2, so rows 3 and 4 hold the data.
    const QJsonArray rows = fixtures::linhasDaPlanilha(fixtures::lePlanilha(xlsx));
    const QJsonArray primeira = rows.at(3).toArray();
    const auto tipoValorFormato = [](const QJsonValue& c) {
        const QJsonObject o = c.toObject();
        return std::tuple(o[u"tipo"].toString(), o[u"valor"], o[u"formato"].toString());
    };
    // The reader returns dates as datetime strings. A date reads back at midnight with a day-only
    // format, and a timestamp keeps a time format.
    EXPECT_EQ(tipoValorFormato(primeira.at(0)),
              std::tuple(u"data"_s, QJsonValue(u"2024-03-05 00:00:00"_s), u"dd/mm/yyyy"_s));
    EXPECT_EQ(
        tipoValorFormato(primeira.at(1)),
        std::tuple(u"data"_s, QJsonValue(u"2024-03-05 14:30:15"_s), u"dd/mm/yyyy hh:mm:ss"_s));
    // A decimal keeps its places.
    EXPECT_EQ(tipoValorFormato(primeira.at(2)),
              std::tuple(u"numero"_s, QJsonValue(1234.5), u"0.00"_s));
    // An integer gets no places and keeps the General format. Column 3 (REAL) is not checked here.
    EXPECT_EQ(tipoValorFormato(primeira.at(4)),
              std::tuple(u"numero"_s, QJsonValue(7), u"General"_s));
    EXPECT_EQ(tipoValorFormato(primeira.at(5)),
              std::tuple(u"texto"_s, QJsonValue(u"Xarope; \"guaco\""_s), u"General"_s));
    // A null QVariant writes no cell, which the reader returns as JSON null.
    EXPECT_TRUE(primeira.at(6).isNull());
    EXPECT_EQ(tipoValorFormato(rows.at(4).toArray().at(0)),
              std::tuple(u"data"_s, QJsonValue(u"2023-12-31 00:00:00"_s), u"dd/mm/yyyy"_s));
    // On the second row, the invalid QDate in MOMENTO also writes no cell.
    EXPECT_TRUE(rows.at(4).toArray().at(1).isNull());
}

// One run writes both CSV forms, so their differences come from the format alone.
TEST_F(Planilhas, BrazilianCsvOpensInColumnsWithFullDates) {
    const QString br = arquivo("pedidos.csv");
    const QString csv = arquivo("simples.csv");
    const Saida s =
        roda(marco("3", {QStringLiteral("--csv-br"), br, QStringLiteral("--csv"), csv}));
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    const QJsonObject lido = fixtures::lePlanilha(br);
    // The "bom" flag is set by the reader on the file it parsed.
    EXPECT_TRUE(lido[u"bom"].toBool());
    const QJsonArray rows = lido[u"linhas"].toArray();
    // Two rows: the header and the one unit with orders in the seed.
    ASSERT_EQ(rows.size(), 2);
    const QJsonArray cabecalho = rows.at(0).toArray();
    const QJsonArray linha = rows.at(1).toArray();
    // A different field count would mean a value was split by the separator or its quoting.
    ASSERT_EQ(linha.size(), cabecalho.size()) << "one field per column";
    QMap<QString, QString> valores;
    for (qsizetype c = 0; c < cabecalho.size(); ++c)
        valores.insert(cabecalho.at(c).toString(), linha.at(c).toString());
    EXPECT_EQ(valores.value(QStringLiteral("Pedidos")), QStringLiteral("1"));
    EXPECT_EQ(valores.value(QStringLiteral("Unidade de Saúde")), QStringLiteral("UBS Centro"));

    // --csv keeps its form.
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray simples = f.readAll();
    // The --csv form uses commas, upper-case field names and two-digit-year dates, unlike
    // --csv-br.
    EXPECT_TRUE(simples.startsWith("CODIGO,UNIDADEDESAUDE,")) << simples.constData();
    EXPECT_TRUE(simples.contains(",01/03/24,31/03/24,")) << simples.constData();
}

TEST_F(Planilhas, AMedicationLotTracedToASheetAndABrazilianCsv) {
    // Adds the medication seed, which holds the lot traced below.
    fixtures::TorvenixFolder::runSql(pasta.sharedDatabase(), testing_support::kMedicamento);
    const QString xlsx = arquivo("lote.xlsx");
    const QString br = arquivo("lote.csv");
    const Saida s = roda({QStringLiteral("trace-medication"), QStringLiteral("01.12.1"),
                          QStringLiteral("--user"), QStringLiteral("ana"), QStringLiteral("--xlsx"),
                          xlsx, QStringLiteral("--csv-br"), br});
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    // When every output goes to a file, nothing is printed on standard output.
    EXPECT_TRUE(s.out.isEmpty()) << "the listing went to its files";

    const QJsonObject planilha = fixtures::lePlanilha(xlsx);
    const QJsonArray rows = fixtures::linhasDaPlanilha(planilha);
    // A title and no period: the header follows a blank row.
    EXPECT_EQ(rows.at(2).toArray().at(0).toObject()[u"valor"].toString(),
              QStringLiteral("Unidade de saúde"));
    // With a title and no period, the header is row 2, so the freeze is at A4.
    EXPECT_EQ(planilha[u"folhas"].toArray().at(0).toObject()[u"congelada"].toString(),
              QStringLiteral("A4"));
    EXPECT_EQ(celula(rows, 2, u"Data do pedido"_s)[u"valor"].toString(),
              QStringLiteral("2024-05-02 00:00:00"));
    EXPECT_EQ(celula(rows, 2, u"Data do pedido"_s)[u"tipo"].toString(), QStringLiteral("data"));
    EXPECT_EQ(celula(rows, 2, u"Quantidade"_s)[u"valor"], QJsonValue(3));
    // A numeric order number is written as a number cell, not as text.
    EXPECT_EQ(celula(rows, 2, u"Pedido"_s)[u"valor"], QJsonValue(30002))
        << "an order number is a number";
    // The widest unit name fits its column.
    const QJsonObject larguras =
        planilha[u"folhas"].toArray().at(0).toObject()[u"larguras"].toObject();
    // The width of column A, in characters, must be at least the length of the unit name the test
    // takes as the longest.
    EXPECT_GE(larguras[u"A"].toDouble(),
              QStringLiteral("Unidade Básica de Saúde Jardim América").size());

    const QJsonArray csv = fixtures::lePlanilha(br)[u"linhas"].toArray();
    ASSERT_EQ(csv.size(), 4);
    EXPECT_EQ(csv.at(1).toArray(),
              (QJsonArray{u"UBS Centro"_s, u"João Souza"_s, u"02/05/2024"_s, u"01"_s, u"30002"_s,
                          u"Xarope de guaco"_s, u"01.12.1"_s, u"3"_s}));
}

// Each name starts with a character that a spreadsheet can read as the start of a formula, or with
// a control character.
TEST_F(Planilhas, TextsThatLookLikeFormulasStayTextInSheetsAndRawInTheScriptsCsv) {
    // Unit names as someone could type them at the counter.
    const QStringList injetados = {u"=HYPERLINK(\"http://x\",\"clique\")"_s,
                                   u"=1+1"_s,
                                   u"+1+1"_s,
                                   u"-2+3"_s,
                                   u"@SUM(1;2)"_s,
                                   u"\tx"_s,
                                   u"\rx"_s};
    QString sql;
    for (qsizetype i = 0; i < injetados.size(); ++i) {
        QString nome = injetados.at(i);
        // Quotes are doubled for the SQL literal. The orders are numbered 100 to 106, one per
        // name.
        nome.replace(u'\'', u"''"_s);
        sql += u"insert into PEDIDOS (ESTACAO, NPEDIDO, NOME, DATAPEDIDO, TIPOPEDIDO) values "
               u"('01', %1, '%2', '2024-03-10', 'Pedido');\n"_s.arg(100 + i)
                   .arg(nome);
    }
    fixtures::TorvenixFolder::runSql(pasta.sharedDatabase(), sql);
    const QString br = arquivo("pedidos.csv");
    const QString csv = arquivo("scripts.csv");
    const QString xlsx = arquivo("pedidos.xlsx");
    // One run writes all three outputs from the same rows.
    const Saida s = roda(marco("3", {u"--csv-br"_s, br, u"--csv"_s, csv, u"--xlsx"_s, xlsx}));
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();

    QStringList naPlanilha, noCsvBr;
    // Gathers every text cell of every row, including the title and header, since the check only
    // needs each name to appear somewhere.
    for (const QJsonValue& linha : fixtures::linhasDaPlanilha(fixtures::lePlanilha(xlsx)))
        for (const QJsonValue& c : linha.toArray())
            if (c.toObject()[u"tipo"].toString() == u"texto"_s)
                naPlanilha << c.toObject()[u"valor"].toString();
    // Every field of every line, compared as plain text.
    for (const QJsonValue& linha : fixtures::lePlanilha(br)[u"linhas"].toArray())
        for (const QJsonValue& c : linha.toArray())
            noCsvBr << c.toString();
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString scripts = QString::fromUtf8(f.readAll());
    for (const QString& valor : injetados) {
        SCOPED_TRACE(valor.toStdString());
        // (A reader may drop the leading tab of a cell that does not keep its blanks.)
        // (A reader drops a cell's leading control character.)
        if (!valor.front().isSpace()) {
            // Tab and CR both count as spaces for QChar::isSpace, so "\tx" and "\rx" skip only
            // this check.
            EXPECT_TRUE(naPlanilha.contains(valor)) << "a text cell, as typed";
        }
        // In the Brazilian CSV each name gets a leading apostrophe, and the bare name must appear
        // nowhere.
        EXPECT_TRUE(noCsvBr.contains(u'\'' + valor)) << "the leading apostrophe";
        EXPECT_FALSE(noCsvBr.contains(valor));
        // The scripts' CSV keeps the stored bytes. Only CSV quoting doubles the inner quotes, as
        // in the HYPERLINK name.
        EXPECT_TRUE(scripts.contains(QString(valor).replace(u"\""_s, u"\"\""_s)))
            << "scripts get the bytes as stored";
    }

    // A number is a number, negative or not; only texts get the apostrophe.
    const QList<QVariantList> valores = {{-2, u"-2"_s, 1.5}};
    // The integer -2 stays -2 even though it starts with '-'. The text "-2" gets the apostrophe,
    // and 1.5 becomes "1,5".
    EXPECT_EQ(
        reports::textoCsvBr(reports::planilhaDeLinhas(u"T"_s, {u"A"_s, u"B"_s, u"C"_s}, valores)),
        QByteArray("\xEF\xBB\xBF"
                   "A;B;C\r\n-2;'-2;1,5\r\n"));
}

/// The row of a sheet's header: the one above the frozen cell ("A5": 3).
int linhaDoCabecalho(const QJsonObject& planilha) {
    const QString congelada =
        planilha[u"folhas"].toArray().at(0).toObject()[u"congelada"].toString();
    // For example, "A7" gives 7 - 2 = 5: the frozen row is 6 counting from one, which is 5
    // counting from zero.
    return congelada.mid(1).toInt() - 2;
}

// Runs pdftotext in layout mode with its text sent to standard output ("-"). If it does not finish
// within 30 s, a non-fatal failure is recorded and whatever was read is returned.
QString textoDoPdf(const QString& pdf) {
    QProcess p;
    // The PDF text and the pdfinfo title below need the poppler command-line tools on the PATH.
    p.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Every order gets a phone number so that the Telefone column has a value on some row.
TEST_F(Planilhas, SheetsShowTheReportsColumnsUnderItsCaptions) {
    fixtures::TorvenixFolder::runSql(pasta.sharedDatabase(),
                                     u"update PEDIDOS set FONEPACIENTE = '3333-0000';\n"_s);
    // The captions each layout prints over its columns, left to right; a
    // delivery list's item in columns of its own. A chart kind's are those
    // of the report of the same figures.
    const struct {
        const char* tipo;
        QStringList colunas;
        // The expected sheet name, or null to skip the check. Names are cut to 31 characters:
        // "Quantidade de Pedidos por unidade de saúde" becomes "Quantidade de Pedidos por unida".
        const char* folha;
    } casos[] = {
        {"1",
         {u"Pedido"_s, u"Data"_s, u"Paciente ou unidade"_s, u"Telefone"_s, u"Prescritor"_s, u"Nº"_s,
          u"Medicamento ou fórmula"_s, u"Quantidade"_s, u"Unidade"_s, u"Lote"_s},
         "Fitoterapia - Entregas (Todas)"},
        {"3", {u"Unidade de Saúde"_s, u"Pedidos"_s}, "Quantidade de Pedidos por unida"},
        {"51", {u"Unidade de Saúde"_s, u"Quantidade"_s}, nullptr},
        {"12", {u"Medicamento"_s, u"Quantidade"_s}, nullptr},
        {"23", {u"Unidade de Saúde"_s, u"Pedidos"_s}, "Quantidade de pedidos por unida"},
        {"8", {u"Medicamento"_s, u"Quantidade"_s}, nullptr},
    };
    QStringList titulos;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.tipo);
        const QString xlsx = arquivo("colunas.xlsx");
        const QString pdf = arquivo("colunas.pdf");
        // Both files go to the same two paths on every case and are replaced by each run.
        const Saida s = roda(marco(caso.tipo, {u"--xlsx"_s, xlsx, u"--pdf"_s, pdf}));
        ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
        const QJsonObject planilha = fixtures::lePlanilha(xlsx);
        const QJsonArray rows = fixtures::linhasDaPlanilha(planilha);
        // Kinds with different title lines have their header on different rows, so the row is read
        // from the freeze cell.
        const int cabecalhoEm = linhaDoCabecalho(planilha);
        QStringList cabecalho;
        for (const QJsonValue& c : rows.at(cabecalhoEm).toArray())
            cabecalho << c.toObject()[u"valor"].toString();
        EXPECT_EQ(cabecalho, caso.colunas);
        if (caso.folha) {
            EXPECT_EQ(planilha[u"folhas"].toArray().at(0).toObject()[u"nome"].toString(),
                      QString::fromUtf8(caso.folha));
        }
        // Every column holds something on some row.
        for (qsizetype c = 0; c < cabecalho.size(); ++c) {
            bool preenchida = false;
            // A column counts as filled when any data row below the header has a non-null cell at
            // its index.
            for (qsizetype r = cabecalhoEm + 1; r < rows.size(); ++r)
                preenchida = preenchida || !rows.at(r).toArray().at(c).isNull();
            EXPECT_TRUE(preenchida) << cabecalho.at(c).toStdString();
        }
        const QString texto = textoDoPdf(pdf);
        // Kinds 23 and 8 skip the PDF checks. Their captions are those of the report with the same
        // figures, so their PDFs need not print them.
        if (QStringList{u"23"_s, u"8"_s}.contains(QString::fromLatin1(caso.tipo)))
            continue;
        // Each caption is the report's, as its PDF prints it.
        for (const QString& coluna : std::as_const(cabecalho))
            EXPECT_TRUE(texto.contains(coluna, Qt::CaseInsensitive)) << coluna.toStdString();
        // The report's file is titled with the kind and its period.
        QProcess info;
        info.start(u"pdfinfo"_s, {pdf});
        ASSERT_TRUE(info.waitForFinished(30000));
        // Takes the text after "Title:" up to the end of that line, trimmed.
        const QString titulo = QString::fromUtf8(info.readAllStandardOutput())
                                   .section(u"Title:"_s, 1)
                                   .section(u'\n', 0, 0)
                                   .trimmed();
        // The PDF title uses two-digit years, unlike the sheet's period row.
        EXPECT_TRUE(titulo.endsWith(u" - 01/03/24 a 31/03/24"_s)) << titulo.toStdString();
        titulos << titulo;
    }
    // Kinds that share a layout are told apart.
    titulos.removeDuplicates();
    // Kinds 1, 3, 51 and 12 reach this point, so four distinct titles means no two kinds share
    // one.
    EXPECT_EQ(titulos.size(), 4);
}

TEST_F(Planilhas, ADeliveryListSheetHasARowPerItemWithQuantityUnitAndLotOfTheirOwn) {
    // A second item for order 1: 12 ml with a lot typed as a formula. Its description contains
    // "Qde: 9", so a quantity read from the text instead of its column would show up as 9.
    fixtures::TorvenixFolder::runSql(
        pasta.sharedDatabase(),
        u"insert into ITENS (ESTACAO, NPEDIDO, CODPROD, DESCRICAO, QDE, UNIDADE, NUMLOTEMEDICAM) "
        u"values ('01', 1, 'P2', 'Tintura de calêndula   Qde: 9', 12, 'ml', '=1+1');\n"_s);
    const QString xlsx = arquivo("entregas.xlsx");
    const QString br = arquivo("entregas-br.csv");
    const QString csv = arquivo("entregas.csv");
    const Saida s = roda(marco("1", {u"--xlsx"_s, xlsx, u"--csv-br"_s, br, u"--csv"_s, csv}));
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();

    const QJsonObject planilha = fixtures::lePlanilha(xlsx);
    const QJsonArray rows = fixtures::linhasDaPlanilha(planilha);
    // What is the same on every line is said once, on top and in the properties.
    QStringList topo;
    // The first cell of each of the four title rows.
    for (qsizetype r = 0; r < 4; ++r)
        topo << rows.at(r).toArray().at(0).toObject()[u"valor"].toString();
    EXPECT_EQ(topo, (QStringList{u"Fitoterapia - Entregas (Todas)"_s, u"01/03/2024 a 31/03/2024"_s,
                                 u"Relação de Entregas"_s, u"(Locais de entrega: Todos)"_s}));
    EXPECT_EQ(planilha[u"comentarios"].toString(),
              u"Relação de Entregas - (Locais de entrega: Todos)"_s);
    const int cabecalho = linhaDoCabecalho(planilha);
    // Four title lines and the row after them put the header at row 5 (freeze at A7).
    EXPECT_EQ(cabecalho, 5);
    // colunasDaPlanilha returns one string per data row with the chosen columns joined by '|'. The
    // second item shows 12 from its own column, and its description keeps the words "Qde: 9".
    EXPECT_EQ(fixtures::colunasDaPlanilha(rows, cabecalho,
                                          {u"Nº"_s, u"Pedido"_s, u"Medicamento ou fórmula"_s,
                                           u"Quantidade"_s, u"Unidade"_s, u"Lote"_s}),
              (QStringList{u"101|01.0001|Guaco xarope|2|fr|G-24"_s,
                           u"102|01.0001|Tintura de calêndula   Qde: 9|12|ml|=1+1"_s}));
    EXPECT_EQ(celula(rows, cabecalho, u"Quantidade"_s)[u"tipo"].toString(), u"numero"_s);
    EXPECT_EQ(celula(rows, cabecalho, u"Nº"_s)[u"tipo"].toString(), u"numero"_s);
    EXPECT_EQ(celula(rows, cabecalho, u"Data"_s)[u"tipo"].toString(), u"data"_s);

    // The same columns for a spreadsheet that takes CSV; a lot typed like a
    // formula stays text.
    const QJsonArray linhas = fixtures::lePlanilha(br)[u"linhas"].toArray();
    // Three lines: the header and the two items. The 10 columns follow the captions of kind 1, so
    // index 7 is Quantidade and index 9 is Lote.
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_EQ(linhas.at(0).toArray().size(), 10);
    EXPECT_EQ(linhas.at(2).toArray().at(7).toString(), u"12"_s);
    EXPECT_EQ(linhas.at(2).toArray().at(9).toString(), u"'=1+1"_s);

    // Scripts keep the work table: the item in one text.
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> script = f.readAll().split('\n');
    EXPECT_TRUE(script.at(0).startsWith("LOJA,CODLIVRO,NUMERO,DATA,")) << script.at(0).constData();
    EXPECT_TRUE(script.at(1).contains(",Guaco xarope    Qde: 2 fr    Lote: G-24,"))
        << script.at(1).constData();
}

// itemDaLista splits a delivery line into description, quantity, unit and lot. It uses the last
// "Qde:" marker, and when the quantity is missing or not a number the whole line stays the
// description.
TEST(ItemDaLista, TheLineOfAnItemReadsBackIntoItsParts) {
    const struct {
        QString linha;
        QString descricao;
        std::optional<qint64> quantidade;
        QString unidade, lote;
    } casos[] = {
        {u"Guaco xarope    Qde: 2 fr    Lote: G-24"_s, u"Guaco xarope"_s, 2, u"fr"_s, u"G-24"_s},
        // A lot with blanks of its own, a negative quantity, no unit.
        {u"Soro    Qde: -3     Lote: A 1 "_s, u"Soro"_s, -3, {}, u"A 1 "_s},
        {u"Arnica 6CH   Qde: 2 un"_s, u"Arnica 6CH"_s, 2, u"un"_s, {}},
        // The description may hold the words; the last ones are the item's.
        {u"Qde: a mais    Qde: 1 fr    Lote: X"_s, u"Qde: a mais"_s, 1, u"fr"_s, u"X"_s},
        // Cut short at the column's width: all of it is the description.
        {u"Fórmula longa de muitos componentes   Qd"_s,
         u"Fórmula longa de muitos componentes   Qd"_s,
         std::nullopt,
         {},
         {}},
        {u"Guaco    Qde: muitas fr"_s, u"Guaco    Qde: muitas fr"_s, std::nullopt, {}, {}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.linha.toStdString());
        // Each case runs on its own line. The optional quantity tells a missing quantity apart
        // from zero.
        const program::ItemDaLista item = program::itemDaLista(caso.linha);
        EXPECT_EQ(item.descricao, caso.descricao);
        EXPECT_EQ(item.quantidade, caso.quantidade);
        EXPECT_EQ(item.unidade, caso.unidade);
        EXPECT_EQ(item.lote, caso.lote);
    }
}

TEST(TituloDoTipo, KindsThatShareALayoutAreNamedByTheirCaptionAndPeriod) {
    requests::Pedido pedido;
    // With no period set in the Pedido, the title is the bare caption of the kind.
    EXPECT_EQ(program::tituloDoTipo(*program::tipoRelatorio(1), pedido),
              u"Fitoterapia - Entregas (Todas)"_s)
        << "no period asked for yet";
    // The period is added with two-digit years. The end time of 23:59:59 still shows only its day.
    pedido.DataInicialRel = QDateTime(QDate(2026, 11, 1), QTime());
    pedido.DataFinalRel = QDateTime(QDate(2026, 11, 30), QTime(23, 59, 59));
    EXPECT_EQ(program::tituloDoTipo(*program::tipoRelatorio(1), pedido),
              u"Fitoterapia - Entregas (Todas) - 01/11/26 a 30/11/26"_s);
    // Kinds 3 and 11 are expected to share a layout, yet their titles must differ.
    EXPECT_NE(program::tituloDoTipo(*program::tipoRelatorio(3), pedido),
              program::tituloDoTipo(*program::tipoRelatorio(11), pedido));
}

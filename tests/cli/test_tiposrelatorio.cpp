/*
 * Runs every report kind in the kinds table as a separate test case against a seeded two-order
 * database. Each case launches the program with the kind's period, a CSV target and a PNG or PDF
 * target. It then opens both databases to check that only the kind's own work table was filled and
 * that the CSV header and row count match that table. For chart kinds it also checks the picture,
 * reruns the program to get a PDF and inspects that PDF's text, page pixels and title metadata.
 * Report kinds get the title check on their printed PDF.
 */
#include "../app/janela.h"
#include "data/conexoes.h"
#include "program/tiposrelatorio.h"
#include "data/firebird.h"
#include "program/startup.h"
#include "requests/tiposrelatorio.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>

// Every kind of the table, run as a user runs it from the command line on a
// small pharmacy: the builder must fill the work table its row names, the CSV
// export must read that table, a chart kind must draw its chart and a report
// kind must print its report.

namespace {

// Written into both the station row and the general data row, so the two seeded rows carry the
// same value.
const QString kCnpj = QStringLiteral("11222333000181");

/// Two orders of March 2024, one delivered at its unit and one at the
/// pharmacy, each with a ready-made item and a homeopathic formula.
QString sementeDosTipos() {
    // The base seed: a user, station '01', the general data row and one ready-made component P1.
    // Each %1 is filled with kCnpj in one pass.
    QString sql = testing_support::usuario(QStringLiteral("ANA"), QStringLiteral("abc")) +
                  QStringLiteral("insert into ESTACOES (ESTACAO, DATBASNAM, USUARIO, CNPJ) values "
                                 "('01', 'b', 'ANA', '%1');\n"
                                 "insert into DADOSGER (CGC, CODIGOLIVRO, NUMEROINICIAL, FIRMA, "
                                 "FARMACIA) values ('%1', 'A7', 100, 'Prefeitura', 'Farmácia');\n"
                                 "insert into COMPONEN (CODIGO, COMPONENTE, GRUPO) values "
                                 "('P1', 'Guaco xarope', 'REV');\n")
                      .arg(kCnpj);
    // One entry per order. guaco is the quantity of P1 on that order's ready-made item.
    const struct {
        int numero;
        const char* unidade;
        const char* entrega;
        const char* data;
        int guaco;
        // The main-medications chart starts at 5000, the pies stop at 10000.
    } pedidos[] = {{1, "UBS Centro", "US", "2024-03-05", 6000},
                   {2, "UBS Norte", "FA", "2024-03-12", 3000}};
    // Each order adds four rows: the order, its P1 item and formula 1 with one Nux vomica
    // component. Order 1, for example, becomes NPEDIDO 1 for 'UBS Centro' on 2024-03-05 with
    // entrega 'US' and QDE 6000. The five-value arg fills %1 to %5 together.
    for (const auto& p : pedidos) {
        sql +=
            QStringLiteral("insert into PEDIDOS (ESTACAO, NPEDIDO, NOME, DATAPEDIDO, CODENTREGA, "
                           "PACIENTE, MEDICO, CONSELHOPROFISSIONAL, CRM, UFCONSELHO, "
                           "TIPOPEDIDO) values ('01', %1, '%2', '%3', '%4', 'Maria', "
                           "'Dra. Ana Lima', 'CRM', '1234', 'MG', 'Pedido');\n"
                           "insert into ITENS (ESTACAO, NPEDIDO, CODPROD, DESCRICAO, QDE, "
                           "UNIDADE) values ('01', %1, 'P1', 'Guaco xarope', %5, 'fr');\n"
                           "insert into PEDIFORM (ESTACAO, NPEDIDO, NFORMULA, TAMROTULO, "
                           "QDEROTULOS, FORMAFARMA, VOLUMETOTAL, UNIDADE) values ('01', %1, "
                           "1, 'HOM', 1, 'Gotas', 30, 'ml');\n"
                           "insert into COMPEDID (ESTACAO, NPEDIDO, NFORMULA, COMPONENTE, "
                           "COMPONENTEDIG, GRUPO, QDEDIG, UNIDDIG) values ('01', %1, 1, "
                           "'Nux vomica', 'Nux vomica', 'HOM', 30, 'CH');\n")
                .arg(QString::number(p.numero), QString::fromLatin1(p.unidade),
                     QString::fromLatin1(p.data), QString::fromLatin1(p.entrega),
                     QString::number(p.guaco));
    }
    return sql;
}

/// The SQL table behind each work table, and the database that holds it.
struct Tabela {
    const char* nome;
    // True when the table is read through sqlcon1, false when it goes through the connection that
    // Bancos points at station 01.
    bool compartilhada;
};

// Maps each work table to its SQL name and connection. A value outside the four cases falls
// through to an empty name.
Tabela tabelaSql(requests::TabelaTrabalho t) {
    switch (t) {
    case requests::TabelaTrabalho::RelEntr:
        return {"RELENTR", true};
    case requests::TabelaTrabalho::QdePedUS:
        return {"QDEPEUS", false};
    case requests::TabelaTrabalho::QdeMedUS:
        return {"QDEMEDUS", false};
    case requests::TabelaTrabalho::ProdAno:
        return {"PRODANO", true};
    }
    return {"", false};
}

// Returns only standard output. A timeout after 30 seconds is recorded as a failed expectation,
// and the test still goes on with whatever output was read.
QString saidaDe(const QString& programa, const QStringList& args) {
    QProcess p;
    p.start(programa, args);
    EXPECT_TRUE(p.waitForFinished(30'000)) << programa.toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

/// The folder after the program has run in it, read through both data modules.
struct Bancos {
    program::Modulos m;

    // The current station is set to '01', the one the seed creates, before apontaBancoEstacao is
    // called. A failure in criaModulos is recorded and the setup still continues.
    explicit Bancos(data::Contexto& ctx) {
        EXPECT_TRUE(program::criaModulos(ctx, m));
        program::configuraConexoes(ctx, m);
        ctx.sessao.EstacaoAtual = QStringLiteral("01");
        data::apontaBancoEstacao(*m.DM2);
    }

    data::SqlConnection& conexao(const Tabela& t) {
        return t.compartilhada ? m.DM->sqlcon1 : m.DM2->SQLConnection1;
    }

    // Opens a read-only transaction on the table's connection, binds valores to the ? markers and
    // collects the first column of every row, trimmed. Firebird pads CHAR columns such as
    // RDB$FIELD_NAME with spaces. Yields an empty list when there are no rows.
    QStringList primeiraColuna(const Tabela& t, const QString& sql,
                               const QVariantList& valores = {}) {
        data::fb::TransactionOptions opcoes;
        opcoes.readOnly = true;
        data::SqlConnection::Transaction tra(conexao(t), opcoes);
        data::fb::Statement st(tra, sql);
        auto c = st.open(valores);
        QStringList lidos;
        while (c->next())
            lidos << c->value(0).toString().trimmed();
        return lidos;
    }

    // Lists the table's column names from Firebird's system tables, ordered by position. The name
    // is compared exactly as the upper-case literal in tabelaSql.
    QStringList colunas(const Tabela& t) {
        return primeiraColuna(t,
                              QStringLiteral("select RDB$FIELD_NAME from RDB$RELATION_FIELDS "
                                             "where RDB$RELATION_NAME = ? order by "
                                             "RDB$FIELD_POSITION"),
                              {QString::fromLatin1(t.nome)});
    }

    // count(*) always returns one row. value(0) on an empty list would give an empty string, which
    // toInt turns into 0.
    int linhas(const Tabela& t) {
        return primeiraColuna(t,
                              QStringLiteral("select count(*) from ") + QString::fromLatin1(t.nome))
            .value(0)
            .toInt();
    }
};

// One instance per entry of program::tiposRelatorio().
class TodosOsTipos : public testing::TestWithParam<requests::TipoRelatorio> {};

} // namespace

// Gives gtest the text it prints for a failing case's parameter.
void PrintTo(const requests::TipoRelatorio& tipo, std::ostream* os) {
    *os << "kind " << tipo.tipo;
}

TEST_P(TodosOsTipos, BuildsItsTableWhichTheCsvReadsAndEndsInItsChartOrReport) {
    const requests::TipoRelatorio& tipo = GetParam();
    testing_support::TestContext t;
    // The seed must be in the shared database before the program starts, because the run builds
    // its work table from it.
    fixtures::TorvenixFolder::runSql(t.folder.sharedDatabase(), sementeDosTipos());
    const QString csv = t.folder.root() + QStringLiteral("/tabela.csv");
    // grafico() picks both the target file and the option passed with it, --png or --pdf.
    const QString saida = t.folder.root() + (tipo.grafico() ? QStringLiteral("/grafico.png")
                                                            : QStringLiteral("/relatorio.pdf"));

    QProcess p;
    // Points the program at the temporary folder and supplies the password, so the run needs no
    // prompt. --yes answers any question the kind asks.
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TORVENIX_ROOT"), t.folder.root());
    env.insert(QStringLiteral("TORVENIX_PROGRAM_DIR"), t.folder.root());
    env.insert(QStringLiteral("TORVENIX_PASSWORD"), QStringLiteral("abc"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TORVENIX_PROGRAM),
            {QStringLiteral("report"), QString::number(tipo.tipo), QStringLiteral("--from"),
             QStringLiteral("01/03/24"), QStringLiteral("--to"), QStringLiteral("31/03/24"),
             QStringLiteral("--user"), QStringLiteral("ana"), QStringLiteral("--yes"),
             QStringLiteral("--csv"), csv,
             tipo.grafico() ? QStringLiteral("--png") : QStringLiteral("--pdf"), saida});
    // Standard error is read before the exit code is checked, so a non-zero exit shows the
    // program's messages.
    ASSERT_TRUE(p.waitForFinished(60'000));
    const QString erros = QString::fromUtf8(p.readAllStandardError());
    ASSERT_EQ(p.exitCode(), 0) << erros.toStdString();

    // The question, when the kind asks one, is answered by --yes.
    if (tipo.pergunta)
        EXPECT_TRUE(erros.contains(QString::fromUtf8(tipo.pergunta) + QStringLiteral(" Sim")))
            << erros.toStdString();
    else
        EXPECT_FALSE(erros.contains(QStringLiteral(" Sim\n"))) << erros.toStdString();

    // The builder wrote its work table, and only that one.
    {
        // Bancos and its connections exist only inside this block.
        Bancos bancos(t.ctx);
        const Tabela propria = tabelaSql(tipo.tabela);
        QStringList escritas;
        // Collects every work table that has rows. The joined list must equal the kind's own
        // table, so a run that also filled QDEPEUS beside RELENTR gives "RELENTR QDEPEUS" and
        // fails.
        for (requests::TabelaTrabalho outra :
             {requests::TabelaTrabalho::RelEntr, requests::TabelaTrabalho::QdePedUS,
              requests::TabelaTrabalho::QdeMedUS, requests::TabelaTrabalho::ProdAno}) {
            const Tabela sql = tabelaSql(outra);
            if (bancos.linhas(sql) > 0)
                escritas << QString::fromLatin1(sql.nome);
        }
        EXPECT_EQ(escritas.join(u' ').toStdString(), propria.nome);

        // The export read it: its columns are that table's, its rows at most the table's.
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Rows end in CRLF. Dropping empty pieces removes the one left after the final line end.
        // The header is split on plain commas, with no quote handling.
        QStringList linhasCsv = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
        linhasCsv.removeAll(QString());
        ASSERT_FALSE(linhasCsv.isEmpty());
        const QStringList cabecalho = linhasCsv.takeFirst().split(u',');
        const QStringList colunas = bancos.colunas(propria);
        for (const QString& c : cabecalho)
            EXPECT_TRUE(colunas.contains(c))
                << c.toStdString() << " is not a column of " << propria.nome;
        // At least one data row, and never more rows than the work table holds.
        EXPECT_GE(linhasCsv.size(), 1);
        EXPECT_LE(linhasCsv.size(), bancos.linhas(propria));

        // A delivery list holds the lines of its family only.
        const QString texto = linhasCsv.join(u'\n');
        // Only a delivery list is checked. Guaco xarope must appear exactly when the kind's family
        // is Fitoterapia, and Nux vomica exactly when it is Homeopatia. A kind of any other family
        // must show neither.
        if (tipo.tabela == requests::TabelaTrabalho::RelEntr) {
            EXPECT_EQ(texto.contains(QStringLiteral("Guaco xarope")),
                      tipo.familia == requests::Familia::Fitoterapia);
            EXPECT_EQ(texto.contains(QStringLiteral("Nux vomica")),
                      tipo.familia == requests::Familia::Homeopatia);
        }
    }

    if (tipo.grafico()) {
        // The expected size depends only on painel. Colours are sampled on a 7-pixel grid, and
        // more than 10 distinct values are needed to count as drawn.
        const QImage imagem(saida);
        ASSERT_FALSE(imagem.isNull()) << "no chart drawn into " << saida.toStdString();
        EXPECT_EQ(imagem.size(), tipo.painel <= 6 ? QSize(888, 560) : QSize(900, 600));
        QSet<QRgb> cores;
        for (int x = 0; x < imagem.width(); x += 7)
            for (int y = 0; y < imagem.height(); y += 7)
                cores.insert(imagem.pixel(x, y));
        EXPECT_GT(cores.size(), 10) << "a blank picture";

        // Its PDF shows what the picture shows: the labels as text, the marks
        // in the plot area.
        const QString pdf = t.folder.root() + QStringLiteral("/grafico.pdf");
        // A second run of the same kind, with the same environment and only --pdf, gives the chart
        // as a PDF.
        QProcess q;
        q.setProcessEnvironment(env);
        q.start(QStringLiteral(TORVENIX_PROGRAM),
                {QStringLiteral("report"), QString::number(tipo.tipo), QStringLiteral("--from"),
                 QStringLiteral("01/03/24"), QStringLiteral("--to"), QStringLiteral("31/03/24"),
                 QStringLiteral("--user"), QStringLiteral("ana"), QStringLiteral("--yes"),
                 QStringLiteral("--pdf"), pdf});
        ASSERT_TRUE(q.waitForFinished(60'000));
        ASSERT_EQ(q.exitCode(), 0) << q.readAllStandardError().toStdString();
        // pdftotext writes to standard output with -layout, and finding any one of the labels is
        // enough.
        const QString texto = saidaDe(QStringLiteral("pdftotext"),
                                      {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        const QStringList rotulos = {QStringLiteral("UBS Centro"), QStringLiteral("UBS Norte"),
                                     QStringLiteral("Guaco xarope"), QStringLiteral("Medicina"),
                                     QStringLiteral("2024")};
        EXPECT_TRUE(std::any_of(rotulos.begin(), rotulos.end(),
                                [&](const QString& r) { return texto.contains(r); }))
            << "no label in the PDF's text:\n"
            << texto.toStdString();
        // pdftoppm renders the page at 40 dpi. -singlefile writes pagina.png with no page-number
        // suffix.
        const QString pagina = t.folder.root() + QStringLiteral("/pagina");
        saidaDe(QStringLiteral("pdftoppm"),
                {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("40"),
                 QStringLiteral("-singlefile"), pdf, pagina});
        const QImage desenho(pagina + QStringLiteral(".png"));
        ASSERT_FALSE(desenho.isNull());
        // Below the title band, the chart's own colours: more than a background.
        QSet<QRgb> marcas;
        // Skips the top quarter and samples every 3 pixels. Masking with 0xF0F0F0 keeps the high
        // four bits of each channel, so near-identical anti-aliased shades count as one colour.
        for (int x = 0; x < desenho.width(); x += 3)
            for (int y = desenho.height() / 4; y < desenho.height(); y += 3)
                marcas.insert(desenho.pixel(x, y) & 0xF0F0F0);
        EXPECT_GT(marcas.size(), 6) << "no chart drawn on the PDF page";
    }
    // Chart kinds check the PDF from the second run. Report kinds check their own target if it was
    // written, and otherwise fail.
    if (tipo.grafico() || QFile::exists(saida)) {
        const QString info =
            saidaDe(QStringLiteral("pdfinfo"),
                    {tipo.grafico() ? t.folder.root() + QStringLiteral("/grafico.pdf") : saida});
        // MultilineOption lets ^ and $ match the Title line anywhere inside pdfinfo's output.
        const auto titulo = QRegularExpression(QStringLiteral("^Title:\\s+(.*)$"),
                                               QRegularExpression::MultilineOption)
                                .match(info);
        // The kind asked for and its period, not the layout's name.
        EXPECT_EQ(titulo.captured(1).trimmed(),
                  QString::fromUtf8(tipo.legenda) + QStringLiteral(" - 01/03/24 a 31/03/24"))
            << info.toStdString();
    } else {
        ADD_FAILURE() << "no report printed";
    }
}

namespace requests {
// What ctest shows beside each case's name.
void PrintTo(const TipoRelatorio& t, std::ostream* os) {
    *os << "kind " << t.tipo << " (" << t.legenda << ")";
}
} // namespace requests

// Names each case "Tipo" plus the kind's number, so kind 3 becomes Tipo3. Two kinds sharing a
// number would give duplicate names.
INSTANTIATE_TEST_SUITE_P(Tabela, TodosOsTipos,
                         testing::ValuesIn(program::tiposRelatorio().begin(),
                                           program::tiposRelatorio().end()),
                         [](const testing::TestParamInfo<requests::TipoRelatorio>& caso) {
                             return "Tipo" + std::to_string(caso.param.tipo);
                         });

/*
 * Tests for lot recall. A lot is searched in a seeded database, optionally narrowed by supplier
 * and origin, and the kit of units and deliveries it returns is checked as flattened text, as
 * counts and as summary phrases. The same kit is then laid out as contact sheets, written to PDF
 * and read back page by page, or written to a spreadsheet and a CSV through gravaRecolhimento.
 * Each database test builds its own Banco, so every test starts from freshly seeded rows. The
 * sheet-layout tests build their kits by hand, with no database.
 */
#include "data/conexoes.h"
#include "data/dm.h"
#include "data/testcontext.h"
#include "fixtures/leplanilha.h"
#include "fixtures/sementes.h"
#include "reports/pageoutput.h"
#include "reports/reporttesting.h"
#include "tracking/kitrecolhimento.h"
#include "tracking/rastreamento.h"
#include "tracking/recolhimento.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;
using tracking::BuscaRecolhimento;

namespace {

// Seeds the shared database with the recall fixture first, then creates and connects the data
// module, so every search runs against the seeded rows.
struct Banco : testing_support::TestContext {
    std::unique_ptr<data::TDM> dm;

    Banco() {
        fixtures::TorvenixFolder::runSql(folder.sharedDatabase(), testing_support::kRecolhimento);
        dm = std::make_unique<data::TDM>(ctx);
        EXPECT_TRUE(dm->DataModuleCreate());
        data::Configura_Conexao_Dados(*dm);
    }

    // With the defaults there is no supplier filter and both lot origins are searched; the search
    // runs against this context's data module.
    BuscaRecolhimento busca(const QString& lote, const std::optional<QString>& fornecedor = {},
                            tracking::OrigemLote origem = tracking::OrigemLote::Ambas) {
        return tracking::montaRecolhimento(*dm, lote, fornecedor, origem);
    }
};

/// A unit as "name (telephone)" and its lines as
/// "patient|telephone|order|ordered|delivered|what|quantity|lot".
QStringList descreve(const tracking::Recolhimento& kit) {
    // Each unit gives one header line followed by one line per delivery, in the kit's own order,
    // so comparing the result also checks how units and deliveries are ordered. A null date
    // formats as an empty field, as in João Souza's missing delivery date.
    QStringList r;
    for (const tracking::UnidadeRecolhida& u : kit.unidades) {
        r << u.nome + u" ("_s + u.telefone + u')';
        for (const tracking::EntregaRecolhida& e : u.entregas)
            r << QStringList{e.paciente,
                             e.telefone,
                             e.pedido(),
                             e.dataPedido.toString(u"dd/MM/yy"_s),
                             e.dataEntrega.toString(u"dd/MM/yy"_s),
                             e.entregue,
                             tracking::textoQuantidade(e.quantidade),
                             e.lote}
                     .join(u'|');
    }
    return r;
}

/// The raw-material lot's kit, gathered once per test that needs it.
const QStringList kKitTM24 = {
    u"CAPS Leste ((38) 3333-2000)"_s,
    u"Beatriz Ramos|3222-3000|02.30|10/03/24|12/03/24|Fórmula para tosse|1|02.30.1"_s,
    u"João Souza||01.21|07/03/24||Tintura de guaco|1|01.10.1"_s,
    u"UBS Centro ((38) 3333-1000)"_s,
    u"Maria da Silva|99999-0001|01.20|05/03/24|06/03/24|Tintura de guaco|2|01.10.1"_s,
    u"Maria da Silva|99999-0001|01.22|01/04/24|02/04/24|Tintura de guaco|1|01.10.1"_s,
};

} // namespace

TEST(Recolhimento, ARawMaterialLotReachesItsBatchesDeliveriesAndThePatientsFormulas) {
    Banco b;
    // With the default origin (Ambas) the raw-material lot is found through the batches made from
    // it.
    const BuscaRecolhimento r = b.busca(u"TM-24"_s);
    ASSERT_EQ(r.caso, BuscaRecolhimento::Caso::Encontrado);
    // The batch's own order is no delivery, the cancelled one was never
    // delivered, and a formula with two components of the lot is one delivery.
    EXPECT_EQ(descreve(r.kit), kKitTM24);
    EXPECT_EQ(r.kit.fornecedor, u"Ervas Brasil"_s);
    // produto joins the product names with ", " in an order the test does not fix, so it is
    // compared as a set.
    const QStringList produtos = r.kit.produto.split(u", "_s);
    EXPECT_EQ(QSet<QString>(produtos.begin(), produtos.end()),
              (QSet<QString>{u"Guaco folhas"_s, u"Guaco extrato"_s}));
    // The same patient in two orders of one unit is one patient, two deliveries.
    EXPECT_EQ(r.kit.unidades.at(1).pacientes(), 1);
    // Patients: Beatriz and João at CAPS Leste, plus Maria at UBS Centro counted once, gives 3;
    // deliveries are 4; quantity is 1+1+2+1 = 5.
    EXPECT_EQ(r.kit.pacientes(), 3);
    EXPECT_EQ(r.kit.entregas(), 4);
    EXPECT_DOUBLE_EQ(r.kit.quantidade(), 5);
    // The summary phrase uses the patient count (3) and the unit count (2).
    EXPECT_EQ(tracking::contagemRecolhimento(r.kit), u"Lote TM-24: 3 pacientes em 2 unidades"_s);

    // Traced from the medication listing, the same lot reaches nothing.
    EXPECT_EQ(b.busca(u"TM-24"_s, {}, tracking::OrigemLote::Medicamento).caso,
              BuscaRecolhimento::Caso::NaoEncontrado);
}

TEST(Recolhimento, AMedicationLotReachesTheItemsThatCarryIt) {
    Banco b;
    // The medication lot is matched directly on the delivered items, with no batch in between.
    const BuscaRecolhimento r = b.busca(u"XG-77"_s);
    ASSERT_EQ(r.caso, BuscaRecolhimento::Caso::Encontrado);
    // The order's customer gives the unit's telephone, whatever its kind.
    EXPECT_EQ(
        descreve(r.kit),
        (QStringList{u"Posto Rural ((38) 0000-0000)"_s,
                     u"Zélia Prado|97777-0003|01.41|03/05/24|04/05/24|Xarope de guaco|1|XG-77"_s,
                     u"UBS Centro ((38) 3333-1000)"_s,
                     u"Carlos Dias|98888-0002|01.40|02/05/24|02/05/24|Xarope de guaco|2,5|"
                     "XG-77"_s}));
    EXPECT_EQ(r.kit.produto, u"Xarope de guaco"_s);
    EXPECT_EQ(r.kit.fornecedor, u"Lab Herbal"_s);
    EXPECT_EQ(tracking::contagemRecolhimento(r.kit), u"Lote XG-77: 2 pacientes em 2 unidades"_s);

    // The batch code is a medication lot too.
    const BuscaRecolhimento lote = b.busca(u"01.10.1"_s, {}, tracking::OrigemLote::Medicamento);
    EXPECT_EQ(lote.kit.entregas(), 3);
}

TEST(Recolhimento, SuppliersAndLotsThatReachNothing) {
    Banco b;
    // The same lot code from two suppliers asks for a choice, not a kit, and lists both suppliers,
    // compared here as a set.
    const BuscaRecolhimento varios = b.busca(u"AMB-1"_s);
    EXPECT_EQ(varios.caso, BuscaRecolhimento::Caso::VariosFornecedores);
    EXPECT_EQ(QSet<QString>(varios.fornecedores.begin(), varios.fornecedores.end()),
              (QSet<QString>{u"Alfa Química"_s, u"Beta Insumos"_s}));

    // Alfa's went only into the pharmacy's batch; Beta's into a patient's formula.
    const BuscaRecolhimento beta = b.busca(u"AMB-1"_s, u"Beta Insumos"_s);
    ASSERT_EQ(beta.caso, BuscaRecolhimento::Caso::Encontrado);
    // With a count of 1 the phrase uses the singular forms "paciente" and "unidade".
    EXPECT_EQ(tracking::contagemRecolhimento(beta.kit), u"Lote AMB-1: 1 paciente em 1 unidade"_s);
    EXPECT_EQ(beta.kit.fornecedor, u"Beta Insumos"_s);

    struct Caso {
        QString lote;
        std::optional<QString> fornecedor;
    };
    // Each case must come back as NaoEncontrado rather than as an error.
    const Caso nada[] = {
        {u"NADA"_s, {}},
        {u"TM-24"_s, u"Flora Sul"_s},    // a supplier that did not deliver it
        {u"TM-24"_s, QString(40, u'F')}, // longer than the column
        {QString(40, u'L'), {}},         // longer than both lot columns
        {u"01.10.1' or '1'='1"_s, {}},   // a value, never SQL
    };
    for (const Caso& c : nada)
        EXPECT_EQ(b.busca(c.lote, c.fornecedor).caso, BuscaRecolhimento::Caso::NaoEncontrado)
            << c.lote.toStdString();
    EXPECT_EQ(tracking::loteNaoEncontrado(u"NADA"_s), u"Lote NADA não encontrado."_s);
}

TEST(Recolhimento, TheContactSheetsHaveTheSummaryFirstThenAPageForEachUnit) {
    Banco b;
    BuscaRecolhimento r = b.busca(u"TM-24"_s);
    tracking::Recolhimento& kit = r.kit;
    // Issue date and reason are set on the found kit before rendering, so they appear on the
    // sheets.
    kit.emissao = QDate(2024, 6, 3);
    kit.motivo =
        u"Laudo do fornecedor aponta contaminação microbiológica acima do limite; "
        "recolher todos os frascos entregues e orientar os pacientes a não usar o "
        "produto até nova orientação da farmácia e da vigilância sanitária do município."_s;

    const reports::RenderedReport folhas = tracking::folhasDeContato(kit);
    // One summary page plus one page for each of the two units.
    ASSERT_EQ(folhas.pageCount(), 3);
    // The reason does not fit one line: it wraps instead of running off the page.
    bool quebrado = false;
    // Page index 1 is the first unit's sheet; index 0 is the summary.
    for (const reports::PlacedItem& item : folhas.page(1).items)
        quebrado |=
            item.lines.value(0).startsWith(u"Motivo do recolhimento"_s) && item.lines.size() > 1;
    EXPECT_TRUE(quebrado);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"kit.pdf"_s);
    reports::writePdf(folhas, pdf);
    // pdfText separates pages with form feeds, so index 0 is the summary and each later index is
    // one page.
    const QStringList paginas = reports_testing::pdfText(pdf).split(u'\f');
    ASSERT_GE(paginas.size(), 3);
    // simplified() collapses the layout's spacing, so table cells read as single-space-separated
    // words.
    const QString resumo = paginas.at(0).simplified();
    EXPECT_TRUE(resumo.contains(u"Recolhimento do lote TM-24"_s));
    EXPECT_TRUE(resumo.contains(u"Total: 2 unidades, 3 pacientes, 4 entregas, quantidade 5"_s))
        << resumo.toStdString();
    // CAPS Leste: 2 patients, 2 deliveries, quantity 2; UBS Centro below: 1 patient, 2 deliveries,
    // quantity 1+2 = 3.
    EXPECT_TRUE(resumo.contains(u"CAPS Leste (38) 3333-2000 2 2 2"_s)) << resumo.toStdString();
    EXPECT_TRUE(resumo.contains(u"UBS Centro (38) 3333-1000 1 2 3"_s));
    EXPECT_TRUE(resumo.contains(u"Página 1 de 3"_s));

    // pagina is the zero-based index into paginas; the footer shown on that page is pagina + 1.
    const struct {
        int pagina;
        QString unidade;
        QStringList linhas;
    } secoes[] = {
        {1,
         u"CAPS Leste"_s,
         {u"Beatriz Ramos 3222-3000 02.30 10/03/24 12/03/24 Fórmula para tosse 1 02.30.1"_s,
          u"João Souza não informado 01.21 07/03/24 Tintura de guaco 1 01.10.1"_s}},
        {2,
         u"UBS Centro"_s,
         {u"Maria da Silva 99999-0001 01.20 05/03/24 06/03/24 Tintura de guaco 2 01.10.1"_s,
          u"Maria da Silva 99999-0001 01.22 01/04/24 02/04/24 Tintura de guaco 1 01.10.1"_s}},
    };
    for (const auto& s : secoes) {
        const QString texto = paginas.at(s.pagina).simplified();
        EXPECT_TRUE(texto.startsWith(s.unidade)) << texto.toStdString();
        // Every unit page repeats the reason, the blank contact columns, the lot header and the
        // page footer.
        for (const QString& esperado :
             {u"Motivo do recolhimento: Laudo do fornecedor"_s, u"Contatado em Por"_s,
              u"Lote: TM-24 Produto:"_s, u"Página %1 de 3"_s.arg(s.pagina + 1)})
            EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString();
        for (const QString& linha : s.linhas)
            EXPECT_TRUE(texto.contains(linha)) << linha.toStdString() << "\n"
                                               << texto.toStdString();
    }
}

TEST(Recolhimento, AUnitWithManyPatientsContinuesOnPagesOfItsOwn) {
    // Built by hand, with no database: one unit whose deliveries cannot fit on one page, and one
    // small unit after it.
    tracking::Recolhimento kit;
    kit.lote = u"L-1"_s;
    // A name outside Windows-1252 is kept: the writer falls back as for reports.
    tracking::UnidadeRecolhida u{u"UBS Centro"_s, {}, {}};
    // 60 deliveries, with patient numbers zero-padded to two digits, e.g. "Paciente 07".
    for (int i = 0; i < 60; ++i)
        u.entregas << tracking::EntregaRecolhida{u"UBS Centro"_s,
                                                 u"Paciente %1"_s.arg(i, 2, 10, QChar(u'0')),
                                                 {},
                                                 u"01"_s,
                                                 QString::number(i),
                                                 QDate(2024, 1, 2),
                                                 {},
                                                 u"Xarope"_s,
                                                 1,
                                                 u"L-1"_s,
                                                 {}};
    u.entregas[0].paciente = u"Nguyễn Thị Lan"_s;
    // The second unit holds a copy of one delivery and has no telephone.
    kit.unidades = {u, tracking::UnidadeRecolhida{u"USF Norte"_s, {}, {u.entregas.at(1)}}};

    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"kit.pdf"_s);
    reports::writePdf(tracking::folhasDeContato(kit), pdf);
    const QStringList paginas = reports_testing::pdfText(pdf).split(u'\f');
    const int total = reports_testing::pdfPages(pdf);
    // At least the summary, two UBS Centro pages and the USF Norte page.
    ASSERT_GE(total, 4);
    EXPECT_TRUE(paginas.at(1).contains(u"Nguyễn Thị Lan"_s));
    // Continued pages repeat the unit and the columns; the next unit starts afresh.
    EXPECT_TRUE(paginas.at(2).simplified().startsWith(u"UBS Centro (continuação)"_s));
    EXPECT_TRUE(paginas.at(2).contains(u"Contatado em"_s));
    // The last page belongs to the second unit, so it began on a page of its own.
    EXPECT_TRUE(paginas.at(total - 1).simplified().startsWith(u"USF Norte"_s));
    // An empty unit telephone prints as "não informado".
    EXPECT_TRUE(paginas.at(1).contains(u"Telefone da unidade: não informado"_s));
}

TEST(Recolhimento, EachSheetAskedForAloneIsTheSheetLaidOutInTurn) {
    // Sheets are laid out when asked for. Asked for backwards, each is the one
    // met in turn and every delivery is on exactly one; a reason too long for
    // a unit's first page pushes its table to a continued page.
    const QStringList motivos = {u"Frascos com a tampa violada"_s,
                                 QString(u"Laudo do fornecedor fora do limite. "_s).repeated(260)};
    for (const QString& motivo : motivos) {
        tracking::Recolhimento kit;
        kit.lote = u"L-9"_s;
        kit.motivo = motivo;
        QStringList pacientes;
        // Enough units for the summary to continue, some with several pages.
        for (int n = 0; n < 40; ++n) {
            tracking::UnidadeRecolhida u{u"Unidade %1"_s.arg(n, 2, 10, QChar(u'0')), {}, {}};
            // (n % 7) * 9 + 1 deliveries: 1 when n % 7 is 0, 28 for n = 3, 55 when n % 7 is 6, so
            // several units run over more than one page.
            for (int k = 0; k < (n % 7) * 9 + 1; ++k) {
                // Names such as "P3-12" are unique and are the only page items counted below.
                const QString paciente = u"P%1-%2"_s.arg(n).arg(k);
                pacientes << paciente;
                u.entregas << tracking::EntregaRecolhida{u.nome,
                                                         paciente,
                                                         {},
                                                         u"01"_s,
                                                         QString::number(k),
                                                         QDate(2024, 1, 2),
                                                         {},
                                                         u"Xarope"_s,
                                                         1,
                                                         kit.lote,
                                                         {}};
            }
            kit.unidades << u;
        }
        // One rendering is read in page order and a second, separate one is read from the last
        // page back; each page must have the same text in both.
        const reports::RenderedReport emOrdem = tracking::folhasDeContato(kit);
        const int total = emOrdem.pageCount();
        // 40 units, each starting on a page of its own, plus the summary.
        ASSERT_GT(total, 40);
        QList<QStringList> textos;
        for (int i = 0; i < total; ++i)
            textos << emOrdem.pageText(i);
        const reports::RenderedReport sozinhas = tracking::folhasDeContato(kit);
        for (int i = total - 1; i >= 0; --i)
            EXPECT_EQ(sozinhas.pageText(i), textos.at(i)) << "page " << i + 1;
        EXPECT_TRUE(textos.last().contains(u"Página %1 de %1"_s.arg(total)));
        // Asking for the page just past the last one gives an empty page rather than failing.
        EXPECT_TRUE(sozinhas.page(total).items.isEmpty());

        QMap<QString, int> vistas;
        // Counts every patient name across all pages: each must appear exactly once, and no other
        // item may match.
        for (const QStringList& t : std::as_const(textos))
            for (const QString& s : t)
                if (s.startsWith(u'P') && s.contains(u'-'))
                    ++vistas[s];
        for (const QString& p : std::as_const(pacientes))
            EXPECT_EQ(vistas.value(p), 1) << p.toStdString();
        EXPECT_EQ(vistas.size(), pacientes.size());
    }
}

TEST(Recolhimento, TheSpreadsheetHasASummaryAndASheetPerUnitAndTheCsvALinePerDelivery) {
    Banco b;
    BuscaRecolhimento r = b.busca(u"TM-24"_s);
    // A reason is set so the summary sheet has its reason row.
    r.kit.motivo = u"Laudo reprovado"_s;
    // Two units whose names are alike in their first 31 characters get two sheets.
    const QString longo = u"Unidade Básica de Saúde Jardim América"_s;
    r.kit.unidades[0].nome = longo + u" I"_s;
    r.kit.unidades[1].nome = longo + u" II"_s;

    QTemporaryDir dir;
    const tracking::DestinosRecolhimento destinos{
        {}, dir.filePath(u"kit.xlsx"_s), dir.filePath(u"kit.csv"_s)};
    tracking::gravaRecolhimento(r.kit, destinos);

    const QJsonObject planilha = fixtures::lePlanilha(destinos.xlsx);
    const QJsonArray folhas = planilha[u"folhas"].toArray();
    ASSERT_EQ(folhas.size(), 3);
    QStringList nomes;
    for (const QJsonValue f : folhas)
        nomes << f.toObject()[u"nome"].toString();
    // Sheet names are cut to 31 characters; the second one, which collides, keeps 27 and gets "
    // (2)", which is again 31.
    EXPECT_EQ(nomes, (QStringList{u"Resumo"_s, longo.left(31), longo.left(27) + u" (2)"_s}));

    const QJsonArray resumo = folhas.at(0).toObject()[u"linhas"].toArray();
    // Unit rows, then a Total row: patients 2+1 = 3, deliveries 2+2 = 4, quantity 2+3 = 5.
    EXPECT_EQ(
        fixtures::colunasDaPlanilha(
            resumo, 3, {u"Unidade de saúde"_s, u"Pacientes"_s, u"Entregas"_s, u"Quantidade"_s}),
        (QStringList{longo + u" I|2|2|2"_s, longo + u" II|1|2|3"_s, u"Total|3|4|5"_s}));
    // Row 1 of the summary holds the reason in its first cell.
    EXPECT_EQ(resumo.at(1).toArray().at(0).toObject()[u"valor"].toString(),
              u"Motivo do recolhimento: Laudo reprovado"_s);

    const QJsonArray unidade = folhas.at(1).toObject()[u"linhas"].toArray();
    // Row 3 of a unit sheet is the column header, and "Por" is its last column.
    const QJsonArray cabecalho = unidade.at(3).toArray();
    EXPECT_EQ(cabecalho.last().toObject()[u"valor"].toString(), u"Por"_s);
    // Row 5 is João: the header is row 3 and Beatriz is row 4. Column 3 is a typed date and column
    // 6 a typed number.
    const QJsonArray joao = unidade.at(5).toArray();
    EXPECT_EQ(joao.at(1).toObject()[u"valor"].toString(), u"não informado"_s);
    EXPECT_EQ(joao.at(3).toObject()[u"tipo"].toString(), u"data"_s);
    EXPECT_EQ(joao.at(6).toObject()[u"tipo"].toString(), u"numero"_s);
    // "Contatado em" and "Por" are left for the secretariat to fill.
    EXPECT_TRUE(joao.at(8).isNull() && joao.at(9).isNull());

    QFile csv(destinos.csv);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The CSV uses CRLF line endings: one header plus one line for each of the 4 deliveries.
    const QStringList linhas =
        QString::fromUtf8(csv.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 5);
    EXPECT_EQ(linhas.at(0), u"UNIDADE,TELEFONEUNIDADE,PACIENTE,TELEFONE,PEDIDO,DATAPEDIDO,"
                            "DATAENTREGA,ENTREGUE,QUANTIDADE,LOTE"_s);
    // Unlike the sheets, the CSV leaves João's missing telephone and delivery date empty.
    EXPECT_EQ(linhas.at(2), longo + u" I,(38) 3333-2000,João Souza,,01.21,07/03/24,,Tintura de "
                                    "guaco,1,01.10.1"_s);
}

TEST(Recolhimento, AKitThatCannotBeWrittenWholeLeavesNoneOfItsFiles) {
    Banco b;
    const BuscaRecolhimento r = b.busca(u"XG-77"_s);
    QTemporaryDir dir;
    // The CSV's target is a folder: it fails after the PDF and the sheet were written.
    QDir(dir.path()).mkdir(u"kit.csv"_s);
    const tracking::DestinosRecolhimento destinos{
        dir.filePath(u"kit.pdf"_s), dir.filePath(u"kit.xlsx"_s), dir.filePath(u"kit.csv"_s)};
    // The write throws, and the PDF and spreadsheet already written are removed.
    EXPECT_ANY_THROW(tracking::gravaRecolhimento(r.kit, destinos));
    EXPECT_FALSE(QFile::exists(destinos.pdf));
    EXPECT_FALSE(QFile::exists(destinos.xlsx));
}

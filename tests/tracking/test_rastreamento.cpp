/*
 * Tests of the tracking functions against the shared-database module, with no widgets. `Banco`
 * seeds a throw-away folder, creates the `TDM` module and configures its connection. Its `linhas`
 * helper reads back rows in its own transaction. The tests cover the supplier lookup and its
 * messages, the raw-material and medication lot listings, and how the medication listing rewrites
 * `RASTREAMED`, including under a lock held elsewhere. They also cover the matrices listing, which
 * stores each line in `COMPONEN`, and the command that picks a supplier before listing.
 */
#include "data/conexoes.h"
#include "data/dm.h"
#include "data/testcontext.h"
#include "fixtures/sementes.h"
#include "tracking/rastreamento.h"

#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;
using testing_support::listagemEsperada;

namespace {

/// The shared database's module on a seeded throw-away folder.
struct Banco : testing_support::TestContext {
    std::unique_ptr<data::TDM> dm;

    // The seed must be in place before the module is created; the connection is configured only
    // after `DataModuleCreate` succeeds.
    explicit Banco(const QString& semente) {
        fixtures::TorvenixFolder::runSql(folder.sharedDatabase(), semente);
        dm = std::make_unique<data::TDM>(ctx);
        EXPECT_TRUE(dm->DataModuleCreate());
        data::Configura_Conexao_Dados(*dm);
    }

    // Each call opens and ends its own transaction, so it sees what the function under test
    // committed.
    QList<QVariantList> linhas(const QString& sql) {
        data::SqlConnection::Transaction tra(dm->sqlcon1);
        data::fb::Statement st(tra, sql);
        auto c = st.open();
        QList<QVariantList> r;
        while (c->next())
            r << c->row();
        return r;
    }
};

} // namespace

// Each case starts with an empty message list, so it checks only its own messages; the
// several-supplier message joins its parts with carriage returns.
TEST(Fornecedores, TheThreeCasesAndTheirMessages) {
    Banco b(testing_support::kMateriaPrima);
    const QString cr(u'\r');
    struct Caso {
        QString lote;
        tracking::CasoFornecedor caso;
        QStringList nomes;
        QStringList mensagens;
    };
    const Caso casos[] = {
        {u"UNI-1"_s, tracking::CasoFornecedor::Um, {u"Botica Verde"_s}, {}},
        {u"L'07"_s,
         tracking::CasoFornecedor::Varios,
         {u"Botica Verde"_s, u"Ervas Brasil"_s, u"Flora Sul"_s},
         {u"Foram encontrados 3 fornecedores com este lote: "_s + cr +
          u"Você deverá selecionar um deles."_s + cr + u"Tecle <enter> para continuar..."_s}},
        {u"NADA"_s,
         tracking::CasoFornecedor::Nenhum,
         {},
         {u"O lote \"NADA\" não foi utilizado como matéria prima."_s}},
        {QString(40, u'L'),
         tracking::CasoFornecedor::Nenhum,
         {},
         {u"O lote \""_s + QString(40, u'L') + u"\" não foi utilizado como matéria prima."_s}},
    };
    for (const Caso& c : casos) {
        b.dialogs.messages.clear();
        const tracking::Fornecedores f = tracking::procuraFornecedores(*b.dm, c.lote, b.dialogs);
        EXPECT_EQ(f.caso, c.caso) << c.lote.toStdString();
        EXPECT_EQ(f.nomes, c.nomes) << c.lote.toStdString();
        EXPECT_EQ(b.dialogs.messages, c.mensagens) << c.lote.toStdString();
    }
}

TEST(LoteMateriaPrima, ListsTheSuppliersFormulasAndTheirDeliveries) {
    Banco b(testing_support::kMateriaPrima);
    EXPECT_EQ(
        tracking::Lista_Lote_Materia_Prima(*b.dm, u"L'07"_s, u"Botica Verde"_s, u"dd/MM/yyyy"_s)
            .linhas,
        listagemEsperada("lote_materia_prima.txt"));
}

// Heading only means the first four lines of the expected listing, with this lot and supplier put
// in.
TEST(LoteMateriaPrima, ASupplierThatDidNotDeliverTheLotGivesTheHeadingOnly) {
    Banco b(testing_support::kMateriaPrima);
    // The second is longer than any supplier the column can hold.
    for (const QString& fornecedor : {u"Flora Sul"_s, QString(40, u'F')}) {
        const QStringList l =
            tracking::Lista_Lote_Materia_Prima(*b.dm, u"UNI-1"_s, fornecedor, u"dd/MM/yyyy"_s)
                .linhas;
        EXPECT_EQ(l, listagemEsperada("lote_materia_prima.txt")
                         .mid(0, 4)
                         .replaceInStrings(u"L'07"_s, u"UNI-1"_s)
                         .replaceInStrings(u"Botica Verde"_s, fornecedor));
    }
}

// The extra `COMPEDID` row adds a second component with the same lot and supplier to order 12's
// formula 1.
TEST(LoteMateriaPrima, AFormulaWithTwoComponentsOfTheLotComesTwiceWithAllItsDeliveries) {
    Banco b(testing_support::kMateriaPrima);
    fixtures::TorvenixFolder::runSql(
        b.folder.sharedDatabase(),
        u"insert into COMPEDID (ESTACAO, NPEDIDO, NFORMULA, COMPONENTE, LOTE, FORNECEDOR) values "
        "('01', 12, 1, 'Mel', 'L''07', 'Botica Verde');\n"_s);
    const QStringList esperada = listagemEsperada("lote_materia_prima.txt");
    // The blank line, the formula's line and its two deliveries, once more.
    EXPECT_EQ(
        tracking::Lista_Lote_Materia_Prima(*b.dm, u"L'07"_s, u"Botica Verde"_s, u"dd/MM/yyyy"_s)
            .linhas,
        esperada + esperada.mid(4, 8));
}

// Listing lot `01.12.1` replaces `RASTREAMED` with one row per item; the third row carries the
// largest 32-bit order number and long names.
TEST(LoteMedicamento, ListsTheItemsAndRefillsRastreamed) {
    Banco b(testing_support::kMedicamento);
    const auto l = tracking::Lista_Lote_Medicamento(*b.dm, u"01.12.1"_s, b.dialogs);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->linhas, listagemEsperada("lote_medicamento.txt"));
    EXPECT_TRUE(b.dialogs.messages.isEmpty());

    const auto r = b.linhas(u"select CODIGO, ESTACAO, NPEDIDO, NOME, PACIENTE, MEDICAMENTO, LOTE, "
                            "QUANTIDADE, DATAPEDIDO from RASTREAMED order by CODIGO"_s);
    ASSERT_EQ(r.size(), 3);
    const QVariantList esperadas[] = {
        {1, u"01"_s, 30002, u"UBS Centro"_s, u"João Souza"_s, u"Xarope de guaco"_s, u"01.12.1"_s, 3,
         QDate(2024, 5, 2)},
        {2, u"01"_s, 30001, u"UBS Centro"_s, u"Maria da Silva"_s, u"Xarope de guaco"_s,
         u"01.12.1"_s, 3, QDate(2024, 3, 10)},
        {3, u"02"_s, 2147483647, u"Unidade Básica de Saúde Jardim América"_s,
         u"Maria Aparecida dos Santos Oliveira"_s, u"Xarope de guaco"_s, u"01.12.1"_s, 1234567,
         QDate(2023, 12, 31)},
    };
    // Compared as text, so only the values count, not the exact `QVariant` types the driver
    // returns.
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < esperadas[i].size(); ++c)
            EXPECT_EQ(r.at(i).at(c).toString(), esperadas[i].at(c).toString())
                << "row " << i << " column " << c;

    // The table for a spreadsheet holds what RASTREAMED holds, row for row.
    EXPECT_EQ(l->tabela.colunas,
              (QStringList{u"NOME"_s, u"PACIENTE"_s, u"DATAPEDIDO"_s, u"ESTACAO"_s, u"NPEDIDO"_s,
                           u"MEDICAMENTO"_s, u"LOTE"_s, u"QUANTIDADE"_s}));
    ASSERT_EQ(l->tabela.linhas.size(), r.size());
    // The table's columns come in another order than the query: name, patient, date as dd/MM/yy,
    // station, order, medication, lot, quantity.
    for (int i = 0; i < r.size(); ++i) {
        const QVariantList& t = r.at(i);
        EXPECT_EQ(l->tabela.textos().at(i),
                  (QStringList{t.at(3).toString(), t.at(4).toString(),
                               t.at(8).toDate().toString(u"dd/MM/yy"_s), t.at(1).toString(),
                               t.at(2).toString(), t.at(5).toString(), t.at(6).toString(),
                               t.at(7).toString()}))
            << "row " << i;
    }
}

// Six items of the same unit and day join the seed's three, nine rows in all, and each must line
// up with the same row of the table and of the listing.
TEST(LoteMedicamento, ItemsTiedInTheOrderKeepTheListingAndRastreamedAligned) {
    Banco b(testing_support::kMedicamento);
    QString sql;
    // Same health unit and day: only the engine decides their order.
    for (int n = 1; n <= 6; ++n)
        sql +=
            u"insert into PEDIDOS (ESTACAO, NPEDIDO, NOME, PACIENTE, DATAPEDIDO) values ('01', "_s +
            QString::number(40000 + n) + u", 'UBS Centro', 'Paciente "_s + QString::number(n) +
            u"', '2024-03-10');\ninsert into ITENS (ESTACAO, NPEDIDO, CODPROD, DESCRICAO, "
            "NUMLOTEMEDICAM, QDE) values ('01', "_s +
            QString::number(40000 + n) + u", 'P1', 'Xarope de guaco', '01.12.1', "_s +
            QString::number(n) + u");\n"_s;
    fixtures::TorvenixFolder::runSql(b.folder.sharedDatabase(), sql);
    const auto l = tracking::Lista_Lote_Medicamento(*b.dm, u"01.12.1"_s, b.dialogs);
    ASSERT_TRUE(l);
    const auto r = b.linhas(u"select PACIENTE, QUANTIDADE from RASTREAMED order by CODIGO"_s);
    ASSERT_EQ(r.size(), 9);
    ASSERT_EQ(l->tabela.linhas.size(), r.size());
    for (int i = 0; i < r.size(); ++i) {
        const QStringList t = l->tabela.textos().at(i);
        EXPECT_EQ(t.at(1), r.at(i).at(0).toString()) << "row " << i;
        EXPECT_EQ(t.at(7), r.at(i).at(1).toString()) << "row " << i;
        // The listing's line of that row names the same patient, cut to its column.
        EXPECT_TRUE(l->linhas.at(5 + i).contains(r.at(i).at(0).toString().left(30)))
            << l->linhas.at(5 + i).toStdString();
    }
}

// Another attachment reserves `RASTREAMED` for writing, so the listing waits for the one-second
// lock timeout, then throws a lock-conflict error.
TEST(LoteMedicamento, AnotherWorkstationListingMakesThisOneWaitThenGiveUp) {
    Banco b(testing_support::kMedicamento);
    b.ctx.settings.lockTimeoutSeconds = 1;
    const auto antes = b.linhas(u"select CODIGO, LOTE from RASTREAMED"_s);
    {
        data::fb::Attachment outra(b.dm->sqlcon1.resolve());
        data::fb::TransactionOptions reserva;
        reserva.reserveForWrite = {u"RASTREAMED"_s};
        // The reservation lasts until this block ends, and only the listing inside it meets the
        // lock.
        data::fb::Transaction listando(outra, reserva);
        try {
            tracking::Lista_Lote_Medicamento(*b.dm, u"01.12.1"_s, b.dialogs);
            ADD_FAILURE() << "listed while another workstation held RASTREAMED";
        } catch (const data::fb::Error& e) {
            EXPECT_TRUE(e.isLockConflict()) << e.message().toStdString();
            EXPECT_TRUE(e.message().startsWith(u"Outra estação está rastreando"_s))
                << e.message().toStdString();
        }
    }
    // The failed listing left the table exactly as it was.
    EXPECT_EQ(b.linhas(u"select CODIGO, LOTE from RASTREAMED"_s), antes);
}

// An empty lot returns nothing and leaves the seeded single row of `RASTREAMED` in place.
TEST(LoteMedicamento, EmptyLotStopsBeforeTouchingRastreamed) {
    Banco b(testing_support::kMedicamento);
    EXPECT_FALSE(tracking::Lista_Lote_Medicamento(*b.dm, QString(), b.dialogs));
    EXPECT_EQ(b.dialogs.messages, QStringList{u"Favor informar o lote antes de continuar..."_s});
    EXPECT_EQ(b.linhas(u"select CODIGO from RASTREAMED"_s).size(), 1);
}

// A lot that no item carries still gives six lines, with an empty medication name, and leaves
// `RASTREAMED` empty.
TEST(LoteMedicamento, LotNoItemCarriesEmptiesRastreamed) {
    Banco b(testing_support::kMedicamento);
    // A quote in the lot and a lot longer than the column are plain values.
    for (const QString& lote : {u"0'1"_s, QString(25, u'9')}) {
        const auto l = tracking::Lista_Lote_Medicamento(*b.dm, lote, b.dialogs);
        ASSERT_TRUE(l);
        EXPECT_EQ(l->linhas.size(), 6);
        EXPECT_EQ(l->linhas.at(1),
                  u" RASTREAMENTO DO LOTE \""_s + lote + u"\" DO MEDICAMENTO \"\""_s);
        EXPECT_TRUE(l->tabela.linhas.isEmpty());
        EXPECT_TRUE(b.linhas(u"select CODIGO from RASTREAMED"_s).isEmpty());
    }
}

// Matrix lines start at index 6; each is also written to its component's `CONDARMAZENA`, and the
// rows are read back ordered by name.
TEST(Matrizes, ListsEveryMatrixAndStoresItsLine) {
    Banco b(testing_support::kMatrizes);
    const QStringList esperadas = listagemEsperada("matrizes.txt");
    EXPECT_EQ(tracking::listaMatrizesHomeopaticas(*b.dm, QDate(2024, 6, 15)).linhas, esperadas);

    const auto r = b.linhas(u"select CODIGO, CONDARMAZENA from COMPONEN order by COMPONENTE"_s);
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(r.at(0).at(1).toString(), esperadas.at(6)); // ARN01
    EXPECT_EQ(r.at(1).at(1).toString(), esperadas.at(7)); // 7
    EXPECT_EQ(r.at(2).at(1).toString(), esperadas.at(8)); // CAL-3
    EXPECT_TRUE(r.at(3).at(1).isNull()) << "a product of another group was changed";

    // The date is in the heading only: a second run stores the same lines.
    tracking::listaMatrizesHomeopaticas(*b.dm, QDate(2025, 1, 1));
    EXPECT_EQ(b.linhas(u"select CONDARMAZENA from COMPONEN where CODIGO = 'CAL-3'"_s)
                  .at(0)
                  .at(0)
                  .toString(),
              esperadas.at(8));
}

TEST(Matrizes, NoMatrixGivesTheSixHeadingLines) {
    Banco b(u"insert into COMPONEN (CODIGO, COMPONENTE, GRUPO) values ('8', 'Guaco', 'REV');"_s);
    EXPECT_EQ(tracking::listaMatrizesHomeopaticas(*b.dm, QDate(2024, 6, 15)).linhas,
              listagemEsperada("matrizes.txt").mid(0, 6));
}

// `linhas` of -1 stands for a call that returned nothing; with several suppliers, each name must
// appear among the messages.
TEST(ComandosLote, TheSupplierLookUpDecidesOrStops) {
    Banco b(testing_support::kMateriaPrima);
    struct Caso {
        const char* nome;
        QString lote;
        std::optional<QString> fornecedor;
        qsizetype linhas; ///< -1: stopped, nothing listed
        QStringList mensagens;
    };
    const Caso casos[] = {
        {"one supplier lists at once", u"UNI-1"_s, std::nullopt, 6, {}},
        {"several suppliers stop and are named",
         u"L'07"_s,
         std::nullopt,
         -1,
         {u"Botica Verde"_s, u"Ervas Brasil"_s, u"Flora Sul"_s}},
        {"a supplier given is listed", u"L'07"_s, u"Botica Verde"_s, 14, {}},
        {"unknown lot stops", u"NADA"_s, std::nullopt, -1, {}},
    };
    for (const Caso& c : casos) {
        b.dialogs.messages.clear();
        const auto l = tracking::rastreiaLoteMateriaPrima(*b.dm, c.lote, c.fornecedor, b.dialogs);
        EXPECT_EQ(l ? l->linhas.size() : -1, c.linhas) << c.nome;
        for (const QString& m : c.mensagens)
            EXPECT_TRUE(b.dialogs.messages.contains(m)) << c.nome;
    }
}

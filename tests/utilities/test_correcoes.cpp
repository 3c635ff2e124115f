/*
 * Tests two order corrections, PreencherPrescritor and CorrigirTipoPedido, against orders seeded
 * from kPedidos. Each test runs a correction through pedidosACorrigir, corrige or the command-line
 * entry corrigePedidos. It then reads back the PEDIDOS rows, the teste.txt query file written in
 * the folder root and the correcao-*.csv journals. Other tests cover dry runs, journal naming when
 * two runs share a timestamp, and the rule that a failed update or a failed file write changes
 * nothing.
 */
#include "data/conexoes.h"
#include "data/dm.h"
#include "data/testcontext.h"
#include "platform/saidainteira.h"
#include "utilities/correcoes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;
using utilities::Correcao;

namespace {

/// Orders of both corrections: those that must change and near misses.
const QString kPedidos = QStringLiteral(
    // Own production without prescriber, two homeopathic formulas: comes twice.
    "insert into PEDIDOS (ESTACAO, NPEDIDO, TIPOPEDIDO, MEDICO) values ('01', 1, 'Próprio', "
    "null);\n"
    "insert into PEDIFORM (ESTACAO, NPEDIDO, NFORMULA, TAMROTULO) values ('01', 1, 1, 'HOM');\n"
    "insert into PEDIFORM (ESTACAO, NPEDIDO, NFORMULA, TAMROTULO) values ('01', 1, 2, 'HOM');\n"
    "insert into PEDIDOS (ESTACAO, NPEDIDO, TIPOPEDIDO, MEDICO) values ('01', 2, 'Próprio', '');\n"
    "insert into PEDIFORM (ESTACAO, NPEDIDO, NFORMULA, TAMROTULO) values ('01', 2, 1, 'HOM');\n"
    "insert into PEDIDOS (ESTACAO, NPEDIDO, TIPOPEDIDO, MEDICO) values ('01', 3, 'Próprio', 'Dr "
    "Lima');\n"
    "insert into PEDIFORM (ESTACAO, NPEDIDO, NFORMULA, TAMROTULO) values ('01', 3, 1, 'HOM');\n"
    "insert into PEDIDOS (ESTACAO, NPEDIDO, TIPOPEDIDO, MEDICO) values ('01', 4, 'Próprio', "
    "null);\n"
    "insert into PEDIFORM (ESTACAO, NPEDIDO, NFORMULA, TAMROTULO) values ('01', 4, 1, 'ALO');\n"
    // Prescription orders in alcoholic solution or drops without prescriber.
    "insert into PEDIDOS (ESTACAO, NPEDIDO, TIPOPEDIDO, MEDICO) values ('02', 1, 'Pedido', "
    "null);\n"
    "insert into PEDIFORM (ESTACAO, NPEDIDO, NFORMULA, TAMROTULO, FORMAFARMA) values ('02', 1, 1, "
    "'HOM', 'Sol Alc 80%');\n"
    "insert into PEDIDOS (ESTACAO, NPEDIDO, TIPOPEDIDO, MEDICO) values ('02', 2, 'Pedido', '');\n"
    "insert into PEDIFORM (ESTACAO, NPEDIDO, NFORMULA, TAMROTULO, FORMAFARMA) values ('02', 2, 1, "
    "'HOM', 'Gotas 80%');\n"
    "insert into PEDIDOS (ESTACAO, NPEDIDO, TIPOPEDIDO, MEDICO) values ('02', 3, 'Pedido', "
    "null);\n"
    "insert into PEDIFORM (ESTACAO, NPEDIDO, NFORMULA, TAMROTULO, FORMAFARMA) values ('02', 3, 1, "
    "'HOM', 'Glóbulos');\n"
    "insert into PEDIDOS (ESTACAO, NPEDIDO, TIPOPEDIDO, MEDICO) values ('02', 4, 'Pedido', 'Dr "
    "Lima');\n"
    "insert into PEDIFORM (ESTACAO, NPEDIDO, NFORMULA, TAMROTULO, FORMAFARMA) values ('02', 4, 1, "
    "'HOM', 'Gotas 80%');\n");

// Runs the given seed SQL before the data module is created and connected.
struct Banco : testing_support::TestContext {
    std::unique_ptr<data::TDM> dm;

    explicit Banco(const QString& semente) {
        fixtures::TorvenixFolder::runSql(folder.sharedDatabase(), semente);
        dm = std::make_unique<data::TDM>(ctx);
        EXPECT_TRUE(dm->DataModuleCreate());
        data::Configura_Conexao_Dados(*dm);
    }

    /// Every order as "E.N TIPOPEDIDO|MEDICO".
    QStringList pedidos() {
        data::SqlConnection::Transaction tra(dm->sqlcon1);
        data::fb::Statement st(
            tra, u"select ESTACAO, NPEDIDO, TIPOPEDIDO, MEDICO from PEDIDOS order by 1, 2"_s);
        auto c = st.open();
        QStringList r;
        while (c->next())
            r << c->value(0).toString() + u'.' + c->value(1).toString() + u' ' +
                     c->value(2).toString() + u'|' + c->value(3).toString();
        return r;
    }

    // "(missing)" tells an absent query file apart from an empty one.
    QByteArray teste() {
        QFile f(folder.root() + u"/teste.txt"_s);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
};

// State as seeded. Null and empty MEDICO both show as a bare trailing "|".
const QStringList kAntes = {
    u"01.1 Próprio|"_s, u"01.2 Próprio|"_s, u"01.3 Próprio|Dr Lima"_s, u"01.4 Próprio|"_s,
    u"02.1 Pedido|"_s,  u"02.2 Pedido|"_s,  u"02.3 Pedido|"_s,         u"02.4 Pedido|Dr Lima"_s,
};

// Journal files in the folder root, sorted by name.
QStringList diarios(const Banco& b) {
    return QDir(b.folder.root()).entryList({u"correcao-*.csv"_s}, QDir::Files, QDir::Name);
}

QStringList linhas(const QString& texto) {
    return texto.split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

TEST(Correcoes, PreencherPrescritorFillsOwnProductionOnlyEachOrderOnce) {
    Banco b(kPedidos);
    // Only 01.1 (null MEDICO) and 01.2 (empty MEDICO) match. 01.3 has a prescriber, 01.4's label
    // is ALO, and the 02 orders are not Próprio. Order 01.1 counts once despite its two HOM
    // formulas.
    EXPECT_EQ(utilities::pedidosACorrigir(*b.dm, Correcao::PreencherPrescritor).size(), 2);
    EXPECT_EQ(b.pedidos(), kAntes);
    // The fixed time gives the journal suffix 2026-12-14-090507.
    const utilities::Resultado r =
        utilities::corrige(*b.dm, b.ctx.mapper, Correcao::PreencherPrescritor, b.folder.root(),
                           QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7)));
    // The order with two homeopathic formulas is corrected and listed once.
    ASSERT_EQ(r.pedidos.size(), 2);
    EXPECT_EQ(r.pedidos.at(0).npedido, 1);
    // The result keeps each previous MEDICO: null for order 1 and an empty string for order 2.
    EXPECT_TRUE(r.pedidos.at(0).medico.isNull());
    EXPECT_EQ(r.pedidos.at(1).medico, QVariant(QString()));
    EXPECT_EQ(r.diario, b.folder.root() + u"/correcao-prescritor-2026-12-14-090507.csv"_s);
    QStringList depois = kAntes;
    depois[0] = u"01.1 Próprio|Producao propria"_s;
    depois[1] = u"01.2 Próprio|Producao propria"_s;
    EXPECT_EQ(b.pedidos(), depois);
    // The query file records the selection query used, ending in CRLF.
    EXPECT_EQ(b.teste(),
              QByteArray("Select A.ESTACAO, A.NPEDIDO, A.MEDICO, A.TIPOPEDIDO, B.TAMROTULO from "
                         "PEDIDOS A, PEDIFORM B where A.ESTACAO=B.ESTACAO AND A.NPEDIDO=B.NPEDIDO "
                         "AND B.TAMROTULO = 'HOM' and A.TIPOPEDIDO='Pr\xF3prio' AND (A.MEDICO IS "
                         "NULL OR A.MEDICO='')\r\n"));

    // Corrected orders no longer match: nothing to do, not even the file.
    QFile::remove(b.folder.root() + u"/teste.txt"_s);
    QString texto;
    QTextStream saida(&texto);
    // The real run (dry run false) finds nothing, returns 0 and writes neither the query file nor
    // a new journal.
    EXPECT_EQ(utilities::corrigePedidos(*b.dm, b.ctx.mapper, Correcao::PreencherPrescritor,
                                        b.folder.root(), false, b.dialogs, saida),
              0);
    EXPECT_EQ(texto, u"Pedidos corrigidos: 0\n"_s);
    EXPECT_EQ(b.dialogs.messages, QStringList{u"Nenhum pedido a corrigir: nada foi alterado."_s});
    EXPECT_EQ(b.teste(), QByteArray("(missing)"));
    // Only the first run's journal exists.
    EXPECT_EQ(diarios(b).size(), 1);
}

TEST(Correcoes, TheCommandLineCountsListsAndOnDryRunChangesNothing) {
    Banco b(kPedidos);
    // Each corrected order lists both changed fields with old and new values. A previous null
    // shows as "(nulo)" and an empty one as "(vazio)".
    const QStringList tabela{
        u"PEDIDO       CAMPO        VALOR ANTERIOR       VALOR NOVO"_s,
        u"------------ ------------ -------------------- --------------------"_s,
        u"02.1         MEDICO       (nulo)               Producao propria"_s,
        u"02.1         TIPOPEDIDO   Pedido               Próprio"_s,
        u"02.2         MEDICO       (vazio)              Producao propria"_s,
        u"02.2         TIPOPEDIDO   Pedido               Próprio"_s};
    QString texto;
    QTextStream saida(&texto);
    // Dry run: prints the count and the table, but leaves the rows, the query file and the
    // journals untouched and shows no dialog.
    utilities::corrigePedidos(*b.dm, b.ctx.mapper, Correcao::CorrigirTipoPedido, b.folder.root(),
                              true, b.dialogs, saida);
    EXPECT_EQ(linhas(texto), QStringList{u"Pedidos a corrigir: 2"_s} + tabela);
    EXPECT_EQ(b.pedidos(), kAntes);
    EXPECT_EQ(b.teste(), QByteArray("(missing)"));
    EXPECT_TRUE(diarios(b).isEmpty());
    EXPECT_TRUE(b.dialogs.silent());

    texto.clear();
    // Real run: 02.1 and 02.2 change. 02.3 is Glóbulos, not one of the two forms, and 02.4 has a
    // prescriber.
    utilities::corrigePedidos(*b.dm, b.ctx.mapper, Correcao::CorrigirTipoPedido, b.folder.root(),
                              false, b.dialogs, saida);
    EXPECT_EQ(linhas(texto), QStringList{u"Pedidos corrigidos: 2"_s} + tabela);
    QStringList depois = kAntes;
    depois[4] = u"02.1 Próprio|Producao propria"_s;
    depois[5] = u"02.2 Próprio|Producao propria"_s;
    EXPECT_EQ(b.pedidos(), depois);
    EXPECT_EQ(b.teste(),
              QByteArray("Select A.ESTACAO, A.NPEDIDO, A.MEDICO, A.TIPOPEDIDO, B.TAMROTULO, "
                         "B.FORMAFARMA from PEDIDOS A, PEDIFORM B where A.ESTACAO=B.ESTACAO AND "
                         "A.NPEDIDO=B.NPEDIDO AND B.TAMROTULO = 'HOM' and A.TIPOPEDIDO='Pedido' "
                         "AND (B.FORMAFARMA = 'Sol Alc 80%' or B.FORMAFARMA = 'Gotas 80%') and "
                         "(A.MEDICO IS NULL OR A.MEDICO='')\r\n"));
    ASSERT_EQ(diarios(b).size(), 1);
    EXPECT_TRUE(diarios(b).at(0).startsWith(u"correcao-tipo-pedido-"_s));
    // The dialog gives the full journal path.
    EXPECT_EQ(b.dialogs.messages,
              QStringList{u"Diário da correção: "_s + b.folder.root() + u'/' + diarios(b).at(0)});
}

TEST(Correcoes, TwoRunsInOneSecondKeepBothJournals) {
    const QDateTime quando(QDate(2026, 12, 14), QTime(9, 5, 7));
    QTemporaryDir pasta;
    const QString primeiro =
        utilities::arquivoDiario(pasta.path(), Correcao::PreencherPrescritor, quando);
    // Once a journal with this timestamp exists, the next name for the same second gets a "-2"
    // suffix.
    platform::gravaArquivoInteiro(primeiro, "x");
    EXPECT_EQ(utilities::arquivoDiario(pasta.path(), Correcao::PreencherPrescritor, quando),
              pasta.path() + u"/correcao-prescritor-2026-12-14-090507-2.csv"_s);
}

TEST(Correcoes, AFailureHalfWayChangesNothingAndLeavesNoJournal) {
    // The second update fails, whatever order the orders come in.
    Banco b(kPedidos +
            QStringLiteral("create exception BLOQUEADO 'pedido bloqueado';\n"
                           "set term ^ ;\n"
                           "create trigger BLOQUEIA for PEDIDOS before update as\n"
                           "declare n integer;\n"
                           "begin\n"
                           "  n = cast(coalesce(rdb$get_context('USER_TRANSACTION', 'N'), "
                           "'0') as integer) + 1;\n"
                           "  rdb$set_context('USER_TRANSACTION', 'N', n);\n"
                           "  if (n = 2) then exception BLOQUEADO;\n"
                           "end^\n"
                           "set term ; ^\n"));
    // Called without a timestamp; the database error propagates out of corrige.
    EXPECT_THROW(
        utilities::corrige(*b.dm, b.ctx.mapper, Correcao::PreencherPrescritor, b.folder.root()),
        data::fb::Error);
    // The first update was rolled back with the rest.
    EXPECT_EQ(b.pedidos(), kAntes);
    EXPECT_TRUE(diarios(b).isEmpty());
}

TEST(Correcoes, AFileThatCannotBeWrittenChangesNothing) {
    // teste.txt: a folder in the way, or a link planted to overwrite someone
    // else's file; the journal: its folder is a file.
    for (const int caso : {0, 1, 2}) {
        SCOPED_TRACE(caso);
        Banco b(kPedidos);
        const QString teste = b.folder.root() + u"/teste.txt"_s;
        const QString alheio = b.folder.root() + u"/alheio"_s;
        {
            QFile f(alheio);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("de outra pessoa");
        }
        if (caso == 0) {
            ASSERT_TRUE(QDir(b.folder.root()).mkdir(u"teste.txt"_s));
        }
        if (caso == 1) {
            ASSERT_TRUE(QFile::link(alheio, teste));
        }
        const QString pastaDiario = caso == 2 ? alheio : b.folder.root();
        QString texto;
        QTextStream saida(&texto);
        // Not a dry run; each case must throw std::runtime_error before any change is committed.
        EXPECT_THROW(utilities::corrigePedidos(*b.dm, b.ctx.mapper, Correcao::CorrigirTipoPedido,
                                               pastaDiario, false, b.dialogs, saida),
                     std::runtime_error);
        EXPECT_EQ(b.pedidos(), kAntes);
        // No journal message was shown.
        EXPECT_TRUE(b.dialogs.messages.isEmpty());
        QFile f(alheio);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The linked file keeps its content, so the write did not go through the link.
        EXPECT_EQ(f.readAll(), "de outra pessoa");
    }
}

#include "data/conexoes.h"
#include "data/dm.h"
#include "data/testcontext.h"
#include "utilities/correcoes.h"

#include <QDir>
#include <QFile>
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

    QByteArray teste() {
        QFile f(folder.root() + u"/teste.txt"_s);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
};

const QStringList kAntes = {
    u"01.1 Próprio|"_s, u"01.2 Próprio|"_s, u"01.3 Próprio|Dr Lima"_s, u"01.4 Próprio|"_s,
    u"02.1 Pedido|"_s,  u"02.2 Pedido|"_s,  u"02.3 Pedido|"_s,         u"02.4 Pedido|Dr Lima"_s,
};

} // namespace

TEST(Correcoes, PreencherPrescritorFillsOwnProductionOnly) {
    Banco b(kPedidos);
    QStringList linhas =
        utilities::gravaInstrucaoECorrige(*b.dm, b.ctx.mapper, Correcao::PreencherPrescritor);
    linhas.sort();
    EXPECT_EQ(linhas, (QStringList{u"01.1"_s, u"01.1"_s, u"01.2"_s}));
    QStringList depois = kAntes;
    depois[0] = u"01.1 Próprio|Producao propria"_s;
    depois[1] = u"01.2 Próprio|Producao propria"_s;
    EXPECT_EQ(b.pedidos(), depois);
    EXPECT_EQ(b.teste(),
              QByteArray("Select A.ESTACAO, A.NPEDIDO, A.MEDICO, A.TIPOPEDIDO, B.TAMROTULO from "
                         "PEDIDOS A, PEDIFORM B where A.ESTACAO=B.ESTACAO AND A.NPEDIDO=B.NPEDIDO "
                         "AND B.TAMROTULO = 'HOM' and A.TIPOPEDIDO='Pr\xF3prio' AND (A.MEDICO IS "
                         "NULL OR A.MEDICO='')\r\n"));

    // Corrected orders no longer match; the file is written all the same.
    QFile::remove(b.folder.root() + u"/teste.txt"_s);
    QString texto;
    QTextStream saida(&texto);
    EXPECT_EQ(utilities::corrigePedidos(*b.dm, b.ctx.mapper, Correcao::PreencherPrescritor,
                                        b.dialogs, saida),
              0);
    EXPECT_TRUE(texto.isEmpty());
    EXPECT_EQ(b.dialogs.messages, QStringList{u"Pronto"_s});
    EXPECT_TRUE(b.teste().startsWith("Select A.ESTACAO"));
}

TEST(Correcoes, CorrigirTipoPedidoMakesDropsAndSolutionsOwnProduction) {
    Banco b(kPedidos);
    QString texto;
    QTextStream saida(&texto);
    utilities::corrigePedidos(*b.dm, b.ctx.mapper, Correcao::CorrigirTipoPedido, b.dialogs, saida);
    QStringList linhas = texto.split(u'\n', Qt::SkipEmptyParts);
    linhas.sort();
    EXPECT_EQ(linhas, (QStringList{u"02.1"_s, u"02.2"_s}));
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
    EXPECT_EQ(b.dialogs.messages, QStringList{u"Pronto"_s});
}

TEST(Correcoes, AFailureHalfWayChangesNothing) {
    // The third update fails, whatever order the join returns the rows in.
    Banco b(kPedidos +
            QStringLiteral("create exception BLOQUEADO 'pedido bloqueado';\n"
                           "set term ^ ;\n"
                           "create trigger BLOQUEIA for PEDIDOS before update as\n"
                           "declare n integer;\n"
                           "begin\n"
                           "  n = cast(coalesce(rdb$get_context('USER_TRANSACTION', 'N'), "
                           "'0') as integer) + 1;\n"
                           "  rdb$set_context('USER_TRANSACTION', 'N', n);\n"
                           "  if (n = 3) then exception BLOQUEADO;\n"
                           "end^\n"
                           "set term ; ^\n"));
    EXPECT_THROW(
        utilities::gravaInstrucaoECorrige(*b.dm, b.ctx.mapper, Correcao::PreencherPrescritor),
        data::fb::Error);
    EXPECT_EQ(b.pedidos(), kAntes);
}

TEST(Correcoes, AFileThatCannotBeWrittenStopsBeforeAnyQuery) {
    // A folder in the way, or a link planted to overwrite someone else's file.
    for (const bool link : {false, true}) {
        Banco b(kPedidos);
        const QString teste = b.folder.root() + u"/teste.txt"_s;
        const QString alheio = b.folder.root() + u"/alheio"_s;
        {
            QFile f(alheio);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("de outra pessoa");
        }
        ASSERT_TRUE(link ? QFile::link(alheio, teste)
                         : QDir(b.folder.root()).mkdir(u"teste.txt"_s));
        QString texto;
        QTextStream saida(&texto);
        EXPECT_THROW(utilities::corrigePedidos(*b.dm, b.ctx.mapper, Correcao::CorrigirTipoPedido,
                                               b.dialogs, saida),
                     std::runtime_error)
            << link;
        EXPECT_EQ(b.pedidos(), kAntes);
        EXPECT_TRUE(b.dialogs.messages.isEmpty());
        QFile f(alheio);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "de outra pessoa");
    }
}

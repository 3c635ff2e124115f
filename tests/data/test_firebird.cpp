#include "data/firebird.h"
#include "fixtures/torvenixfolder.h"

#include <QDate>
#include <QTime>
#include <gtest/gtest.h>

using namespace data;

namespace {

fb::AttachParams paramsFor(const QString& path) {
    return {path, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), {}, 3};
}

} // namespace

class FirebirdTest : public ::testing::Test {
protected:
    fixtures::TorvenixFolder folder;
};

TEST_F(FirebirdTest, BoundValuesRoundTripExactly) {
    fb::Attachment att(paramsFor(folder.sharedDatabase()));
    fb::Transaction tra(att);
    // An apostrophe and accents travel as data, never as SQL.
    const QString unidade = QStringLiteral("Posto D'Ajuda – São José");
    fb::execute(
        tra,
        QStringLiteral("insert into PEDIDOS (ESTACAO, NPEDIDO, NOME, DATAPEDIDO, HORAPEDIDO, "
                       "TIPOPEDIDO, PRECOFINAL, MEDICO) values (?, ?, ?, ?, ?, ?, ?, ?)"),
        {QStringLiteral("01"), 42, unidade, QDate(2024, 2, 29), QTime(13, 45, 7),
         QStringLiteral("Próprio"), QVariant::fromValue(Decimal{123456789012345, 2}), QVariant()});
    fb::Statement stmt(tra,
                       QStringLiteral("select NOME, DATAPEDIDO, HORAPEDIDO, TIPOPEDIDO, "
                                      "PRECOFINAL, MEDICO, NPEDIDO from PEDIDOS where NOME = ?"));
    auto cursor = stmt.open({unidade});
    ASSERT_TRUE(cursor->next());
    EXPECT_EQ(cursor->value(0).toString(), unidade);
    EXPECT_EQ(cursor->value(1).toDate(), QDate(2024, 2, 29));
    EXPECT_EQ(cursor->value(2).toTime(), QTime(13, 45, 7));
    EXPECT_EQ(cursor->value(3).toString(), QStringLiteral("Próprio"));
    EXPECT_EQ(cursor->value(4).value<Decimal>().toString(), QStringLiteral("1234567890123.45"));
    EXPECT_TRUE(cursor->value(5).isNull());
    EXPECT_EQ(cursor->value(6).toInt(), 42);
    EXPECT_EQ(cursor->indexOf(QStringLiteral("tipopedido")), 3);
    EXPECT_FALSE(cursor->next());
}

TEST_F(FirebirdTest, CharColumnsKeepTheirWidthAndTooLongTextIsRefused) {
    fb::Attachment att(paramsFor(folder.sharedDatabase()));
    fb::Transaction tra(att);
    fb::execute(tra,
                QStringLiteral("insert into PEDIFORM (ESTACAO, NPEDIDO, NFORMULA, PRONTO) "
                               "values ('01', 1, 1, ?)"),
                {QStringLiteral("S")});
    fb::Statement stmt(tra, QStringLiteral("select PRONTO from PEDIFORM"));
    auto cursor = stmt.open();
    ASSERT_TRUE(cursor->next());
    EXPECT_EQ(cursor->value(0).toString(), QStringLiteral("S"));

    try {
        fb::execute(tra, QStringLiteral("update PEDIFORM set TAMROTULO = ?"),
                    {QStringLiteral("texto longo demais")});
        FAIL() << "a text wider than its column was stored";
    } catch (const fb::Error& e) {
        EXPECT_NE(e.sqlCode(), 0);
        EXPECT_TRUE(e.message().contains(QStringLiteral("truncation")))
            << e.message().toStdString();
    }
}

TEST_F(FirebirdTest, ErrorsCarryStatusTextAndRollBack) {
    fb::Attachment att(paramsFor(folder.sharedDatabase()));
    {
        fb::Transaction tra(att);
        fb::execute(tra, QStringLiteral("insert into RASTREAMED (CODIGO, NOME) values (1, 'x')"));
        // Destroyed without commit: rolled back.
    }
    fb::Transaction tra(att);
    fb::Statement count(tra, QStringLiteral("select count(*) from RASTREAMED"));
    auto c = count.open();
    ASSERT_TRUE(c->next());
    EXPECT_EQ(c->value(0).toLongLong(), 0);

    try {
        fb::Statement bad(tra, QStringLiteral("select NADA from TABELA_QUE_NAO_EXISTE"));
        FAIL();
    } catch (const fb::Error& e) {
        EXPECT_EQ(e.sqlCode(), -204);
        EXPECT_TRUE(e.message().contains(QStringLiteral("TABELA_QUE_NAO_EXISTE")));
    }
    EXPECT_THROW(fb::execute(tra, QStringLiteral("delete from RASTREAMED where CODIGO = ?"), {}),
                 fb::Error);
}

TEST_F(FirebirdTest, ReservationMakesSecondWriterWait) {
    fb::Attachment first(paramsFor(folder.sharedDatabase()));
    fb::Attachment second(paramsFor(folder.sharedDatabase()));
    fb::TransactionOptions reserve;
    reserve.reserveForWrite = {QStringLiteral("PRODANO")};
    fb::Transaction holder(first, reserve);
    fb::execute(holder, QStringLiteral("delete from PRODANO"));

    fb::TransactionOptions impatient;
    impatient.reserveForWrite = {QStringLiteral("PRODANO")};
    impatient.lockTimeout = 1;
    try {
        fb::Transaction other(second, impatient);
        FAIL() << "second reservation granted while the first holds the table";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.isLockConflict()) << e.message().toStdString();
    }
    holder.commit();
    fb::Transaction after(second, impatient);
    after.commit();
}

TEST_F(FirebirdTest, MissingDatabaseIsNamed) {
    // The embedded engine trusts the local user; a missing file is the
    // failure every mode shares, and its message names the file.
    try {
        fb::Attachment att(paramsFor(folder.root() + QStringLiteral("/nao-existe.bd")));
        FAIL();
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("nao-existe.bd")))
            << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QStringLiteral("masterkey")));
    }
}

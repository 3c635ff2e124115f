/*
 * Runs the fb:: client layer against the shared database from a TorvenixFolder fixture. An
 * Attachment opens the database and a Transaction runs on it. A Statement prepared in that
 * transaction is either executed or opened into a cursor, which is read with next() and value().
 * The tests cover bound values read back, texts a column cannot hold, table reservations, long
 * text blobs, failures that leave the transaction usable, and how long cursors, statements and
 * SqlConnection holders keep what they use. A transaction destroyed without commit rolls back.
 */
#include "data/firebird.h"
#include "data/sqlconnection.h"
#include "fixtures/torvenixfolder.h"

#include <QDate>
#include <QTime>
#include <gtest/gtest.h>

#include <functional>

using namespace data;

namespace {

fb::AttachParams paramsFor(const QString& path) {
    return {path, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), {}, 3};
}

// Returns the first column of the first row as a number, or -1 when the query yields no row.
qint64 count(fb::Transaction& tra, const QString& sql) {
    fb::Statement stmt(tra, sql);
    auto cursor = stmt.open();
    return cursor->next() ? cursor->value(0).toLongLong() : -1;
}

} // namespace

class FirebirdTest : public ::testing::Test {
protected:
    fixtures::TorvenixFolder folder;
};

// Each kind of bound value comes back as written: the date, the time to the second, the decimal
// 123456789012345 at scale 2 read as 1234567890123.45, and a null MEDICO. indexOf finds
// "tipopedido" at 3, so column names match regardless of case.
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
    // The name is bound again to find the row, so the comparison also goes through a parameter,
    // and exactly one row matches.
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

// A one-character text bound to PRONTO reads back as "S", with nothing added.
TEST_F(FirebirdTest, CharColumnsKeepTheirWidth) {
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
}

// Each refused value raises an fb::Error flagged as a value error, with a nonzero SQL code and a
// message naming the column, whether the statement is opened or executed. Length is counted in
// characters: "01😀" is 3 characters though 4 UTF-16 units. A character outside WIN1252 is quoted
// whole, never as half a surrogate pair.
TEST_F(FirebirdTest, ATextItsColumnCannotHoldIsToldByItsColumn) {
    fb::Attachment att(paramsFor(folder.sharedDatabase()));
    fb::Transaction tra(att);
    const struct {
        const char* sql;
        QVariantList valores;
        QString mensagem;
    } casos[] = {
        {"update PEDIFORM set TAMROTULO = ?",
         {QStringLiteral("texto longo demais")},
         QStringLiteral("O valor do campo TAMROTULO é longo demais: tem 18 caracteres e o campo "
                        "aceita 13.")},
        // Compared, a parameter still has its column's width.
        {"select NPEDIDO from PEDIDOS p where (p.ESTACAO = ?) and (p.NOME = ?)",
         {QStringLiteral("01"), QString(45, u'U')},
         QStringLiteral("O valor do campo NOME é longo demais: tem 45 caracteres e o campo aceita "
                        "40.")},
        {"insert into RELENTR (LOJA, CODLIVRO, NUMERO, NOMECLIENTE) values (?, ?, ?, ?)",
         {QStringLiteral("11222333000181"), QStringLiteral("A7"), 1, QStringLiteral("Maria ✓")},
         QStringLiteral("O valor do campo NOMECLIENTE tem o caractere \"✓\", que o banco de "
                        "dados não aceita (fora do WIN1252).")},
        // A character beyond the BMP is named whole, and counted as one.
        {"insert into RELENTR (LOJA, CODLIVRO, NUMERO, NOMECLIENTE) values (?, ?, ?, ?)",
         {QStringLiteral("11222333000181"), QStringLiteral("A7"), 2, QStringLiteral("Ana 😀")},
         QStringLiteral("O valor do campo NOMECLIENTE tem o caractere \"😀\"")},
        {"update PEDIDOS set ESTACAO = ? where NPEDIDO = ?",
         {QStringLiteral("01😀"), 1},
         QStringLiteral("O valor do campo ESTACAO é longo demais: tem 3 caracteres e o campo "
                        "aceita 2.")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.sql);
        try {
            fb::Statement st(tra, QString::fromUtf8(caso.sql));
            // Statements starting with "s" are selects and run through open(); the others run
            // through execute().
            if (QString::fromUtf8(caso.sql).startsWith(u's'))
                st.open(caso.valores);
            else
                st.execute(caso.valores);
            ADD_FAILURE() << "a value its column cannot hold was taken";
        } catch (const fb::Error& e) {
            EXPECT_TRUE(e.isValueError());
            EXPECT_TRUE(e.message().startsWith(caso.mensagem)) << e.message().toStdString();
            EXPECT_NE(e.sqlCode(), 0);
        }
    }
    // The transaction goes on after a refused value.
    EXPECT_EQ(count(tra, QStringLiteral("select count(*) from RELENTR")), 0);
}

// parameterColumn(sql, i) names the column that the i-th "?" is assigned to or compared with. In
// an insert it goes by position in the column list; in an update, by the name before "=". For
// comparisons, like and between, it takes the other side, even inside a function such as upper()
// or char_length(), with the alias dropped and the name upper-cased. It is empty when the
// placeholder itself sits inside a function, when there are too few placeholders, or when no
// column is named. A "?" inside quotes is not counted.
TEST(ParameterColumn, ReadFromTheStatementsText) {
    const struct {
        const char* sql;
        int indice;
        const char* coluna;
    } casos[] = {
        {"insert into T (A, B, C) values (?, 'S', ?)", 1, "C"},
        {"INSERT INTO T (A,B) VALUES (?,?)", 0, "A"},
        {"insert into T (A, B) values (?, upper(?))", 1, ""},
        {"update T set A = ?, B = ? where C = ?", 1, "B"},
        {"update T set A = ?, B = ? where C = ?", 2, "C"},
        {"select 1 from P p where (p.NOME = ?) and (char_length(p.nome) = ?)", 1, "NOME"},
        {"select 1 from E where upper(USUARIO) = ?", 0, "USUARIO"},
        {"select 1 from P where DATAPEDIDO between ? and ?", 1, "DATAPEDIDO"},
        {"select 1 from P where A = '?' and B >= ?", 0, "B"},
        {"select 1 from C where LOTE like ?", 0, "LOTE"},
        {"select 1 from C where LOTE = ?", 1, ""},
        {"select coalesce(?, 1) from RDB$DATABASE", 0, ""},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(fb::parameterColumn(QString::fromUtf8(caso.sql), caso.indice),
                  QString::fromUtf8(caso.coluna))
            << caso.sql << " #" << caso.indice;
}

// A row inserted in a transaction that ends without commit is gone for the next one. A statement
// on an unknown table already fails in the Statement constructor, with SQL code -204 and the table
// named in the message. Executing with no values for a statement that has a placeholder throws as
// well.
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

// A transaction that reserves PRODANO for writing holds it until commit. A second attachment
// asking for the same reservation with a lock timeout of 1 gets a lock-conflict error. Once the
// holder commits, the same request is granted.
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

// Only the file name is required in the message, and the password given to the attachment must not
// appear in it.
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

// Four pieces of 8000 'ã' plus 7999 more make 39,999 letters, followed by 'z'; matching that final
// 'z' shows the last segment was read and nothing was cut short.
TEST_F(FirebirdTest, TextBlobsLongerThanASegmentReadWhole) {
    fb::Attachment att(paramsFor(folder.sharedDatabase()));
    fb::Transaction tra(att);
    // 40,000 accented letters: 80,000 bytes of UTF-8, read in several segments.
    const QString piece = QStringLiteral("lpad('', 8000, 'ã')");
    fb::execute(tra, QStringLiteral("insert into PEDIFORM (ESTACAO, NPEDIDO, NFORMULA, ROTULO) "
                                    "values ('01', 1, 1, cast(%1 as blob sub_type text) || %1 || "
                                    "%1 || %1 || lpad('', 7999, 'ã') || 'z')")
                         .arg(piece));
    fb::Statement stmt(tra, QStringLiteral("select ROTULO from PEDIFORM"));
    auto cursor = stmt.open();
    ASSERT_TRUE(cursor->next());
    EXPECT_EQ(cursor->value(0).toString(), QString(39999, u'ã') + u'z');
}

// A cursor keeps what it reads through: its statement and the attachment may
// go first. A transaction that ended refuses its statements with an error.
TEST_F(FirebirdTest, HandlesOutliveWhatMadeThem) {
    auto att = std::make_unique<fb::Attachment>(paramsFor(folder.sharedDatabase()));
    auto tra = std::make_unique<fb::Transaction>(*att);
    fb::execute(*tra, QStringLiteral("insert into PEDIFORM (ESTACAO, NPEDIDO, NFORMULA, ROTULO) "
                                     "values ('01', 1, 1, 'Rótulo')"));
    auto stmt =
        std::make_unique<fb::Statement>(*tra, QStringLiteral("select ROTULO from PEDIFORM"));
    auto cursor = stmt->open();
    // The statement and then the attachment are released before any row is fetched, so next() and
    // the blob read below rely only on what the cursor itself holds.
    stmt.reset();
    att.reset();
    ASSERT_TRUE(cursor->next());
    EXPECT_EQ(cursor->value(0).toString(), QStringLiteral("Rótulo")); // a blob, read anew
    EXPECT_FALSE(cursor->next());

    // Prepared while the transaction is open, then used after its commit: both open() and
    // execute() must fail with the message about the ended transaction.
    fb::Statement depois(*tra, QStringLiteral("select count(*) from PEDIFORM"));
    tra->commit();
    for (const auto& uso :
         std::vector<std::function<void()>>{[&] { depois.open(); }, [&] { depois.execute(); }}) {
        try {
            uso();
            ADD_FAILURE() << "a statement ran after its transaction ended";
        } catch (const fb::Error& e) {
            EXPECT_TRUE(
                e.message().startsWith(QStringLiteral("A transação deste comando já terminou")))
                << e.what();
        }
    }
}

// close() detaches the connection, but a holder goes on with the attachment it
// had until it lets go.
TEST_F(FirebirdTest, ClosingAConnectionLeavesItsHoldersAttached) {
    // Both holders are made before close(). The Use keeps its attachment and the Transaction keeps
    // running, even while connected() reports false. Once they go out of scope, execute() on the
    // closed connection still runs and changes no rows in the empty table. connected() stays false
    // afterwards.
    SqlConnection con(QStringLiteral("C"));
    con.setParam(QStringLiteral("DataBase"), folder.sharedDatabase());
    con.setParam(QStringLiteral("User_Name"), QStringLiteral("SYSDBA"));
    con.setParam(QStringLiteral("PassWord"), QStringLiteral("masterkey"));
    {
        SqlConnection::Use uso(con);
        SqlConnection::Transaction tra(con);
        con.close();
        EXPECT_FALSE(con.connected());
        EXPECT_EQ(count(tra, QStringLiteral("select count(*) from PEDIDOS")), 0);
        fb::Transaction outra(uso.attachment());
        EXPECT_EQ(count(outra, QStringLiteral("select count(*) from PEDIDOS")), 0);
        tra.commit();
    }
    EXPECT_EQ(con.execute(QStringLiteral("update PEDIDOS set NOME = NOME")), 0);
    EXPECT_FALSE(con.connected());
}

// A statement can fail while it is prepared, bound, executed or read; what
// Firebird handed out before is given back and the transaction goes on.
TEST_F(FirebirdTest, AFailureHalfWayLeavesTheTransactionUsable) {
    // ETIQUETAS is created and committed in its own transaction so it exists for the rest of the
    // test; the rows inserted later in tra vanish with the final rollback.
    fb::Attachment att(paramsFor(folder.sharedDatabase()));
    {
        fb::Transaction ddl(att);
        fb::execute(ddl, QStringLiteral("create table ETIQUETAS (TEXTO blob sub_type text "
                                        "character set BIG_5)"));
        ddl.commit();
    }
    fb::Transaction tra(att);
    fb::execute(tra, QStringLiteral("insert into PEDIFORM (ESTACAO, NPEDIDO, NFORMULA) "
                                    "values ('01', 1, 1)"));
    // Bytes with no meaning in BIG_5: the engine cannot hand them over as UTF-8.
    fb::execute(tra, QStringLiteral("insert into ETIQUETAS (TEXTO) values (cast(cast(x'FFFE81' as "
                                    "blob sub_type text character set octets) as blob sub_type "
                                    "text character set BIG_5))"));

    // The lambda runs the whole read path, from open() through next() to value(), so the
    // transliteration failure from the BIG_5 bytes is caught wherever it surfaces.
    const auto readLabel = [&] {
        fb::Statement stmt(tra, QStringLiteral("select TEXTO from ETIQUETAS"));
        auto cursor = stmt.open();
        cursor->next();
        cursor->value(0);
    };
    struct Case {
        const char* what;
        std::function<void()> run;
        QString message;
        bool fromEngine;
    };
    // fromEngine marks failures the database reports, with a nonzero SQL code. A text bound to the
    // blob column ROTULO is refused by the client layer itself, with code 0.
    const Case cases[] = {
        {"a value for a blob parameter",
         [&] {
             fb::execute(tra, QStringLiteral("update PEDIFORM set TAMROTULO = ?, ROTULO = ?"),
                         {QStringLiteral("HOM"), QStringLiteral("rótulo")});
         },
         QStringLiteral("BLOB"), false},
        {"a text blob without a UTF-8 form", readLabel, QStringLiteral("transliterate"), true},
        {"a text wider than its column",
         [&] {
             fb::execute(tra, QStringLiteral("update PEDIFORM set TAMROTULO = ?"),
                         {QStringLiteral("texto longo demais")});
         },
         QStringLiteral("O valor do campo TAMROTULO é longo demais"), true},
        {"a statement on a missing column",
         [&] { fb::execute(tra, QStringLiteral("update PEDIFORM set NADA = 1")); },
         QStringLiteral("NADA"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.run();
            ADD_FAILURE() << "no error";
        } catch (const fb::Error& e) {
            EXPECT_TRUE(e.message().contains(c.message)) << e.message().toStdString();
            EXPECT_EQ(e.sqlCode() != 0, c.fromEngine) << e.sqlCode();
        }
        // The work done before the failure is still there and the transaction goes on.
        EXPECT_EQ(count(tra, QStringLiteral("select count(*) from PEDIFORM")), 1);
    }
    // Rolling back removes the rows in PEDIFORM and ETIQUETAS, while the committed table itself
    // stays for the counts below.
    tra.rollback();

    fb::Transaction after(att);
    EXPECT_EQ(count(after, QStringLiteral("select count(*) from PEDIFORM")), 0);
    EXPECT_EQ(count(after, QStringLiteral("select count(*) from ETIQUETAS")), 0);
}

// Each row gives NPEDIDO, NOME, PRECOFINAL, MEDICO and the expected price text. The price comes
// back at the column's scale, so 7 reads as 7.00, 12.340 as 12.34 and 0.1 as 0.10.
TEST_F(FirebirdTest, OneStatementRunWithRowsOfChangingShapesStoresEachRowExactly) {
    // The input message is laid out again only when a value no longer fits:
    // these rows grow a text, turn values null and back, change a decimal's
    // scale, and put an accented text where a null (laid out in the column's
    // own character set) was before.
    fb::Attachment att(paramsFor(folder.sharedDatabase()));
    fb::Transaction tra(att);
    fb::Statement insere(tra, QStringLiteral("insert into PEDIDOS (ESTACAO, NPEDIDO, NOME, "
                                             "PRECOFINAL, MEDICO) values (?, ?, ?, ?, ?)"));
    // As long as the column allows.
    const QString longo =
        QStringLiteral("Unidade de Saúde da Família São João ") + QString(3, u'Ç');
    const QVariantList linhas[] = {
        {1, QVariant(), QVariant::fromValue(Decimal{150, 2}), QVariant(), QStringLiteral("1.50")},
        {2, QStringLiteral("UBS"), QVariant::fromValue(Decimal{7, 0}), QStringLiteral("Dr. Ávila"),
         QStringLiteral("7.00")},
        {3, longo, QVariant(), QVariant(), QVariant()},
        {4, QStringLiteral("Posto"), QVariant::fromValue(Decimal{12340, 3}), QStringLiteral("é"),
         QStringLiteral("12.34")},
        {5, QVariant(), QVariant::fromValue(Decimal{1, 1}), longo, QStringLiteral("0.10")},
    };
    for (const QVariantList& l : linhas)
        insere.execute({QStringLiteral("09"), l[0], l[1], l[2], l[3]});

    // Reading station 09 in NPEDIDO order pairs each cursor row with the input row of the same
    // index.
    fb::Statement le(tra, QStringLiteral("select NOME, PRECOFINAL, MEDICO from PEDIDOS where "
                                         "ESTACAO = '09' order by NPEDIDO"));
    auto c = le.open();
    for (const QVariantList& l : linhas) {
        ASSERT_TRUE(c->next());
        EXPECT_EQ(c->value(0), l[1]) << "row " << l[0].toInt();
        EXPECT_EQ(c->value(1).isNull(), l[4].isNull()) << "row " << l[0].toInt();
        if (!l[4].isNull()) {
            EXPECT_EQ(c->value(1).value<Decimal>().toString(), l[4].toString())
                << "row " << l[0].toInt();
        }
        EXPECT_EQ(c->value(2), l[3]) << "row " << l[0].toInt();
    }
    EXPECT_FALSE(c->next());
}

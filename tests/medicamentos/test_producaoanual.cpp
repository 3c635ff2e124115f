/*
 * Checks the yearly production report: how a year's sum is rounded into a whole total and a
 * monthly mean, the PRODANO rows built from a fixed set of orders, and the narrowing to one
 * specialty's prescriptions. It also checks that a build blocked by another transaction's write
 * reservation fails with a lock-conflict error, while both the table and the ProdAno dataset keep
 * their earlier rows. Each build test starts a fresh AmbienteMedicamentos from the same data and
 * reads PRODANO back through prodAno.
 */
#include "statistics/producaoanual.h"
#include "ambientemedicamentos.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// The apostrophe and accent mean this value must pass unchanged into the filter and the title.
const QString kPediatria = QStringLiteral("Pediatria d'Ávila");

/// Three years of dispensed products, one order of them by a paediatrician.
QString tresAnos() {
    // Only order 3 carries prescriber number 777, matching the paediatrician. M1 is of kind MP
    // rather than REV, so its 1000 never counts. Order 5 falls in 2025, after the range every
    // build here uses.
    return componente(QStringLiteral("R1"), QStringLiteral("Guaco xarope"), QStringLiteral("REV")) +
           componente(QStringLiteral("R2"), QStringLiteral("Passiflora"), QStringLiteral("REV")) +
           componente(QStringLiteral("M1"), QStringLiteral("Alcool 70%"), QStringLiteral("MP")) +
           medico(1, QStringLiteral("Dr. 1"), QStringLiteral("1234"),
                  QStringLiteral("Clínica Geral")) +
           medico(2, QStringLiteral("Dr. 2"), QStringLiteral("777"), kPediatria) +
           pedido(1, QStringLiteral("UBS Centro"), QStringLiteral("2022-05-10")) +
           pedido(2, QStringLiteral("UBS Centro"), QStringLiteral("2023-02-01")) +
           pedido(3, QStringLiteral("UBS Norte"), QStringLiteral("2023-11-20"),
                  QStringLiteral("Pedido"), QStringLiteral("777")) +
           pedido(4, QStringLiteral("UBS Norte"), QStringLiteral("2024-07-01")) +
           pedido(5, QStringLiteral("UBS Norte"), QStringLiteral("2025-01-02")) +
           item(1, QStringLiteral("R1"), QStringLiteral("Guaco xarope"), QStringLiteral("30")) +
           item(2, QStringLiteral("R1"), QStringLiteral("Guaco xarope"), QStringLiteral("30")) +
           item(3, QStringLiteral("R2"), QStringLiteral("Passiflora"), QStringLiteral("12")) +
           item(3, QStringLiteral("M1"), QStringLiteral("Alcool 70%"), QStringLiteral("1000")) +
           item(4, QStringLiteral("R1"), QStringLiteral("Guaco xarope"), QStringLiteral("0")) +
           item(5, QStringLiteral("R1"), QStringLiteral("Guaco xarope"), QStringLiteral("99"));
}

// Reads PRODANO straight from the connection, ordered by year, with each row as pipe-joined text;
// a null mean shows as an empty field.
Linhas prodAno(AmbienteMedicamentos& t) {
    return AmbienteMedicamentos::consulta(
        t.m.DM->sqlcon1, QStringLiteral("select ANO, ESPECIALIDADE, TOTALANO, MEDIAMENSAL from "
                                        "PRODANO order by ANO"));
}

} // namespace

TEST(ProducaoAnual, YearlySumsAndMonthlyMeansRoundHalvesToEven) {
    // Totals round half to even, and the mean is the sum over twelve, rounded the same way: 30/12
    // = 2.5 gives 2, 42/12 = 3.5 gives 4, 30.5 gives a total of 30 and 31.5 gives 32. A sum of
    // zero or less has no mean, while 0.3 still gets 0.
    const struct {
        const char* soma;
        qint64 total;
        std::optional<qint64> media;
    } casos[] = {
        {"30", 30, 2},
        {"42", 42, 4},
        {"18", 18, 2},
        {"30.5", 30, 3},
        {"31.5", 32, 3},
        {"0", 0, std::nullopt},
        {"-6", -6, std::nullopt},
        {"0.3", 0, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.soma);
        const data::Decimal soma = data::Decimal::fromString(QString::fromLatin1(c.soma));
        EXPECT_EQ(statistics::totalAnual(soma), c.total);
        EXPECT_EQ(statistics::mediaMensal(soma), c.media);
    }
}

TEST(ProducaoAnual, OneRowPerYearOfProducts) {
    AmbienteMedicamentos t(tresAnos());
    const statistics::ProducaoAnual r = statistics::Monta_Producao_Anual(
        *t.m.DM, t.ctx, QString(), QDateTime(QDate(2022, 1, 1), QTime()),
        QDateTime(QDate(2024, 12, 31), QTime()));

    // 2022 holds order 1 (30, mean 2.5 to 2); 2023 holds orders 2 and 3 (30 + 12 = 42, mean 3.5 to
    // 4); 2024 holds only a 0, so it has no mean.
    EXPECT_EQ(r.anos, 3);
    EXPECT_EQ(r.titulo,
              QStringList{QStringLiteral("Produção Anual de Medicamentos da Farmácia Olma")});
    // Raw materials do not count; a year of nothing has no monthly mean.
    EXPECT_EQ(prodAno(t), (Linhas{"2022 |  | 30 | 2", "2023 |  | 42 | 4", "2024 |  | 0 | "}));
    // The build leaves the ProdAno dataset open on the three new rows.
    ASSERT_TRUE(t.m.DM->ProdAno.active());
    EXPECT_EQ(t.m.DM->ProdAno.recordCount(), 3);
}

TEST(ProducaoAnual, ASpecialtyKeepsItsPrescriptionsAndNamesItselfInTheTitle) {
    AmbienteMedicamentos t(tresAnos());
    const statistics::ProducaoAnual r = statistics::Monta_Producao_Anual(
        *t.m.DM, t.ctx, kPediatria, QDateTime(QDate(2022, 1, 1), QTime()),
        QDateTime(QDate(2024, 12, 31), QTime()));

    EXPECT_EQ(r.titulo,
              (QStringList{QStringLiteral("Produção Anual de Medicamentos da Farmácia Olma"),
                           QStringLiteral("Especialidade: Pediatria d'Ávila")}));
    // Only order 3 remains: 12 units, and 12/12 = 1. The ESPECIALIDADE column stays empty even so.
    EXPECT_EQ(prodAno(t), Linhas{"2023 |  | 12 | 1"});
}

TEST(ProducaoAnual, ABuildThatCannotReserveTheTableLeavesItAsItWas) {
    AmbienteMedicamentos t(tresAnos());
    const QDateTime ini(QDate(2022, 1, 1), QTime());
    const QDateTime fim(QDate(2024, 12, 31), QTime());
    statistics::Monta_Producao_Anual(*t.m.DM, t.ctx, QString(), ini, fim);
    const Linhas antes = prodAno(t);

    // Another workstation is rebuilding it.
    data::fb::Attachment outra(t.m.DM->sqlcon1.resolve());
    // Reserving PRODANO for write and deleting from it holds the table until dela ends.
    data::fb::TransactionOptions reserva;
    reserva.reserveForWrite = {QStringLiteral("PRODANO")};
    data::fb::Transaction dela(outra, reserva);
    data::fb::execute(dela, QStringLiteral("delete from PRODANO"));

    // While that reservation stands, the build must throw rather than replace the rows.
    try {
        statistics::Monta_Producao_Anual(*t.m.DM, t.ctx, kPediatria, ini, fim);
        FAIL() << "the build went through";
    } catch (const data::fb::Error& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral(
            "A produção anual está sendo montada em outra estação. Tente de novo em instantes.")))
            << e.what();
        EXPECT_TRUE(e.isLockConflict()) << e.gdsCode();
        EXPECT_NE(e.sqlCode(), 0);
    }
    // Once the other transaction rolls back, the rows from the first build are still there.
    dela.rollback();
    EXPECT_EQ(prodAno(t), antes);
    // The chart still has the rows it showed.
    EXPECT_TRUE(t.m.DM->ProdAno.active());
    EXPECT_EQ(t.m.DM->ProdAno.recordCount(), 3);
}

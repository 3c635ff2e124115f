/*
 * Checks aceitaPedido, which turns the typed dates, unit, medication and specialty into a request
 * against the workstation database. Interfac builds that database for each test and sets its
 * stored period to today, which lets the refusal cases prove that nothing was written. A refused
 * date keeps most of the previous request from anterior, while an accepted one replaces all of it
 * and stores the period.
 */
#include "data/conexoes.h"
#include "data/dm2.h"
#include "data/testcontext.h"
#include "requests/pedidodigitado.h"
#include "requests/periodo.h"

#include <gtest/gtest.h>

namespace {

// The unit text for every unit; it is passed in and expected back unchanged.
const QString kTodas = QStringLiteral("Todas as Unidades de Saúde");

/// The workstation database with its period set to today.
struct Interfac : testing_support::TestContext {
    data::TDM2 dm2{ctx};

    // The order matters: the module is created, then pointed at the Interfac database, and only
    // then is the period initialised.
    Interfac() {
        dm2.DataModuleCreate();
        data::Configura_Conexao_Interfac(dm2);
        requests::Inicia_Periodo(dm2);
    }

    /// The stored period as "yyyy-MM-dd|yyyy-MM-dd", read back from the table.
    QString periodo() {
        // Closing and reopening fetches the row again, so what aceitaPedido wrote is seen rather
        // than rows read earlier.
        dm2.Periodo.close();
        dm2.Periodo.open();
        return dm2.Periodo.fieldByName(QStringLiteral("DATAINICIAL"))
                   .toDate()
                   .toString(Qt::ISODate) +
               u'|' +
               dm2.Periodo.fieldByName(QStringLiteral("DATAFINAL")).toDate().toString(Qt::ISODate);
    }
};

// The previous request: May 2023 in both date forms, an old unit and a medication, so each field a
// refusal keeps can be told apart from the typed values.
requests::Pedido anterior() {
    requests::Pedido p;
    p.DataInicialRel = QDateTime(QDate(2023, 5, 1), QTime(0, 0));
    p.DataFinalRel = QDateTime(QDate(2023, 5, 31), QTime(0, 0));
    p.DataInicialSQL = QStringLiteral("05/01/23");
    p.DataFinalSQL = QStringLiteral("05/31/23");
    p.UnidadeSaudeEscolhida = QStringLiteral("UBS Antiga");
    p.MedicamentoEscolhido = QStringLiteral("Arnica");
    return p;
}

} // namespace

TEST(PedidoDigitado, ARefusedDateLeavesThePeriodAndMostOfThePreviousRequest) {
    struct Caso {
        const char* inicial;
        const char* final_;
        requests::DataRecusada recusada;
        const char* mensagem;
        QDate inicioGuardado; ///< DataInicialRel after the refusal
    };
    const Caso casos[] = {
        {"31/02/24", "01/03/24", requests::DataRecusada::Inicial,
         "Data Inicial incorreta. Corrija e tente novamente.", QDate(2023, 5, 1)},
        {"__/__/__", "01/03/24", requests::DataRecusada::Inicial,
         "Data Inicial incorreta. Corrija e tente novamente.", QDate(2023, 5, 1)},
        // The initial date was read before the final one was refused.
        {"01/03/24", "", requests::DataRecusada::Final,
         "Data Final incorreta. Corrija e tente novamente.", QDate(2024, 3, 1)},
        {"01/03/24", "32/01/24", requests::DataRecusada::Final,
         "Data Final incorreta. Corrija e tente novamente.", QDate(2024, 3, 1)},
    };
    Interfac b;
    const QString hoje = QDate::currentDate().toString(Qt::ISODate);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.inicial + std::string(" - ") + c.final_);
        // The typed fields are initial date, final date, unit, medication and specialty, in that
        // order.
        const requests::ResultadoPedido r = requests::aceitaPedido(
            b.dm2,
            {QString::fromLatin1(c.inicial), QString::fromLatin1(c.final_),
             QStringLiteral("UBS Centro"), QStringLiteral("Calêndula"), QString()},
            anterior());
        EXPECT_FALSE(r.aceito());
        EXPECT_EQ(r.recusada, c.recusada);
        EXPECT_EQ(r.mensagem, QString::fromUtf8(c.mensagem));
        // The unit is taken from the typed fields even on refusal, while the medication stays the
        // previous one.
        EXPECT_EQ(r.pedido.UnidadeSaudeEscolhida, QStringLiteral("UBS Centro"));
        EXPECT_EQ(r.pedido.DataInicialRel.date(), c.inicioGuardado);
        EXPECT_EQ(r.pedido.DataFinalRel.date(), QDate(2023, 5, 31));
        // Even when the initial date was read, its SQL text stays the previous one; only
        // DataInicialRel changes.
        EXPECT_EQ(r.pedido.DataInicialSQL, QStringLiteral("05/01/23"));
        EXPECT_EQ(r.pedido.MedicamentoEscolhido, QStringLiteral("Arnica"));
        // The stored period is still today to today, because a refused request writes nothing.
        EXPECT_EQ(b.periodo(), hoje + u'|' + hoje);
    }
}

TEST(PedidoDigitado, AnAcceptedRequestIsStoredAndReplacesThePreviousOne) {
    Interfac b;
    // A final date before the initial one is accepted, as typed.
    const requests::ResultadoPedido r = requests::aceitaPedido(
        b.dm2,
        {QStringLiteral("01/03/24"), QStringLiteral("1/2/2024"), kTodas,
         QStringLiteral("Todos os medicamentos"), QStringLiteral("Pediatria")},
        anterior());
    ASSERT_TRUE(r.aceito());
    EXPECT_TRUE(r.mensagem.isEmpty());
    EXPECT_EQ(r.pedido.DataInicialRel, QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    EXPECT_EQ(r.pedido.DataFinalRel, QDateTime(QDate(2024, 2, 1), QTime(0, 0)));
    // "1/2/2024", with a one-digit day and month and a four-digit year, is read as 1 February 2024
    // and gives "02/01/24".
    EXPECT_EQ(r.pedido.DataInicialSQL, QStringLiteral("03/01/24"));
    EXPECT_EQ(r.pedido.DataFinalSQL, QStringLiteral("02/01/24"));
    EXPECT_EQ(r.pedido.UnidadeSaudeEscolhida, kTodas);
    EXPECT_EQ(r.pedido.MedicamentoEscolhido, QStringLiteral("Todos os medicamentos"));
    EXPECT_EQ(r.pedido.EspecialidadeEscolhida, QStringLiteral("Pediatria"));
    // The period is stored as typed, with the final date before the initial one.
    EXPECT_EQ(b.periodo(), QStringLiteral("2024-03-01|2024-02-01"));
}

#include "fixtures/gravadores.h"
#include "requests/despacho.h"

#include <gtest/gtest.h>

#include <algorithm>

using testing_support::ConstrutoresGravados;

TEST(Despacho, EveryKindReachesItsBuilderWithItsArguments) {
    const QDateTime ini(QDate(2024, 1, 1), QTime(0, 0));
    const QDateTime fim(QDate(2024, 12, 31), QTime(0, 0));
    const QString p = QStringLiteral("|2024-01-01|2024-12-31");
    const std::pair<int, QStringList> casos[] = {
        {1, {QStringLiteral("Prepara_Entregas_FB()") + p}},
        {29, {QStringLiteral("Prepara_Entregas_FB(nas Unid. de Saude)") + p}},
        {30, {QStringLiteral("Prepara_Entregas_FB(na Farmacia)") + p}},
        {2, {QStringLiteral("Prepara_Entregas_FB()") + p}},
        {31, {QStringLiteral("Prepara_Entregas_FB(nas Unid. de Saude)") + p}},
        {32, {QStringLiteral("Prepara_Entregas_FB(na Farmacia)") + p}},
        {3, {QStringLiteral("Prepara_QdePedidos_US()") + p}},
        {23, {QStringLiteral("Grafico_QdePedidos_US()") + p}},
        {4, {QStringLiteral("Prepara_QdePedidos_Especialidade()") + p}},
        {24, {QStringLiteral("Grafico_QdePedidos_Especialidade()") + p}},
        {5, {QStringLiteral("Prepara_QdeMedicamentos_US(nas Unid. de Saude)") + p}},
        {51, {QStringLiteral("Prepara_QdeMedicamentos_US(Todas)") + p}},
        {25, {QStringLiteral("Grafico_QdeMedicamentos_US(nas Unid. de Saude)") + p}},
        {6, {QStringLiteral("Prepara_QdeMedicamentos_Especialidade()") + p}},
        {26, {QStringLiteral("Grafico_QdeMedicamentos_Especialidade()") + p}},
        {13, {QStringLiteral("Prepara_QdeMedicamentos_Profissional()") + p}},
        {27, {QStringLiteral("Prepara_QdeCadaMedicamento_US(Gráfico)") + p}},
        {8, {QStringLiteral("Prepara_QdeCadaMedicamento_Periodo(Gráfico)") + p}},
        {81,
         {QStringLiteral("maximizaJanela"),
          QStringLiteral("Grafico_PrincipaisMedicamentos(Gráfico)") + p}},
        {10, {QStringLiteral("Prepara_QdeHomeopaticos_US(nas Unid. de Saude)") + p}},
        {101, {QStringLiteral("Prepara_QdeHomeopaticos_US(Todas)") + p}},
        {11, {QStringLiteral("Prepara_QdeHomeopaticos_Prescritor()") + p}},
        {12, {QStringLiteral("Prepara_QdeCadaMedicamento_Periodo(Relatório)") + p}},
        {14, {QStringLiteral("Prepara_Medicamentos_Decrescente(Relatório)") + p}},
        {16,
         {QStringLiteral("preencheEspecialidades"), QStringLiteral("Monta_Producao_Anual()") + p}},
    };
    for (const auto& [tipo, esperado] : casos) {
        ConstrutoresGravados c;
        EXPECT_TRUE(requests::Despacha(tipo, ini, fim, c)) << tipo;
        EXPECT_EQ(c.chamadas, esperado) << tipo;
        EXPECT_NE(requests::tipoRelatorio(tipo), nullptr) << "kind without menu entry: " << tipo;
    }
    for (int semConstrutor : {0, 7, 99}) {
        ConstrutoresGravados c;
        EXPECT_FALSE(requests::Despacha(semConstrutor, ini, fim, c));
        EXPECT_TRUE(c.chamadas.isEmpty());
    }
}

TEST(Despacho, MenuEntriesOpenEveryDispatchedKindOnce) {
    QList<int> tipos;
    for (const requests::TipoRelatorio& t : requests::tiposRelatorio())
        tipos << t.tipo;
    EXPECT_EQ(tipos.size(), 25);
    for (int t : tipos)
        EXPECT_EQ(tipos.count(t), 1) << t;
    for (const requests::TipoRelatorio& t : requests::tiposRelatorio()) {
        if (t.menu != requests::Menu::Graficos)
            continue;
        EXPECT_FALSE(t.reiniciaPeriodo) << t.item;
        EXPECT_TRUE(t.grafico() && t.ocultaTipoGrafico && !t.editaPeriodo) << t.item;
    }
}

// What each row says of its outcome must hold together: a chart menu entry
// ends in a panel, a report entry in a named report, and only delivery lists
// (RELENTR) have a family, the one their caption names.
TEST(TiposRelatorio, RowsAgreeOnMenuOutcomeAndFamily) {
    bool graficos = false;
    for (const requests::TipoRelatorio& t : requests::tiposRelatorio()) {
        SCOPED_TRACE(t.tipo);
        graficos = graficos || t.menu == requests::Menu::Graficos;
        EXPECT_EQ(t.menu, graficos ? requests::Menu::Graficos : requests::Menu::Relatorios)
            << "the menus are listed one after the other";
        EXPECT_EQ(t.grafico(), t.menu == requests::Menu::Graficos);
        if (t.grafico()) {
            EXPECT_TRUE(t.painel >= 1 && t.painel <= 8);
            EXPECT_EQ(t.projeto, nullptr);
        } else {
            EXPECT_NE(t.projeto, nullptr);
            EXPECT_NE(t.relatorio, nullptr);
        }
        EXPECT_EQ(t.tabela == requests::TabelaTrabalho::RelEntr,
                  t.familia != requests::Familia::Nenhuma);
        if (t.familia != requests::Familia::Nenhuma) {
            EXPECT_EQ(QString::fromUtf8(t.legenda).startsWith(QStringLiteral("Fitoterapia")),
                      t.familia == requests::Familia::Fitoterapia)
                << "the caption names the family";
        }
        EXPECT_EQ(t.tabela == requests::TabelaTrabalho::RelEntr,
                  t.construtor == requests::Construtor::Prepara_Entregas_FB);
    }
    QList<int> paineis;
    for (const requests::TipoRelatorio& t : requests::tiposRelatorio())
        if (t.grafico())
            paineis << t.painel;
    std::sort(paineis.begin(), paineis.end());
    EXPECT_EQ(paineis, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8})) << "one chart kind per panel";
}

TEST(ConverteData, TwoDigitYearsAndInvalidDates) {
    const QDate hoje(2026, 12, 13);
    const std::pair<const char*, QDate> casos[] = {
        {"01/02/24", QDate(2024, 2, 1)}, {"31/12/76", QDate(1976, 12, 31)},
        {"01/01/75", QDate(2075, 1, 1)}, {"29/02/24", QDate(2024, 2, 29)},
        {"5/3/2001", QDate(2001, 3, 5)}, {"29/02/23", QDate()},
        {"32/01/24", QDate()},           {"01/13/24", QDate()},
        {"  /  /  ", QDate()},           {"", QDate()},
        {"01-02-24", QDate()},
    };
    for (const auto& [texto, esperado] : casos) {
        const auto d = requests::converteData(QString::fromUtf8(texto), hoje);
        if (esperado.isValid()) {
            ASSERT_TRUE(d.has_value()) << texto;
            EXPECT_EQ(*d, esperado) << texto;
        } else {
            EXPECT_FALSE(d.has_value()) << texto;
        }
    }
}

TEST(MontaPedido, SqlDatesAreMonthFirst) {
    const requests::Pedido p =
        requests::montaPedido(QDate(2024, 3, 9), QDate(2024, 1, 2), QStringLiteral("UBS"));
    EXPECT_EQ(p.DataInicialSQL, QStringLiteral("03/09/24"));
    EXPECT_EQ(p.DataFinalSQL, QStringLiteral("01/02/24"));
    EXPECT_EQ(p.UnidadeSaudeEscolhida, QStringLiteral("UBS"));
}

/*
 * Checks the tracking listings and their table forms. Whole listings for a raw-material lot, a
 * medication lot and the matrices are compared line by line with expected files. Other tests slice
 * single lines to pin where each field starts and how wide it is. Quantities pass as data::Decimal
 * inside a QVariant to exercise rounding. The Tabela tests check that the table keeps values whole
 * and typed.
 */
#include "data/decimal.h"
#include "fixtures/sementes.h"
#include "tracking/listagens.h"

#include <gtest/gtest.h>

using namespace tracking;
using namespace Qt::StringLiterals;
using testing_support::listagemEsperada;

namespace {

void comparaLinhas(const QStringList& obtidas, const QStringList& esperadas) {
    for (qsizetype i = 0; i < std::max(obtidas.size(), esperadas.size()); ++i)
        EXPECT_EQ(obtidas.value(i, u"<none>"_s).toStdString(),
                  esperadas.value(i, u"<none>"_s).toStdString())
            << "line " << i + 1;
}

// Wraps a parsed data::Decimal in the QVariant that ItemLote takes as quantity, so values like
// 2.49999999 reach the rounding exactly as written.
QVariant decimal(const char* texto) {
    return QVariant::fromValue(data::Decimal::fromString(QString::fromLatin1(texto)));
}

} // namespace

TEST(Listagens, RawMaterialLotListing) {
    // The second formula has an empty recipient list, covering a formula received by no unit.
    const QList<FormulaLote> formulas = {
        {u"01.12.1"_s,
         u"xarope de guaco"_s,
         QDate(2024, 3, 5),
         {{u"01"_s, u"123456789"_s, u"UBS Centro"_s, u"Xarope de guaco"_s},
          {u"02"_s, u"7"_s, u"CAPS Leste"_s, u"Xarope de guaco"_s}}},
        {u"02.5.2"_s, u"Tintura de Calêndula"_s, QDate(2024, 4, 10), {}},
    };
    comparaLinhas(listagemMateriaPrima(u"L'07"_s, u"Botica Verde"_s, formulas, u"dd/MM/yyyy"_s),
                  listagemEsperada("lote_materia_prima.txt"));
}

TEST(Listagens, RawMaterialOrderCodeOfTwelveIsWrittenWholeAndUnitFollows) {
    const QStringList l = listagemMateriaPrima(
        u"X"_s, u"F"_s,
        {{u"01.1.1"_s, u"f"_s, {}, {{u"01"_s, u"123456789"_s, u"UBS Centro"_s, u"d"_s}}}},
        u"dd/MM/yyyy"_s);
    const QString linha = l.last();
    // Station, full stop and number make "01.123456789", 12 characters from column 5, so the unit
    // starting at 5 + 12 + 1 = 18 shows the code is not cut and exactly one space follows.
    EXPECT_EQ(linha.indexOf(u"01.123456789"_s), 5);
    EXPECT_EQ(linha.indexOf(u"UBS Centro"_s), 5 + 12 + 1);
}

TEST(Listagens, RawMaterialFormulaCodeIsCutToTwenty) {
    // Station, full stop, ten-digit order, full stop and six digits make 20 characters; the two
    // extra digits are dropped.
    const QString longo = u"01.2147483647.123456"_s + u"78"_s;
    EXPECT_EQ(codigoFormula(longo), u"01.2147483647.123456"_s);
    const QStringList l =
        listagemMateriaPrima(u"X"_s, u"F"_s, {{longo, u"f"_s, {}, {}}}, u"dd/MM/yyyy"_s);
    EXPECT_EQ(l.last(), u"F, lote: 01.2147483647.123456, produzido em "_s);
}

TEST(Listagens, MedicationLotListing) {
    const QString lote = u"01.12.1"_s;
    const QString med = u"Xarope de guaco"_s;
    // The last item has the largest 32-bit order, a seven-digit quantity and a unit of 38 and a
    // patient of 35 characters, past the 30 the listing keeps.
    const QList<ItemLote> itens = {
        {QDate(2024, 5, 2), u"01"_s, u"30002"_s, u"UBS Centro"_s, u"João Souza"_s, med, lote,
         decimal("2.50000000")},
        {QDate(2024, 3, 10), u"01"_s, u"30001"_s, u"UBS Centro"_s, u"Maria da Silva"_s, med, lote,
         decimal("3.00000000")},
        {QDate(2023, 12, 31), u"02"_s, u"2147483647"_s, u"Unidade Básica de Saúde Jardim América"_s,
         u"Maria Aparecida dos Santos Oliveira"_s, med, lote, decimal("1234567.00000000")},
    };
    comparaLinhas(listagemMedicamento(lote, med, itens), listagemEsperada("lote_medicamento.txt"));
}

TEST(Listagens, MedicationLineFields) {
    struct Caso {
        const char* nome;
        ItemLote item;
        qsizetype inicio;
        QString esperado;
    };
    // Only the unit, order number and quantity vary between cases; the date stays 2 January 2024.
    const auto item = [](QString nome, QString npedido, QVariant qde) {
        return ItemLote{QDate(2024, 1, 2), u"01"_s, npedido, nome, u"P"_s, {}, {}, qde};
    };
    // The unit fills columns 1 to 30, padded with full stops, then a space (12 + 18 = 30). The
    // order field at 74 is 12 wide plus a space. The quantity is right-aligned in 8 columns from
    // 87, ending the line at 95. Decimals round half away from zero, and a null quantity leaves
    // blanks.
    const Caso casos[] = {
        {"unit of 12 gets 18 full stops", item(u"UBS Jardim 1"_s, u"1"_s, 1), 1,
         u"UBS Jardim 1"_s + QString(18, u'.') + u' '},
        {"unit of 35 is cut to 30", item(u"Centro de Atencao Psicossocial Lago"_s, u"1"_s, 1), 1,
         u"Centro de Atencao Psicossocial "_s},
        {"empty unit is all full stops", item({}, u"1"_s, 1), 1, QString(30, u'.')},
        {"five-digit order fills 8 of 12", item(u"U"_s, u"12345"_s, 1), 74, u"01.12345     "_s},
        {"quantity 3", item(u"U"_s, u"1"_s, 3), 87, u"       3"_s},
        {"half rounds away from zero", item(u"U"_s, u"1"_s, decimal("2.50000000")), 87,
         u"       3"_s},
        {"below half rounds down", item(u"U"_s, u"1"_s, decimal("2.49999999")), 87, u"       2"_s},
        {"eight digits end under the last hyphen", item(u"U"_s, u"1"_s, 12345678), 87,
         u"12345678"_s},
        {"ten digits push the line", item(u"U"_s, u"1"_s, Q_INT64_C(1234567890)), 87,
         u"1234567890"_s},
        {"no quantity", item(u"U"_s, u"1"_s, QVariant()), 87, QString(8, u' ')},
    };
    for (const Caso& c : casos) {
        const QString linha = linhaItemLote(c.item);
        EXPECT_EQ(linha.mid(c.inicio, c.esperado.size()), c.esperado) << c.nome;
        // At least 95, because a ten-digit quantity overruns its 8 columns.
        EXPECT_GE(linha.size(), 95) << c.nome;
    }
    EXPECT_EQ(linhaItemLote(item(u"U"_s, u"1"_s, 3)).size(), 95);
    // The date sits at column 63 as dd/MM/yy, followed by two spaces.
    EXPECT_EQ(linhaItemLote(item(u"U"_s, u"1"_s, QVariant())).mid(63, 10), u"02/01/24  "_s);
}

TEST(Listagens, MatricesListing) {
    // Each scale is given as a minimum then a maximum potency.
    Matriz arnica{u"ARN01"_s, u"Arnica montana"_s, u"Arn."_s, u"C1"_s, {}, {}, {}, {}};
    arnica.ch = {6, 30};
    arnica.d = {3, 12};
    arnica.lm = {1, 6};
    arnica.fc = {100, 1000};
    const Matriz bella{u"7"_s, u"Belladonna"_s, u"Bell."_s, u"12345678"_s, {}, {}, {}, {}};
    Matriz calendula{
        u"CAL-3"_s, u"Calendula officinalis tint. mãe"_s, u"Calend. off. TM"_s, {}, {}, {}, {}, {}};
    calendula.ch = {5, 10000};
    calendula.fc = {200, 10000};

    QStringList l = cabecalhoMatrizes(QDate(2024, 6, 15));
    for (const Matriz& m : {arnica, bella, calendula})
        l << linhaMatriz(m);
    comparaLinhas(l, listagemEsperada("matrizes.txt"));
}

TEST(Listagens, PotencyTexts) {
    struct Caso {
        QVariant valor;
        const char* sufixo;
        QString esperado;
    };
    // The result keeps at most 10 characters, cutting the suffix first: 123456789 with LM keeps
    // only the L, a twelve-digit value keeps ten digits, and null gives empty text.
    const Caso casos[] = {
        {QVariant(), "CH", {}},
        {6, "CH", u"6CH"_s},
        {10000, "FC", u"10000FC"_s},
        {123456789, "LM", u"123456789L"_s},
        {Q_INT64_C(123456789012), "D", u"1234567890"_s},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(textoPotencia(c.valor, QString::fromLatin1(c.sufixo)), c.esperado)
            << c.esperado.toStdString();
}

TEST(Listagens, MatrixLineIsAtMost165) {
    // A 40-character name, 20-character abbreviation, 9-character class and eight potencies each
    // at the 10-character cap give exactly 165.
    Matriz m{u"1"_s, QString(40, u'N'), QString(20, u'A'), QString(9, u'C'), {}, {}, {}, {}};
    for (Escala* e : {&m.ch, &m.d, &m.lm, &m.fc})
        *e = {Q_INT64_C(9999999999), Q_INT64_C(9999999999)};
    EXPECT_EQ(linhaMatriz(m).size(), 165);
}

TEST(Listagens, TablesHoldWholeValuesOneRowPerDataLine) {
    const Tabela materia =
        tabelaMateriaPrima(u"L'07"_s, u"Botica Verde"_s,
                           {{u"01.12.1"_s,
                             u"xarope de guaco"_s,
                             QDate(2024, 3, 5),
                             {{u"01"_s, u"123456789"_s, u"UBS Centro"_s, u"Xarope"_s},
                              {u"02"_s, u"7"_s, u"CAPS Leste"_s, u"Xarope"_s}}},
                            {u"02.5.2"_s, u"Tintura"_s, QDate(), {}}});
    EXPECT_EQ(materia.colunas.size(), 8);
    EXPECT_EQ(materia.textos(),
              (QList<QStringList>{
                  {u"L'07"_s, u"Botica Verde"_s, u"01.12.1"_s, u"xarope de guaco"_s, u"05/03/24"_s,
                   u"01"_s, u"123456789"_s, u"UBS Centro"_s},
                  {u"L'07"_s, u"Botica Verde"_s, u"01.12.1"_s, u"xarope de guaco"_s, u"05/03/24"_s,
                   u"02"_s, u"7"_s, u"CAPS Leste"_s},
                  // Received by no one: still named, delivery left empty.
                  {u"L'07"_s, u"Botica Verde"_s, u"02.5.2"_s, u"Tintura"_s, {}, {}, {}, {}}}));

    // The listing cuts the unit and the patient to 30 characters; the table does not.
    const QString unidade = u"Centro de Atencao Psicossocial Lago Azul"_s;
    // The second item has no date, patient or quantity, and each shows as empty text.
    const Tabela medicamento = tabelaMedicamento(
        {{QDate(2024, 1, 2), u"01"_s, u"12345"_s, unidade, u"Ana"_s, u"Xarope"_s, u"01.12.1"_s,
          decimal("2.50000000")},
         {QDate(), u"02"_s, u"1"_s, u"U"_s, {}, u"Xarope"_s, u"01.12.1"_s, QVariant()}});
    EXPECT_EQ(
        medicamento.textos(),
        (QList<QStringList>{{unidade, u"Ana"_s, u"02/01/24"_s, u"01"_s, u"12345"_s, u"Xarope"_s,
                             u"01.12.1"_s, u"3"_s},
                            {u"U"_s, {}, {}, u"02"_s, u"1"_s, u"Xarope"_s, u"01.12.1"_s, {}}}));

    // A spreadsheet gets the values typed: the day as a date, the quantity as a number.
    EXPECT_EQ(materia.linhas.at(0).at(4), QVariant(QDate(2024, 3, 5)));
    // 2.50000000 is stored rounded to the whole number 3.
    EXPECT_EQ(medicamento.linhas.at(0).at(7), QVariant(qlonglong(3)));
    EXPECT_TRUE(medicamento.linhas.at(1).at(2).isNull());

    // The twelve-digit FC maximum, which textoPotencia cuts to ten, stays whole here. The unset d
    // and lm scales leave four empty columns.
    Matriz arnica{u"ARN01"_s, QString(40, u'A'), u"Arn."_s, u"C1"_s, {}, {}, {}, {}};
    arnica.ch = {6, 30};
    arnica.fc = {100, Q_INT64_C(123456789012)};
    const Tabela matrizes = tabelaMatrizes({arnica});
    EXPECT_EQ(matrizes.colunas.mid(4, 2), (QStringList{u"MINCH"_s, u"MAXCH"_s}));
    EXPECT_EQ(matrizes.textos(), (QList<QStringList>{{u"ARN01"_s,
                                                      QString(40, u'A'),
                                                      u"Arn."_s,
                                                      u"C1"_s,
                                                      u"6"_s,
                                                      u"30"_s,
                                                      {},
                                                      {},
                                                      {},
                                                      {},
                                                      u"100"_s,
                                                      u"123456789012"_s}}));
}

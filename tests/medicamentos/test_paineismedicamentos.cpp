/*
 * Tests the annual-production panel 07, the main-medications panel 08, the pie panels, and picture
 * and spreadsheet export, all on a real widget window. Paineis extends AmbienteMedicamentos: it
 * seeds three years of orders plus a prebuilt QDEMEDUS table, sets 2023 as the request period, and
 * places panels 07 and 08 on hidden frames in a shown window. A line edit outside the panels gives
 * the tests somewhere else to move focus. Tests drive the panels through their buttons, boxes and
 * key events. They then read charts through each panel's grafico helper and the table through
 * qdeMedUS. Panel 08 works on QDEMEDUS through DM2 and panel 07 on ProdAno through DM.
 */
#include "charts/paineisgraficos.h"
#include "charts/painelgrafico07.h"
#include "charts/painelgrafico08.h"
#include "ambientemedicamentos.h"
#include "fixtures/barras.h"
#include "fixtures/leplanilha.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QImage>
#include <QKeyEvent>
#include <QLegendMarker>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace testing_support;

namespace {

// The specialty of the only doctor seeded; the apostrophe and accent travel through filters,
// titles and exports.
const QString kPediatria = QStringLiteral("Pediatria d'Ávila");

/// Products dispensed over three years, one order by a paediatrician.
QString producao() {
    // Yearly totals are 1830 for 2022, 2010 + 642 = 2652 for 2023 and 2207 for 2024, 6689 in all.
    // Only order 3 carries doctor 777, so only its 642 belongs to the paediatric specialty.
    return componente(QStringLiteral("R1"), QStringLiteral("Guaco xarope")) +
           componente(QStringLiteral("R2"), QStringLiteral("Passiflora cápsulas")) +
           medico(1, QStringLiteral("Dra. Beatriz"), QStringLiteral("777"), kPediatria) +
           pedido(1, QStringLiteral("UBS Centro"), QStringLiteral("2022-05-10")) +
           pedido(2, QStringLiteral("UBS Centro"), QStringLiteral("2023-02-01")) +
           pedido(3, QStringLiteral("UBS Norte"), QStringLiteral("2023-11-20"),
                  QStringLiteral("Pedido"), QStringLiteral("777")) +
           pedido(4, QStringLiteral("UBS Norte"), QStringLiteral("2024-07-01")) +
           item(1, QStringLiteral("R1"), QStringLiteral("Guaco xarope"), QStringLiteral("1830")) +
           item(2, QStringLiteral("R1"), QStringLiteral("Guaco xarope"), QStringLiteral("2010")) +
           item(3, QStringLiteral("R2"), QStringLiteral("Passiflora cápsulas"),
                QStringLiteral("642")) +
           item(4, QStringLiteral("R1"), QStringLiteral("Guaco xarope"), QStringLiteral("2207"));
}

/// A year's work table as the main-medications build leaves it.
QString principais() {
    // Ten rows in decreasing quantity, all together 52436. Each average is qde × 365 / 364 in
    // integer arithmetic, for example 4100 → 4111 and 12400 → 12434.
    const struct {
        const char* nome;
        int qde;
    } linhas[] = {
        {"Guaco xarope 100 ml", 12400},
        {"Passiflora cápsulas 200 mg", 9810},
        {"Espinheira santa chá 50 g", 7630},
        {"Alcachofra cápsulas 250 mg", 5220},
        {"Óleo de copaíba d'Amazônia 30 ml", 5005},
        {"Boldo chá 30 g", 4100},
        {"Calêndula pomada 30 g", 3350},
        {"Camomila chá 30 g", 2875},
        {"Melissa tintura 100 ml", 1240},
        {"Arnica gel 50 g", 806},
    };
    QString sql;
    int codigo = 0;
    // Codes run from 1 in list order. The name fills both UNIDADEDESAUDE and MEDICAMENTO, since %2
    // appears twice.
    for (const auto& l : linhas)
        sql += QStringLiteral("insert into QDEMEDUS (CODIGO, UNIDADEDESAUDE, MEDICAMENTO, "
                              "QDEDOMEDICAMENTO, QDETOTMEDICAMENTOS, DATAINICIAL, DATAFINAL) "
                              "values (%1, %2, %2, %3, %4, '2023-01-01', '2023-12-31');\n")
                   .arg(QString::number(++codigo), lit(QString::fromUtf8(l.nome)),
                        QString::number(l.qde), QString::number(l.qde * 365 / 364));
    return sql;
}

/// The window's two empty panels with their charts, list and pop-up menu,
/// and the panel classes on them.
struct Paineis : AmbienteMedicamentos {
    QWidget janela;
    QLineEdit* foraDosPaineis;
    QFrame* painel07;
    QFrame* painel08;
    QMenu* popupMenu2;
    std::unique_ptr<charts::PainelGrafico07> p07;
    std::unique_ptr<charts::PainelGrafico08> p08;

    // The period is set before the panels are created. Both frames start hidden so tests can see a
    // panel show itself. The window is shown and made active so focus checks behave as they would
    // for a user.
    explicit Paineis(const QSize& tamanho = QSize(900, 600))
        : AmbienteMedicamentos(producao(), principais()) {
        periodo(QDate(2023, 1, 1), QDate(2023, 12, 31));
        janela.resize(tamanho);
        foraDosPaineis = new QLineEdit(&janela);
        painel07 = new QFrame(&janela);
        painel08 = new QFrame(&janela);
        for (QFrame* f : {painel07, painel08}) {
            f->setFrameShape(QFrame::Panel);
            f->hide();
        }
        popupMenu2 = new QMenu(&janela);
        popupMenu2->addAction(QStringLiteral("Editar quantidades"));
        p07 = std::make_unique<charts::PainelGrafico07>(
            painel07, new QChartView(painel07), new QComboBox(painel07), *m.DM, ctx, pedidoAtual);
        p08 = std::make_unique<charts::PainelGrafico08>(painel08, new QChartView(painel08),
                                                        popupMenu2, *m.DM2, ctx, pedidoAtual);
        janela.show();
        QApplication::setActiveWindow(&janela);
        QApplication::processEvents();
    }
    // The panels are dropped first, while the widgets they were given still exist.
    ~Paineis() {
        p08.reset();
        p07.reset();
    }

    // Return is delivered straight to the widget, whatever currently holds focus.
    void enter(QWidget* w) {
        QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(w, &tecla);
    }
    // Finds the row by its column-0 text, makes it current and emits clicked as a mouse click
    // would. A missing name fails the test instead of silently doing nothing.
    void linhaDaGrade(const QString& medicamento) {
        QAbstractItemModel* grade = p08->DBGrid1->model();
        for (int r = 0; r < grade->rowCount(); ++r)
            if (grade->index(r, 0).data().toString() == medicamento) {
                p08->DBGrid1->setCurrentIndex(grade->index(r, 0));
                Q_EMIT p08->DBGrid1->clicked(grade->index(r, 0));
                return;
            }
        ADD_FAILURE() << "not in the grid: " << medicamento.toStdString();
    }
    // The values of panel 08's quantity set, as text, in bar order.
    QStringList quantidades() {
        QStringList r;
        for (qreal v : p08->grafico->valores(p08->PieSeries6))
            r << QString::number(v);
        return r;
    }
};

} // namespace

// Answering No reopens the seeded table in its opening range 5000..1000000. That leaves five bars,
// largest first, totalling 12400 + 9810 + 7630 + 5220 + 5005 = 40065.
TEST(PainelGrafico08, MainMedicationsChartTheRangeLargestFirst) {
    Paineis t;
    t.dialogs.answers = {false};
    requests::Ambiente amb = t.amb();
    statistics::Grafico_PrincipaisMedicamentos(amb, *t.p08, QStringLiteral("Gráfico"), t.ini(),
                                               t.fim());

    charts::PainelGrafico08& p = *t.p08;
    EXPECT_EQ(p.Edit14->text(), QStringLiteral("5000"));
    EXPECT_EQ(p.Edit15->text(), QStringLiteral("1000000"));
    EXPECT_TRUE(t.painel08->isVisible());
    // Over the whole area it lies in, from its corner.
    EXPECT_EQ(t.painel08->geometry(), QRect(QPoint(3, 3), t.janela.rect().bottomRight()));
    EXPECT_EQ(p.DBChart8->height(), t.painel08->height() - 41);
    EXPECT_EQ(p.grafico->categorias(),
              (QStringList{QStringLiteral("Guaco xarope 100 ml"),
                           QStringLiteral("Passiflora cápsulas 200 mg"),
                           QStringLiteral("Espinheira santa chá 50 g"),
                           QStringLiteral("Alcachofra cápsulas 250 mg"),
                           QStringLiteral("Óleo de copaíba d'Amazônia 30 ml")}));
    EXPECT_EQ(t.quantidades(),
              (QStringList{QStringLiteral("12400"), QStringLiteral("9810"), QStringLiteral("7630"),
                           QStringLiteral("5220"), QStringLiteral("5005")}));
    EXPECT_EQ(p.grafico->titulo(),
              QStringList{QStringLiteral(
                  "Medicamentos produzidos no período de 01/01/23 a 31/12/23   Qde total: 40065")});

    const struct {
        const char *inferior, *superior;
        int barras;
        const char* total;
    } faixas[] = {{"0", "10000", 9, "40036"}, {"1", "2", 0, "0"}, {"5000", "1000000", 5, "40065"}};
    for (const auto& f : faixas) {
        SCOPED_TRACE(f.inferior);
        p.Edit14->setText(QString::fromLatin1(f.inferior));
        p.Edit15->setText(QString::fromLatin1(f.superior));
        p.Button8->click();
        EXPECT_EQ(p.grafico->categorias().size(), f.barras);
        EXPECT_TRUE(p.grafico->titulo().value(0).endsWith(QStringLiteral("   Qde total: ") +
                                                          QString::fromLatin1(f.total)));
    }

    // A bound that is not a whole number is refused and nothing changes.
    p.Edit15->setText(QString());
    p.Button8->click();
    EXPECT_EQ(
        t.dialogs.messages.last(),
        QStringLiteral("A quantidade final da faixa está em branco. Digite um número inteiro."));
    // The chart keeps the last accepted range's five bars.
    EXPECT_EQ(p.grafico->categorias().size(), 5);
}

// Range 0..100000 holds all ten rows, so the starting total is 52436.
TEST(PainelGrafico08, CorrectingAQuantityMovesItsBarAndTheTotal) {
    Paineis t;
    charts::PainelGrafico08& p = *t.p08;
    p.recalcula(QStringLiteral("0"), QStringLiteral("100000"));
    const QString antes = p.grafico->titulo().value(0);
    ASSERT_TRUE(antes.endsWith(QStringLiteral("Qde total: 52436")));

    p.Editarquantidades1->trigger();
    ASSERT_TRUE(p.Panel1->isVisible());
    EXPECT_TRUE(p.DBGrid1->hasFocus());
    // The grid's third column holds QDETOTMEDICAMENTOS under the heading Média Anual.
    EXPECT_EQ(p.DBGrid1->model()->headerData(2, Qt::Horizontal).toString(),
              QStringLiteral("Média Anual"));

    t.linhaDaGrade(QStringLiteral("Boldo chá 30 g"));
    EXPECT_EQ(p.DBText1->text(), QStringLiteral("Boldo chá 30 g"));
    EXPECT_EQ(p.Edit16->text(), QStringLiteral("4100"));
    EXPECT_EQ(p.Edit17->text(), QStringLiteral("4111"));

    // Enter goes back and forth between the two boxes and never changes anything.
    p.Edit16->setFocus();
    p.Edit16->setText(QStringLiteral("15000"));
    t.enter(p.Edit16);
    EXPECT_TRUE(p.Edit17->hasFocus());
    t.enter(p.Edit17);
    EXPECT_TRUE(p.Edit16->hasFocus());
    // The table reads back in insertion order here, so index 5 is Boldo's row.
    const auto boldo = [&t] {
        return t.qdeMedUS(QStringLiteral("QDEDOMEDICAMENTO, QDETOTMEDICAMENTOS")).at(5);
    };
    // Enter only moved the focus; the typed 15000 is not stored.
    EXPECT_EQ(boldo(), "4100 | 4111");

    p.Edit17->setText(QStringLiteral("15041"));
    // BitBtn19 writes both boxes to the row.
    p.BitBtn19->click();
    EXPECT_EQ(boldo(), "15000 | 15041");
    // The grid stays on the corrected row, which has moved to the top.
    EXPECT_EQ(p.DBGrid1->currentIndex().row(), 0);
    EXPECT_EQ(p.DBText1->text(), QStringLiteral("Boldo chá 30 g"));
    EXPECT_EQ(p.DBGrid1->currentIndex().siblingAtColumn(1).data().toString(),
              QStringLiteral("15000"));

    // Closing the review redraws the chart. Boldo's 15000 now leads, and the total grows by 15000
    // − 4100 = 10900.
    p.BitBtn18->click();
    EXPECT_FALSE(p.Panel1->isVisible());
    EXPECT_EQ(p.grafico->categorias().value(0), QStringLiteral("Boldo chá 30 g"));
    EXPECT_TRUE(
        p.grafico->titulo().value(0).endsWith(QStringLiteral("Qde total: %1").arg(52436 + 10900)));
}

// Each case types a quantity and an average. A refusal names the box and puts the focus on it;
// 3000000000 does not fit a 32-bit int, and negatives fall outside 0..2147483647. The last case is
// accepted, and the focus stays on BitBtn19.
TEST(PainelGrafico08, TheReviewRefusesWhatItsIntegerColumnsCannotHoldNamingTheBox) {
    const struct {
        const char* quantidade;
        const char* media;
        const char* mensagem; // nullptr: stored
        const char* foco;
    } casos[] = {
        {"1,5", "10", "Quantidade inválida: \"1,5\". Digite um número inteiro.", "Edit16"},
        {"12", "", "Média Anual inválida: \"\". Digite um número inteiro.", "Edit17"},
        {"12", "2.5", "Média Anual inválida: \"2.5\". Digite um número inteiro.", "Edit17"},
        {"12 un", "3", "Quantidade inválida: \"12 un\". Digite um número inteiro.", "Edit16"},
        {"3000000000", "3", "Quantidade inválida: \"3000000000\". Digite um número inteiro.",
         "Edit16"},
        {"-5", "3", "Quantidade fora do limite: \"-5\". Digite um número de 0 a 2147483647.",
         "Edit16"},
        {"12", "-1", "Média Anual fora do limite: \"-1\". Digite um número de 0 a 2147483647.",
         "Edit17"},
        {"4250", "4262", nullptr, "BitBtn19"},
    };
    // A fresh window and table for each case, so no refusal or stored value carries over.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.quantidade);
        Paineis t;
        charts::PainelGrafico08& p = *t.p08;
        p.recalcula(QStringLiteral("0"), QStringLiteral("100000"));
        p.Editarquantidades1->trigger();
        t.linhaDaGrade(QStringLiteral("Boldo chá 30 g"));

        // Each box entered from the keyboard: what is typed replaces what it held.
        p.Edit16->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(p.Edit16, QString::fromUtf8(c.quantidade));
        t.enter(p.Edit16);
        ASSERT_TRUE(p.Edit17->hasFocus());
        // Delete clears the text the focus left selected, giving the empty-average case.
        if (*c.media)
            QTest::keyClicks(p.Edit17, QString::fromUtf8(c.media));
        else
            QTest::keyClick(p.Edit17, Qt::Key_Delete);
        EXPECT_EQ(p.Edit16->text(), QString::fromUtf8(c.quantidade));
        EXPECT_EQ(p.Edit17->text(), QString::fromUtf8(c.media));
        QTest::mouseClick(p.BitBtn19, Qt::LeftButton);

        const std::string boldo =
            t.qdeMedUS(QStringLiteral("QDEDOMEDICAMENTO, QDETOTMEDICAMENTOS")).at(5);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.foco));
        if (!c.mensagem) {
            EXPECT_TRUE(t.dialogs.messages.isEmpty());
            EXPECT_EQ(boldo, "4250 | 4262");
            continue;
        }
        EXPECT_EQ(t.dialogs.messages, QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_EQ(boldo, "4100 | 4111");

        // The refused box has the focus with its text selected: typing mends it.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("4300"));
        QTest::mouseClick(p.BitBtn19, Qt::LeftButton);
        EXPECT_EQ(t.dialogs.messages.size(), 1);
        // Only the refused box is retyped; the other keeps what was typed. A mended quantity
        // stores 4300 with the typed average, and a mended average stores 12 with 4300.
        EXPECT_EQ(t.qdeMedUS(QStringLiteral("QDEDOMEDICAMENTO, QDETOTMEDICAMENTOS")).at(5),
                  QString::fromLatin1(c.foco) == QLatin1String("Edit16")
                      ? "4300 | " + std::string(c.media)
                      : "12 | 4300");
    }
}

TEST(PainelGrafico08, AfterTheRowChangesTheBoxesHoldItAndAlterarWritesOnlyTheNamedRow) {
    Paineis t;
    charts::PainelGrafico08& p = *t.p08;
    // Five rows are in range, and the review grid lists them.
    p.recalcula(QStringLiteral("5000"), QStringLiteral("1000000"));
    p.Editarquantidades1->trigger();
    const auto tabela = [&t] {
        return t.qdeMedUS(QStringLiteral("MEDICAMENTO, QDEDOMEDICAMENTO, QDETOTMEDICAMENTOS"));
    };
    // The label and both boxes show the grid's current row.
    const auto mostraALinhaAtual = [&p] {
        const QModelIndex i = p.DBGrid1->currentIndex();
        ASSERT_TRUE(i.isValid());
        EXPECT_EQ(p.DBText1->text(), i.siblingAtColumn(0).data().toString());
        EXPECT_EQ(p.Edit16->text(), i.siblingAtColumn(1).data().toString());
        EXPECT_EQ(p.Edit17->text(), i.siblingAtColumn(2).data().toString());
    };

    // A quantity that takes the medication out of the range: its row leaves the grid.
    t.linhaDaGrade(QStringLiteral("Espinheira santa chá 50 g"));
    p.Edit16->setText(QStringLiteral("100"));
    p.Edit17->setText(QStringLiteral("7000"));
    QTest::mouseClick(p.BitBtn19, Qt::LeftButton);
    EXPECT_EQ(p.DBGrid1->model()->rowCount(), 4);
    EXPECT_EQ(p.DBText1->text(), QStringLiteral("Alcachofra cápsulas 250 mg"));
    mostraALinhaAtual();
    const Linhas corrigida = tabela();
    EXPECT_EQ(corrigida.at(2), "Espinheira santa chá 50 g | 100 | 7000");
    EXPECT_EQ(corrigida.at(3), "Alcachofra cápsulas 250 mg | 5220 | 5234");
    // A second "Alterar" (the boxes untouched) writes the next row's own values back.
    QTest::mouseClick(p.BitBtn19, Qt::LeftButton);
    EXPECT_EQ(tabela(), corrigida);

    // Whatever moves the current row, what was typed for the former one goes nowhere.
    const struct {
        const char* nome;
        std::function<void()> muda;
    } mudancas[] = {
        {"Mostrar todos", [&p] { p.BitBtn21->click(); }},
        {"a click", [&t] { t.linhaDaGrade(QStringLiteral("Camomila chá 30 g")); }},
        {"Mostrar somente os mais significativos", [&p] { p.BitBtn22->click(); }},
    };
    for (const auto& m : mudancas) {
        SCOPED_TRACE(m.nome);
        // Typed, then left unsaved when the row changes.
        p.Edit16->setText(QStringLiteral("1"));
        p.Edit17->setText(QStringLiteral("1"));
        m.muda();
        mostraALinhaAtual();
        // After each change the boxes hold the new current row, so Alterar rewrites that row's own
        // values and the table stays as it was.
        QTest::mouseClick(p.BitBtn19, Qt::LeftButton);
        EXPECT_EQ(tabela(), corrigida);
        mostraALinhaAtual();
    }
    EXPECT_TRUE(t.dialogs.messages.isEmpty());
}

TEST(PainelGrafico08, ReviewShowsEveryMedicationOrOnlyTheRange) {
    Paineis t;
    charts::PainelGrafico08& p = *t.p08;
    p.recalcula(QStringLiteral("5000"), QStringLiteral("1000000"));
    const QStringList titulo = p.grafico->titulo();
    p.Editarquantidades1->trigger();

    // Showing all lists the ten rows by name, Alcachofra first, in both chart and grid.
    p.BitBtn21->click();
    QStringList todos = p.grafico->categorias();
    EXPECT_EQ(todos.size(), 10);
    EXPECT_EQ(todos.first(), QStringLiteral("Alcachofra cápsulas 250 mg"));
    EXPECT_EQ(p.DBGrid1->model()->rowCount(), 10);

    // Back to the range: five bars, and the title is unchanged.
    p.BitBtn22->click();
    EXPECT_EQ(p.grafico->categorias().size(), 5);
    EXPECT_EQ(p.grafico->titulo(), titulo);

    // Closing the review after showing all still leaves the chart on the range.
    p.BitBtn21->click();
    p.BitBtn18->click();
    EXPECT_EQ(p.grafico->categorias().size(), 5);
}

TEST(PainelGrafico08, AnnualAveragesComeAndGoAndClosingEmptiesTheChart) {
    Paineis t;
    charts::PainelGrafico08& p = *t.p08;
    p.recalcula(QStringLiteral("5000"), QStringLiteral("1000000"));
    // Only the quantity set is drawn until the averages are asked for.
    EXPECT_EQ(p.grafico->barras->barSets(), QList<QBarSet*>{p.PieSeries6});

    p.BitBtn20->click();
    EXPECT_EQ(p.BitBtn20->text(), QStringLiteral("Ocultar média anual"));
    EXPECT_EQ(p.grafico->barras->barSets(), (QList<QBarSet*>{p.PieSeries6, p.Series4}));
    // Boldo is not first here; the first average is Guaco's 12400 × 365 / 364 = 12434.
    EXPECT_EQ(p.grafico->valores(p.Series4).value(0), 12434);
    // The averages stay on while the range changes.
    p.Edit14->setText(QStringLiteral("0"));
    p.Button8->click();
    // The average set follows the new range, 0..1000000: ten bars.
    EXPECT_EQ(p.Series4->count(), 10);

    p.BitBtn20->click();
    EXPECT_EQ(p.BitBtn20->text(), QStringLiteral("Ver média anual"));
    EXPECT_EQ(p.grafico->barras->barSets(), QList<QBarSet*>{p.PieSeries6});

    // BitBtn17 hides the panel, closes QdeMedUS and empties the chart.
    p.BitBtn17->click();
    EXPECT_FALSE(t.painel08->isVisible());
    EXPECT_FALSE(t.m.DM2->QdeMedUS.active());
    EXPECT_TRUE(p.grafico->categorias().isEmpty());
}

// painel(5) and painel(6) show on quadros[4] and quadros[5]. The per-unit build makes three
// slices: UBS Centro's Guaco, UBS Norte's Guaco and its Passiflora. The per-period build makes
// two, one per medication, both over the three-year total 6689.
TEST(PaineisMedicamentos, PerMedicationBuildsEndInThePiePanels) {
    Paineis t;
    t.periodo(QDate(2022, 1, 1), QDate(2024, 12, 31));
    std::array<QFrame*, 6> quadros{};
    for (QFrame*& q : quadros) {
        q = new QFrame(&t.janela);
        q->hide();
    }
    auto* comboBox3 = new QComboBox(quadros[4]);
    comboBox3->addItem(QStringLiteral("Todos os medicamentos"));
    // The pie panels read QDEMEDUS through DM2 and are given the request so their titles carry its
    // period.
    charts::PaineisGraficos pizzas(quadros, comboBox3, t.ctx, *t.m.DM2, t.pedidoAtual);
    requests::Ambiente amb = t.amb();

    statistics::Prepara_QdeCadaMedicamento_US(amb, pizzas, statistics::kModoGrafico, t.ini(),
                                              t.fim());
    EXPECT_TRUE(quadros[4]->isVisible());
    EXPECT_EQ(pizzas.painel(5).grafico->titulo(),
              QStringList{QStringLiteral("Medicamentos / Unidades de Saúde no período de 01/01/22 "
                                         "a 31/12/24   Qde total: 6689")});
    EXPECT_EQ(pizzas.painel(5).grafico->serie->count(), 3);
    EXPECT_EQ(t.dialogs.messages.last(),
              QStringLiteral("Selecione um medicamento de cada vez para visualizar o gráfico de "
                             "forma clara."));

    statistics::Prepara_QdeCadaMedicamento_Periodo(amb, tipo(8), pizzas, t.ini(), t.fim());
    EXPECT_TRUE(quadros[5]->isVisible());
    EXPECT_EQ(pizzas.painel(6).grafico->titulo(),
              QStringList{QStringLiteral("Medicamentos produzidos no período de 01/01/22 a "
                                         "31/12/24   Qde total: 6689")});
    EXPECT_EQ(pizzas.painel(6).grafico->serie->count(), 2);
}

TEST(PainelGrafico07, AnnualProductionRedoesPerSpecialtyAndShowsMonthlyMeans) {
    Paineis t;
    charts::PainelGrafico07& p = *t.p07;
    // The list starts on the blank entry, which stands for every specialty.
    p.preencheEspecialidades({QString(), QStringLiteral("Clínica Geral"), kPediatria});
    EXPECT_EQ(p.ComboBox6->count(), 3);
    EXPECT_TRUE(p.ComboBox6->currentText().isEmpty());

    t.periodo(QDate(2022, 1, 1), QDate(2024, 12, 31));
    p.Monta_Producao_Anual(QString(), t.ini(), t.fim());
    EXPECT_TRUE(t.painel07->isVisible());
    // Panel 07 fills the window from (2, 3); its chart leaves 41 pixels below and 8 beside.
    EXPECT_EQ(t.painel07->geometry(), QRect(QPoint(2, 3), t.janela.rect().bottomRight()));
    EXPECT_EQ(p.DBChart7->height(), t.painel07->height() - 41);
    EXPECT_EQ(p.DBChart7->width(), t.painel07->width() - 8);
    EXPECT_EQ(p.grafico->categorias(), (QStringList{QStringLiteral("2022"), QStringLiteral("2023"),
                                                    QStringLiteral("2024")}));
    EXPECT_EQ(p.grafico->valores(p.Series2), (QList<qreal>{1830, 2652, 2207}));
    EXPECT_EQ(p.grafico->titulo(),
              QStringList{QStringLiteral("Produção Anual de Medicamentos da Farmácia Olma")});

    p.BitBtn16->click();
    EXPECT_EQ(p.BitBtn16->text(), QStringLiteral("Ocultar média mensal"));
    // Monthly means are the yearly totals over 12: 1830 → 152.5 shown as 152, 2652 → 221, 2207 →
    // 183.9 shown as 184.
    EXPECT_EQ(p.grafico->valores(p.Series3), (QList<qreal>{152, 221, 184}));
    EXPECT_TRUE(p.grafico->ativa(p.Series3));

    // The redo reads the list's text and the last request's period.
    p.ComboBox6->setCurrentIndex(2);
    p.Button7->click();
    EXPECT_EQ(p.grafico->titulo(),
              (QStringList{QStringLiteral("Produção Anual de Medicamentos da Farmácia Olma"),
                           QStringLiteral("Especialidade: Pediatria d'Ávila")}));
    // Only 2023 has a paediatric order. The monthly means stay switched on across the redo.
    EXPECT_EQ(p.grafico->categorias(), QStringList{QStringLiteral("2023")});
    EXPECT_TRUE(p.grafico->ativa(p.Series3));
    // Empty edit text redoes the chart for every specialty: one title line and three years.
    p.ComboBox6->setEditText(QString());
    p.Button7->click();
    EXPECT_EQ(p.grafico->titulo().size(), 1);
    EXPECT_EQ(p.grafico->categorias().size(), 3);

    p.BitBtn16->click();
    EXPECT_EQ(p.BitBtn16->text(), QStringLiteral("Ver média mensal"));
    EXPECT_FALSE(p.grafico->ativa(p.Series3));
    EXPECT_EQ(p.grafico->barras->barSets(), QList<QBarSet*>{p.Series2});

    // Leaving the panel with the focus closes the chart's rows.
    p.ComboBox6->setFocus();
    QApplication::processEvents();
    t.foraDosPaineis->setFocus();
    QApplication::processEvents();
    // Losing focus closes ProdAno and empties the chart, yet the panel stays visible.
    EXPECT_FALSE(t.m.DM->ProdAno.active());
    EXPECT_TRUE(p.grafico->categorias().isEmpty());
    EXPECT_TRUE(t.painel07->isVisible());

    // BitBtn14 hides the panel.
    p.BitBtn14->click();
    EXPECT_FALSE(t.painel07->isVisible());
}

TEST(PaineisMedicamentos, ChartsAreWrittenAsPictures) {
    QTemporaryDir dir;
    // Screenshots for the documentation when a folder is named.
    const QString capturas = qEnvironmentVariable("TORVENIX_CAPTURAS");
    // The window is taller only when capturing, and the PNG is expected at 900 × 600 either way.
    Paineis t(capturas.isEmpty() ? QSize(900, 600) : QSize(900, 640));

    t.p07->Monta_Producao_Anual(QString(), QDateTime(QDate(2022, 1, 1), QTime()),
                                QDateTime(QDate(2024, 12, 31), QTime()));
    const QString png07 = dir.filePath(QStringLiteral("producao.png"));
    charts::gravaProducaoAnual(*t.m.DM, t.p07->grafico->titulo(), png07, true);
    EXPECT_EQ(QImage(png07).size(), QSize(900, 600));

    t.p08->recalcula(QStringLiteral("0"), QStringLiteral("1000000"));
    const QString pdf08 = dir.filePath(QStringLiteral("principais.pdf"));
    charts::gravaPrincipaisMedicamentos(*t.m.DM2, t.p08->grafico->titulo(), pdf08);
    QFile pdf(pdf08);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // Only the PDF header is checked, not its pages.
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));
    // A file in a folder that does not exist makes the writer throw std::runtime_error.
    EXPECT_THROW(charts::gravaPrincipaisMedicamentos(*t.m.DM2, {},
                                                     dir.filePath(QStringLiteral("sem/pasta.png"))),
                 std::runtime_error);

    // Without a capture folder the test ends here, so ordinary runs write nothing outside the
    // temporary folder.
    if (capturas.isEmpty())
        return;
    t.p07->BitBtn16Click();
    t.painel07->raise();
    EXPECT_TRUE(
        t.painel07->grab().save(QDir(capturas).filePath(QStringLiteral("producao-anual.png"))));
    t.painel07->hide();
    t.p08->BitBtn20Click();
    t.p08->Editarquantidades1Click();
    t.linhaDaGrade(QStringLiteral("Boldo chá 30 g"));
    QApplication::processEvents();
    EXPECT_TRUE(t.painel08->grab().save(
        QDir(capturas).filePath(QStringLiteral("principais-medicamentos.png"))));
}

/// The values written over a chart's bars, as drawn: text and place in the scene.
QList<std::pair<QString, QRectF>> valoresNasBarras(QChartView* v) {
    // Grabbing makes the view lay out and paint, so the value labels have their final places. Only
    // visible text items whose centre lies in the plot area are kept, and the list is sorted left
    // to right.
    v->grab();
    const QRectF area = v->chart()->plotArea();
    QList<std::pair<QString, QRectF>> r;
    for (const QGraphicsItem* i : v->scene()->items())
        if (const auto* texto = dynamic_cast<const QGraphicsTextItem*>(i);
            texto && texto->isVisible() && area.contains(texto->sceneBoundingRect().center()))
            r.append({texto->toPlainText(), texto->sceneBoundingRect()});
    std::sort(r.begin(), r.end(),
              [](const auto& a, const auto& b) { return a.second.left() < b.second.left(); });
    return r;
}

// Width over height means each value lies across its bar rather than standing upright.
TEST(PaineisMedicamentos, ValuesThatFitTheirBarsLieAcrossThem) {
    // A chart first laid out small (its values stood upright then) and then
    // at its size: three years, each bar far wider than its value.
    Paineis t;
    t.periodo(QDate(2022, 1, 1), QDate(2024, 12, 31));
    t.p07->Monta_Producao_Anual(QString(), t.ini(), t.fim());
    QApplication::processEvents();
    const QList<std::pair<QString, QRectF>> valores = valoresNasBarras(t.p07->DBChart7);
    ASSERT_FALSE(valores.isEmpty());
    for (const auto& [texto, onde] : valores) {
        SCOPED_TRACE(texto.toStdString());
        EXPECT_GT(onde.width(), onde.height());
    }
}

TEST(PaineisMedicamentos, BarValuesAreWholeApartAndTheMeansHaveTheirsAndALegend) {
    // Twenty medications: the values no longer fit across two bars.
    Paineis t;
    // Ten extra rows from 700 down to 610 make twenty bars. Raising code 1 to 15351 gives the
    // first bar the longest value.
    for (int i = 0; i < 10; ++i)
        t.m.DM2->SQLConnection1.execute(
            QStringLiteral("insert into QDEMEDUS (CODIGO, UNIDADEDESAUDE, MEDICAMENTO, "
                           "QDEDOMEDICAMENTO, QDETOTMEDICAMENTOS) values (?, 'x', ?, ?, ?)"),
            {100 + i, QStringLiteral("Tintura %1").arg(i), 700 - i * 10, 705 - i * 10});
    t.m.DM2->SQLConnection1.execute(
        QStringLiteral("update QDEMEDUS set QDEDOMEDICAMENTO = 15351 where CODIGO = 1"));
    struct Caso {
        const char* nome;
        std::function<QChartView*(Paineis&)> monta;
        QBarSet* (*medias)(Paineis&);
        QStringList legenda;
    };
    const Caso casos[] = {
        {"08 with its annual means",
         [](Paineis& p) {
             p.p08->recalcula(QStringLiteral("0"), QStringLiteral("1000000"));
             p.p08->BitBtn20Click();
             return p.p08->DBChart8;
         },
         [](Paineis& p) { return p.p08->Series4; },
         {QStringLiteral("Qde de Medicamentos"), QStringLiteral("Média anual")}},
        {"07 with its monthly means",
         [](Paineis& p) {
             p.periodo(QDate(2022, 1, 1), QDate(2024, 12, 31));
             p.p07->Monta_Producao_Anual(QString(), p.ini(), p.fim());
             p.p07->BitBtn16Click();
             return p.p07->DBChart7;
         },
         [](Paineis& p) { return p.p07->Series3; },
         {QStringLiteral("Produção anual"), QStringLiteral("Média mensal")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QChartView* v = c.monta(t);
        QApplication::processEvents();
        const QList<std::pair<QString, QRectF>> valores = valoresNasBarras(v);
        const QRectF area = v->chart()->plotArea();
        // Every bar of both sets has its value, whole, inside the plot,
        // apart from the others; the first one reads the whole first value.
        const auto* barras = qobject_cast<QBarSeries*>(v->chart()->series().constFirst());
        // Two bar sets: quantities and means.
        ASSERT_EQ(barras->count(), 2);
        // Each category has one label per set.
        EXPECT_EQ(valores.size(), barras->barSets().at(0)->count() * 2);
        ASSERT_FALSE(valores.isEmpty());
        // The leftmost label must be the first bar's whole value with no decimals, so a cut-off
        // label fails here.
        EXPECT_EQ(valores.constFirst().first,
                  QString::number(barras->barSets().at(0)->at(0), 'f', 0));
        QStringList medias;
        for (int i = 0; i < c.medias(t)->count(); ++i)
            medias << QString::number(c.medias(t)->at(i), 'f', 0);
        for (qsizetype i = 0; i < valores.size(); ++i) {
            SCOPED_TRACE(valores[i].first.toStdString());
            // A one-pixel margin allows for rounding at the plot's edge.
            EXPECT_TRUE(area.adjusted(-1, -1, 1, 1).contains(valores[i].second));
            EXPECT_FALSE(valores[i].first.startsWith(u'-'));
            if (i > 0) {
                EXPECT_FALSE(valores[i].second.intersects(valores[i - 1].second));
            }
        }
        // Each mean, formatted with no decimals, must appear among the labels.
        for (const QString& m : medias)
            EXPECT_TRUE(std::any_of(valores.begin(), valores.end(), [&m](const auto& valor) {
                return valor.first == m;
            })) << m.toStdString();
        // A legend names both sets while the means are shown.
        const QLegend* legenda = v->chart()->legend();
        EXPECT_TRUE(legenda->isVisible());
        QStringList nomes;
        for (const QLegendMarker* marca : legenda->markers())
            nomes << marca->label();
        EXPECT_EQ(nomes, c.legenda);
    }
    // Hiding the means also hides the legend.
    t.p08->BitBtn20Click();
    EXPECT_FALSE(t.p08->DBChart8->chart()->legend()->isVisible());
}

TEST(PainelGrafico07, AnEmptyChartShowsNoYearOfThePreviousOne) {
    Paineis t;
    charts::PainelGrafico07& p = *t.p07;
    t.periodo(QDate(2022, 1, 1), QDate(2024, 12, 31));
    // The paediatric chart has only 2023, so that year label must appear first for the later check
    // to mean anything.
    p.Monta_Producao_Anual(kPediatria, t.ini(), t.fim());
    QApplication::processEvents();
    const auto textos = [&] {
        p.DBChart7->grab();
        QStringList r;
        for (const QGraphicsItem* i : p.DBChart7->scene()->items())
            if (const auto* texto = dynamic_cast<const QGraphicsTextItem*>(i);
                texto && texto->isVisible())
                r << texto->toPlainText();
        return r;
    };
    EXPECT_TRUE(textos().contains(QStringLiteral("2023"))) << textos().join(u'|').toStdString();

    // No order is linked to Clínica Geral, so the chart is empty and must drop the earlier year
    // label.
    p.Monta_Producao_Anual(QStringLiteral("Clínica Geral"), t.ini(), t.fim());
    QApplication::processEvents();
    EXPECT_TRUE(p.grafico->categorias().isEmpty());
    EXPECT_FALSE(textos().contains(QStringLiteral("2023"))) << textos().join(u'|').toStdString();
    // The title still names the specialty, on a line of its own.
    const QList<QGraphicsSimpleTextItem*> titulo = p.grafico->tituloGrafico().itens();
    ASSERT_EQ(titulo.size(), 2);
    EXPECT_EQ(titulo[1]->text(), QStringLiteral("Especialidade: Clínica Geral"));
    // The second title line starts at or below the bottom of the first.
    EXPECT_GE(titulo[1]->y(), titulo[0]->y() + titulo[0]->boundingRect().height());
}

TEST(PaineisMedicamentos, BarChartBarsHoldTheExportWithoutOverlapAtAnyWidth) {
    // Two window widths; only the narrower one wraps the specialty label.
    for (const int largura : {900, 1280}) {
        SCOPED_TRACE(largura);
        Paineis t(QSize(largura, 600));
        t.periodo(QDate(2022, 1, 1), QDate(2024, 12, 31));
        t.p07->preencheEspecialidades({QString(), QStringLiteral("Clínica Geral"), kPediatria});
        t.p07->Monta_Producao_Anual(QString(), t.ini(), t.fim());
        t.p08->recalcula(QStringLiteral("0"), QStringLiteral("1000000"));
        const struct {
            QFrame* painel;
            QPushButton *antes, *exportar, *depois;
        } barras[] = {{t.painel07, t.p07->BitBtn16, t.p07->Exportar07, t.p07->BitBtn15},
                      {t.painel08, t.p08->BitBtn20, t.p08->Exportar08, t.p08->BitBtn17}};
        for (const auto& b : barras) {
            SCOPED_TRACE(b.painel == t.painel07 ? "07" : "08");
            EXPECT_EQ(b.exportar->text(), QStringLiteral("Exportar planilha"));
            EXPECT_EQ(b.exportar->size(), QSize(124, 27));
            // The export button sits in the tab order between its neighbours on each bar.
            EXPECT_EQ(b.antes->nextInFocusChain(), b.exportar);
            EXPECT_EQ(b.exportar->nextInFocusChain(), b.depois);
            confereBarra(b.painel, 41);
        }
        // The specialty list shows its names whole: its label goes on two
        // lines on a small window.
        EXPECT_GE(t.p07->ComboBox6->width(), t.p07->ComboBox6->sizeHint().width());
        const QLabel* rotulo = t.p07->Label16;
        EXPECT_EQ(rotulo->wordWrap(), largura == 900);
        confereRotuloInteiro(rotulo);
    }
}

// For 07, only 2023's 642 belongs to the paediatric specialty. For 08, range 1000..5100 keeps
// 5005, 4100, 3350, 2875 and 1240, which total 16570; 5220 is above the range and 806 below it.
TEST(PaineisMedicamentos, ExportarPlanilhaWritesTheBarsRows) {
    struct Caso {
        const char* nome;
        std::function<QPushButton*(Paineis&)> monta; ///< shows the panel; its export
        QStringList colunas;
        QString titulo, periodo;
        QStringList linhas;
    };
    const Caso casos[] = {
        {"07 for one specialty",
         [](Paineis& t) {
             t.periodo(QDate(2022, 1, 1), QDate(2024, 12, 31));
             t.p07->Monta_Producao_Anual(kPediatria, t.ini(), t.fim());
             return t.p07->Exportar07;
         },
         {QStringLiteral("Ano"), QStringLiteral("Produção anual")},
         QStringLiteral("Produção Anual de Medicamentos da Farmácia Olma - Especialidade: "
                        "Pediatria d'Ávila"),
         QStringLiteral("01/01/2022 a 31/12/2024"),
         {QStringLiteral("2023|642")}},
        {"08 within its range",
         [](Paineis& t) {
             t.p08->recalcula(QStringLiteral("1000"), QStringLiteral("5100"));
             return t.p08->Exportar08;
         },
         {QStringLiteral("Medicamento"), QStringLiteral("Quantidade")},
         QStringLiteral("Medicamentos produzidos no período de 01/01/23 a 31/12/23   Qde total: "
                        "16570"),
         QStringLiteral("01/01/2023 a 31/12/2023"),
         {QStringLiteral("Óleo de copaíba d'Amazônia 30 ml|5005"),
          QStringLiteral("Boldo chá 30 g|4100"), QStringLiteral("Calêndula pomada 30 g|3350"),
          QStringLiteral("Camomila chá 30 g|2875"), QStringLiteral("Melissa tintura 100 ml|1240")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Paineis t;
        QPushButton* exportar = c.monta(t);
        QTemporaryDir pasta;
        const QString xlsx = pasta.filePath(QStringLiteral("barras.xlsx"));
        QStringList propostos;
        // Replaces the file dialog: it records the proposed name and returns the temporary path,
        // so no dialog opens.
        const auto pergunta = [&](const QString& nome) {
            propostos << nome;
            return xlsx;
        };
        t.p07->arquivoPlanilha = pergunta;
        t.p08->arquivoPlanilha = pergunta;
        exportar->click();
        EXPECT_EQ(propostos.size(), 1);
        EXPECT_TRUE(t.dialogs.silent());
        EXPECT_TRUE(t.errors.isEmpty()) << t.errors.join(u'|').toStdString();

        // In the sheet, row 0 is the title and row 1 the period as dd/MM/yyyy; the data columns
        // are read from row 3 on.
        const QJsonArray linhas = fixtures::linhasDaPlanilha(fixtures::lePlanilha(xlsx));
        ASSERT_GT(linhas.size(), 4);
        EXPECT_EQ(linhas.at(0).toArray().at(0).toObject()[u"valor"].toString().toStdString(),
                  c.titulo.toStdString());
        EXPECT_EQ(linhas.at(1).toArray().at(0).toObject()[u"valor"].toString(), c.periodo);
        EXPECT_EQ(fixtures::colunasDaPlanilha(linhas, 3, c.colunas), c.linhas);
    }
}

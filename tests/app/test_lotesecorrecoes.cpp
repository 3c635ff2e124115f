/*
 * Drives the main form through its menu actions, found by name, against seeded databases and
 * checks the screen, the recorded dialogs and the files written. The first group covers the
 * lot-tracing panel: its two modes (raw material and medication), leaving it with Esc or Cancelar,
 * choosing a supplier, and a medication lot nobody ordered. The second group covers the order
 * corrections, which count, ask, update PEDIDOS, write a CSV journal and list the changes in
 * Memo1. Janela holds the form, a dialog recorder with scripted answers, and a folder. Each test
 * builds its own Janela, so no state carries over between tests.
 */
#include "app/painelrastreamento.h"
#include "fixtures/sementes.h"
#include "janela.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::Janela;
using testing_support::nomeDoFoco;

namespace {

// Splits the listing into lines so tests can index them; value(n) on the result yields an empty
// string for a short listing rather than failing.
QStringList memo1(const app::TFormLivros& f) {
    return f.Memo1->toPlainText().split(u'\n');
}

} // namespace

// Traces a raw-material lot first, so that switching to the medication menu has a previous lot and
// title to clear.
TEST(JanelaRastreamento, EachLotPanelOpensEmptyUnderItsOwnTitle) {
    Janela j(testing_support::kMateriaPrima);
    auto& f = *j.form;
    app::PainelRastreamentoControle& c = *f.rastreamento();

    f.acao(u"Rastreamentodelotes1"_s)->trigger();
    EXPECT_EQ(c.TituloRastreamento->text(), u"Rastrear lote de matéria-prima"_s);
    QTest::keyClicks(c.Edit13, u"UNI-1"_s);
    QTest::keyClick(c.Edit13, Qt::Key_Return);
    ASSERT_TRUE(f.Memo1->isVisible());

    // The lot just traced is no start for a medication's lot.
    f.acao(u"Rastreamentodemedicamentosporlote1"_s)->trigger();
    EXPECT_EQ(c.TituloRastreamento->text(), u"Rastrear lote de medicamento"_s);
    // "UNI-1", typed under the other title, must be gone, and the cursor must already be in the
    // field.
    EXPECT_EQ(c.Edit13->text(), QString());
    EXPECT_EQ(nomeDoFoco(), u"Edit13"_s);
    QTest::keyClicks(c.Edit13, u"01.12.1"_s);
    QTest::keyClick(c.Edit13, Qt::Key_Return);
    EXPECT_EQ(memo1(f).value(1),
              u" RASTREAMENTO DO LOTE \"01.12.1\" DO MEDICAMENTO \"Xarope de guaco\""_s);
    // A found lot gives 8 lines; the not-found lot below gives 6.
    EXPECT_EQ(memo1(f).size(), 8);
    EXPECT_TRUE(j.dialogs.messages.isEmpty()) << j.dialogs.messages.join(u'|').toStdString();
}

TEST(JanelaRastreamento, EscAndCancelarLeaveTheLotPanelOnly) {
    // One way of leaving the panel per case, with SCOPED_TRACE naming it in any failure.
    struct Caso {
        const char* nome;
        const char* menu;
        const char* lote; ///< typed and confirmed first: the panel then asks for the supplier
        // A null lote leaves the panel at lot entry; a non-null one moves it to the supplier step
        // first.
        std::function<void(app::PainelRastreamentoControle&)> sai;
    };
    const auto esc = [](app::PainelRastreamentoControle&) {
        // Keys go to whichever widget holds the focus, Edit13 or ComboBox5 depending on the step
        // reached.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    };
    const auto cancelar = [](app::PainelRastreamentoControle& c) {
        QTest::mouseClick(c.CancelarRastreamento, Qt::LeftButton);
    };
    const Caso casos[] = {
        {"Esc, raw material", "Rastreamentodelotes1", nullptr, esc},
        {"Esc, medication", "Rastreamentodemedicamentosporlote1", nullptr, esc},
        {"Esc, choosing the supplier", "Rastreamentodelotes1", "L'07", esc},
        {"Cancelar, medication", "Rastreamentodemedicamentosporlote1", nullptr, cancelar},
        {"Cancelar, choosing the supplier", "Rastreamentodelotes1", "L'07", cancelar},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        // A fresh window per case, so the panel starts from lot entry every time.
        Janela j(testing_support::kMateriaPrima);
        auto& f = *j.form;
        app::PainelRastreamentoControle& c = *f.rastreamento();
        // The request panel of a report stays behind the lot panel.
        f.acao(u"Entregas2"_s)->trigger();
        f.acao(QString::fromLatin1(k.menu))->trigger();
        ASSERT_TRUE(c.PainelRastreamento->isVisible());
        if (k.lote) {
            QTest::keyClicks(c.Edit13, QString::fromUtf8(k.lote));
            QTest::keyClick(c.Edit13, Qt::Key_Return);
            ASSERT_TRUE(c.ComboBox5->isVisible());
        }
        k.sai(c);
        EXPECT_FALSE(c.PainelRastreamento->isVisible());
        // The period panel opened by Entregas2 must be what shows again, with no listing.
        EXPECT_TRUE(f.PainelPeriodo5->isVisible());
        EXPECT_FALSE(f.Memo1->isVisible());

        // Opened again, it asks for a lot.
        f.acao(QString::fromLatin1(k.menu))->trigger();
        // Reopening after leaving from the supplier step must still start at lot entry.
        EXPECT_TRUE(c.Edit13->isVisible());
        EXPECT_FALSE(c.ComboBox5->isVisible());
    }
}

// The lot "L'07", with its apostrophe, leads to a supplier choice announced by exactly one
// message.
TEST(JanelaRastreamento, EnterInTheSupplierListContinuesAsTheMessageSays) {
    Janela j(testing_support::kMateriaPrima);
    auto& f = *j.form;
    app::PainelRastreamentoControle& c = *f.rastreamento();
    f.acao(u"Rastreamentodelotes1"_s)->trigger();
    QTest::keyClicks(c.Edit13, u"L'07"_s);
    QTest::keyClick(c.Edit13, Qt::Key_Return);
    ASSERT_EQ(j.dialogs.messages.size(), 1);
    EXPECT_TRUE(j.dialogs.messages.at(0).endsWith(u"Tecle <enter> para continuar..."_s));
    ASSERT_EQ(nomeDoFoco(), u"ComboBox5"_s);

    QTest::keyClick(c.ComboBox5, Qt::Key_Down);
    QTest::keyClick(c.ComboBox5, Qt::Key_Down);
    QTest::keyClick(c.ComboBox5, Qt::Key_Return);
    EXPECT_FALSE(c.PainelRastreamento->isVisible());
    ASSERT_TRUE(f.Memo1->isVisible());
    EXPECT_EQ(memo1(f).value(1), u"DO FORNECEDOR \"%1\""_s.arg(c.ComboBox5->itemText(2)));
    // Confirming the supplier adds no further message.
    EXPECT_EQ(j.dialogs.messages.size(), 1);
}

// A missing medication lot is reported once and still gets the listing, with an empty medication
// name.
TEST(JanelaRastreamento, AMedicationLotNoOrderCarriesIsToldOverItsListing) {
    Janela j(testing_support::kMateriaPrima);
    auto& f = *j.form;
    app::PainelRastreamentoControle& c = *f.rastreamento();
    f.acao(u"Rastreamentodemedicamentosporlote1"_s)->trigger();
    QTest::keyClicks(c.Edit13, u"NAOEXISTE"_s);
    QTest::keyClick(c.Edit13, Qt::Key_Return);
    EXPECT_EQ(j.dialogs.messages, QStringList{u"Lote NAOEXISTE não encontrado."_s});
    // The listing is the usual one: its heading, no item.
    ASSERT_TRUE(f.Memo1->isVisible());
    EXPECT_EQ(memo1(f).value(1), u" RASTREAMENTO DO LOTE \"NAOEXISTE\" DO MEDICAMENTO \"\""_s);
    EXPECT_EQ(memo1(f).size(), 6);
}

namespace {

/// Two own-production orders without prescriber, one with two homeopathic
/// formulas; a prescription order in drops; an order with its prescriber.
const QString kPedidos = QStringLiteral(
    "insert into PEDIDOS (ESTACAO, NPEDIDO, TIPOPEDIDO, MEDICO) values ('01', 1, 'Próprio', "
    "null);\n"
    "insert into PEDIFORM (ESTACAO, NPEDIDO, NFORMULA, TAMROTULO) values ('01', 1, 1, 'HOM');\n"
    "insert into PEDIFORM (ESTACAO, NPEDIDO, NFORMULA, TAMROTULO) values ('01', 1, 2, 'HOM');\n"
    "insert into PEDIDOS (ESTACAO, NPEDIDO, TIPOPEDIDO, MEDICO) values ('01', 2, 'Próprio', '');\n"
    "insert into PEDIFORM (ESTACAO, NPEDIDO, NFORMULA, TAMROTULO) values ('01', 2, 1, 'HOM');\n"
    "insert into PEDIDOS (ESTACAO, NPEDIDO, TIPOPEDIDO, MEDICO) values ('01', 3, 'Próprio', 'Dr "
    "Lima');\n"
    "insert into PEDIFORM (ESTACAO, NPEDIDO, NFORMULA, TAMROTULO) values ('01', 3, 1, 'HOM');\n"
    "insert into PEDIDOS (ESTACAO, NPEDIDO, TIPOPEDIDO, MEDICO) values ('02', 1, 'Pedido', "
    "null);\n"
    "insert into PEDIFORM (ESTACAO, NPEDIDO, NFORMULA, TAMROTULO, FORMAFARMA) values ('02', 1, 1, "
    "'HOM', 'Gotas 80%');\n");

QStringList pedidos(Janela& j) {
    data::SqlConnection::Transaction tra(j.m.DM->sqlcon1);
    data::fb::Statement st(
        tra, u"select ESTACAO, NPEDIDO, TIPOPEDIDO, MEDICO from PEDIDOS order by 1, 2"_s);
    auto c = st.open();
    QStringList r;
    while (c->next())
        r << c->value(0).toString() + u'.' + c->value(1).toString() + u' ' +
                 c->value(2).toString() + u'|' + c->value(3).toString();
    return r;
}

// Journal files only, sorted by name, so at(0) is stable while a single journal exists.
QStringList diarios(const Janela& j) {
    return QDir(j.folder.root()).entryList({u"correcao-*.csv"_s}, QDir::Files, QDir::Name);
}

} // namespace

// Of the four orders, only 01.1 (null MEDICO) and 01.2 (empty MEDICO) are counted for the
// prescriber fill. 01.3 already has a prescriber, and 02.1 is left to the order-type correction.
TEST(JanelaCorrecoes, CountAskChangeAndJournal) {
    Janela j(kPedidos);
    auto& f = *j.form;
    const QStringList antes = pedidos(j);

    // "Não" leaves everything as it was: no order, no file.
    j.dialogs.answers = {false};
    f.acao(u"PreencherPrescritor1"_s)->trigger();
    EXPECT_EQ(j.dialogs.questions, QStringList{u"Serão corrigidos 2 pedidos. Confirma?"_s});
    EXPECT_TRUE(j.dialogs.messages.isEmpty());
    EXPECT_EQ(pedidos(j), antes);
    EXPECT_TRUE(diarios(j).isEmpty());
    // teste.txt must not exist after a refusal; it is expected after the accepted run.
    EXPECT_FALSE(QFile::exists(j.folder.root() + u"/teste.txt"_s));
    EXPECT_FALSE(f.Memo1->isVisible());

    // "Sim": the list in the pane, the same in the journal.
    j.dialogs.answers = {true};
    f.acao(u"PreencherPrescritor1"_s)->trigger();
    EXPECT_EQ(j.dialogs.messages, QStringList{u"Pronto: 2 pedidos corrigidos."_s});
    QStringList depois = antes;
    // Only the first two rows change; 01.3 and 02.1 stay as they were.
    depois[0] = u"01.1 Próprio|Producao propria"_s;
    depois[1] = u"01.2 Próprio|Producao propria"_s;
    EXPECT_EQ(pedidos(j), depois);
    ASSERT_EQ(diarios(j).size(), 1);
    const QString diario = j.folder.root() + u'/' + diarios(j).at(0);
    EXPECT_TRUE(diarios(j).at(0).startsWith(u"correcao-prescritor-"_s));
    QFile csv(diario);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The journal is UTF-8 with a BOM, separated by semicolons, ends lines with CRLF, and writes
    // "(nulo)" for null and "(vazio)" for empty.
    EXPECT_EQ(csv.readAll(), QByteArray("\xEF\xBB\xBF"
                                        "ESTACAO;NPEDIDO;CAMPO;VALOR ANTERIOR;VALOR NOVO\r\n"
                                        "01;1;MEDICO;(nulo);Producao propria\r\n"
                                        "01;2;MEDICO;(vazio);Producao propria\r\n"));
    ASSERT_TRUE(f.Memo1->isVisible());
    // The summary, the journal path, a blank line, then columns 12, 12, 20 and 20 wide separated
    // by one space.
    EXPECT_EQ(
        memo1(f),
        (QStringList{u"Preencher Prescritor: 2 pedidos corrigidos."_s, u"Diário: "_s + diario,
                     QString(), u"PEDIDO       CAMPO        VALOR ANTERIOR       VALOR NOVO"_s,
                     u"------------ ------------ -------------------- --------------------"_s,
                     u"01.1         MEDICO       (nulo)               Producao propria"_s,
                     u"01.2         MEDICO       (vazio)              Producao propria"_s}));
    EXPECT_TRUE(QFile::exists(j.folder.root() + u"/teste.txt"_s));

    // Again: nothing left to correct is said, not asked, and nothing is written.
    j.dialogs.questions.clear();
    j.dialogs.messages.clear();
    f.acao(u"PreencherPrescritor1"_s)->trigger();
    EXPECT_TRUE(j.dialogs.questions.isEmpty());
    EXPECT_EQ(j.dialogs.messages, QStringList{u"Nenhum pedido a corrigir: nada foi alterado."_s});
    // Still one journal: a run with nothing to correct writes none.
    EXPECT_EQ(diarios(j).size(), 1);

    // The order type: both fields of the one order, in one line each.
    j.dialogs.answers = {true};
    j.dialogs.messages.clear();
    f.acao(u"CorrigirTipoPedidodePEDIDOparaPRPRIO1"_s)->trigger();
    // With one order the question uses the singular wording.
    EXPECT_EQ(j.dialogs.questions, QStringList{u"Será corrigido 1 pedido. Confirma?"_s});
    EXPECT_EQ(j.dialogs.messages, QStringList{u"Pronto: 1 pedido corrigido."_s});
    EXPECT_EQ(pedidos(j).at(3), u"02.1 Próprio|Producao propria"_s);
    // mid(5) skips the summary, journal path, blank line, header and rule. The single order 02.1
    // gives two lines, MEDICO before TIPOPEDIDO.
    EXPECT_EQ(memo1(f).mid(5), (QStringList{u"02.1         MEDICO       (nulo)               "
                                            "Producao propria"_s,
                                            u"02.1         TIPOPEDIDO   Pedido               "
                                            "Próprio"_s}));
    // The second accepted correction adds its own journal next to the first.
    EXPECT_EQ(diarios(j).size(), 2);
}

/*
 * GUI tests of the tracking panel's controller, driven the way a user would drive it. `Tela` seeds
 * the shared database and pins the `PERIODO` dates. It then builds the modules, creates named,
 * hidden panes on a plain host widget and constructs the controller over them. Each test calls a
 * menu slot, types a lot into `Edit13` and confirms with `BitBtn13` or a key. It then checks the
 * panel's visibility, the messages captured in `dialogs.messages`, the memo text against expected
 * listings, and the geometry and buttons of the bar under each listing. Print, save, export and
 * recall go through a swapped printer factory and through `whenModal` callbacks that fill and
 * accept the dialogs as they open.
 */
#include "app/painelrastreamento.h"
#include "charts/saidamemo.h"
#include "data/dm2.h"
#include "data/testcontext.h"
#include "fixtures/leplanilha.h"
#include "fixtures/modal.h"
#include "fixtures/sementes.h"
#include "../app/janela.h"
#include "../reports/programfixture.h"
#include "../reports/reporttesting.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;
using testing_support::listagemEsperada;
using testing_support::whenModal;

namespace {

// Every pane starts hidden, so each visibility the tests check afterwards comes from what the
// controller did, not from how the fixture built it.
template <typename W> W* cria(const char* nome, QWidget* pai) {
    auto* w = new W(pai);
    w->setObjectName(QString::fromLatin1(nome));
    w->hide();
    return w;
}

/// The window's panes on a plain host, the modules on a seeded folder.
struct Tela : testing_support::TestContext {
    // Modules made by `criaModulos` on the seeded folder; the controller reads and writes through
    // them.
    program::Modulos m;
    QWidget janela;
    // Pane pointers handed to the controller; they must all be set before `c` is constructed.
    app::WidgetsRastreamento w;
    // Held by pointer so it can be built last in the constructor body, after every pane in `w`
    // exists.
    std::unique_ptr<app::PainelRastreamentoControle> c;

    // The seed SQL must run before `criaModulos`, so the modules open a database that already
    // holds the rows.
    explicit Tela(const QString& semente) {
        fixtures::TorvenixFolder::runSql(folder.sharedDatabase(), semente);
        // Fixing the period at 2001 makes the change visible when opening the panel moves
        // `DATAINICIAL` to today, as the first test checks.
        fixtures::TorvenixFolder::runSql(
            folder.interfacDatabase(),
            u"update PERIODO set DATAINICIAL = '2001-01-01', DATAFINAL = '2001-12-31';"_s);
        // On failure it only records the error, so later steps still run and report their own
        // failures.
        EXPECT_TRUE(program::criaModulos(ctx, m));
        program::configuraConexoes(ctx, m);
        janela.resize(900, 650);
        w.PainelRastreamento = cria<QFrame>("PainelRastreamento", &janela);
        w.Memo1 = cria<QPlainTextEdit>("Memo1", &janela);
        w.BitBtn23 = cria<QPushButton>("BitBtn23", &janela);
        w.FecharMemo1 = cria<QPushButton>("FecharMemo1", &janela);
        w.Memo2 = cria<QPlainTextEdit>("Memo2", &janela);
        w.PopupMenu1 = new QMenu(&janela);
        w.PopupMenu1->addAction(u"Fechar relatório"_s);
        w.PopupMenu3 = new QMenu(&janela);
        w.PopupMenu3->addAction(u"Ocultar matrizes homeopáticas"_s);
        // Receives `w`, `ctx` and `m`.
        c = std::make_unique<app::PainelRastreamentoControle>(w, ctx, m);
        // `isVisible()` is true only when every ancestor is shown, so the host must be shown for
        // those checks to reflect the panes themselves.
        janela.show();
    }

    // Splits on every newline, so a trailing newline would add an empty last entry and count
    // toward the sizes the tests expect.
    QStringList memo1() const { return w.Memo1->toPlainText().split(u'\n'); }
};

/// The memo fills its panel's width down to the bar under it, whose buttons
/// are shown and cover no text.
void esperaListagemCheia(QPlainTextEdit* memo, const app::PainelListagem& p) {
    // Button geometry is mapped into this widget's coordinates, since a button can sit inside the
    // bar rather than directly on the panel.
    const QWidget* painel = memo->parentWidget();
    EXPECT_TRUE(memo->isVisible());
    EXPECT_EQ(memo->pos(), QPoint(0, 0));
    EXPECT_EQ(memo->width(), painel->width());
    EXPECT_TRUE(p.barra->isVisible());
    // The bar starts exactly where the memo ends, so no gap and no overlap lie between them.
    EXPECT_EQ(p.barra->y(), memo->height());
    EXPECT_EQ(p.barra->geometry().bottom(), painel->rect().bottom());
    for (const QPushButton* b : {p.imprimir, p.salvar, p.exportar, p.fechar}) {
        EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
        // Mapping the origin with `mapTo` turns the button's position into panel coordinates,
        // which the memo's geometry also uses.
        const QRect onde(b->mapTo(painel, QPoint(0, 0)), b->size());
        EXPECT_FALSE(onde.intersects(memo->geometry())) << b->objectName().toStdString();
        EXPECT_TRUE(painel->rect().contains(onde)) << b->objectName().toStdString();
    }
}

/// Lines that print something, as pdftotext finds them in order.
QStringList comTexto(const QStringList& linhas) {
    // Lines are trimmed before they are kept, so padding spaces in the memo need not survive PDF
    // text extraction for a match.
    QStringList r;
    for (const QString& l : linhas)
        if (!l.trimmed().isEmpty())
            r << l.trimmed();
    return r;
}

} // namespace

// With a lot used by a single supplier, no choice is asked for: the listing replaces the panel as
// soon as Return is pressed.
TEST(PainelRastreamento, OneSupplierListsAtOnceAndEnterActsAsOk) {
    Tela t(testing_support::kMateriaPrima);
    auto& c = *t.c;
    c.Rastreamentodelotes1Click();
    // Lot tracking sets `Tag` to 1; the medication entry sets it to 2.
    EXPECT_EQ(c.Tag, 1);
    EXPECT_TRUE(c.PainelRastreamento->isVisible());
    // Fixed place and size on the 900×650 host the fixture sets up.
    EXPECT_EQ(c.PainelRastreamento->geometry(), QRect(144, 80, 561, 225));
    EXPECT_EQ(t.m.DM2->Periodo.fieldByName(u"DATAINICIAL"_s).toDate(), QDate::currentDate());
    EXPECT_EQ(c.Panel2->text(), u"Informe o lote a ser rastreado"_s);
    EXPECT_EQ(c.BitBtn13->text(), u"OK"_s);

    QTest::keyClicks(c.Edit13, u"UNI-1"_s);
    QTest::keyClick(c.Edit13, Qt::Key_Return);
    EXPECT_TRUE(t.dialogs.messages.isEmpty());
    EXPECT_EQ(c.Edit13->text(), u"UNI-1"_s);
    EXPECT_FALSE(c.PainelRastreamento->isVisible());
    esperaListagemCheia(c.Memo1, *c.listagemMemo1);
    const QStringList l = t.memo1();
    // Six lines: heading lines, then one line for the single formula that used the lot, at index
    // 5.
    ASSERT_EQ(l.size(), 6);
    EXPECT_EQ(l.at(0), u"RELACAO DOS MEDICAMENTOS QUE UTILIZARAM O LOTE \"UNI-1\""_s);
    EXPECT_EQ(l.at(1), u"DO FORNECEDOR \"Botica Verde\""_s);
    EXPECT_TRUE(l.at(5).startsWith(u"TINTURA DE CALÊNDULA, lote: 02.5.2, produzido em "_s));
    // The combo stays hidden, yet it holds the one supplier found, so the later listing can be
    // made for it.
    EXPECT_TRUE(c.ComboBox5->isHidden());
    EXPECT_EQ(c.ComboBox5->currentText(), u"Botica Verde"_s);
    EXPECT_FALSE(c.Edit13->isHidden());

    // `BitBtn23` closes the listing, hiding the memo, itself and the whole bar.
    c.BitBtn23->click();
    EXPECT_FALSE(c.Memo1->isVisible());
    EXPECT_FALSE(c.BitBtn23->isVisible());
    EXPECT_FALSE(c.listagemMemo1->barra->isVisible());
}

// A lot with three suppliers stops after one message and turns the panel into a supplier choice; a
// second OK lists the chosen supplier.
TEST(PainelRastreamento, ThreeSuppliersAskForOneAndTheNextOkLists) {
    Tela t(testing_support::kMateriaPrima);
    auto& c = *t.c;
    c.Rastreamentodelotes1Click();
    c.Edit13->setText(u"L'07"_s);
    c.BitBtn13->click();
    ASSERT_EQ(t.dialogs.messages.size(), 1);
    EXPECT_TRUE(t.dialogs.messages.at(0).startsWith(u"Foram encontrados 3 fornecedores"_s));
    EXPECT_TRUE(c.PainelRastreamento->isVisible());
    EXPECT_EQ(c.Label15->text(), u"Fornecedor"_s);
    EXPECT_EQ(c.Panel2->text(), u"Selecione o Fornecedor"_s);
    EXPECT_TRUE(c.Edit13->isHidden());
    EXPECT_TRUE(c.ComboBox5->isVisible());
    // Supplier names fill the combo; index 2 is the third, Flora Sul, in the order the lookup test
    // in `test_rastreamento.cpp` checks.
    EXPECT_EQ(c.ComboBox5->count(), 3);
    EXPECT_EQ(c.ComboBox5->currentIndex(), 0);
    EXPECT_FALSE(c.Memo1->isVisible());

    c.ComboBox5->setCurrentIndex(2);
    c.BitBtn13->click();
    // No new message: with a supplier chosen, the second OK lists without searching again.
    EXPECT_EQ(t.dialogs.messages.size(), 1);
    EXPECT_FALSE(c.PainelRastreamento->isVisible());
    const QStringList l = t.memo1();
    ASSERT_EQ(l.size(), 6);
    EXPECT_EQ(l.at(1), u"DO FORNECEDOR \"Flora Sul\""_s);
    EXPECT_TRUE(l.at(5).startsWith(u"GUACO TINTURA, lote: 03.40.1, produzido em "_s));

    // Opening again starts with the lot.
    c.Rastreamentodelotes1Click();
    EXPECT_EQ(c.Label15->text(), u"Lote"_s);
    EXPECT_EQ(c.Panel2->text(), u"Informe o lote a ser rastreado"_s);
    EXPECT_FALSE(c.Edit13->isHidden());
    EXPECT_TRUE(c.ComboBox5->isHidden());
}

// An unused lot shows its message and closes the panel, but the memo stays hidden and keeps its
// earlier text.
TEST(PainelRastreamento, UnusedLotClosesThePanelAndKeepsThePane) {
    Tela t(testing_support::kMateriaPrima);
    auto& c = *t.c;
    c.Memo1->setPlainText(u"anterior"_s);
    c.Rastreamentodelotes1Click();
    c.Edit13->setText(u"NADA"_s);
    c.BitBtn13->click();
    EXPECT_EQ(t.dialogs.messages,
              QStringList{u"O lote \"NADA\" não foi utilizado como matéria prima."_s});
    EXPECT_FALSE(c.PainelRastreamento->isVisible());
    EXPECT_FALSE(c.Memo1->isVisible());
    EXPECT_EQ(c.Memo1->toPlainText(), u"anterior"_s);
}

// Medication tracking rejects an empty lot and keeps the panel open; the keypad Enter key also
// confirms.
TEST(PainelRastreamento, MedicationLot) {
    Tela t(testing_support::kMedicamento);
    auto& c = *t.c;
    c.Rastreamentodemedicamentosporlote1Click();
    EXPECT_EQ(c.Tag, 2);
    c.BitBtn13->click();
    EXPECT_EQ(t.dialogs.messages, QStringList{u"Favor informar o lote antes de continuar..."_s});
    EXPECT_TRUE(c.PainelRastreamento->isVisible());
    EXPECT_FALSE(c.Memo1->isVisible());

    c.Edit13->setText(u"01.12.1"_s);
    QTest::keyClick(c.Edit13, Qt::Key_Enter);
    EXPECT_FALSE(c.PainelRastreamento->isVisible());
    EXPECT_EQ(t.memo1(), listagemEsperada("lote_medicamento.txt"));
    esperaListagemCheia(c.Memo1, *c.listagemMemo1);

    // `Fecharrelatrio1` is the action the controller finds in `PopupMenu1`; a null pointer would
    // mean the menu entry was not matched.
    ASSERT_NE(c.Fecharrelatrio1, nullptr);
    c.Fecharrelatrio1->trigger();
    EXPECT_FALSE(c.Memo1->isVisible());
    EXPECT_FALSE(c.BitBtn23->isVisible());
    EXPECT_FALSE(c.listagemMemo1->barra->isVisible());
}

TEST(PainelRastreamento, MenusReachMatricesAndCorrections) {
    // The extra order and formula rows give the prescriber and type corrections something to
    // inspect.
    Tela t(testing_support::kMatrizes +
           u"insert into PEDIDOS (ESTACAO, NPEDIDO, TIPOPEDIDO) values ('01', 1, 'Próprio');\n"
           "insert into PEDIFORM (ESTACAO, NPEDIDO, NFORMULA, TAMROTULO) values ('01', 1, 1, "
           "'HOM');\n"_s);
    auto& c = *t.c;
    QAction lotes, medicamentos, matrizes, prescritor, tipo;
    // `conectaMenus` ties five plain actions to the controller, so triggering them stands in for
    // the window's menu.
    c.conectaMenus(&lotes, &medicamentos, &matrizes, &prescritor, &tipo);

    matrizes.trigger();
    esperaListagemCheia(c.Memo2, *c.listagemMemo2);
    QStringList l = c.Memo2->toPlainText().split(u'\n');
    ASSERT_EQ(l.size(), 9);
    EXPECT_TRUE(l.at(1).endsWith(QDate::currentDate().toString(u"dd/MM/yy"_s)));
    QStringList esperadas = listagemEsperada("matrizes.txt");
    l.removeAt(1);
    esperadas.removeAt(1);
    EXPECT_EQ(l, esperadas);
    ASSERT_NE(c.Ocultarmatrizeshomeopticas1, nullptr);
    c.Ocultarmatrizeshomeopticas1->trigger();
    EXPECT_FALSE(c.Memo2->isVisible());
    EXPECT_FALSE(c.listagemMemo2->barra->isVisible());

    // Queues one `true` answer for the question the prescriber correction asks before it changes
    // anything.
    t.dialogs.answers = {true};
    prescritor.trigger();
    EXPECT_EQ(t.dialogs.messages, QStringList{u"Pronto: 1 pedido corrigido."_s});
    esperaListagemCheia(c.Memo1, *c.listagemMemo1);
    EXPECT_EQ(t.memo1().last(),
              u"01.1         MEDICO       (nulo)               Producao propria"_s);
    // The correction also writes `teste.txt` at the folder's root.
    EXPECT_TRUE(QFile::exists(t.folder.root() + u"/teste.txt"_s));

    tipo.trigger();
    // The type correction reports nothing to change and alters nothing.
    EXPECT_EQ(t.dialogs.messages.last(), u"Nenhum pedido a corrigir: nada foi alterado."_s);

    medicamentos.trigger();
    EXPECT_EQ(c.Tag, 2);
    lotes.trigger();
    EXPECT_EQ(c.Tag, 1);
}

TEST(PainelRastreamento, FecharMemo1HidesThePaneAndItself) {
    // An empty seed is enough, since only the close button is exercised.
    Tela t{QString()};
    auto& c = *t.c;
    c.Memo1->show();
    c.FecharMemo1->show();
    EXPECT_EQ(c.FecharMemo1->text(), u"Fechar"_s);
    c.FecharMemo1->click();
    EXPECT_FALSE(c.Memo1->isVisible());
    EXPECT_FALSE(c.FecharMemo1->isVisible());
}

// Uses the real window, so the listings must fill it and follow its resizing, both larger and back
// to the default size.
TEST(PainelRastreamento, ListingsFillTheWindowAndFollowItsSize) {
    testing_support::Janela j(testing_support::kMedicamento + testing_support::kMatrizes);
    auto& f = *j.form;
    app::PainelRastreamentoControle& c = *f.rastreamento();
    f.acao(u"Rastreamentodemedicamentosporlote1"_s)->trigger();
    c.Edit13->setText(u"01.12.1"_s);
    c.BitBtn13->click();
    f.acao(u"HomeopMatrizesHomeopticas1"_s)->trigger();
    for (const QSize tamanho : {QSize(1280, 1024), QSize(900, 650)}) {
        f.resize(tamanho);
        // Lets queued resize and layout events run before the geometry is read.
        QApplication::processEvents();
        ASSERT_EQ(f.size(), tamanho);
        for (const auto& [memo, painel] :
             {std::pair{c.Memo1, c.listagemMemo1}, std::pair{c.Memo2, c.listagemMemo2}}) {
            SCOPED_TRACE(memo->objectName().toStdString() + " at " +
                         std::to_string(tamanho.width()));
            esperaListagemCheia(memo, *painel);
            // The memo's left edge sits on the window's left edge, not just on its own panel's.
            EXPECT_EQ(memo->mapTo(&f, QPoint(0, 0)).x(), 0);
            EXPECT_EQ(memo->width(), f.width());
        }
    }

    // Closing the matrices uncovers the trace, with its own bar.
    c.FecharMemo2->click();
    EXPECT_FALSE(c.Memo2->isVisible());
    EXPECT_FALSE(c.listagemMemo2->barra->isVisible());
    esperaListagemCheia(c.Memo1, *c.listagemMemo1);

    // The prescriber warnings take the memo elsewhere, without the listing's bar.
    charts::SaidaMemo avisos(c.Memo1, c.FecharMemo1);
    avisos.limpa();
    avisos.adicionaLinha(u"O pedido 01.1 está sem o nome do prescritor."_s);
    avisos.mostra();
    EXPECT_TRUE(c.Memo1->isVisible());
    EXPECT_FALSE(c.listagemMemo1->barra->isVisible());
}

// Each listing, medication trace and matrices, is printed to PDF, saved in both formats, exported
// as a spreadsheet, printed with a refused printer, then closed.
TEST(PainelRastreamento, ListingsPrintAndSaveWhatTheyShow) {
    Tela t(testing_support::kMedicamento + testing_support::kMatrizes);
    auto& c = *t.c;
    QTemporaryDir pasta;
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    bool recusada = false;
    // Replaces the printer prompt: it returns the test's PDF printer, or null while `recusada` is
    // set.
    c.impressora = [&](const QString&) { return recusada ? nullptr : &impressora; };

    struct Caso {
        const char* nome;
        std::function<void()> lista;
        QPlainTextEdit* memo;
        app::PainelListagem* painel;
        QPageLayout::Orientation orientacao;
        QString titulo;    ///< of the exported sheet
        QString cabecalho; ///< its first column
    };
    const Caso casos[] = {
        {"medication",
         [&] {
             c.Rastreamentodemedicamentosporlote1Click();
             c.Edit13->setText(u"01.12.1"_s);
             c.BitBtn13->click();
         },
         c.Memo1, c.listagemMemo1, QPageLayout::Portrait,
         u"Rastreamento do lote de medicamento 01.12.1"_s, u"Unidade de saúde"_s},
        // Lines of 135 characters: landscape paper.
        {"matrices", [&] { c.HomeopMatrizesHomeopticas1Click(); }, c.Memo2, c.listagemMemo2,
         QPageLayout::Landscape, u"Matrizes homeopáticas"_s, u"Código"_s},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        k.lista();
        // Split the same way the saved text is later joined, so the comparison below is exact.
        const QStringList mostradas = k.memo->toPlainText().split(u'\n');
        ASSERT_GT(mostradas.size(), 6);
        const QString base = pasta.filePath(QString::fromLatin1(k.nome));

        impressora.setOutputFileName(base + u"-impresso.pdf"_s);
        k.painel->imprimir->click();
        // Page text must show the memo's non-blank lines in the same order.
        reports_testing::expectInOrder(reports_testing::pdfText(base + u"-impresso.pdf"_s),
                                       comTexto(mostradas));
        EXPECT_EQ(impressora.pageLayout().orientation(), k.orientacao);

        // The name's own ending decides; without one, the type chosen.
        struct Salvo {
            QString digitado;
            QString tipo;
            QString arquivo;
            bool texto;
        };
        // Traces: `lista.txt` under the PDF filter stays text; `semtipo` under Text gets `.txt`
        // added; `lista.v2` has an ending, so the PDF filter only picks its format and the name is
        // kept.
        const Salvo salvos[] = {
            {u"lista.txt"_s, u"PDF (*.pdf)"_s, u"lista.txt"_s, true},
            {u"semtipo"_s, u"Texto (*.txt)"_s, u"semtipo.txt"_s, true},
            {u"lista.pdf"_s, u"Texto (*.txt)"_s, u"lista.pdf"_s, false},
            {u"lista.v2"_s, u"PDF (*.pdf)"_s, u"lista.v2"_s, false},
        };
        for (const Salvo& s : salvos) {
            SCOPED_TRACE(s.digitado.toStdString());
            whenModal<QFileDialog>([&](QFileDialog* d) {
                d->selectNameFilter(s.tipo);
                // `fileNameEdit` is the name field of Qt's own file dialog; the full path is typed
                // there.
                d->findChild<QLineEdit*>(u"fileNameEdit"_s)->setText(base + s.digitado);
                static_cast<QDialog*>(d)->accept();
            });
            k.painel->salvar->click();
            const QString arquivo = base + s.arquivo;
            ASSERT_TRUE(QFile::exists(arquivo));
            if (s.texto) {
                QFile f(arquivo);
                ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                // Saved text is the shown lines joined by newlines, plus one final newline.
                EXPECT_EQ(QString::fromUtf8(f.readAll()), mostradas.join(u'\n') + u'\n');
            } else {
                reports_testing::expectInOrder(reports_testing::pdfText(arquivo),
                                               comTexto(mostradas));
            }
        }

        // "Exportar planilha": the listing's table, its title on top; without
        // an ending the name gets .xlsx.
        whenModal<QFileDialog>([&](QFileDialog* d) {
            d->findChild<QLineEdit*>(u"fileNameEdit"_s)->setText(base + u"-planilha"_s);
            static_cast<QDialog*>(d)->accept();
        });
        k.painel->exportar->click();
        const QJsonObject planilha = fixtures::lePlanilha(base + u"-planilha.xlsx"_s);
        const QJsonArray linhas = fixtures::linhasDaPlanilha(planilha);
        EXPECT_EQ(planilha[u"titulo"_s].toString(), k.titulo);
        // Row index 2 holds the column headers, below the title rows; its first cell is the
        // expected first column.
        EXPECT_EQ(linhas.at(2).toArray().at(0).toObject()[u"valor"_s].toString(), k.cabecalho);
        EXPECT_GT(linhas.size(), 3) << "the data rows follow the header";

        // A printer refused (no real one, and no file chosen) prints nothing.
        recusada = true;
        impressora.setOutputFileName(base + u"-recusado.pdf"_s);
        k.painel->imprimir->click();
        // With a null printer, nothing is written, not even an empty file.
        EXPECT_FALSE(QFile::exists(base + u"-recusado.pdf"_s));
        recusada = false;

        k.painel->fechar->click();
        EXPECT_FALSE(k.memo->isVisible());
        EXPECT_FALSE(k.painel->barra->isVisible());
    }
}

namespace {

/// A lot typed into the panel the menu entry opens, and Enter.
void rastreia(app::PainelRastreamentoControle& c,
              void (app::PainelRastreamentoControle::*entrada)(), const QString& lote) {
    (c.*entrada)();
    // Sets the text directly, then sends Return so the key handling on `Edit13` confirms.
    c.Edit13->setText(lote);
    QTest::keyClick(c.Edit13, Qt::Key_Return);
}

} // namespace

// After a medication trace, the recall kit asks for a reason and a base name, then writes `.pdf`,
// `.xlsx` and `.csv` files next to that base.
TEST(PainelRastreamento, RecolhimentoWritesTheKitOfTheLotListedAfterItsReason) {
    Tela t(testing_support::kRecolhimento);
    auto& c = *t.c;
    rastreia(c, &app::PainelRastreamentoControle::Rastreamentodemedicamentosporlote1Click,
             u"XG-77"_s);
    esperaListagemCheia(c.Memo1, *c.listagemMemo1);
    // In the traces' bar, before "Fechar"; the matrices' bar has none.
    ASSERT_TRUE(c.Recolhimento->isVisible());
    EXPECT_EQ(c.Recolhimento->parentWidget(), c.listagemMemo1->barra.data());
    // The button's right edge lies left of `BitBtn23`'s left edge.
    EXPECT_LT(c.Recolhimento->x() + c.Recolhimento->width(), c.BitBtn23->x());
    EXPECT_EQ(c.listagemMemo2->barra->findChild<QPushButton*>(u"Recolhimento"_s), nullptr);

    QTemporaryDir pasta;
    QString contagem;
    // Answers the recall dialog: records the count label, fills in the reason, then answers the
    // nested file dialog before accepting.
    whenModal<QDialog>([&](QDialog* d) {
        contagem = d->findChild<QLabel*>(u"Contagem"_s)->text();
        d->findChild<QPlainTextEdit*>(u"Motivo"_s)->setPlainText(u"Frascos com a tampa violada"_s);
        whenModal<QFileDialog>([&](QFileDialog* f) {
            f->findChild<QLineEdit*>(u"fileNameEdit"_s)->setText(pasta.filePath(u"kit"_s));
            static_cast<QDialog*>(f)->accept();
        });
        d->accept();
    });
    c.Recolhimento->click();
    // The count is worked out before the reason is asked for: two patients in two units for this
    // lot.
    EXPECT_EQ(contagem, u"Lote XG-77: 2 pacientes em 2 unidades"_s);
    const QString base = pasta.filePath(u"kit"_s);
    // One message names each file written, the base name plus each ending.
    EXPECT_EQ(t.dialogs.messages,
              QStringList{u"Lote XG-77: 2 pacientes em 2 unidades. Kit de recolhimento gravado "
                          "em:\n"_s +
                          base + u".pdf\n"_s + base + u".xlsx\n"_s + base + u".csv"_s});
    const QString texto = reports_testing::pdfText(base + u".pdf"_s);
    EXPECT_TRUE(texto.contains(u"Motivo do recolhimento: Frascos com a tampa violada"_s));
    EXPECT_TRUE(texto.contains(u"Posto Rural"_s) && texto.contains(u"Carlos Dias"_s));
    // The spreadsheet file holds three sheets.
    EXPECT_EQ(fixtures::lePlanilha(base + u".xlsx"_s)[u"folhas"].toArray().size(), 3);
    EXPECT_TRUE(QFile::exists(base + u".csv"_s));
}

// Rejecting the dialog writes no files and shows no message, even though the count was computed.
TEST(PainelRastreamento, RecolhimentoCancelledOrOfALotNoOneReceivedWritesNothing) {
    Tela t(testing_support::kRecolhimento);
    auto& c = *t.c;
    // A raw-material lot of one supplier: the kit follows it to the batch and the formula.
    rastreia(c, &app::PainelRastreamentoControle::Rastreamentodelotes1Click, u"TM-24"_s);
    QString contagem;
    whenModal<QDialog>([&](QDialog* d) {
        contagem = d->findChild<QLabel*>(u"Contagem"_s)->text();
        d->reject();
    });
    c.Recolhimento->click();
    EXPECT_EQ(contagem, u"Lote TM-24: 3 pacientes em 2 unidades"_s);
    EXPECT_TRUE(t.dialogs.messages.isEmpty());

    rastreia(c, &app::PainelRastreamentoControle::Rastreamentodemedicamentosporlote1Click,
             u"NADA"_s);
    // The trace says so over its listing, and the kit again.
    c.Recolhimento->click();
    // The same message appears twice: once from the trace and once from the recall.
    EXPECT_EQ(t.dialogs.messages, QStringList(2, u"Lote NADA não encontrado."_s));
    // No dialog is left open after the not-found case.
    EXPECT_FALSE(QApplication::activeModalWidget());
}

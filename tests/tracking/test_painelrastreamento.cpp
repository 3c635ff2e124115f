#include "app/painelrastreamento.h"
#include "data/dm2.h"
#include "data/testcontext.h"
#include "fixtures/sementes.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;
using testing_support::listagemEsperada;

namespace {

template <typename W> W* cria(const char* nome, QWidget* pai) {
    auto* w = new W(pai);
    w->setObjectName(QString::fromLatin1(nome));
    w->hide();
    return w;
}

/// The window's panes on a plain host, the modules on a seeded folder.
struct Tela : testing_support::TestContext {
    program::Modulos m;
    QWidget janela;
    app::WidgetsRastreamento w;
    std::unique_ptr<app::PainelRastreamentoControle> c;

    explicit Tela(const QString& semente) {
        fixtures::TorvenixFolder::runSql(folder.sharedDatabase(), semente);
        fixtures::TorvenixFolder::runSql(
            folder.interfacDatabase(),
            u"update PERIODO set DATAINICIAL = '2001-01-01', DATAFINAL = '2001-12-31';"_s);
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
        c = std::make_unique<app::PainelRastreamentoControle>(w, ctx, m);
        janela.show();
    }

    QStringList memo1() const { return w.Memo1->toPlainText().split(u'\n'); }
};

} // namespace

TEST(PainelRastreamento, OneSupplierListsAtOnceAndEnterActsAsOk) {
    Tela t(testing_support::kMateriaPrima);
    auto& c = *t.c;
    c.Rastreamentodelotes1Click();
    EXPECT_EQ(c.Tag, 1);
    EXPECT_TRUE(c.PainelRastreamento->isVisible());
    EXPECT_EQ(c.PainelRastreamento->geometry(), QRect(144, 80, 561, 225));
    EXPECT_EQ(t.m.DM2->Periodo.fieldByName(u"DATAINICIAL"_s).toDate(), QDate::currentDate());
    EXPECT_EQ(c.Panel2->text(), u"Informe o lote a ser rastreado"_s);
    EXPECT_EQ(c.BitBtn13->text(), u"OK"_s);

    QTest::keyClicks(c.Edit13, u"UNI-1"_s);
    QTest::keyClick(c.Edit13, Qt::Key_Return);
    EXPECT_TRUE(t.dialogs.messages.isEmpty());
    EXPECT_EQ(c.Edit13->text(), u"UNI-1"_s);
    EXPECT_FALSE(c.PainelRastreamento->isVisible());
    EXPECT_TRUE(c.Memo1->isVisible());
    EXPECT_EQ(c.Memo1->geometry(), QRect(8, 8, 867, 537));
    const QStringList l = t.memo1();
    ASSERT_EQ(l.size(), 6);
    EXPECT_EQ(l.at(0), u"RELACAO DOS MEDICAMENTOS QUE UTILIZARAM O LOTE \"UNI-1\""_s);
    EXPECT_EQ(l.at(1), u"DO FORNECEDOR \"Botica Verde\""_s);
    EXPECT_TRUE(l.at(5).startsWith(u"TINTURA DE CALÊNDULA, lote: 02.5.2, produzido em "_s));
    EXPECT_TRUE(c.ComboBox5->isHidden());
    EXPECT_EQ(c.ComboBox5->currentText(), u"Botica Verde"_s);
    EXPECT_FALSE(c.Edit13->isHidden());
    EXPECT_TRUE(c.BitBtn23->isVisible());
    EXPECT_EQ(c.BitBtn23->pos(), QPoint(767, 498));

    c.BitBtn23->click();
    EXPECT_FALSE(c.Memo1->isVisible());
    EXPECT_FALSE(c.BitBtn23->isVisible());
}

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
    EXPECT_EQ(c.ComboBox5->count(), 3);
    EXPECT_EQ(c.ComboBox5->currentIndex(), 0);
    EXPECT_FALSE(c.Memo1->isVisible());

    c.ComboBox5->setCurrentIndex(2);
    c.BitBtn13->click();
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
    EXPECT_EQ(c.BitBtn23->pos(), QPoint(737, 498));
    EXPECT_TRUE(c.BitBtn23->isVisible());

    ASSERT_NE(c.Fecharrelatrio1, nullptr);
    c.Fecharrelatrio1->trigger();
    EXPECT_FALSE(c.Memo1->isVisible());
    EXPECT_FALSE(c.BitBtn23->isVisible());
}

TEST(PainelRastreamento, MenusReachMatricesAndCorrections) {
    Tela t(testing_support::kMatrizes +
           u"insert into PEDIDOS (ESTACAO, NPEDIDO, TIPOPEDIDO) values ('01', 1, 'Próprio');\n"
           "insert into PEDIFORM (ESTACAO, NPEDIDO, NFORMULA, TAMROTULO) values ('01', 1, 1, "
           "'HOM');\n"_s);
    auto& c = *t.c;
    QAction lotes, medicamentos, matrizes, prescritor, tipo;
    c.conectaMenus(&lotes, &medicamentos, &matrizes, &prescritor, &tipo);

    matrizes.trigger();
    EXPECT_TRUE(c.Memo2->isVisible());
    EXPECT_EQ(c.Memo2->geometry(), QRect(30, 9, 829, 554));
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

    prescritor.trigger();
    EXPECT_EQ(t.dialogs.messages, QStringList{u"Pronto"_s});
    EXPECT_FALSE(c.Memo1->isVisible());
    EXPECT_EQ(c.Memo1->toPlainText(), u"01.1"_s);
    EXPECT_TRUE(QFile::exists(t.folder.root() + u"/teste.txt"_s));

    tipo.trigger();
    EXPECT_EQ(t.dialogs.messages.size(), 2);
    EXPECT_EQ(c.Memo1->toPlainText(), QString());

    medicamentos.trigger();
    EXPECT_EQ(c.Tag, 2);
    lotes.trigger();
    EXPECT_EQ(c.Tag, 1);
}

TEST(PainelRastreamento, FecharMemo1HidesThePaneAndItself) {
    Tela t{QString()};
    auto& c = *t.c;
    c.Memo1->show();
    c.FecharMemo1->show();
    EXPECT_EQ(c.FecharMemo1->text(), u"Fechar"_s);
    c.FecharMemo1->click();
    EXPECT_FALSE(c.Memo1->isVisible());
    EXPECT_FALSE(c.FecharMemo1->isVisible());
}

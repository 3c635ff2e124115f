/*
 * Tests of the reports window (TFormLivros) as the user meets it: menus, login checks, opening a
 * session on a workstation, the request panel and its date checks, keyboard and focus behaviour,
 * and what happens while a build runs, is cancelled, or fails. Most tests build a fresh Janela
 * over a throw-away folder seeded with SQL, then drive the form through its slots or through QTest
 * key and mouse events. They check what the fixture records: dialog messages and answers in
 * j.dialogs, builder calls in j.construtores, reported errors in j.errors. JanelaQueConstroi swaps
 * in the program's own builders so a build really writes to the database. CaminhoDoErro routes
 * errors through the application's error box and a log in a temporary folder.
 */
#include "janela.h"
#include "app/caixamensagem.h"
#include "fixtures/modal.h"
#include "program/tiposrelatorio.h"

#include "fixtures/sementes.h"
#include "program/construtoresprograma.h"

#include "app/encerramento.h"
#include "app/errorreporter.h"
#include "reports/rm.h"
#include "../reports/reporttesting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>

using testing_support::Janela;
using testing_support::nomeDoFoco;
using testing_support::usuario;

namespace {

// A workstation row for station 01 with a CNPJ. Appended to a user's seed, it lets that login
// reach the session, which then reports station 01 and this CNPJ as EstacaoAtual and CnpjEstacao.
const QString kEstacao = QStringLiteral("insert into ESTACOES (ESTACAO, DATBASNAM, USUARIO, CNPJ) "
                                        "values ('01', 'base01', 'Ana', '11222333000181');\n");

// Captions of a menu's entries with separators left out, so sizes and indices count entries only.
// Consumos1, for instance, is expected to give 20 captions.
QStringList legendas(QMenu* menu) {
    QStringList r;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            r << a->text();
    return r;
}

// Drives the login the way the panel does: the name is set and EditNomeExit runs its check before
// the password is set and OK is clicked. The slots are called directly, so no key or focus events
// take part.
void entra(Janela& j, const QString& nome, const QString& senha) {
    j.form->EditNome->setText(nome);
    j.form->EditNomeExit();
    j.form->EditSenhaU->setText(senha);
    j.form->BotOkSenhaClick();
}

} // namespace

TEST(Janela, MenusInOrderWithoutShortcuts) {
    Janela j;
    auto& f = *j.form;
    // The top-level menu bar, in order, including its last entry, which is not a submenu.
    QStringList topo;
    for (QAction* a : f.mm1->actions())
        topo << a->text();
    EXPECT_EQ(topo, (QStringList{QStringLiteral("Relatórios"), QStringLiteral("Gráficos"),
                                 QStringLiteral("Utilitários"), QStringLiteral("Sair")}));
    const QStringList rel = legendas(f.Consumos1);
    // ASSERT rather than EXPECT, so the indexed reads up to at(19) below never run on a shorter
    // list.
    ASSERT_EQ(rel.size(), 20);
    EXPECT_EQ(rel.at(0), QStringLiteral("Fitoterapia - Entregas nas Unidades de Saúde"));
    EXPECT_EQ(rel.at(11), QStringLiteral("Rastreamento de lotes de matérias primas"));
    EXPECT_EQ(rel.at(12), QStringLiteral("Rastreamento de medicamentos por lote"));
    EXPECT_EQ(rel.at(13), QStringLiteral("Homeop - Entregas nas Unidades de Saúde"));
    EXPECT_EQ(rel.at(19), QStringLiteral("Homeop - Matrizes homeopáticas disponíveis na farmácia"));
    EXPECT_EQ(legendas(f.Grficos1).size(), 8);
    EXPECT_EQ(legendas(f.Utilitrios1),
              (QStringList{QStringLiteral("Configurar Impressora"),
                           QStringLiteral("Preencher Prescritor"),
                           QStringLiteral("Corrigir Tipo Pedido de PEDIDO para PRÓPRIO")}));
    // No entry of the three submenus has a keyboard shortcut; the caption is streamed so a failure
    // names the entry.
    for (QMenu* m : {f.Consumos1, f.Grficos1, f.Utilitrios1})
        for (QAction* a : m->actions())
            EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString();
    // These widgets are looked up by objectName elsewhere, so each name must resolve to a child of
    // the form.
    for (const char* nome :
         {"PainelLivro", "PainelPeriodo5", "PainelTermLivro", "Painel_Grafico_07",
          "PainelRastreamento", "Memo1", "Memo2", "TermLivro", "DBChart8"})
        EXPECT_NE(f.findChild<QWidget*>(QString::fromLatin1(nome)), nullptr) << nome;
}

TEST(Janela, LoginPanelAtStartAndListsLoaded) {
    Janela j(QStringLiteral(
        "insert into CLIENTES (ESTACAO, CODIGO, NOME, TIPO) values ('01', 1, 'UBS Norte', 5);\n"
        "insert into CLIENTES (ESTACAO, CODIGO, NOME, TIPO) values ('01', 2, 'Maria', 1);\n"
        "insert into CLIENTES (ESTACAO, CODIGO, NOME, TIPO) values ('01', 3, 'CAPS Leste', 5);\n"
        "insert into COMPONEN (CODIGO, COMPONENTE, GRUPO) values ('1', 'Guaco xarope', 'REV');\n"
        "insert into COMPONEN (CODIGO, COMPONENTE, GRUPO) values ('2', 'Arnica', 'HOM');\n"));
    auto& f = *j.form;
    // Before any login only the login panel shows; the menu bar stays hidden until a session
    // opens.
    EXPECT_TRUE(f.PainelLogin->isVisible());
    EXPECT_FALSE(f.mm1->isVisible());
    // The login panel sits at fixed coordinates inside the window.
    EXPECT_EQ(f.PainelLogin->geometry(), QRect(243, 136, 256, 163));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("  TORVENIX - Relatórios"));
    // ComboBox1 holds the "all units" entry and then only clients of TIPO 5, sorted by name. The
    // TIPO 1 client is absent, and the TIPO 5 client inserted last comes first alphabetically.
    QStringList unidades;
    for (int i = 0; i < f.ComboBox1->count(); ++i)
        unidades << f.ComboBox1->itemText(i);
    EXPECT_EQ(unidades, (QStringList{QStringLiteral("Todas as Unidades de Saúde"),
                                     QStringLiteral("CAPS Leste"), QStringLiteral("UBS Norte")}));
    EXPECT_EQ(f.ComboBox2->count(), 2);
    // Index 0 of ComboBox3 is taken by a leading entry, so the first seeded component shows at
    // index 1.
    EXPECT_EQ(f.ComboBox3->itemText(1), QStringLiteral("Guaco xarope"));
    // Activation reloads the lists, so a selection made before it is lost and index 0 is selected
    // again.
    f.ComboBox1->setCurrentIndex(2);
    f.FormActivate(); // every activation reloads and selects the first entry
    EXPECT_EQ(f.ComboBox1->currentIndex(), 0);
}

TEST(Janela, LoginChecksAndMessages) {
    const QString cr = QStringLiteral("\r");
    // One row per login attempt: what is typed, the seed, the exact messages expected in order,
    // where the focus must end, and whether the window closes.
    struct Caso {
        const char* nome;
        const char* senha;
        QString semente;
        QStringList mensagens;
        const char* foco; // objectName of the focused edit, or "" when admitted
        bool fecha;
    };
    // A seeded user with no workstation row; on its own it is enough for the refusal cases, not
    // for opening a session.
    const QString ana = usuario(QStringLiteral("ANA"), QStringLiteral("abc"));
    // Cases in order: empty name; unknown name (shown upper-cased); wrong password, focus kept on
    // the password; an access code too short to have a sixth character; a sixth character that is
    // not the one usuario() derives from the initial; a name with an apostrophe reaching the
    // refusal message instead of failing; a valid login with a station; a station with an empty
    // database name, which closes the program; a station without a CNPJ, which reports it but
    // leaves the window open.
    const Caso casos[] = {
        {"", "x", ana, {QStringLiteral("Não foi informado o Nome do Usuário.")}, "EditNome", false},
        {"bia", "abc", ana, {QStringLiteral("Usuário BIA não autorizado")}, "EditNome", false},
        {"ana",
         "abd",
         ana,
         {QStringLiteral("Senha incorreta. Tente novamente.")},
         "EditSenhaU",
         false},
        {"ANA",
         "abc",
         usuario(QStringLiteral("ANA"), QStringLiteral("abc"), QStringLiteral("XXXX")),
         {QStringLiteral("Usuário ANA não autorizado")},
         "EditNome",
         false},
        {"ANA",
         "abc",
         usuario(QStringLiteral("ANA"), QStringLiteral("abc"), QStringLiteral("XXXXXAXX")),
         {QStringLiteral("Usuário ANA não autorizado")},
         "EditNome",
         false},
        {"D'Ávila",
         "abc",
         ana,
         {QStringLiteral("Usuário D'ÁVILA não autorizado")},
         "EditNome",
         false},
        {"ana", "abc", ana + kEstacao, {}, "", false},
        {"ana",
         "abc",
         ana + QStringLiteral("insert into ESTACOES (ESTACAO, DATBASNAM, USUARIO, CNPJ) values "
                              "('02', '', 'ANA', '1');\n"),
         {QStringLiteral("O programa será fechado.")},
         "",
         true},
        {"ana",
         "abc",
         ana +
             QStringLiteral(
                 "insert into ESTACOES (ESTACAO, DATBASNAM, USUARIO) values ('03', 'b', 'ana');\n"),
         {QStringLiteral("Erro na configuração da tabela ESTACOES:") + cr +
          QStringLiteral("O campo CNPJ tabela ESTACOES não foi preenchido para o a estação 03")},
         "",
         false},
    };
    // Each case gets its own window and database, so no message, focus or session carries over
    // from the case before.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Janela j(c.semente);
        auto& f = *j.form;
        entra(j, QString::fromUtf8(c.nome), QString::fromUtf8(c.senha));
        // The whole message list is compared, so an extra message fails the case as much as a
        // missing one.
        EXPECT_EQ(j.dialogs.messages, c.mensagens);
        // A non-empty focus name marks a refused login: the panel stays and the named edit holds
        // the focus.
        if (*c.foco) {
            EXPECT_TRUE(f.PainelLogin->isVisible());
            EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                  : QString(),
                      QString::fromLatin1(c.foco));
        } else {
            EXPECT_FALSE(f.PainelLogin->isVisible());
            // Once the panel goes, whether the session opened or the program ended, both edits are
            // left empty.
            EXPECT_TRUE(f.EditNome->text().isEmpty() && f.EditSenhaU->text().isEmpty());
            // Only the empty-database-name case hides the window; the missing-CNPJ case ends the
            // login but keeps the window.
            EXPECT_EQ(f.isVisible(), !c.fecha);
        }
    }
}

TEST(Janela, SessionOpensOnTheWorkstationDatabase) {
    Janela j(usuario(QStringLiteral("ANA"), QStringLiteral("abc")) + kEstacao);
    auto& f = *j.form;
    entra(j, QStringLiteral("ana"), QStringLiteral("abc"));
    // The title gains the session's user and station once the login succeeds.
    EXPECT_EQ(
        f.windowTitle(),
        QStringLiteral("  TORVENIX - Relatórios Farmácia Olma  -  Usuário: \"ANA\"   Estação: 01"));
    EXPECT_TRUE(f.mm1->isVisible());
    EXPECT_EQ(j.ctx.sessao.UsuarioLogado, QStringLiteral("ANA"));
    EXPECT_EQ(j.ctx.sessao.EstacaoAtual, QStringLiteral("01"));
    EXPECT_EQ(j.ctx.sessao.CnpjEstacao, QStringLiteral("11222333000181"));
    // DM2's connection is pointed at the workstation database of station 01, not at the shared
    // database.
    EXPECT_EQ(j.m.DM2->SQLConnection1.param(QStringLiteral("DataBase")),
              QStringLiteral("127.0.0.1:C:\\torvenix\\interfac01\\torvenix.bd"));
    // The in-use mark stays in memory: the shared row is unchanged.
    j.m.DM->Estacoes.setCommandText(QStringLiteral("select EMUSO from ESTACOES"));
    // The shared ESTACOES row is re-read after the login to show EMUSO was not written to it.
    j.m.DM->Estacoes.open();
    EXPECT_TRUE(j.m.DM->Estacoes.fieldByName(QStringLiteral("EMUSO")).isNull());
    j.m.DM->Estacoes.close();
}

TEST(Janela, NoWorkstationShowsBothMessagesAndEnds) {
    Janela j(usuario(QStringLiteral("ANA"), QStringLiteral("abc")));
    entra(j, QStringLiteral("ANA"), QStringLiteral("abc"));
    // ASSERT on the count so the at(0) and at(1) reads below are in range.
    ASSERT_EQ(j.dialogs.messages.size(), 2);
    // The Windows account comes from the session because it depends on the machine the test runs
    // on.
    const QString conta = j.ctx.sessao.UsuarioWindows;
    EXPECT_TRUE(j.dialogs.messages.at(0).startsWith(
        QStringLiteral("Não foi possível selecionar uma área de trabalho para o usuário \"") +
        conta + QStringLiteral("\". \r\rCausas prováveis: \r\r  1) Na tabela \"Estacoes.db\"")));
    EXPECT_TRUE(j.dialogs.messages.at(0).endsWith(
        QStringLiteral("\r  --> Favor contactar o suporte técnico da TOR SISTEMAS <--")));
    EXPECT_EQ(j.dialogs.messages.at(1), QStringLiteral("O programa será fechado."));
    EXPECT_FALSE(j.form->isVisible());
}

TEST(Janela, MarkerFileSkipsLoginOnlyWhenAdministratorOwned) {
    // The same check runs with a marker writable only by its owner and with a world-writable one.
    for (const bool confiavel : {true, false}) {
        fixtures::TorvenixFolder pasta;
        // The marker file sits in the program folder, where the window looks for it at start.
        const QString marcador = pasta.root() + QStringLiteral("/SaltaLiv.db");
        QFile f(marcador);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        // Tests run as root: a world-writable marker must still be refused.
        ::chmod(QFile::encodeName(marcador).constData(), confiavel ? 0644 : 0666);
        // The skip comes after chmod. Without root the trusted case cannot hold, since the marker
        // would not be owned by the administrator; the untrusted case still runs.
        if (geteuid() != 0 && confiavel)
            GTEST_SKIP() << "needs root to own the marker";

        // The window is built by hand on its own folder, so the marker already exists when
        // FormCreate and FormShow run.
        testing_support::RecordingDialogs dialogs;
        data::Contexto ctx;
        ctx.mapper = platform::PathMapper(pasta.root());
        ctx.cfg.PastaPrograma = ctx.mapper.toWindowsFolder(pasta.root());
        ctx.dialogs = &dialogs;
        program::Modulos m;
        ASSERT_TRUE(program::criaModulos(ctx, m));
        app::TFormLivros form(ctx, m);
        form.FormCreate();
        form.show();
        form.FormShow();
        // A trusted marker hides the login panel and shows the menus; an untrusted one leaves the
        // normal login.
        EXPECT_EQ(form.PainelLogin->isVisible(), !confiavel);
        EXPECT_EQ(form.mm1->isVisible(), confiavel);
        // Skipping the login opens no session user, so the title stays the bare one.
        EXPECT_EQ(form.windowTitle(), QStringLiteral("  TORVENIX - Relatórios"));
        form.close();
    }
}

// The lists load at every activation, and closing an error's dialog is one:
// a database that stays away is shown once, and the window goes on.
TEST(Janela, AMissingDatabaseIsShownOnceAndTheWindowGoesOn) {
    QString fora;
    // The shared database is moved away before criaModulos runs, so building the modules and the
    // first activation both meet a missing file.
    Janela j({}, [&fora](fixtures::TorvenixFolder& pasta) {
        fora = pasta.sharedDatabase() + QStringLiteral(".fora");
        ASSERT_TRUE(QFile::rename(pasta.sharedDatabase(), fora));
    });
    auto& f = *j.form;
    // The construction's own activation reported the missing file once; the message names the
    // database file.
    ASSERT_EQ(j.errors.size(), 1);
    EXPECT_TRUE(j.errors.first().contains(QStringLiteral("TORVENIX.BD")))
        << j.errors.first().toStdString();
    // A WindowActivate event sent straight to the form runs the activation handling without
    // needing the window manager.
    auto ativa = [&f] {
        QEvent ativacao(QEvent::WindowActivate);
        QApplication::sendEvent(&f, &ativacao);
    };
    // Three more activations with the database still away add no error, and the lists stay empty.
    for (int i = 0; i < 3; ++i)
        ativa();
    EXPECT_EQ(j.errors.size(), 1);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.ComboBox1->count(), 0);

    // The menus still work without data: a report entry opens the request panel, and cancelling
    // closes it.
    f.acao(QStringLiteral("QuantidadedePedidosporUnidadedeSade1"))->trigger();
    EXPECT_TRUE(f.PainelPeriodo5->isVisible());
    f.BotCancelaDesfazerClick();

    // Back, the database fills the lists at the next activation.
    ASSERT_TRUE(QFile::rename(fora, j.folder.sharedDatabase()));
    ativa();
    // The database comes back without a new error, and the next activation fills both lists with
    // their leading entries.
    EXPECT_EQ(j.errors.size(), 1);
    EXPECT_EQ(f.ComboBox1->itemText(0), QStringLiteral("Todas as Unidades de Saúde"));
    EXPECT_EQ(f.ComboBox2->itemText(0), QStringLiteral("Todos os medicamentos"));
}

TEST(Janela, EveryMenuEntryPreparesTheRequestPanel) {
    Janela j;
    auto& f = *j.form;
    // Every row of the report table is checked against its own menu action, found by the row's
    // item name.
    for (const requests::TipoRelatorio& e : program::tiposRelatorio()) {
        SCOPED_TRACE(e.item);
        QAction* a = f.acao(QString::fromLatin1(e.item));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), QString::fromUtf8(e.legenda));
        // Label14 and ComboBox4 are shown first, so a hidden state after the trigger comes from
        // this entry and not from the one before.
        f.Label14->show();
        f.ComboBox4->show();
        a->trigger();
        // Triggering sets the form's Tag to the row's kind, which the build uses later.
        EXPECT_EQ(f.Tag, e.tipo);
        EXPECT_TRUE(f.PainelPeriodo5->isVisible());
        EXPECT_EQ(f.PainelPeriodo5->geometry(), QRect(204, 134, 459, 243));
        // The build button's caption follows the row: charts read "Montar Gráfico", reports
        // "Montar Relatório".
        EXPECT_EQ(f.BotDesfPrep->text(), e.grafico() ? QStringLiteral("Montar Gráfico")
                                                     : QStringLiteral("Montar Relatório"));
        EXPECT_EQ(f.ComboBox1->isVisible(), e.mostraListas);
        EXPECT_EQ(f.ComboBox2->isVisible(), e.mostraListas);
        EXPECT_EQ(f.ComboBox4->isVisible(), !e.ocultaTipoGrafico);
        // The Periodo dataset is left in Edit or Insert state exactly for rows marked
        // editaPeriodo.
        EXPECT_EQ(j.m.DM2->Periodo.state() == data::Dataset::State::Edit ||
                      j.m.DM2->Periodo.state() == data::Dataset::State::Insert,
                  e.editaPeriodo);
        EXPECT_EQ(QApplication::focusWidget(), f.DBEditDataInicial5);
        f.BotCancelaDesfazerClick();
        EXPECT_FALSE(f.PainelPeriodo5->isVisible());
        // Periodo is cancelled after each entry so the next one starts from a dataset that is not
        // being edited.
        j.m.DM2->Periodo.cancel();
    }
}

// The other way round: an entry of "Relatórios" or "Gráficos" opens the
// request panel on the kind of its row, or is one of the tracing panels'.
TEST(Janela, EveryReportAndChartMenuEntryReachesARow) {
    Janela j;
    auto& f = *j.form;
    // Menu entries with no row in the table; each opens one of the tracing panels.
    const QStringList rastreamento{QStringLiteral("Rastreamentodelotes1"),
                                   QStringLiteral("Rastreamentodemedicamentosporlote1"),
                                   QStringLiteral("HomeopMatrizesHomeopticas1")};
    for (QMenu* menu : {f.Consumos1, f.Grficos1}) {
        const QList<QAction*> acoes = menu->actions();
        for (qsizetype i = 0; i < acoes.size(); ++i) {
            QAction* a = acoes[i];
            if (a->isSeparator())
                continue;
            SCOPED_TRACE(a->objectName().toStdString());
            // Linear search of the table by item name; if two rows shared a name, the last would
            // win.
            const requests::TipoRelatorio* tipo = nullptr;
            for (const requests::TipoRelatorio& t : program::tiposRelatorio())
                if (QString::fromLatin1(t.item) == a->objectName())
                    tipo = &t;
            // An entry without a row must be one of the three tracing entries, and it is not
            // triggered here.
            if (!tipo) {
                EXPECT_TRUE(rastreamento.contains(a->objectName()));
                continue;
            }
            // A row's menu field names the menu the entry really sits in.
            EXPECT_EQ(tipo->menu == requests::Menu::Graficos, menu == f.Grficos1);
            // A row that opens a column has the separator right before it.
            EXPECT_EQ(i > 0 && acoes[i - 1]->isSeparator(), tipo->abreColuna);
            // Each entry found opens the request panel on its own kind, and is cancelled before
            // the next.
            a->trigger();
            EXPECT_EQ(f.Tag, tipo->tipo);
            EXPECT_TRUE(f.PainelPeriodo5->isVisible());
            f.BotCancelaDesfazerClick();
            j.m.DM2->Periodo.cancel();
        }
    }
}

TEST(Janela, BuildChecksDatesStoresPeriodAndDispatches) {
    Janela j;
    auto& f = *j.form;
    f.acao(QStringLiteral("QuantidadedePedidosporUnidadedeSade1"))->trigger();
    // Opening a report resets the period to today, shown as dd/MM/yy.
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yy"));
    EXPECT_EQ(f.DBEditDataInicial5->text(), hoje) << "the period was reset to today";

    // An impossible date is refused with a message, and the focus goes back to the faulty edit.
    f.DBEditDataInicial5->setText(QStringLiteral("31/02/24"));
    f.BotDesfPrepClick();
    EXPECT_EQ(j.dialogs.messages.last(),
              QStringLiteral("Data Inicial incorreta. Corrija e tente novamente."));
    EXPECT_EQ(QApplication::focusWidget(), f.DBEditDataInicial5);

    f.DBEditDataInicial5->setText(QStringLiteral("01/03/24"));
    // An empty final date is refused the same way, naming the final date.
    f.DBEditDataFinal5->clear();
    f.BotDesfPrepClick();
    EXPECT_EQ(j.dialogs.messages.last(),
              QStringLiteral("Data Final incorreta. Corrija e tente novamente."));
    EXPECT_EQ(QApplication::focusWidget(), f.DBEditDataFinal5);
    // Neither refusal reached a builder.
    EXPECT_TRUE(j.construtores.chamadas.isEmpty());

    // A final date before the initial one is accepted.
    f.DBEditDataFinal5->setText(QStringLiteral("01/02/24"));
    f.BotDesfPrepClick();
    // The recorded call carries the kind and both dates in ISO form, initial first, exactly as
    // typed (2024-03-01 then 2024-02-01).
    EXPECT_EQ(j.construtores.chamadas, QStringList{QStringLiteral("3()|2024-03-01|2024-02-01")});
    // The SQL form of the initial date puts the month first: 01/03/24 becomes "03/01/24".
    EXPECT_EQ(f.pedido().DataInicialSQL, QStringLiteral("03/01/24"));
    EXPECT_EQ(f.pedido().UnidadeSaudeEscolhida, QStringLiteral("Todas as Unidades de Saúde"));
    // After a build the request panel stays open and its button is enabled again.
    EXPECT_TRUE(f.PainelPeriodo5->isVisible());
    EXPECT_TRUE(f.BotDesfPrep->isEnabled());
    // Periodo is closed and reopened so the read comes from the stored row, showing the build
    // saved the initial date.
    j.m.DM2->Periodo.close();
    j.m.DM2->Periodo.open();
    EXPECT_EQ(j.m.DM2->Periodo.fieldByName(QStringLiteral("DATAINICIAL")).toDate(),
              QDate(2024, 3, 1));

    // Charts keep the stored period.
    f.acao(QStringLiteral("Produoanual1"))->trigger();
    EXPECT_EQ(f.DBEditDataInicial5->text(), QStringLiteral("01/03/24"));
}

TEST(Janela, EnterMovesToTheNextControl) {
    Janela j;
    auto& f = *j.form;
    f.acao(QStringLiteral("Entregas2"))->trigger();
    ASSERT_EQ(QApplication::focusWidget(), f.DBEditDataInicial5);
    // Enter on the initial date only moves to the final date; it starts no build.
    QTest::keyClick(f.DBEditDataInicial5, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.DBEditDataFinal5);
    EXPECT_TRUE(j.construtores.chamadas.isEmpty());
}

TEST(Janela, ResizeSizesTheLargeChartPanels) {
    // The bar charts' panels reach the far edges of the area below the menu,
    // whatever frame the window manager draws: a pie panel left open beneath
    // must not show at their edges.
    Janela j;
    auto& f = *j.form;
    // Two window sizes, so the panels are shown to follow the resize instead of keeping fixed
    // sizes.
    for (const QSize tamanho : {QSize(800, 600), QSize(1000, 700)}) {
        SCOPED_TRACE(tamanho.width());
        f.resize(tamanho);
        QApplication::processEvents();
        // The client area below the menu, as PainelLivro's rectangle, is the reference for every
        // panel.
        const QRect cliente = f.PainelLivro->rect();
        // Panels 07 and 08 start at small offsets and reach the area's bottom-right corner; their
        // charts leave 41 pixels of the panel's height for the rest.
        EXPECT_EQ(f.Painel_Grafico_07->geometry(), QRect(QPoint(2, 3), cliente.bottomRight()));
        EXPECT_EQ(f.DBChart7->height(), f.Painel_Grafico_07->height() - 41);
        EXPECT_EQ(f.Painel_Grafico_08->geometry(), QRect(QPoint(3, 3), cliente.bottomRight()));
        EXPECT_EQ(f.DBChart8->height(), f.Painel_Grafico_08->height() - 41);
        // Panel 01 covers the whole client area.
        EXPECT_EQ(f.Painel_Grafico_01->geometry(), cliente);
    }
}

// The smallest window the panels are made for: every button of every
// chart panel lies inside its panel, and the panel inside the window.
TEST(Janela, EveryChartPanelButtonIsReachableAt800x600) {
    Janela j;
    auto& f = *j.form;
    // The frame drawn around the window is measured and subtracted, so the outer window is 800x600
    // whatever window manager is in use.
    const QSize moldura = f.frameGeometry().size() - f.size();
    f.resize(QSize(800, 600) - moldura);
    QApplication::processEvents();
    QFrame* paineis[] = {f.Painel_Grafico_01, f.Painel_Grafico_02, f.Painel_Grafico_03,
                         f.Painel_Grafico_04, f.Painel_Grafico_05, f.Painel_Grafico_06,
                         f.Painel_Grafico_07, f.Painel_Grafico_08};
    const QRect cliente = f.PainelLivro->rect();
    // Checks the buttons found in `dentro` against `painel`: at least four exist, and each visible
    // one lies wholly inside the panel and is the topmost widget at its centre.
    const auto confere = [](const QWidget* painel, const QWidget* dentro) {
        const QList<QPushButton*> botoes = dentro->findChildren<QPushButton*>();
        EXPECT_GE(botoes.size(), 4);
        for (const QPushButton* b : botoes) {
            // Buttons hidden in the panel's current state are skipped; only reachable ones must
            // fit.
            if (!b->isVisibleTo(dentro))
                continue;
            SCOPED_TRACE(b->text().toStdString());
            // The button's rectangle is mapped into the panel's coordinates so it can be compared
            // with the panel's own rectangle.
            const QRect onde(b->mapTo(painel, QPoint()), b->size());
            EXPECT_TRUE(painel->rect().contains(onde));
            // Nothing of the panel's own covers it.
            const QWidget* acima = painel->childAt(onde.center());
            // The widget at the button's centre may be the button itself or one of its children;
            // anything else covers it.
            EXPECT_TRUE(acima == b || b->isAncestorOf(acima));
        }
    };
    for (QFrame* painel : paineis) {
        SCOPED_TRACE(painel->objectName().toStdString());
        // Each panel is shown and raised alone, then hidden, so one panel cannot cover the buttons
        // of the next.
        painel->show();
        painel->raise();
        QApplication::processEvents();
        EXPECT_TRUE(cliente.contains(painel->geometry()));
        confere(painel, painel);
        painel->hide();
    }
    // The review panel, over the chart of panel 08.
    f.Painel_Grafico_08->show();
    // The review panel opens over panel 08's chart; its buttons are checked against panel 08,
    // which contains it.
    f.painel08()->Editarquantidades1Click();
    QApplication::processEvents();
    confere(f.Painel_Grafico_08, f.painel08()->Panel1);
}

namespace {

/// Types into whatever has the focus, as the keyboard does.
void digita(const QString& texto) {
    // Types through key events, so input masks and key handlers act as they would for a user. A
    // failed ASSERT here returns from this helper only; the calling test goes on.
    QWidget* foco = QApplication::focusWidget();
    // Without a focused widget there is nothing to type into; this records the failure before
    // anything is typed.
    ASSERT_NE(foco, nullptr);
    QTest::keyClicks(foco, texto);
}

} // namespace

TEST(Janela, TypingReplacesADateOrQuantityEnteredByKeyboardOrByTheProgram) {
    struct Caso {
        const char* nome;
        std::function<void(app::TFormLivros&)> chega; // leaves the focus in the edit
        const char* edit;
        const char* digitado;
        const char* mostrado; // only what was typed: nothing of the old text is left
    };
    // Builds a step that presses one key on whatever holds the focus.
    const auto tecla = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        return [k, m](app::TFormLivros&) { QTest::keyClick(QApplication::focusWidget(), k, m); };
    };
    // Each case leaves the focus in an edit by a different route, then types. The date mask shows
    // "_" where nothing was typed yet, so "0103" reads "01/03/__": the old date has been replaced,
    // not edited.
    const Caso casos[] = {
        {"opening a report", [](app::TFormLivros&) {}, "DBEditDataInicial5", "0103", "01/03/__"},
        {"Tab", tecla(Qt::Key_Tab), "DBEditDataFinal5", "3103", "31/03/__"},
        {"Enter", tecla(Qt::Key_Return), "DBEditDataFinal5", "150424", "15/04/24"},
        {"Shift+Tab back",
         [](app::TFormLivros& f) {
             f.DBEditDataFinal5->setFocus(Qt::TabFocusReason);
             QTest::keyClick(f.DBEditDataFinal5, Qt::Key_Backtab, Qt::ShiftModifier);
         },
         "DBEditDataInicial5", "02", "02/__/__"},
        {"a refused date",
         [](app::TFormLivros& f) {
             // A final date the build refuses; the click on the build button sends the focus back
             // to that edit, ready to be typed over.
             f.DBEditDataFinal5->setText(QStringLiteral("31/02/24"));
             QTest::mouseClick(f.BotDesfPrep, Qt::LeftButton);
         },
         "DBEditDataFinal5", "2902", "29/02/__"},
        {"a chart's range box given the focus",
         [](app::TFormLivros& f) {
             f.Painel_Grafico_01->show();
             f.Painel_Grafico_01->raise();
             // Edit2 is one of chart panel 01's range boxes; here the focus is set by code instead
             // of by the keyboard.
             f.findChild<QLineEdit*>(QStringLiteral("Edit2"))->setFocus();
         },
         "Edit2", "250", "250"},
        {"a chart's range box by Tab",
         [](app::TFormLivros& f) {
             f.Painel_Grafico_01->show();
             f.Painel_Grafico_01->raise();
             // The lower range box gets the focus as a click would, and Tab then moves to Edit2.
             auto* inferior = f.findChild<QLineEdit*>(QStringLiteral("Edit1"));
             inferior->setFocus(Qt::MouseFocusReason);
             QTest::keyClick(inferior, Qt::Key_Tab);
         },
         "Edit2", "250", "250"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Janela j;
        auto& f = *j.form;
        // Each case first opens a report, which leaves the focus in the initial date holding a
        // complete date.
        f.acao(QStringLiteral("QuantidadedePedidosporUnidadedeSade1"))->trigger();
        ASSERT_EQ(nomeDoFoco(), QStringLiteral("DBEditDataInicial5"));
        // The mask shows no "_" yet, so any "_" seen afterwards comes from the replacing text.
        ASSERT_FALSE(f.DBEditDataInicial5->displayText().contains(u'_')) << "the date is full";
        c.chega(f);
        ASSERT_EQ(nomeDoFoco(), QString::fromLatin1(c.edit));
        digita(QString::fromLatin1(c.digitado));
        // displayText includes the mask's placeholders, which is what the user sees.
        EXPECT_EQ(f.findChild<QLineEdit*>(QString::fromLatin1(c.edit))->displayText(),
                  QString::fromLatin1(c.mostrado));
    }
}

TEST(Janela, AClickPlacesTheCursorInsteadOfSelecting) {
    Janela j;
    auto& f = *j.form;
    f.acao(QStringLiteral("QuantidadedePedidosporUnidadedeSade1"))->trigger();
    f.DBEditDataFinal5->setText(QStringLiteral("01/03/24"));
    // A click near the left edge of a full date places the cursor there instead of selecting the
    // text.
    QTest::mouseClick(f.DBEditDataFinal5, Qt::LeftButton, {}, QPoint(2, 10));
    EXPECT_EQ(nomeDoFoco(), QStringLiteral("DBEditDataFinal5"));
    EXPECT_FALSE(f.DBEditDataFinal5->hasSelectedText());
}

TEST(Janela, AfterAWrongPasswordTheUserCanGoBackOrCancel) {
    const QString senhaIncorreta = QStringLiteral("Senha incorreta. Tente novamente.");
    struct Caso {
        const char* nome;
        std::function<void(app::TFormLivros&)> faz;
        // Counts only what the step adds after the first refusal's message.
        int mensagens; // "Senha incorreta" messages after the first
        const char* foco;
        bool fecha;
    };
    const auto tecla = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        return [k, m](app::TFormLivros& f) { QTest::keyClick(f.EditSenhaU, k, m); };
    };
    // Going back to the name, by click or Shift+Tab, asks nothing. Cancela closes the window. Tab,
    // Enter and OK check the same wrong password again, so each adds one more message.
    const Caso casos[] = {
        {"click on the name",
         [](app::TFormLivros& f) { QTest::mouseClick(f.EditNome, Qt::LeftButton); }, 0, "EditNome",
         false},
        {"Shift+Tab to the name", tecla(Qt::Key_Backtab, Qt::ShiftModifier), 0, "EditNome", false},
        {"click on Cancela",
         [](app::TFormLivros& f) { QTest::mouseClick(f.BotCancSenha, Qt::LeftButton); }, 0, "",
         true},
        {"Tab", tecla(Qt::Key_Tab), 1, "EditSenhaU", false},
        {"Enter", tecla(Qt::Key_Return), 1, "EditSenhaU", false},
        {"click on OK",
         [](app::TFormLivros& f) { QTest::mouseClick(f.BotOkSenha, Qt::LeftButton); }, 1,
         "EditSenhaU", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Janela j(usuario(QStringLiteral("ANA"), QStringLiteral("abc")) + kEstacao);
        auto& f = *j.form;
        ASSERT_EQ(nomeDoFoco(), QStringLiteral("EditNome"));
        // The login is typed by keyboard this time, not set through the slots, so focus handling
        // takes part.
        digita(QStringLiteral("ana"));
        QTest::keyClick(f.EditNome, Qt::Key_Tab);
        digita(QStringLiteral("abd"));
        QTest::keyClick(f.EditSenhaU, Qt::Key_Return);
        ASSERT_EQ(j.dialogs.messages, QStringList{senhaIncorreta});
        ASSERT_EQ(nomeDoFoco(), QStringLiteral("EditSenhaU"));

        c.faz(f);
        EXPECT_EQ(j.dialogs.messages.size(), 1 + c.mensagens)
            << j.dialogs.messages.join(u'|').toStdString();
        // Every message so far is the wrong-password one; no other message came in between.
        EXPECT_EQ(j.dialogs.messages.count(senhaIncorreta), j.dialogs.messages.size());
        EXPECT_EQ(f.isVisible(), !c.fecha);
        if (c.fecha)
            continue;
        EXPECT_EQ(nomeDoFoco(), QString::fromLatin1(c.foco));
        EXPECT_TRUE(f.PainelLogin->isVisible());

        // Whatever was done, the right password typed over the wrong one opens the session.
        QTest::mouseClick(f.EditNome, Qt::LeftButton);
        QTest::keyClick(f.EditNome, Qt::Key_Tab);
        digita(QStringLiteral("abc"));
        QTest::keyClick(f.EditSenhaU, Qt::Key_Return);
        EXPECT_FALSE(f.PainelLogin->isVisible());
        // The session opens as the seeded user.
        EXPECT_EQ(j.ctx.sessao.UsuarioLogado, QStringLiteral("ANA"));
    }
}

TEST(Janela, AClickInThePasswordSelectsItSoTheRetypedOneReplacesIt) {
    Janela j(usuario(QStringLiteral("ANA"), QStringLiteral("abc")) + kEstacao);
    auto& f = *j.form;
    digita(QStringLiteral("ana"));
    QTest::keyClick(f.EditNome, Qt::Key_Tab);
    digita(QStringLiteral("abd"));
    QTest::keyClick(f.EditSenhaU, Qt::Key_Return);
    // The wrong password has been refused once, and the focus is back in the password box.
    ASSERT_EQ(j.dialogs.messages.size(), 1);
    // Clicked where it falls, already in the box or coming from the name.
    for (const bool doNome : {false, true}) {
        SCOPED_TRACE(doNome);
        // In the second pass the click comes from the name, so the password box gains the focus by
        // that click.
        if (doNome)
            QTest::mouseClick(f.EditNome, Qt::LeftButton);
        // The click lands in the middle of the text, yet the whole old password is selected.
        QTest::mouseClick(f.EditSenhaU, Qt::LeftButton, {}, QPoint(20, 10));
        EXPECT_EQ(nomeDoFoco(), QStringLiteral("EditSenhaU"));
        EXPECT_EQ(f.EditSenhaU->selectedText(), QStringLiteral("abd"));
    }
    // With the old text selected, typing replaces it, and the session opens.
    digita(QStringLiteral("abc"));
    QTest::keyClick(f.EditSenhaU, Qt::Key_Return);
    EXPECT_FALSE(f.PainelLogin->isVisible());
    EXPECT_EQ(j.ctx.sessao.UsuarioLogado, QStringLiteral("ANA"));
}

TEST(Janela, EscAfterARefusedLoginAsksBeforeEnding) {
    const QString pergunta = QStringLiteral("Deseja sair do programa?");
    {
        // Nothing refused yet: Esc is "Cancela".
        Janela j(usuario(QStringLiteral("ANA"), QStringLiteral("abc")) + kEstacao);
        // Before any refusal, Esc acts as the Cancela button: the window closes and nothing is
        // asked.
        QTest::keyClick(j.form->EditNome, Qt::Key_Escape);
        EXPECT_TRUE(j.dialogs.questions.isEmpty());
        EXPECT_FALSE(j.form->isVisible());
    }
    Janela j(usuario(QStringLiteral("ANA"), QStringLiteral("abc")) + kEstacao);
    auto& f = *j.form;
    entra(j, QStringLiteral("ana"), QStringLiteral("abd"));
    ASSERT_EQ(j.dialogs.messages.size(), 1);
    // The Esc that closed the message's box is the box's; the next one reaches the panel.
    j.dialogs.answers = {false};
    // The answer "no" keeps the window, the login panel and the focus in the password.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(j.dialogs.questions, QStringList{pergunta});
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.PainelLogin->isVisible());
    EXPECT_EQ(nomeDoFoco(), QStringLiteral("EditSenhaU"));

    // A second Esc, answered "yes", asks again and then closes the window.
    j.dialogs.answers = {true};
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(j.dialogs.questions.size(), 2);
    EXPECT_FALSE(f.isVisible());
}

TEST(Janela, AShortMessageBoxIsAsWideAsItsTitle) {
    const QString titulo = QStringLiteral("Relatórios Farmácia Olma");
    int largura = 0;
    // The handler is registered before the box opens, because caixaDeMensagem blocks until the box
    // is closed.
    testing_support::whenModal<QMessageBox>([&largura](QMessageBox* caixa) {
        largura = caixa->width();
        caixa->accept();
    });
    app::caixaDeMensagem(QMessageBox::Information, titulo, QStringLiteral("Pronto"));
    QFont negrito = QApplication::font();
    negrito.setBold(true);
    // The title's text and the title bar's own buttons.
    EXPECT_GE(largura, QFontMetrics(negrito).horizontalAdvance(titulo) + 100);
}

namespace {

/// A builder that looks at the window while it runs, and fails when asked.
class ConstrutorQueObserva : public testing_support::ConstrutoresGravados {
public:
    // Runs in the middle of each build, after the call is recorded, so a test can look at the
    // window while it is busy.
    std::function<void()> durante;
    enum class Fim { Normal, Excecao } fim = Fim::Normal;

    // Records the call before anything else, so a build that throws still counts in chamadas.
    void constroi(const requests::TipoRelatorio& t, const QDateTime& ini,
                  const QDateTime& fim_) override {
        ConstrutoresGravados::constroi(t, ini, fim_);
        if (durante)
            durante();
        // The thrown error stands for a database failure met during a build.
        if (fim == Fim::Excecao)
            throw std::runtime_error("lock conflict on no wait transaction");
    }
};

} // namespace

TEST(Janela, EveryControlThatStartsABuildIsDisabledWhileOneRuns) {
    // The same checks run for a build that ends normally and for one that ends by throwing.
    for (const auto fim : {ConstrutorQueObserva::Fim::Normal, ConstrutorQueObserva::Fim::Excecao}) {
        SCOPED_TRACE(fim == ConstrutorQueObserva::Fim::Normal ? "normal" : "exception");
        Janela j;
        auto& f = *j.form;
        ConstrutorQueObserva construtor;
        construtor.fim = fim;
        f.setConstrutores(&construtor);

        // Every control that can start a build or an export. These are QWidgets or QActions, held
        // as QObject so one list covers both.
        std::vector<std::pair<QString, QObject*>> controles{
            {QStringLiteral("BotDesfPrep"), f.BotDesfPrep},
            {QStringLiteral("ComboBox3"), f.ComboBox3},
            {QStringLiteral("Button7"), f.painel07()->Button7},
            {QStringLiteral("Exportar07"), f.painel07()->Exportar07},
            {QStringLiteral("Button8"), f.painel08()->Button8},
            {QStringLiteral("Exportar08"), f.painel08()->Exportar08},
            {QStringLiteral("BitBtn18"), f.painel08()->BitBtn18},
            {QStringLiteral("BitBtn19"), f.painel08()->BitBtn19},
            {QStringLiteral("BitBtn21"), f.painel08()->BitBtn21},
            {QStringLiteral("BitBtn22"), f.painel08()->BitBtn22},
            {QStringLiteral("BitBtn13"), f.findChild<QPushButton*>(QStringLiteral("BitBtn13"))},
            {QStringLiteral("mm1"), f.mm1}};
        // Each of the six chart panels has its own "Ok" and export button.
        for (int n = 1; n <= 6; ++n) {
            controles.emplace_back(QStringLiteral("Ok %1").arg(n),
                                   f.paineisGraficos()->painel(n).ok);
            controles.emplace_back(QStringLiteral("Exportar %1").arg(n),
                                   f.paineisGraficos()->painel(n).exportar);
        }
        for (const char* item : {"Entregas2", "Produoanual1", "Rastreamentodelotes1",
                                 "HomeopMatrizesHomeopticas1", "PreencherPrescritor1"})
            controles.emplace_back(QString::fromLatin1(item), f.acao(QString::fromLatin1(item)));
        // Reads the "enabled" property, which both QWidget and QAction expose, and returns the
        // names of the enabled controls in list order.
        const auto habilitados = [&controles] {
            QStringList r;
            for (const auto& [nome, o] : controles)
                if (o->property("enabled").toBool())
                    r << nome;
            return r;
        };
        QStringList todos;
        for (const auto& c : controles)
            todos << c.first;
        // Before any build every control is enabled, so the comparisons below show only what the
        // build changed.
        ASSERT_EQ(habilitados(), todos);

        // A chart left open whose range boxes hold what its "Ok" would refuse aloud.
        const charts::PaineisGraficos::Painel& p1 = f.paineisGraficos()->painel(1);
        // Panel 1 is left open with a lower range that its "Ok" would refuse, giving a message if
        // the click were handled.
        p1.frame->show();
        p1.inferior->setText(QStringLiteral("x"));
        QStringList planilhasPedidas;
        // Each spreadsheet name the export asks for is recorded, and an empty name is returned, so
        // no dialog opens.
        f.paineisGraficos()->arquivoPlanilha = [&](const QString& nome) {
            planilhasPedidas << nome;
            return QString();
        };
        QStringList durante;
        // While the build runs nothing may be enabled. Then an "Ok" click, leaving a range box, a
        // second build and an export are all tried; each must be ignored.
        construtor.durante = [&] {
            EXPECT_TRUE(f.construindo());
            durante = habilitados();
            // The focus is only checked when a mouse click started the build; the exception case
            // calls the slot directly.
            if (fim == ConstrutorQueObserva::Fim::Normal) {
                EXPECT_EQ(QApplication::focusWidget(), nullptr) << "the clicked button let it go";
            }
            QTest::mouseClick(p1.ok, Qt::LeftButton);
            p1.superior->setFocus(Qt::TabFocusReason);
            QTest::keyClick(p1.superior, Qt::Key_Tab); // leaving it would apply the range
            f.BotDesfPrepClick();                      // and no build starts inside another
            f.paineisGraficos()->exporta(1);           // nor an export, which reads what it fills
        };

        f.acao(QStringLiteral("QuantidadedePedidosporUnidadedeSade1"))->trigger();
        f.DBEditDataInicial5->setText(QStringLiteral("01/03/24"));
        f.DBEditDataFinal5->setText(QStringLiteral("31/03/24"));
        // An error ends the build at the slot's edge, reported, never through Qt.
        if (fim == ConstrutorQueObserva::Fim::Normal)
            QTest::mouseClick(f.BotDesfPrep, Qt::LeftButton);
        else
            EXPECT_NO_THROW(f.BotDesfPrepClick());
        // Only the throwing build reports an error.
        EXPECT_EQ(j.errors.size(), fim == ConstrutorQueObserva::Fim::Normal ? 0 : 1);

        // Nothing was enabled during the build, no second build started, no spreadsheet was asked
        // for, and no message appeared.
        EXPECT_EQ(durante, QStringList());
        EXPECT_EQ(construtor.chamadas.size(), 1);
        EXPECT_EQ(planilhasPedidas, QStringList());
        EXPECT_TRUE(j.dialogs.messages.isEmpty()) << j.dialogs.messages.join(u'|').toStdString();
        EXPECT_FALSE(f.construindo());
        // After either ending every control is enabled again, and the wait panel is gone.
        EXPECT_EQ(habilitados(), todos);
        EXPECT_FALSE(f.PainelTermLivro->isVisible());

        // Once it ended, the same "Ok" works again (and refuses the range).
        QTest::mouseClick(p1.ok, Qt::LeftButton);
        EXPECT_FALSE(j.dialogs.messages.isEmpty());

        // A build left alone gives the focus back to the button that started it.
        construtor.durante = nullptr;
        construtor.fim = ConstrutorQueObserva::Fim::Normal;
        QTest::mouseClick(f.BotDesfPrep, Qt::LeftButton);
        EXPECT_EQ(construtor.chamadas.size(), 2);
        EXPECT_EQ(nomeDoFoco(), QStringLiteral("BotDesfPrep"));
    }
}

namespace {

/// Three phytotherapy orders of March 2024, and a delivery list built before.
QString tresPedidosEUmaListaAnterior() {
    QString semente;
    // One order each for numbers 1 to 3, each with a single item, built by the fixture helpers.
    for (int n : {1, 2, 3}) {
        testing_support::Ped p;
        p.npedido = n;
        semente += p.sql() + testing_support::item(n, QStringLiteral("P1"), QStringLiteral("Guaco"),
                                                   QStringLiteral("1"), QStringLiteral("fr"),
                                                   QStringLiteral("L"));
    }
    // A delivery list row numbered 7 under the fixture's CNPJ, so its survival or replacement can
    // be checked.
    return semente + QStringLiteral("insert into RELENTR (LOJA, CODLIVRO, NUMERO, NOMECLIENTE) "
                                    "values ('%1', 'A7', 7, 'lista anterior');\n")
                         .arg(testing_support::kCnpj);
}

/// The window with the program's own builders; reports are recorded.
struct JanelaQueConstroi : Janela {
    testing_support::RelatoriosGravados relatorios;
    // Members are built in declaration order after the base Janela, so ctx, m and form already
    // exist when these builders are made from them.
    program::ConstrutoresPrograma reais{ctx, m, form->pedido(), form->progresso(), &relatorios};

    explicit JanelaQueConstroi(const QString& semente) : Janela(semente) {
        // The session is set directly, without a login, so the builders see station 01 and the
        // CNPJ the seeded rows use.
        ctx.sessao.EstacaoAtual = QStringLiteral("01");
        ctx.sessao.CnpjEstacao = testing_support::kCnpj;
        form->setConstrutores(&reais);
    }

    // Reads RELENTR in a read-only transaction on DM's connection, one "NUMERO NOMECLIENTE" line
    // per row, in number order.
    QStringList relEntr() {
        data::fb::TransactionOptions leitura;
        leitura.readOnly = true;
        data::SqlConnection::Transaction tra(m.DM->sqlcon1, leitura);
        data::fb::Statement st(tra, QStringLiteral("select NUMERO, NOMECLIENTE from RELENTR "
                                                   "order by NUMERO"));
        auto c = st.open();
        QStringList linhas;
        while (c->next())
            linhas << c->value(0).toString() + u' ' + c->value(1).toString();
        return linhas;
    }

    /// Starts the phytotherapy list of March 2024; `noMeio` runs once the
    /// build has gone past its first order.
    void constroiEntregas(const std::function<void()>& noMeio) {
        auto& f = *form;
        f.acao(QStringLiteral("Entregas2"))->trigger();
        f.DBEditDataInicial5->setText(QStringLiteral("01/03/24"));
        f.DBEditDataFinal5->setText(QStringLiteral("31/03/24"));
        // A zero-interval timer fires whenever the event loop runs during the build. Once the
        // progress bar reaches 2 it runs noMeio, and `feito` keeps it to a single run.
        QTimer vigia;
        bool feito = false;
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            if (!feito && noMeio && f.TermLivro->value() >= 2) {
                feito = true;
                noMeio();
            }
        });
        vigia.start(0);
        // The click returns only after the build has ended, so the timer and `feito` stay alive
        // for its whole run.
        QTest::mouseClick(f.BotDesfPrep, Qt::LeftButton);
    }
};

} // namespace

TEST(Janela, CancelarStopsTheBuildAndTheListStaysAsItWas) {
    JanelaQueConstroi j(tresPedidosEUmaListaAnterior());
    auto& f = *j.form;
    // The list as seeded: only the earlier row 7.
    const QStringList antes = j.relEntr();
    ASSERT_EQ(antes, QStringList{QStringLiteral("7 lista anterior")});

    // The wait panel's button, and the request panel's while a build runs.
    for (QPushButton* cancelar : {f.BotCancelaConstrucao, f.BotCancelaDesfazer}) {
        SCOPED_TRACE(cancelar->objectName().toStdString());
        j.constroiEntregas([&] {
            EXPECT_TRUE(f.PainelTermLivro->isVisible());
            // The click comes once the build is past its first order, so that order's lines have
            // already been written.
            QTest::mouseClick(cancelar, Qt::LeftButton);
        });
        // Cancelling rolls back what was written, so RELENTR is as it was before the build.
        EXPECT_EQ(j.relEntr(), antes) << "the lines of the first order were rolled back";
        EXPECT_EQ(j.relatorios.chamadas, QStringList()) << "nothing printed, no dialog";
        EXPECT_TRUE(j.dialogs.silent()) << j.dialogs.messages.join(u'|').toStdString();
        EXPECT_EQ(j.errors, QStringList());
        // The status bar is the only trace of the cancel; no message box appears.
        EXPECT_EQ(f.stat1->currentMessage(), QStringLiteral("Construção cancelada."));
        EXPECT_FALSE(f.construindo());
        EXPECT_FALSE(f.PainelTermLivro->isVisible());
        EXPECT_TRUE(f.PainelPeriodo5->isVisible());
        EXPECT_TRUE(f.BotDesfPrep->isEnabled());
    }

    // The next build runs whole and prints.
    j.constroiEntregas({});
    EXPECT_EQ(j.relEntr().size(), 3) << j.relEntr().join(u'|').toStdString();
    EXPECT_EQ(j.relatorios.chamadas.filter(QStringLiteral("run ")),
              QStringList{QStringLiteral("run rvpj1 rpt_EntregasPorUS")});
    // A finished build clears the status message that a cancel had left.
    EXPECT_EQ(f.stat1->currentMessage(), QString());
}

TEST(Janela, ClosingDuringABuildAsksAndOnSimCancelsAndCloses) {
    // The closing question is answered "no", then "yes".
    for (const bool sim : {false, true}) {
        SCOPED_TRACE(sim ? "Sim" : "Não");
        JanelaQueConstroi j(tresPedidosEUmaListaAnterior());
        auto& f = *j.form;
        const QStringList antes = j.relEntr();
        j.dialogs.answers = {sim};
        // close() during the build returns false either way. With "yes" the window ends once the
        // build has unwound.
        j.constroiEntregas([&] { EXPECT_FALSE(f.close()) << "not while the build unwinds"; });
        EXPECT_EQ(j.dialogs.questions,
                  QStringList{QStringLiteral("Cancelar a construção e sair?")});
        // With "yes" the build is cancelled and the window closes with the list unchanged. With
        // "no" the build completes and prints.
        EXPECT_EQ(f.isVisible(), !sim);
        if (sim) {
            EXPECT_EQ(j.relEntr(), antes);
            EXPECT_EQ(j.relatorios.chamadas, QStringList());
        } else {
            EXPECT_EQ(j.relEntr().size(), 3);
            EXPECT_EQ(j.relatorios.chamadas.filter(QStringLiteral("run ")).size(), 1);
        }
        EXPECT_EQ(j.errors, QStringList());
    }
}

// After a preview the window may end past the signal's deadline: the ending
// and the deadline then both reach the log, which tells the signal once.
TEST(Janela, TheSignalThatEndedTheWindowIsLoggedOnce) {
    QTemporaryDir pasta;
    const QString anterior = app::ErrorLog::file();
    // The log is moved to a temporary folder for this test and restored afterwards.
    app::ErrorLog::setFile(pasta.filePath(QStringLiteral("torvenix-relatorios.log")));
    // Two calls race, as the window's ending and the deadline would, and a third call follows; the
    // log must name the signal once.
    std::thread prazo(app::registraFimPorSinal);
    app::registraFimPorSinal();
    prazo.join();
    app::registraFimPorSinal();
    app::ErrorLog::setFile(anterior);

    QFile log(pasta.filePath(QStringLiteral("torvenix-relatorios.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(
        QString::fromUtf8(log.readAll()).count(QStringLiteral("Programa encerrado pelo sinal")), 1);
}

namespace {

/// The window's own error path, its log in a folder of the test's: what the
/// error box said, and the log's lines.
struct CaminhoDoErro {
    QTemporaryDir pasta;
    // Members are initialised before the constructor body runs, so `anterior` holds the log file
    // in use before it is moved.
    QString anterior = app::ErrorLog::file();
    QStringList mostrados;

    explicit CaminhoDoErro(data::Contexto& ctx) {
        app::ErrorLog::setFile(pasta.filePath(QStringLiteral("torvenix-relatorios.log")));
        // Errors reaching the context go through the application's reportError, which shows the
        // error box and writes the log line these tests read.
        ctx.registraErro = [](const std::exception& e) {
            app::TorvenixApplication::reportError(e);
        };
    }
    // Puts back the log file that was in use before.
    ~CaminhoDoErro() { app::ErrorLog::setFile(anterior); }

    /// The next error box is read and closed.
    void aguarda() {
        // The handler has to be registered before the error occurs, since the box is modal. It
        // keeps the box's informative text and closes it.
        testing_support::whenModal<QMessageBox>([this](QMessageBox* caixa) {
            mostrados << caixa->informativeText();
            caixa->accept();
        });
    }
    QStringList log() const {
        QFile f(app::ErrorLog::file());
        // No log file means nothing was logged: an empty list.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // Empty lines are dropped, so the size counts logged lines only.
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
};

} // namespace

// A build that fails ends at the slot's edge, never through Qt: the error box
// shows it, the log keeps it, and the window builds again right after.
TEST(Janela, AFailedBuildIsShownAndLoggedAndTheNextBuildRuns) {
    JanelaQueConstroi j(tresPedidosEUmaListaAnterior());
    auto& f = *j.form;
    CaminhoDoErro erro(j.ctx);
    // The report module renders into a PDF in the test's folder, so a successful build leaves a
    // file to look at.
    reports::TRM rm(j.ctx, *j.m.DM, *j.m.DM2);
    const QString pdf = erro.pasta.filePath(QStringLiteral("pedidos.pdf"));
    rm.setPdfDestination(pdf);
    // The window's builders are replaced by the program's own, running on that report module.
    program::ConstrutoresPrograma reais{j.ctx, j.m, f.pedido(), f.progresso(), &rm};
    f.setConstrutores(&reais);

    const QString layout = QDir(j.folder.root()).filePath(QStringLiteral("rpt/rptRadezAvu.rav"));
    // The report layout is moved away, so the build fails when it tries to open it.
    ASSERT_TRUE(QFile::rename(layout, layout + QStringLiteral(".fora")));
    const auto constroi = [&] {
        f.acao(QStringLiteral("QuantidadedePedidosporUnidadedeSade1"))->trigger();
        f.DBEditDataInicial5->setText(QStringLiteral("01/03/24"));
        f.DBEditDataFinal5->setText(QStringLiteral("31/03/24"));
        QTest::mouseClick(f.BotDesfPrep, Qt::LeftButton);
    };
    erro.aguarda();
    constroi();
    // One error box whose text begins with the layout-not-found message, one log line naming the
    // layout, and no PDF.
    ASSERT_EQ(erro.mostrados.size(), 1);
    EXPECT_TRUE(
        erro.mostrados[0].startsWith(QStringLiteral("Arquivo de relatórios não encontrado")))
        << erro.mostrados[0].toStdString();
    ASSERT_EQ(erro.log().size(), 1);
    EXPECT_TRUE(erro.log()[0].contains(QStringLiteral("rptRadezAvu.rav")));
    EXPECT_FALSE(QFile::exists(pdf));
    // The failed build releases the window, and the button is enabled again.
    EXPECT_FALSE(f.construindo());
    EXPECT_TRUE(f.BotDesfPrep->isEnabled());

    // With the layout back, the same build runs without a new box or log line and writes the PDF.
    ASSERT_TRUE(QFile::rename(layout + QStringLiteral(".fora"), layout));
    constroi();
    EXPECT_EQ(erro.mostrados.size(), 1);
    EXPECT_EQ(erro.log().size(), 1);
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(reports_testing::pdfText(pdf).contains(QStringLiteral("Quantidade de Pedidos")))
        << reports_testing::pdfText(pdf).toStdString();
}

// A listing printed to a file that cannot be written (its folder is a plain
// file) ends at the button's edge: the error box names the file, the log
// keeps it, nothing is written, and the next print goes through.
TEST(Janela, AFailedPrintToFileIsShownAndLoggedAndTheNextPrintRuns) {
    Janela j(testing_support::kMedicamento);
    auto& c = *j.form->rastreamento();
    CaminhoDoErro erro(j.ctx);
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    // Every print request gets the test's PDF printer, whatever name is asked for.
    c.impressora = [&](const QString&) { return &impressora; };

    c.Rastreamentodemedicamentosporlote1Click();
    // A lot code is entered and listed, which makes the listing's print button visible.
    c.Edit13->setText(QStringLiteral("01.12.1"));
    c.BitBtn13->click();
    ASSERT_TRUE(c.listagemMemo1->imprimir->isVisible());

    // An ordinary empty file; using it as a folder makes the output path impossible to create.
    const QString arquivoComum = erro.pasta.filePath(QStringLiteral("arquivo-comum"));
    QFile comum(arquivoComum);
    ASSERT_TRUE(comum.open(QIODevice::WriteOnly));
    comum.close();
    const QString impossivel = arquivoComum + QStringLiteral("/listagem.pdf");
    impressora.setOutputFileName(impossivel);
    erro.aguarda();
    // The print fails; the error box and the log line both name the path that could not be
    // written.
    c.listagemMemo1->imprimir->click();
    ASSERT_EQ(erro.mostrados.size(), 1);
    EXPECT_TRUE(erro.mostrados[0].contains(impossivel)) << erro.mostrados[0].toStdString();
    ASSERT_EQ(erro.log().size(), 1);
    EXPECT_TRUE(erro.log()[0].contains(impossivel)) << erro.log()[0].toStdString();
    // The file under the impossible path is untouched, and the folder holds only that file and the
    // log.
    EXPECT_EQ(QFileInfo(arquivoComum).size(), 0);
    EXPECT_EQ(
        QDir(erro.pasta.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
        (QStringList{QStringLiteral("arquivo-comum"), QStringLiteral("torvenix-relatorios.log")}));

    const QString bom = erro.pasta.filePath(QStringLiteral("listagem.pdf"));
    // Printing to a writable path in the same folder adds no error and produces a PDF that shows
    // the lot code.
    impressora.setOutputFileName(bom);
    c.listagemMemo1->imprimir->click();
    EXPECT_EQ(erro.mostrados.size(), 1);
    EXPECT_EQ(erro.log().size(), 1);
    ASSERT_TRUE(QFile::exists(bom));
    EXPECT_TRUE(reports_testing::pdfText(bom).contains(QStringLiteral("01.12.1")))
        << reports_testing::pdfText(bom).toStdString();
}

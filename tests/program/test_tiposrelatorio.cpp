#include "data/testcontext.h"
#include "fixtures/gravadores.h"
#include "program/startup.h"
#include "program/tiposrelatorio.h"
#include "reports/projectreader.h"
#include "reports/rm.h"
#include "requests/despacho.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

using requests::TipoRelatorio;

QString legenda(const TipoRelatorio& t) {
    return QString::fromUtf8(t.legenda);
}

} // namespace

// A report kind names a layout: it must be in the project file the report
// module opens for that project, as the pharmacy's rpt/ folder holds it.
TEST(TiposRelatorio, EveryReportIsInItsProjectFile) {
    testing_support::TestContext t;
    program::Modulos m;
    ASSERT_TRUE(program::criaModulos(t.ctx, m));
    reports::TRM rm(t.ctx, *m.DM, *m.DM2);
    for (const TipoRelatorio& tipo : program::tiposRelatorio()) {
        if (tipo.grafico())
            continue;
        SCOPED_TRACE(legenda(tipo).toStdString());
        const reports::ProjectFile* projeto = rm.project(tipo.nomeDoProjeto());
        ASSERT_NE(projeto, nullptr) << tipo.projeto;
        const reports::ReportProject lido =
            reports::readProjectFile(t.ctx.mapper.toLocal(projeto->fileName));
        EXPECT_NE(lido.find(tipo.nomeDoRelatorio()), nullptr)
            << tipo.relatorio << " is not in " << projeto->fileName.toStdString();
    }
}

// The code opens the panel, the item names the menu entry, the caption is
// what the user picks in a menu and what a file is named after: each names
// one kind. (A report and a chart of the same figures share their caption,
// each in its own menu.)
TEST(TiposRelatorio, NoTwoKindsShareACodeAnItemOrACaptionInAMenu) {
    QSet<int> codigos;
    QSet<QString> itens;
    QSet<QString> legendas;
    for (const TipoRelatorio& t : program::tiposRelatorio()) {
        SCOPED_TRACE(t.tipo);
        const QString noMenu = QString::number(int(t.menu)) + u' ' + legenda(t);
        EXPECT_FALSE(codigos.contains(t.tipo));
        EXPECT_FALSE(itens.contains(QString::fromLatin1(t.item)));
        EXPECT_FALSE(legendas.contains(noMenu)) << t.legenda;
        codigos << t.tipo;
        itens << QString::fromLatin1(t.item);
        legendas << noMenu;
        EXPECT_EQ(program::tipoRelatorio(t.tipo), &t);
        EXPECT_NE(t.construtor, nullptr);
    }
    for (int semTipo : {0, 7, 99})
        EXPECT_EQ(program::tipoRelatorio(semTipo), nullptr);
}

// What each row says of its outcome must hold together: a chart menu entry
// ends in a panel, a report entry in a named report, and only delivery lists
// (RELENTR) have a family, the one their caption names.
TEST(TiposRelatorio, RowsAgreeOnMenuOutcomeAndFamily) {
    bool graficos = false;
    QList<int> paineis;
    for (const TipoRelatorio& t : program::tiposRelatorio()) {
        SCOPED_TRACE(t.tipo);
        graficos = graficos || t.menu == requests::Menu::Graficos;
        EXPECT_EQ(t.menu, graficos ? requests::Menu::Graficos : requests::Menu::Relatorios)
            << "the menus are listed one after the other";
        EXPECT_EQ(t.grafico(), t.menu == requests::Menu::Graficos);
        if (t.grafico()) {
            paineis << t.painel;
            EXPECT_EQ(t.projeto, nullptr);
            EXPECT_FALSE(t.reiniciaPeriodo) << "charts keep the stored period";
            EXPECT_TRUE(t.ocultaTipoGrafico && !t.editaPeriodo);
        } else {
            EXPECT_NE(t.projeto, nullptr);
            EXPECT_NE(t.relatorio, nullptr);
            EXPECT_FALSE(t.maximizaJanela || t.preencheEspecialidades || t.desenhaAoFim)
                << "what only a chart needs";
        }
        EXPECT_EQ(t.tabela == requests::TabelaTrabalho::RelEntr,
                  t.familia != requests::Familia::Nenhuma);
        if (t.familia != requests::Familia::Nenhuma) {
            EXPECT_EQ(legenda(t).startsWith(QStringLiteral("Fitoterapia")),
                      t.familia == requests::Familia::Fitoterapia)
                << "the caption names the family";
        }
        EXPECT_TRUE(!t.abreColuna || t.menu == requests::Menu::Relatorios);
    }
    std::sort(paineis.begin(), paineis.end());
    EXPECT_EQ(paineis, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8})) << "one chart kind per panel";
}

// The dispatcher does what the row asks before the build, and nothing else.
TEST(Despacho, TheRowSaysWhatComesBeforeItsBuild) {
    const QDateTime ini(QDate(2024, 1, 1), QTime(0, 0));
    const QDateTime fim(QDate(2024, 12, 31), QTime(0, 0));
    QList<int> maximizam;
    QList<int> preenchem;
    for (const TipoRelatorio& t : program::tiposRelatorio()) {
        SCOPED_TRACE(t.tipo);
        testing_support::ConstrutoresGravados c;
        requests::Despacha(t, ini, fim, c);
        QStringList esperado;
        if (t.maximizaJanela) {
            esperado << QStringLiteral("maximizaJanela");
            maximizam << t.tipo;
        }
        if (t.preencheEspecialidades) {
            esperado << QStringLiteral("preencheEspecialidades");
            preenchem << t.tipo;
        }
        esperado << QString::number(t.tipo) + u'(' + QString::fromUtf8(t.texto) +
                        QStringLiteral(")|2024-01-01|2024-12-31");
        EXPECT_EQ(c.chamadas, esperado);
    }
    // The main medications' chart wants the whole window; the annual
    // production's list of specialties is read again for its chart.
    EXPECT_EQ(maximizam, QList<int>{81});
    EXPECT_EQ(preenchem, QList<int>{16});
}

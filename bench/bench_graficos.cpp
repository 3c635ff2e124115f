// bench_graficos: times a pie chart of many rows from the end of the build
// (the work table filled) to the finished picture, in a chart panel as the
// window shows it and into a PNG as --png writes it.
//
//   bench_graficos [ROWS] [FOLDER]
//
// ROWS (the slices asked for) defaults to 1000. FOLDER is reused when it
// already holds a workstation database, otherwise created with a small
// generated pharmacy; without it a temporary folder is used.

#include "bancada.h"
#include "charts/gravagrafico.h"
#include "charts/paineisgraficos.h"
#include "data/conexoes.h"
#include "data/listascampos.h"
#include "program/startup.h"
#include "statistics/faixas.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QPixmap>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using namespace bancada;

constexpr int kRodadas = 5;

/// The median of `kRodadas` runs, in seconds.
double mediana(const std::function<void()>& trabalho) {
    std::vector<double> tempos;
    for (int i = 0; i < kRodadas; ++i) {
        QElapsedTimer relogio;
        relogio.start();
        trabalho();
        tempos.push_back(static_cast<double>(relogio.nsecsElapsed()) / 1e9);
    }
    std::sort(tempos.begin(), tempos.end());
    return tempos[tempos.size() / 2];
}

void imprime(const QString& nome, double segundos) {
    out() << nome.leftJustified(58) << QString::number(segundos, 'f', 3).rightJustified(9)
          << QString::number(picoMemoriaMb()).rightJustified(9) << Qt::endl;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    bool ok = true;
    const int linhas = args.size() > 1 ? args.at(1).toInt(&ok) : 1000;
    if (!ok || linhas <= 0) {
        std::fprintf(stderr, "usage: bench_graficos [ROWS] [FOLDER]\n");
        return 2;
    }
    QTemporaryDir temporaria;
    const QString pasta = args.size() > 2 ? QDir(args.at(2)).absolutePath() : temporaria.path();
    if (!preparaPasta(pasta, 500))
        return 4;

    DialogosNoTerminal dialogos;
    data::Contexto ctx;
    program::Modulos m;
    if (!abreModulos(pasta, dialogos, ctx, m))
        return 4;
    ctx.sessao.EstacaoAtual = QStringLiteral("01");
    data::apontaBancoEstacao(*m.DM2);

    // A per-unit-and-medication build's table: twenty units, every row its
    // own medication, quantities spread from 1 to 400.
    m.DM2->SQLConnection1.execute(QStringLiteral("delete from QDEMEDUS"));
    m.DM2->SQLConnection1.execute(
        QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do begin "
                       "insert into QDEMEDUS (CODIGO, UNIDADEDESAUDE, QDEDOMEDICAMENTO, "
                       "MEDICAMENTO, QDETOTMEDICAMENTOS) values (:i + 1, 'UBS ' || mod(:i, 20), "
                       "mod(:i * 37, 400) + 1, 'Medicamento ' || :i, 0); i = i + 1; end end")
            .arg(linhas));

    requests::Pedido pedido;
    pedido.DataInicialRel = QDateTime(QDate(2024, 1, 1), QTime());
    pedido.DataFinalRel = QDateTime(QDate(2025, 12, 31), QTime());

    out() << linhas << " rows in QDEMEDUS; median of " << kRodadas << " runs" << Qt::endl
          << QStringLiteral("").leftJustified(58) << "   wall s  peak MB" << Qt::endl;
    // The database's share, no chart bound yet: the reopen alone, and the
    // range action's queries with its update of every row.
    imprime(QStringLiteral("reopen QDEMEDUS (no chart)"), mediana([&] {
                m.DM2->QdeMedUS.close();
                m.DM2->QdeMedUS.open();
            }));
    imprime(QStringLiteral("panel 05's range action (no chart)"), mediana([&] {
                statistics::faixaMedicamentosUS(
                    *m.DM2, pedido, QStringLiteral("Todos os medicamentos"), {0, 10000});
            }));
    m.DM2->QdeMedUS.close();

    // The main panel's chart frames, as the window makes them.
    QWidget janela;
    janela.resize(892, 606);
    std::array<QFrame*, 6> frames{};
    for (QFrame*& f : frames) {
        f = new QFrame(&janela);
        f->setGeometry(2, 3, 888, 600);
        f->hide();
    }
    auto* lista = new QComboBox(frames[4]);
    lista->addItem(QStringLiteral("Todos os medicamentos"));
    charts::PaineisGraficos paineis(frames, lista, ctx, *m.DM2, pedido);
    janela.show();
    paineis.mostraPainel(5, {});
    QCoreApplication::processEvents();

    // From the table reopened at the end of a build to the panel painted.
    QChartView* view = paineis.painel(5).grafico->view;
    imprime(QStringLiteral("reopen QDEMEDUS to the painted chart of panel 05"), mediana([&] {
                m.DM2->QdeMedUS.close();
                m.DM2->QdeMedUS.open();
                QCoreApplication::processEvents();
                if (view->grab().isNull())
                    std::fprintf(stderr, "bench: nothing painted\n");
            }));
    // Panel 05's "Ok", as a build ends in it, until the panel is painted.
    qsizetype fatias = 0;
    imprime(QStringLiteral("panel 05: range Ok to the painted chart"), mediana([&] {
                paineis.aplicaFaixa(5);
                QCoreApplication::processEvents();
                const QPixmap quadro = view->grab();
                fatias = paineis.painel(5).grafico->serie->count();
                if (quadro.isNull())
                    std::fprintf(stderr, "bench: nothing painted\n");
            }));
    out() << "  (" << paineis.painel(5).grafico->linhas() << " rows drawn as " << fatias
          << " slices)" << Qt::endl;
    paineis.fecha(5);

    // --png: the same table into a file, the dataset already open.
    m.DM2->QdeMedUS.open();
    const QString png = temporaria.filePath(QStringLiteral("pizza.png"));
    const QStringList titulo{QStringLiteral("Medicamentos / Unidades de Saúde")};
    imprime(QStringLiteral("panel 05 into a PNG (--png)"),
            mediana([&] { charts::gravaGrafico(*m.DM2, 5, titulo, png); }));
    imprime(QStringLiteral("panel 06 into a PNG (--png)"),
            mediana([&] { charts::gravaGrafico(*m.DM2, 6, titulo, png); }));
    m.DM2->QdeMedUS.close();
    return 0;
}

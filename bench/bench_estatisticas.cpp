// bench_estatisticas: times each order statistic on a generated pharmacy,
// next to the bare aggregate query that computes the same groups.
//
//   bench_estatisticas [ORDERS] [FOLDER]
//
// ORDERS defaults to 100000. FOLDER is reused when it already holds a shared
// database, otherwise created and filled; without it a temporary folder is used.
// Each figure is the best of three runs, taken in turns with the bare query.

#include "bancada.h"
#include "data/conexoes.h"
#include "data/dm.h"
#include "data/dm2.h"
#include "data/firebird.h"
#include "data/listascampos.h"
#include "statistics/estatisticas.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

namespace {

using namespace bancada;

namespace e = statistics;

// Chart output for the Grafico_ builds: every panel's range is 0 to 10000000, the medication is
// all of them, and showing a panel does nothing, so the builds run without drawing.
class SemGraficos : public e::SaidaGraficos {
public:
    std::pair<QString, QString> faixa(int) const override {
        return {QStringLiteral("0"), QStringLiteral("10000000")};
    }
    QString medicamento() const override { return QStringLiteral("Todos os medicamentos"); }
    void mostraPainel(int, const QStringList&) override {}
};

// Text output for the prescriber build; every line it is given is dropped.
class SemMemo : public e::SaidaTexto {
public:
    void limpa() override {}
    void adicionaLinha(const QString&) override {}
    void mostra() override {}
};

/// The gauge's maximum: the grouped rows the build fetched.
class ContaLinhas : public platform::Progress {
public:
    qint64 linhas = 0;
    // Keeps the maximum of the latest start call. The value is not reset between cases, so after a
    // case linhas holds whatever the last start set, and main prints it under fetched.
    void start(const QString&, int maximum) override { linhas = maximum; }
    void step(int, const QString&) override {}
    void finish() override {}
};

// Wall time of a single call of f, in seconds.
double segundos(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

/// The bare query: every group fetched, nothing else.
qint64 consultaNua(data::SqlConnection& con, const QString& sql, const QVariantList& valores) {
    data::fb::TransactionOptions opcoes;
    opcoes.readOnly = true;
    data::SqlConnection::Transaction tra(con, opcoes);
    data::fb::Statement st(tra, sql);
    auto c = st.open(valores);
    qint64 grupos = 0;
    while (c->next())
        ++grupos;
    return grupos;
}

// Counts the rows of QDEPEUS over dm2's connection in a read-only transaction. main prints this
// under written after every case.
qint64 linhasGravadas(data::TDM2& dm2) {
    data::fb::TransactionOptions opcoes;
    opcoes.readOnly = true;
    data::SqlConnection::Transaction tra(dm2.SQLConnection1, opcoes);
    data::fb::Statement st(tra, QStringLiteral("select count(*) from QDEPEUS"));
    auto c = st.open();
    c->next();
    return c->value(0).toLongLong();
}

const QString kItens = QStringLiteral(
    " from PEDIDOS P left join ITENS I on (I.ESTACAO = P.ESTACAO) and (I.NPEDIDO = P.NPEDIDO) ");
// The prescriber look-up as a join, for the builds that leave homeopaths out.
const QString kItensMedicos =
    kItens + QStringLiteral("left join MEDICOS M on (M.NOME = P.MEDICO) and (M.CRM = P.CRM) ");
// Items prescribed by a homeopath add 0, and every other quantity is rounded before it is summed:
// 2.6 and 1.4 give 3 + 1 = 4. When no prescriber matches, M.ESPECIALIDADE is null, the condition
// is not true, and iif takes the rounded quantity.
const QString kSomaSemHomeopatas =
    QStringLiteral("sum(iif(M.ESPECIALIDADE = 'Médico homeopata', 0, round(I.QDE)))");
// Ends in "and " so each case appends its own conditions. The inner join keeps only orders that
// have a formula with TAMROTULO 'HOM'.
const QString kFormulas = QStringLiteral(
    " from PEDIDOS A join PEDIFORM B on (A.ESTACAO = B.ESTACAO) and (A.NPEDIDO = B.NPEDIDO) "
    "where (B.TAMROTULO = 'HOM') and ");

// A case pairs a build, called through the shared Ambiente, with the bare aggregate SQL it is
// compared to.
struct Caso {
    const char* nome;
    std::function<void(requests::Ambiente&)> monta;
    QString nua;
};

/// The rows the bare query aggregates: the rows a build reads inside the database.
qint64 linhasDaFonte(data::SqlConnection& con, const QString& nua, const QVariantList& valores) {
    // Cuts the bare SQL from its first " from " to just before " group by " and prefixes count(*):
    // "select NOME, count(*) from PEDIDOS where ... group by NOME order by NOME" becomes "select
    // count(*) from PEDIDOS where ...". This relies on the select list having no " from " in it;
    // with no " group by ", left(-1) keeps the whole tail.
    const QString de = nua.mid(nua.indexOf(QStringLiteral(" from ")));
    data::fb::TransactionOptions opcoes;
    opcoes.readOnly = true;
    data::SqlConnection::Transaction tra(con, opcoes);
    data::fb::Statement st(tra, QStringLiteral("select count(*)") +
                                    de.left(de.indexOf(QStringLiteral(" group by "))));
    auto c = st.open(valores);
    c->next();
    return c->value(0).toLongLong();
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    Bancada bancada;
    if (const int saida = preparaBancada("bench_estatisticas", bancada))
        return saida;
    const qint64 pedidos = bancada.pedidos;
    const QString& pasta = bancada.pasta;

    DialogosNoTerminal dialogos;
    data::Contexto ctx;
    // The modules are built by hand here: TDM first, where a failure exits with 4, then TDM2, then
    // both connections, then the field lists.
    ctx.mapper = platform::PathMapper(pasta);
    ctx.cfg.PastaPrograma = ctx.mapper.toWindowsFolder(pasta);
    ctx.dialogs = &dialogos;
    data::TDM dm(ctx);
    if (!dm.DataModuleCreate())
        return 4;
    data::TDM2 dm2(ctx);
    dm2.DataModuleCreate();
    data::Configura_Conexao_Dados(dm);
    data::Configura_Conexao_Interfac(dm2);
    atribuiListasCampos();

    // Sets the workstation code and company in the session and returns the first and last order
    // dates.
    const auto [ini, fim] = primeiraEstacao(ctx, dm.sqlcon1);
    // Runs only after primeiraEstacao has set EstacaoAtual in the session.
    data::apontaBancoEstacao(dm2);

    requests::Pedido pedido;
    pedido.UnidadeSaudeEscolhida = QStringLiteral("Todas as Unidades de Saúde");
    pedido.MedicamentoEscolhido = QStringLiteral("Todos os medicamentos");
    pedido.DataInicialRel = QDateTime(ini, QTime());
    pedido.DataFinalRel = QDateTime(fim, QTime());
    // Passed in amb as the builds' progress, so each build's gauge maximum ends up in
    // progresso.linhas.
    ContaLinhas progresso;
    SemRelatorio relatorios;
    SemGraficos graficos;
    SemMemo memo;
    requests::Ambiente amb{ctx, dm, dm2, pedido, progresso, relatorios};
    // Every case lambda captures i and f by reference, so all builds use the same period as the
    // bare queries' ini and fim.
    const QDateTime i = pedido.DataInicialRel;
    const QDateTime f = pedido.DataFinalRel;
    const QString todas = QStringLiteral("Todas");
    const QString nasUnidades = QStringLiteral("nas Unid. de Saude");
    // Ends in "and " so the date condition, and any CODENTREGA test before it, can follow.
    const QString pedidoComMedico = QStringLiteral(
        "where (P.TIPOPEDIDO = 'Pedido') and (P.MEDICO <> '' and P.MEDICO is not NULL) and ");

    // Each Prepara_ and Grafico_ pair for the same grouping shares one bare query. The "Todas" and
    // "US" variants differ in report kind and, on the bare side, only by the condition
    // P.CODENTREGA = 'US'. tipo(n) looks up the report kind row that the build reads.
    const Caso casos[] = {
        {"Prepara_QdePedidos_US",
         [&](requests::Ambiente& a) { e::Prepara_QdePedidos_US(a, tipo(3), i, f); },
         QStringLiteral("select NOME, count(*) from PEDIDOS where (TIPOPEDIDO = 'Pedido') and "
                        "(DATAPEDIDO BETWEEN ? and ?) group by NOME order by NOME")},
        {"Grafico_QdePedidos_US",
         [&](requests::Ambiente& a) { e::Grafico_QdePedidos_US(a, graficos, i, f); },
         QStringLiteral("select NOME, count(*) from PEDIDOS where (TIPOPEDIDO = 'Pedido') and "
                        "(DATAPEDIDO BETWEEN ? and ?) group by NOME order by NOME")},
        {"Prepara_QdePedidos_Especialidade",
         [&](requests::Ambiente& a) { e::Prepara_QdePedidos_Especialidade(a, tipo(4), i, f); },
         QStringLiteral("select upper(CONSELHOPROFISSIONAL), count(*) from PEDIDOS where "
                        "(TIPOPEDIDO = 'Pedido') and (DATAPEDIDO BETWEEN ? and ?) group by 1 "
                        "order by 1")},
        {"Grafico_QdePedidos_Especialidade",
         [&](requests::Ambiente& a) { e::Grafico_QdePedidos_Especialidade(a, graficos, i, f); },
         QStringLiteral("select upper(CONSELHOPROFISSIONAL), count(*) from PEDIDOS where "
                        "(TIPOPEDIDO = 'Pedido') and (DATAPEDIDO BETWEEN ? and ?) group by 1 "
                        "order by 1")},
        {"Prepara_QdeMedicamentos_US Todas",
         [&](requests::Ambiente& a) { e::Prepara_QdeMedicamentos_US(a, tipo(51), i, f); },
         QStringLiteral("select P.NOME, ") + kSomaSemHomeopatas + kItensMedicos + pedidoComMedico +
             QStringLiteral("(P.DATAPEDIDO BETWEEN ? and ?) group by 1 order by 1")},
        {"Prepara_QdeMedicamentos_US US",
         [&](requests::Ambiente& a) { e::Prepara_QdeMedicamentos_US(a, tipo(5), i, f); },
         QStringLiteral("select P.NOME, ") + kSomaSemHomeopatas + kItensMedicos + pedidoComMedico +
             QStringLiteral("(P.CODENTREGA = 'US') and (P.DATAPEDIDO BETWEEN ? and ?) group by 1 "
                            "order by 1")},
        {"Grafico_QdeMedicamentos_US",
         [&](requests::Ambiente& a) {
             // The chart build is given nasUnidades text as well as the stubbed chart output.
             e::Grafico_QdeMedicamentos_US(a, graficos, nasUnidades, i, f);
         },
         QStringLiteral("select P.NOME, sum(round(I.QDE))") + kItens + pedidoComMedico +
             QStringLiteral("(P.CODENTREGA = 'US') and (P.DATAPEDIDO BETWEEN ? and ?) group by 1 "
                            "order by 1")},
        {"Prepara_QdeMedicamentos_Especialidade",
         [&](requests::Ambiente& a) { e::Prepara_QdeMedicamentos_Especialidade(a, tipo(6), i, f); },
         QStringLiteral("select upper(P.CONSELHOPROFISSIONAL), ") + kSomaSemHomeopatas +
             kItensMedicos +
             QStringLiteral("where (P.TIPOPEDIDO = 'Pedido') and (P.DATAPEDIDO BETWEEN ? and ?) "
                            "group by 1 order by 1")},
        {"Grafico_QdeMedicamentos_Especialidade",
         [&](requests::Ambiente& a) {
             e::Grafico_QdeMedicamentos_Especialidade(a, graficos, i, f);
         },
         QStringLiteral("select upper(P.CONSELHOPROFISSIONAL), sum(round(I.QDE))") + kItens +
             QStringLiteral("where (P.TIPOPEDIDO = 'Pedido') and (P.DATAPEDIDO BETWEEN ? and ?) "
                            "group by 1 order by 1")},
        {"Prepara_QdeMedicamentos_Profissional",
         [&](requests::Ambiente& a) { e::Prepara_QdeMedicamentos_Profissional(a, tipo(13), i, f); },
         QStringLiteral("select upper(P.MEDICO), ") + kSomaSemHomeopatas + kItensMedicos +
             pedidoComMedico +
             QStringLiteral("(P.DATAPEDIDO BETWEEN ? and ?) group by 1 order by 1")},
        {"Prepara_QdeHomeopaticos_US Todas",
         [&](requests::Ambiente& a) { e::Prepara_QdeHomeopaticos_US(a, tipo(101), i, f); },
         QStringLiteral("select A.NOME, count(*)") + kFormulas +
             QStringLiteral("(A.TIPOPEDIDO = 'Pedido') and (A.DATAPEDIDO BETWEEN ? and ?) group "
                            "by 1 order by 1")},
        {"Prepara_QdeHomeopaticos_US US",
         [&](requests::Ambiente& a) { e::Prepara_QdeHomeopaticos_US(a, tipo(10), i, f); },
         QStringLiteral("select A.NOME, count(*)") + kFormulas +
             QStringLiteral("(A.CODENTREGA = 'US') and (A.TIPOPEDIDO = 'Pedido') and "
                            "(A.DATAPEDIDO BETWEEN ? and ?) group by 1 order by 1")},
        {"Prepara_QdeHomeopaticos_Prescritor",
         [&](requests::Ambiente& a) {
             // The prescriber build writes its text lines to the memo stub as well as its table.
             e::Prepara_QdeHomeopaticos_Prescritor(a, tipo(11), memo, i, f);
         },
         QStringLiteral("select A.MEDICO, count(*)") + kFormulas +
             QStringLiteral("((A.TIPOPEDIDO = 'Pedido') or (A.TIPOPEDIDO = 'Próprio')) and "
                            "(A.DATAPEDIDO BETWEEN ? and ?) group by 1 order by 1")},
    };

    out() << "orders " << pedidos << ", period " << ini.toString(Qt::ISODate) << " to "
          << fim.toString(Qt::ISODate) << ", best of 3" << Qt::endl
          << "(peak MB is the process's, the embedded engine's page cache included)" << Qt::endl
          << QStringLiteral("").leftJustified(38)
          << "  build s  rows read     rows/s  fetched  written  peak MB   bare s  groups  ratio"
          << Qt::endl;
    for (const Caso& c : casos) {
        // Starts at 1e9 seconds so the first run's time always replaces it.
        double melhor = 1e9;
        double melhorNua = 1e9;
        qint64 grupos = 0;
        // Three turns, each running the bare query and then the build, and each figure keeps its
        // minimum. grupos keeps the count from the last bare run.
        for (int volta = 0; volta < 3; ++volta) {
            melhorNua = std::min(melhorNua, segundos([&] {
                                     grupos = consultaNua(dm.sqlcon1, c.nua, {ini, fim});
                                 }));
            melhor = std::min(melhor, segundos([&] { c.monta(amb); }));
        }
        // Counted once after the turns and not timed: the source rows that the bare query
        // aggregates.
        const qint64 lidas = linhasDaFonte(dm.sqlcon1, c.nua, {ini, fim});
        // Rows per second is lidas over the best build time. ratio is the best build over the best
        // bare query: 0.900 s against 0.300 s prints 3.00.
        out() << QString::fromLatin1(c.nome).leftJustified(38)
              << QString::number(melhor, 'f', 3).rightJustified(9)
              << QString::number(lidas).rightJustified(11)
              << QString::number(static_cast<qint64>(lidas / melhor)).rightJustified(11)
              << QString::number(progresso.linhas).rightJustified(9)
              << QString::number(linhasGravadas(dm2)).rightJustified(9)
              << QString::number(picoMemoriaMb()).rightJustified(9)
              << QString::number(melhorNua, 'f', 3).rightJustified(9)
              << QString::number(grupos).rightJustified(8)
              << QString::number(melhor / melhorNua, 'f', 2).rightJustified(7) << Qt::endl;
    }
    return 0;
}

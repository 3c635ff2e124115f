// bench_entregas: times the delivery lists on a generated pharmacy, next to
// bare queries reading the same rows.
//
//   bench_entregas [ORDERS] [FOLDER]
//
// ORDERS defaults to 100000. FOLDER is reused when it already holds a shared
// database, otherwise created and filled; without it a temporary folder is used.

#include "bancada.h"
#include "program/startup.h"
#include "program/tiposrelatorio.h"
#include "data/firebird.h"
#include "data/listascampos.h"
#include "deliveries/entregas.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

#include <cstdio>
#include <optional>

namespace {

using namespace bancada;

/// Wall and processor time of a phase: the difference is mostly waiting on
/// synchronous page writes (forced writes are on in the pharmacy's databases).
class Relogio {
public:
    // Both clocks start here, so a Relogio declared at the top of a phase covers everything after
    // it. The processor figure is a getrusage snapshot that cpu() later subtracts from a fresh
    // one.
    Relogio() : m_cpu(segundosDeCpu()) { m_parede.start(); }
    double parede() const { return static_cast<double>(m_parede.nsecsElapsed()) / 1e9; }
    // Counts user and system time of the whole process, every thread included, so work the
    // embedded engine does inside the process shows here too.
    double cpu() const { return segundosDeCpu() - m_cpu; }

private:
    QElapsedTimer m_parede;
    double m_cpu;
};

// One printed row. gravadas stays -1 when there is no written count, and imprime then shows "-".
struct Medida {
    double segundos = 0;
    double cpu = 0;
    qint64 lidas = 0;
    qint64 gravadas = -1;
};

// Pads each column to the header widths that main prints. Rows per second is lidas over wall
// seconds, truncated: 250000 rows in 2.0 s prints 125000. With no elapsed time it prints 0 rather
// than dividing by zero.
void imprime(const char* nome, const Medida& m) {
    out() << QString::fromUtf8(nome).leftJustified(34)
          << QString::number(m.segundos, 'f', 3).rightJustified(9)
          << QString::number(m.cpu, 'f', 3).rightJustified(9)
          << QString::number(m.lidas).rightJustified(11)
          << QString::number(m.segundos > 0 ? static_cast<qint64>(m.lidas / m.segundos) : 0)
                 .rightJustified(11)
          << (m.gravadas < 0 ? QStringLiteral("-") : QString::number(m.gravadas)).rightJustified(10)
          << QString::number(picoMemoriaMb()).rightJustified(9) << Qt::endl;
}

/// The same join a build reads, without any work per row: fetched whole, or counted.
Medida consultaNua(data::SqlConnection& con, const QString& sql, const QString& ordem,
                   const QVariantList& valores, bool conta) {
    const Relogio relogio;
    data::fb::TransactionOptions opcoes;
    opcoes.readOnly = true;
    data::SqlConnection::Transaction tra(con, opcoes);
    // Count mode wraps the join as select count(*) from (...) and drops the order clause, so the
    // engine neither sorts nor hands rows back. Fetch mode appends the order clause and returns
    // every joined row.
    data::fb::Statement st(tra, conta ? QStringLiteral("select count(*) from (") + sql +
                                            QStringLiteral(")")
                                      : sql + ordem);
    auto c = st.open(valores);
    Medida m;
    // In count mode the single row carries the total and lidas takes it. In fetch mode each row
    // adds one, so 480000 joined rows give 480000 either way.
    while (c->next())
        m.lidas = conta ? c->value(0).toLongLong() : m.lidas + 1;
    m.segundos = relogio.parede();
    m.cpu = relogio.cpu();
    return m;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    Bancada bancada;
    // A nonzero result is the exit code: 2 for a bad ORDERS argument, 4 when the folder could not
    // be made.
    if (const int saida = preparaBancada("bench_entregas", bancada))
        return saida;
    const qint64 pedidos = bancada.pedidos;
    const QString& pasta = bancada.pasta;

    DialogosNoTerminal dialogos;
    data::Contexto ctx;
    program::Modulos m;
    if (!abreModulos(pasta, dialogos, ctx, m))
        return 4;

    // Fills EstacaoAtual and CnpjEstacao in the session. The RELENTR reopen at the end filters on
    // that company, and ini and fim bound every query and build below.
    const auto [ini, fim] = primeiraEstacao(ctx, m.DM->sqlcon1);
    out() << "orders " << pedidos << ", period " << ini.toString(Qt::ISODate) << " to "
          << fim.toString(Qt::ISODate) << ", company " << ctx.sessao.CnpjEstacao << Qt::endl
          << "(peak MB is the process's, the embedded engine's page cache included)" << Qt::endl
          << QStringLiteral("").leftJustified(34)
          << "   wall s    cpu s  rows read     rows/s   written"
          << "  peak MB" << Qt::endl;

    requests::Pedido pedido;
    pedido.UnidadeSaudeEscolhida = QStringLiteral("Todas as Unidades de Saúde");
    platform::NoProgress progresso;
    SemRelatorio relatorios;
    // The builders' environment. SemRelatorio makes the builds fill their work tables without
    // printing anything.
    requests::Ambiente amb{ctx, *m.DM, *m.DM2, pedido, progresso, relatorios};

    const QString filtro = QStringLiteral(
        " where (p.TIPOPEDIDO = 'Pedido') and (p.MEDICO <> '' and p.MEDICO is not NULL) and "
        "(p.DATAPEDIDO >= ?) and (p.DATAPEDIDO <= ?)");
    const QVariantList valores{ini, fim};
    const QString juncaoItens =
        QStringLiteral(
            "select p.ESTACAO, p.NPEDIDO, p.NOME, p.PACIENTE, p.MEDICO, i.DESCRICAO, i.QDE, "
            "i.NUMLOTEMEDICAM from PEDIDOS p left join ITENS i on i.ESTACAO = p.ESTACAO and "
            "i.NPEDIDO = p.NPEDIDO") +
        filtro;
    // Components are joined only to formulas whose TAMROTULO is 'HOM'. Because of the left join,
    // other formulas still come back once each, with null component columns.
    const QString juncaoFormulas =
        QStringLiteral(
            "select p.ESTACAO, p.NPEDIDO, p.NOME, p.PACIENTE, p.MEDICO, f.NFORMULA, f.TAMROTULO, "
            "c.COMPONENTEDIG, c.QDEDIG, c.UNIDDIG from PEDIDOS p left join PEDIFORM f on "
            "f.ESTACAO = p.ESTACAO and f.NPEDIDO = p.NPEDIDO left join COMPEDID c on "
            "f.TAMROTULO = 'HOM' and c.ESTACAO = f.ESTACAO and c.NPEDIDO = f.NPEDIDO and "
            "c.NFORMULA = f.NFORMULA") +
        filtro;

    // Times one delivery build of the given kind over the whole period and takes the builder's own
    // counts of rows read and written.
    const auto monta = [&](int tipo) {
        const Relogio relogio;
        const deliveries::ResultadoMontagem r = deliveries::montaEntregas(
            amb, *program::tipoRelatorio(tipo), QDateTime(ini, QTime()), QDateTime(fim, QTime()));
        Medida medida{relogio.parede(), relogio.cpu(), r.linhasLidas, r.linhasGravadas};
        // Any outcome other than Montada prints "-" under written, while the read count is still
        // shown.
        if (r.situacao != deliveries::ResultadoMontagem::Situacao::Montada)
            medida.gravadas = -1;
        return medida;
    };

    // The RDB$DB_KEY columns come last so that rows belonging to the same order are sorted by
    // their row keys.
    const QString ordemItens =
        QStringLiteral(" order by p.DATAPEDIDO, p.ESTACAO, p.NPEDIDO, i.RDB$DB_KEY");
    const QString ordemFormulas =
        QStringLiteral(" order by p.DATAPEDIDO, p.ESTACAO, p.NPEDIDO, f.RDB$DB_KEY, c.RDB$DB_KEY");
    // Each list is timed right after the bare queries over its own join, and kind 1 is timed a
    // second time after kind 2.
    imprime("bare join items, count(*)",
            consultaNua(m.DM->sqlcon1, juncaoItens, ordemItens, valores, true));
    imprime("bare join items, ordered fetch",
            consultaNua(m.DM->sqlcon1, juncaoItens, ordemItens, valores, false));
    imprime("phytotherapy list (kind 1)", monta(1));
    imprime("bare join formulas, count(*)",
            consultaNua(m.DM->sqlcon1, juncaoFormulas, ordemFormulas, valores, true));
    imprime("bare join formulas, ordered fetch",
            consultaNua(m.DM->sqlcon1, juncaoFormulas, ordemFormulas, valores, false));
    imprime("homeopathy list (kind 2)", monta(2));
    imprime("phytotherapy list again (kind 1)", monta(1));

    // What the report then holds in memory: this company's lines, reopened.
    const Relogio relogio;
    // Reloads only this company's lines (LOJA equal to the workstation's CNPJ), with the column
    // list held in listas::RelEntr.
    m.DM->RelEntr.setCommandText(QStringLiteral("Select ") + listas::RelEntr +
                                     QStringLiteral(" from RELENTR where LOJA = ?"),
                                 {ctx.sessao.CnpjEstacao});
    m.DM->RelEntr.open();
    // recordCount fills the rows-read column; -1 prints "-" under written.
    imprime("reopening RELENTR for the report",
            {relogio.parede(), relogio.cpu(), m.DM->RelEntr.recordCount(), -1});
    m.DM->RelEntr.close();
    return 0;
}

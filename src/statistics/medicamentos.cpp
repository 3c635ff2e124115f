/*
 * Builds the work table QDEMEDUS from the period's orders and shows it as a report or a chart.
 * montaQdeMedUS reads one row per group from a read-only query on DM.sqlcon1, which consulta
 * writes for the chosen Agrupamento. grava then rewrites QDEMEDUS in one write transaction on
 * DM2.SQLConnection1, numbering the rows from 1. A successful build leaves DM2.QdeMedUS closed,
 * and each public entry point reopens it through a report, a panel range (mostraFaixa) or
 * recalculaPrincipais. alteraQuantidades and the range helpers act on whatever the last build left
 * in the table.
 */
#include "statistics/medicamentos.h"

#include "data/displayformat.h"
#include "data/listascampos.h"
#include "statistics/cabecalho.h"
#include "statistics/valores.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <stdexcept>

namespace statistics {

const QString kModoGrafico = QStringLiteral("Gráfico");

namespace {

using data::fb::Cursor;
using data::fb::Statement;

const QString kColunas = QStringLiteral(
    "select CODIGO, UNIDADEDESAUDE, QDEDOMEDICAMENTO, MEDICAMENTO, DATAINICIAL, DATAFINAL, "
    "QDETOTMEDICAMENTOS, TITULORELATORIO, LOGOMARCA, ESPECIALIDADE, PERCENTUALPORUS, "
    "PERCENTUALSOBRETOTAL from QDEMEDUS");
const QString kTituloPeriodo = QStringLiteral("Quantidade de Cada Medicamento por Período");
const QString kTituloUS = QStringLiteral("Quantidade de Cada Medicamento por Unid. de Saúde");

// Items of homeopathic preparations, recognised by the start of their names.
const QString kExclusaoHomeopaticos = QStringLiteral(
    "(substring(b.descricao from 1 for 4)<>'Am m') and (substring(b.descricao from 1 for "
    "4)<>'Aur ') and (substring(b.descricao from 1 for 5)<>'Ant c') and "
    "(substring(b.descricao from 1 for 5)<>'Merc ') and "
    "(substring(b.descricao from 1 for 6)<>'Kali c') and (substring(b.descricao from 1 for "
    "5)<>'Nat m') and (substring(b.descricao from 1 for 6)<>'Sulph ')");
// The period and principal builds leave these order types out; the per-unit and decreasing builds
// count them.
const QString kSemCanceladosNemOrcamentos =
    QStringLiteral("A.TIPOPEDIDO <> 'Cancel' AND A.TIPOPEDIDO <> 'Orçam' and ");

// Each item's QDE as a whole number, halves to the even neighbour, before
// it is summed.
const QString kQdeInteira =
    QStringLiteral("case when b.qde - floor(b.qde) > 0.5 then floor(b.qde) + 1 "
                   "when b.qde - floor(b.qde) < 0.5 then floor(b.qde) "
                   "else floor(b.qde) + abs(mod(floor(b.qde), 2)) end");

// Firebird groups and compares texts ignoring trailing blanks; the length
// keeps names that differ only there apart, as an exact comparison does.
const QString kGrupoMedicamento = QStringLiteral("b.descricao, char_length(b.descricao)");
const QString kGrupoUnidade = QStringLiteral("a.nome, char_length(a.nome)");

// Top of the progress gauge. The gauge wraps at this value instead of scaling, because the number
// of groups is not known before the cursor has been read.
constexpr int kMaximoDoMedidor = 1000;

/// The aggregate query of a build: UNIDADE (NULL when not grouped by unit),
/// MEDICAMENTO and QDE, one row per group in the order the groups are written.
QString consulta(Agrupamento agrupamento, bool umaUnidade) {
    const QString juncao = QStringLiteral(
        " from pedidos a, itens b where a.estacao=b.estacao and a.npedido=b.npedido and ");
    const QString periodo = QStringLiteral("a.datapedido between ? and ?");
    const QString soma = QStringLiteral("sum(") + kQdeInteira + QStringLiteral(") as QDE");
    // From the period's orders to their items, whatever the index statistics
    // say: left to itself the optimizer reads every item of the history.
    const QString plano =
        QStringLiteral(" plan join (a index (PEDIDOS_DATAPEDIDO), b index (PK_ITENS))");
    // The per-unit build filters out neither cancelled orders nor homeopathic items. Its unit
    // filter adds a third parameter after the two dates.
    switch (agrupamento) {
    case Agrupamento::UnidadeEMedicamento:
        return QStringLiteral("select a.nome as UNIDADE, b.descricao as MEDICAMENTO, ") + soma +
               juncao + periodo + (umaUnidade ? QStringLiteral(" and (a.nome=?)") : QString()) +
               QStringLiteral(" group by ") + kGrupoUnidade + QStringLiteral(", ") +
               kGrupoMedicamento + plano + QStringLiteral(" order by ") + kGrupoUnidade +
               QStringLiteral(", ") + kGrupoMedicamento;
    case Agrupamento::Periodo:
    case Agrupamento::Principais:
    // Periodo drops cancelled orders, quotes and homeopathic items. Principais drops only
    // cancelled orders and quotes and keeps homeopathics. Decrescente keeps every order type but
    // drops homeopathics. UNIDADE is a typed NULL, so the cursor has the same three columns in
    // every case.
    case Agrupamento::Decrescente: {
        QString filtros;
        if (agrupamento != Agrupamento::Decrescente)
            filtros += kSemCanceladosNemOrcamentos;
        filtros += periodo;
        if (agrupamento != Agrupamento::Principais)
            filtros += QStringLiteral(" and ") + kExclusaoHomeopaticos;
        return QStringLiteral("select cast(null as varchar(40)) as UNIDADE, b.descricao as "
                              "MEDICAMENTO, ") +
               soma + juncao + filtros + QStringLiteral(" group by ") + kGrupoMedicamento + plano +
               QStringLiteral(" order by ") + kGrupoMedicamento;
    }
    }
    return {};
}

/// The wait panel's gauge: one step per group, back to 0 after 1000.
class Medidor {
public:
    explicit Medidor(platform::Progress& p) : m_progresso(p) {}
    void passo(const QString& texto) {
        // Worked: steps 1 to 1000 show 1 to 1000, the 1001st shows 0, and then counting resumes
        // from there.
        m_posicao = m_posicao == kMaximoDoMedidor ? 0 : m_posicao + 1;
        m_progresso.step(m_posicao, texto);
    }

private:
    platform::Progress& m_progresso;
    int m_posicao = 0;
};

// Replaces QDEMEDUS with the cursor's groups. It returns how many groups were read, how many rows
// were written and the quantity summed.
MontagemQdeMedUS grava(requests::Ambiente& amb, Agrupamento agrupamento, Cursor& grupos,
                       const QString& cabecalho, const QDateTime& ini, const QDateTime& fim) {
    const bool porUnidade = agrupamento == Agrupamento::UnidadeEMedicamento;
    const bool principais = agrupamento == Agrupamento::Principais;
    const QString titulo = porUnidade ? kTituloUS : kTituloPeriodo;
    // The pharmacy header is cut to 90 characters for the LOGOMARCA column.
    const QString logomarca = cabecalho.left(90);

    // Reserved, so a second program on the same workstation waits instead of failing.
    data::SqlConnection::Transaction escrita(
        amb.DM2.SQLConnection1, data::escritaCompartilhada(amb.ctx, {QStringLiteral("QDEMEDUS")}));
    // The delete and every insert share this transaction and are committed together after the last
    // row, so the table is replaced in a single commit.
    data::fb::execute(escrita, QStringLiteral("delete from qdemedus"));
    Statement insere(escrita, QStringLiteral("insert into QDEMEDUS (CODIGO, UNIDADEDESAUDE, "
                                             "QDEDOMEDICAMENTO, MEDICAMENTO, DATAINICIAL, "
                                             "DATAFINAL, QDETOTMEDICAMENTOS, TITULORELATORIO, "
                                             "LOGOMARCA) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"));

    MontagemQdeMedUS r;
    Medidor medidor(amb.progresso);
    while (grupos.next()) {
        const QString unidade = texto(grupos.value(0));
        const QString medicamento = texto(grupos.value(1));
        const QVariant qde = grupos.value(2);
        // A NULL sum, which happens when every item quantity in the group is NULL, is stored as 0.
        const qint64 soma = qde.isNull() ? 0 : qde.toLongLong();
        ++r.grupos;
        medidor.passo(porUnidade ? unidade : medicamento);

        // An empty name gets no row; per unit, its quantity still counts.
        const QString& chave = porUnidade ? unidade : medicamento;
        if (porUnidade)
            r.total += soma;
        if (chave.isEmpty())
            continue;
        if (!porUnidade)
            r.total += soma;
        QVariant media;
        // Only the principal build stores a value in QDETOTMEDICAMENTOS here: each row's annual
        // mean. The other builds leave it NULL until the update after the loop.
        if (principais)
            media = mediaAnual(soma, ini.date(), fim.date());
        // The unit column is narrower than a medication's name.
        insere.execute({r.linhas + 1, (porUnidade ? unidade : medicamento).left(60), soma,
                        medicamento.left(70), ini.date(), fim.date(), media, titulo, logomarca});
        // CODIGO was r.linhas + 1 before this increment, so codes run 1, 2, 3 without gaps even
        // when rows with empty names are skipped.
        ++r.linhas;
    }
    // Every other build writes the grand total into all rows at once. For Principais the column
    // keeps each row's annual mean.
    if (!principais)
        data::fb::execute(escrita, QStringLiteral("update QdeMedUS set QdeTotMedicamentos = ?"),
                          {r.total});
    escrita.commit();
    return r;
}

void reabre(data::TDM2& dm2, const QString& sql, const QVariantList& params = {}) {
    dm2.QdeMedUS.close();
    dm2.QdeMedUS.setCommandText(sql, params);
    dm2.QdeMedUS.open();
}

/// A panel's range as its "Ok" runs it after a build; a refused range
/// still shows the whole build.
void mostraFaixa(requests::Ambiente& amb, SaidaGraficos& graficos, int painel) {
    std::optional<QStringList> titulo =
        aplicaFaixa(amb.DM2, amb.dialogos(), amb.pedido, graficos, painel);
    if (!titulo) {
        // A refused range falls back to the whole int32 span, which covers every INTEGER quantity,
        // so the panel still gets rows and a title.
        const Faixa tudo{std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
        titulo = painel == 5
                     ? faixaMedicamentosUS(amb.DM2, amb.pedido, graficos.medicamento(), tudo)
                     : faixaMedicamentosPeriodo(amb.DM2, amb.pedido, tudo);
    }
    graficos.mostraPainel(painel, *titulo);
}

void relatorio(requests::Ambiente& amb, const requests::TipoRelatorio& tipo, const QString& ordem) {
    // Reopens QdeMedUS in the requested order before the report runs, so the report reads the
    // freshly built rows.
    reabre(amb.DM2, kColunas + ordem);
    amb.relatorios.closeProject(tipo.nomeDoProjeto());
    amb.relatorios.executeReport(tipo.nomeDoProjeto(), tipo.nomeDoRelatorio());
}

} // namespace

// A refused range returns before titulo is touched, so the previous title and rows stay as they
// were.
void PrincipaisSemJanela::recalcula(const QString& inferior, const QString& superior) {
    const std::optional<Faixa> f = leFaixa(inferior, superior, m_dialogos);
    if (!f)
        return;
    // The title is set even when the check below finds no rows.
    titulo = QStringList{recalculaPrincipais(m_dm2, m_pedido, *f)};
    // An empty chart drawn into a file would pass for a month without production.
    if (m_dm2.QdeMedUS.recordCount() == 0)
        m_dialogos.stop(
            QStringLiteral("Nenhum medicamento com quantidade entre %1 e %2 no período "
                           "de %3 a %4.")
                .arg(f->inferior)
                .arg(f->superior)
                .arg(dataCurta(m_pedido.DataInicialRel), dataCurta(m_pedido.DataFinalRel)));
}

// Divides and rounds to the nearest whole number, with ties going to the even quotient; d must be
// positive, as mediaAnual ensures. C++ truncates toward zero, so a negative remainder first moves
// q down to the floor. Worked: 7/2 gives 4 and 5/2 gives 2. For -7/2, q=-3 and r=-1 become q=-4
// and r=1, a tie on an even q, so the result is -4.
qint64 dividePar(qint64 n, qint64 d) {
    qint64 q = n / d;
    qint64 r = n % d;
    if (r < 0) {
        --q;
        r += d;
    }
    if (2 * r > d || (2 * r == d && (q & 1) != 0))
        ++q;
    return q;
}

// Scales the period's sum to 365 days. Worked: 100 units over 30 days gives 36500/30 = 1216.67,
// rounded to 1217. A same-day period counts as one day, and reversed dates give the same result as
// ordered ones.
qint64 mediaAnual(qint64 soma, const QDate& ini, const QDate& fim) {
    const qint64 dias = std::max<qint64>(1, std::abs(ini.daysTo(fim)));
    return dividePar(soma * 365, dias);
}

std::optional<int> leInteiro(const QString& texto, platform::Dialogs& dialogos,
                             const QString& campo) {
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok, 10);
    // A value past int, such as 3000000000, fails toInt and gets the invalid message; only
    // negative numbers get the out-of-limit one.
    if (!ok) {
        dialogos.showMessage(
            campo + QStringLiteral(" inválida: \"%1\". Digite um número inteiro.").arg(texto));
        return std::nullopt;
    }
    if (n < 0) {
        dialogos.showMessage(campo + QStringLiteral(" fora do limite: \"%1\". Digite um número de "
                                                    "0 a %2.")
                                         .arg(texto)
                                         .arg(std::numeric_limits<qint32>::max()));
        return std::nullopt;
    }
    return n;
}

MontagemQdeMedUS montaQdeMedUS(requests::Ambiente& amb, Agrupamento agrupamento,
                               const QDateTime& ini, const QDateTime& fim) {
    const QString cabecalho = cabecalhoDaFarmacia(amb);
    const QString unidade = amb.pedido.UnidadeSaudeEscolhida;
    // Any unit choice starting with "Todas" means every unit, so no third parameter is added.
    const bool umaUnidade = agrupamento == Agrupamento::UnidadeEMedicamento &&
                            unidade.left(5) != QStringLiteral("Todas");
    QVariantList parametros{ini.date(), fim.date()};
    if (umaUnidade)
        parametros.append(unidade);

    data::fb::TransactionOptions somenteLeitura;
    somenteLeitura.readOnly = true;
    // The groups are read on DM.sqlcon1 while grava writes on DM2.SQLConnection1. The cursor is
    // opened before QdeMedUS is closed, so a failing query leaves the dataset open and untouched.
    data::SqlConnection::Transaction leitura(amb.DM.sqlcon1, somenteLeitura);
    Statement st(leitura, consulta(agrupamento, umaUnidade));
    const std::unique_ptr<Cursor> grupos = st.open(parametros);

    const bool estavaAberto = amb.DM2.QdeMedUS.active();
    amb.progresso.start(QStringLiteral("Preparando Relatório"), kMaximoDoMedidor);
    // QdeMedUS stays closed while its table is rewritten. On success it is left closed and the
    // caller reopens it.
    amb.DM2.QdeMedUS.close();
    try {
        const MontagemQdeMedUS r = grava(amb, agrupamento, *grupos, cabecalho, ini, fim);
        amb.progresso.finish();
        return r;
    } catch (const std::exception& e) {
        amb.progresso.finish();
        // The dataset is reopened only if it was open before, which restores its state after a
        // failure. A reopen error is swallowed so that the build's own error is the one reported.
        if (estavaAberto) {
            try {
                amb.DM2.QdeMedUS.open();
            } catch (const std::exception&) {
                // The error below says enough.
            }
        }
        data::fb::rethrowWithContext(
            e,
            QStringLiteral("A montagem foi interrompida e a tabela QDEMEDUS ficou como estava.\n"));
    }
}

void Prepara_QdeCadaMedicamento_US(requests::Ambiente& amb, SaidaGraficos& graficos, const QString&,
                                   const QDateTime& ini, const QDateTime& fim) {
    // The unit filter is taken from amb.pedido.UnidadeSaudeEscolhida inside montaQdeMedUS.
    montaQdeMedUS(amb, Agrupamento::UnidadeEMedicamento, ini, fim);
    mostraFaixa(amb, graficos, 5);
    amb.dialogos().showMessage(QStringLiteral(
        "Selecione um medicamento de cada vez para visualizar o gráfico de forma clara."));
}

void Prepara_QdeCadaMedicamento_Periodo(requests::Ambiente& amb,
                                        const requests::TipoRelatorio& tipo,
                                        SaidaGraficos& graficos, const QDateTime& ini,
                                        const QDateTime& fim) {
    montaQdeMedUS(amb, Agrupamento::Periodo, ini, fim);
    // A report lists rows by medication, largest quantity first within each medication; a chart
    // goes to panel 6 with that panel's range.
    if (!tipo.grafico()) {
        relatorio(amb, tipo, QStringLiteral(" order by MEDICAMENTO, QDEDOMEDICAMENTO DESC"));
        return;
    }
    mostraFaixa(amb, graficos, 6);
}

void Grafico_PrincipaisMedicamentos(requests::Ambiente& amb, SaidaPrincipais& principais,
                                    const QString&, const QDateTime& ini, const QDateTime& fim) {
    const QChar cr(u'\r');
    // "Sim" rebuilds from the orders. "Não" keeps QDEMEDUS as the last build of any kind left it.
    if (amb.dialogos().askYesNo(QStringLiteral("Selecione: ") + cr +
                                QStringLiteral("<Sim> para recalcular tudo") + cr +
                                QStringLiteral("<Não> para apenas reabrir o último gráfico")))
        montaQdeMedUS(amb, Agrupamento::Principais, ini, fim);
    // Either way, the chart opens on quantities from 5000 to 1000000.
    principais.recalcula(QStringLiteral("5000"), QStringLiteral("1000000"));
}

void Prepara_Medicamentos_Decrescente(requests::Ambiente& amb, const requests::TipoRelatorio& tipo,
                                      const QDateTime& ini, const QDateTime& fim) {
    montaQdeMedUS(amb, Agrupamento::Decrescente, ini, fim);
    relatorio(amb, tipo, QStringLiteral(" order by QDEDOMEDICAMENTO DESC, MEDICAMENTO"));
}

void mostraMaisSignificativos(data::TDM2& dm2, const Faixa& faixa) {
    reabre(dm2,
           kColunas + QStringLiteral(" where QDEDOMEDICAMENTO BETWEEN ? AND ? order by "
                                     "QDEDOMEDICAMENTO DESC"),
           {faixa.inferior, faixa.superior});
}

void mostraTodosMedicamentos(data::TDM2& dm2) {
    reabre(dm2, kColunas + QStringLiteral(" order by MEDICAMENTO"));
}

QString recalculaPrincipais(data::TDM2& dm2, const requests::Pedido& pedido, const Faixa& faixa) {
    data::SqlQuery& q = dm2.SQLQuery1;
    q.close();
    // The title's total sums QDEDOMEDICAMENTO within the range, because after a principal build
    // QDETOTMEDICAMENTOS holds each row's annual mean, not a total. An empty range gives NULL,
    // which is shown as 0.
    q.setSql(QStringLiteral("select sum(qdedomedicamento) as Total from qdemedus where "
                            "QDEDOMEDICAMENTO >= ? and QDEDOMEDICAMENTO <= ?"),
             {faixa.inferior, faixa.superior});
    q.open();
    const QVariant total = q.eof() ? QVariant() : q.fieldByName(QStringLiteral("TOTAL"));
    q.close();
    mostraMaisSignificativos(dm2, faixa);
    return QStringLiteral("Medicamentos produzidos no período de ") +
           dataCurta(pedido.DataInicialRel) + QStringLiteral(" a ") +
           dataCurta(pedido.DataFinalRel) + QStringLiteral("   Qde total: ") +
           data::formatValue(total.isNull() ? QVariant(0) : total, QStringLiteral("0"));
}

void alteraQuantidades(data::TDM2& dm2, const QString& medicamento, int quantidade,
                       int mediaAnual) {
    data::Dataset& ds = dm2.QdeMedUS;
    // The current row's CODIGO is kept before the update, because the refresh may reorder the
    // rows.
    const QVariant codigo =
        ds.active() && !ds.isEmpty() ? ds.fieldByName(QStringLiteral("CODIGO")) : QVariant();
    // Every row with this medication name is changed, and a per-unit build may hold several such
    // rows. QdeTotMedicamentos receives the annual mean passed in.
    dm2.SQLConnection1.execute(QStringLiteral("Update QdeMedUS set QdeDoMedicamento = ?,"
                                              "QdeTotMedicamentos = ? where MEDICAMENTO = ?"),
                               {quantidade, mediaAnual, medicamento});
    if (!ds.active())
        return;
    ds.refresh();
    // The new quantity may move the row in the order shown; stay on it, so a
    // second correction goes to the medication on screen.
    const int coluna = ds.fieldIndex(QStringLiteral("CODIGO"));
    // A null code (the dataset was empty) skips the search. A code that is no longer present
    // leaves the cursor where the refresh put it.
    for (int r = 0; r < ds.recordCount() && !codigo.isNull(); ++r)
        if (ds.value(r, coluna) == codigo) {
            if (r != ds.recNo())
                ds.moveTo(r);
            break;
        }
}

} // namespace statistics

// The statistics builders in one file: eleven builders over the same read of
// the period's orders, differing only in their grouping and report.

#include "statistics/estatisticas.h"

#include "data/displayformat.h"
#include "data/listascampos.h"
#include "statistics/cabecalho.h"
#include "statistics/valores.h"
#include "statistics/agrupamento.h"
#include "statistics/faixas.h"

#include <QHash>
#include <functional>
#include <memory>
#include <stdexcept>

namespace statistics {

namespace {

using data::fb::Cursor;
using data::fb::Statement;

const QString kTodas = QStringLiteral("Todas");
const QString kNasUnidades = QStringLiteral("nas Unid. de Saude");
const QString kHomeopata = QStringLiteral("Médico homeopata");
const QString kPreparando = QStringLiteral("Preparando Relatório");
const QString kInsuficiente =
    QStringLiteral("Qde. de pedidos insuficientes para a montagem do Relatório");
const QString kSemEntregas = QStringLiteral(
    "Não foram registradas ENTREGAS de fitoterápicos NAS UNIDADES DE SAÚDE neste período.");
const QString kLegendaUS = QStringLiteral("QdePedUS: Qde. Pedidos insuficiente!!!");
const QString kLegendaES = QStringLiteral("QdePedES: Qde. Pedidos insuficiente!!!");

// The gauge repaints by processing window messages; every row would cost
// more than the row itself.
constexpr int kLinhasPorPasso = 500;

QDate dia(const QDateTime& d) {
    return d.date();
}

/// A whole number the database summed; NULL (a group without items) is 0.
qint64 inteiro(const QVariant& v) {
    if (v.isNull())
        return 0;
    if (v.metaType().id() == qMetaTypeId<data::Decimal>())
        return v.value<data::Decimal>().roundHalfEven();
    return v.toLongLong();
}

/// Which prescribers are homeopaths, read once: the first MEDICOS row of a
/// name and council number decides, as a look-up by both would find it.
class Prescritores {
public:
    void carrega(data::fb::Transaction& tra) {
        Statement st(tra, QStringLiteral("select NOME, CRM, ESPECIALIDADE from MEDICOS"));
        auto c = st.open();
        while (c->next()) {
            const QVariant nome = c->value(0);
            const QVariant crm = c->value(1);
            // NULL equals no quoted text, not even an empty one.
            if (nome.isNull() || crm.isNull())
                continue;
            const QString chave = chaveDe(texto(nome), texto(crm));
            if (!m_homeopata.contains(chave))
                m_homeopata.insert(chave, texto(c->value(2)) == kHomeopata);
        }
    }

    bool homeopata(const QString& medico, const QString& crm) {
        const QString chave = chaveDe(medico, crm);
        if (chave != m_ultimaChave) {
            m_ultimaChave = chave;
            m_ultimo = m_homeopata.value(chave, false);
        }
        return m_ultimo;
    }

private:
    static QString chaveDe(const QString& nome, const QString& crm) {
        return semBrancosFinais(nome) + QChar(0) + semBrancosFinais(crm);
    }

    QHash<QString, bool> m_homeopata;
    QString m_ultimaChave{QChar(1)};
    bool m_ultimo = false;
};

/// What one group writes besides its count.
struct Linha {
    QString unidade;
    QVariant especialidade;
    QVariant medicamento;
};

/// A build: its query and how its rows become QDEPEUS rows. The query
/// (see agregada) returns ORDEM, GRUPO, VALOR and LINHAS; MEDICO and CRM
/// when homeopaths are left out; ESTACAO and NPEDIDO of the orders without
/// prescriber when they are listed.
struct Definicao {
    QString titulo;
    QString legendaVazio;
    QString sql;
    QVariantList parametros;
    bool excluiHomeopatas = false;
    /// Groups compare upper-cased (a to z) instead of exactly.
    bool maiusculas = false;
    /// A group whose count is below 1 gets no row.
    bool omiteGruposVazios = false;
    /// The total is written only when it reaches 1.
    bool totalSomentePositivo = false;
    std::function<Linha(const QString& chave)> linha;
    /// When opening fails, this text, a line break and the query are shown
    /// and the build stops; otherwise the error goes up.
    QString erroAoAbrir;
    std::function<void()> antesDoLaco;
    /// Each result row: its group, its order ("ESTACAO.NPEDIDO", when the
    /// query gives one) and its count.
    std::function<void(const QString& grupo, const QString& pedido, qint64 valor)> porLinha;
};

struct Resultado {
    bool montado = false;
    qint64 total = 0;
    int linhas = 0;
};

/// Where a build reads: its tables and the plan that reaches them from the
/// period's orders. The plan is written out because the optimizer, with the
/// index statistics of a database filled after its indexes were made (all
/// 0), starts from the items or formulas and reads the whole history.
struct Origem {
    QString tabelas;
    QString plano;
};

/// The groups of the period as the database forms them: by `grupo` and its
/// length, since the program tells apart values that differ only in
/// trailing blanks and the database does not; sorted by `ordem`. The
/// `extras` (expression, name) are grouped and sorted on as well. The
/// program then joins what its own comparison joins (Agrupador).
QString agregada(const QString& ordem, const QString& grupo, const QString& valor,
                 const Origem& origem, const QString& condicao,
                 const QList<std::pair<QString, QString>>& extras = {}) {
    QString colunas = QStringLiteral("select ") + ordem + QStringLiteral(" as ORDEM, ") + grupo +
                      QStringLiteral(" as GRUPO, ") + valor +
                      QStringLiteral(" as VALOR, count(*) over () as LINHAS");
    QString grupos =
        QStringLiteral(" group by ") + grupo + QStringLiteral(", char_length(") + grupo + u')';
    QString ordenacao = QStringLiteral(" order by 1, 2, char_length(") + grupo + u')';
    int posicao = 5;
    for (const auto& [expressao, nome] : extras) {
        colunas += QStringLiteral(", ") + expressao + QStringLiteral(" as ") + nome;
        grupos += QStringLiteral(", ") + expressao;
        ordenacao += QStringLiteral(", ") + QString::number(posicao++);
    }
    return colunas + QStringLiteral(" from ") + origem.tabelas + QStringLiteral(" where ") +
           condicao + grupos + u' ' + origem.plano + ordenacao;
}

const Origem kPedidos{QStringLiteral("PEDIDOS"),
                      QStringLiteral("PLAN (PEDIDOS INDEX (PEDIDOS_DATAPEDIDO))")};
const Origem kItens{
    QStringLiteral(
        "PEDIDOS P left join ITENS I on (I.ESTACAO = P.ESTACAO) and (I.NPEDIDO = P.NPEDIDO)"),
    QStringLiteral("PLAN JOIN (P INDEX (PEDIDOS_DATAPEDIDO), I INDEX (PK_ITENS))")};
const Origem kFormulas{
    QStringLiteral(
        "PEDIDOS A join PEDIFORM B on (A.ESTACAO = B.ESTACAO) and (A.NPEDIDO = B.NPEDIDO)"),
    QStringLiteral("PLAN JOIN (A INDEX (PEDIDOS_DATAPEDIDO), B INDEX (PK_PEDIFORM))")};
// Each item's QDE as a whole number, halves to the even neighbour, then summed.
const QString kSomaDasQuantidades =
    QStringLiteral("sum(cast(iif(I.QDE * 2 = floor(I.QDE * 2) and mod(floor(I.QDE * 2), 2) <> 0, "
                   "floor(I.QDE) + abs(mod(floor(I.QDE), 2)), round(I.QDE)) as bigint))");
const QList<std::pair<QString, QString>> kPrescritor{
    {QStringLiteral("P.MEDICO"), QStringLiteral("MEDICO")},
    {QStringLiteral("P.CRM"), QStringLiteral("CRM")}};

/// Empties QDEPEUS and writes the groups, all in one transaction.
Resultado grava(requests::Ambiente& amb, const Definicao& d, Cursor& c, Prescritores& prescritores,
                const QString& cabecalho, const QDateTime& ini, const QDateTime& fim) {
    const int colOrdem = c.indexOf(QStringLiteral("ORDEM"));
    const int colGrupo = c.indexOf(QStringLiteral("GRUPO"));
    const int colValor = c.indexOf(QStringLiteral("VALOR"));
    const int colMedico = c.indexOf(QStringLiteral("MEDICO"));
    const int colCrm = c.indexOf(QStringLiteral("CRM"));
    const int colEstacao = c.indexOf(QStringLiteral("ESTACAO"));
    const int colNpedido = c.indexOf(QStringLiteral("NPEDIDO"));
    amb.progresso.start(kPreparando, c.value(c.indexOf(QStringLiteral("LINHAS"))).toInt());

    amb.DM2.QdePedUS.close();
    // Reserved, so a second program on the same workstation waits instead of failing.
    data::SqlConnection::Transaction escrita(
        amb.DM2.SQLConnection1, data::escritaCompartilhada(amb.ctx, {QStringLiteral("QDEPEUS")}));
    data::fb::execute(escrita, QStringLiteral("DELETE FROM QDEPEUS"));
    Statement insere(
        escrita, QStringLiteral("insert into QDEPEUS (CODIGO, UNIDADEDESAUDE, QDEPEDIDOS, "
                                "DATAINICIAL, DATAFINAL, TITULODORELATORIO, LOGOMARCA, "
                                "ESPECIALIDADE, MEDICAMENTO) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"));

    Resultado r;
    const QString titulo = d.titulo.left(90);
    const QString logomarca = cabecalho.left(90);
    const auto corta = [](const QVariant& v, int largura) {
        return v.isNull() ? v : QVariant(v.toString().left(largura));
    };
    Agrupador grupos([&](const QString& chave, qint64 soma) {
        if (d.omiteGruposVazios && soma < 1)
            return;
        const Linha l = d.linha(chave);
        insere.execute({r.linhas + 1, l.unidade.left(60), soma, dia(ini), dia(fim), titulo,
                        logomarca, corta(l.especialidade, 30), corta(l.medicamento, 70)});
        ++r.linhas;
    });

    if (d.antesDoLaco)
        d.antesDoLaco();
    int lidas = 0;
    do {
        const QString grupo = texto(c.value(colGrupo));
        qint64 valor = inteiro(c.value(colValor));
        if (d.excluiHomeopatas &&
            prescritores.homeopata(texto(c.value(colMedico)), texto(c.value(colCrm))))
            valor = 0;
        grupos.adiciona(texto(c.value(colOrdem)), d.maiusculas ? maiusculas(grupo) : grupo, valor);
        r.total += valor;
        if (d.porLinha) {
            const QVariant estacao = colEstacao < 0 ? QVariant() : c.value(colEstacao);
            d.porLinha(grupo,
                       estacao.isNull() ? QString()
                                        : estacao.toString() + u'.' + texto(c.value(colNpedido)),
                       valor);
        }
        if (++lidas % kLinhasPorPasso == 0)
            amb.progresso.step(lidas);
    } while (c.next());
    grupos.termina();

    if (!d.totalSomentePositivo || r.total >= 1)
        data::fb::execute(escrita, QStringLiteral("update QdePeUS set QdeTotPedidos = ?"),
                          {r.total});
    escrita.commit();
    amb.progresso.finish();
    r.montado = true;
    return r;
}

/// Reads the period's groups and, when there are any, rebuilds QDEPEUS.
/// Nothing is written before the first group has been read.
Resultado monta(requests::Ambiente& amb, const Definicao& d, const QDateTime& ini,
                const QDateTime& fim) {
    const QString cabecalho = cabecalhoDaFarmacia(amb);

    data::fb::TransactionOptions somenteLeitura;
    somenteLeitura.readOnly = true;
    data::SqlConnection::Transaction leitura(amb.DM.sqlcon1, somenteLeitura);
    Prescritores prescritores;
    if (d.excluiHomeopatas)
        prescritores.carrega(leitura);
    std::unique_ptr<Statement> consulta;
    std::unique_ptr<Cursor> c;
    try {
        consulta = std::make_unique<Statement>(leitura, d.sql);
        c = consulta->open(d.parametros);
    } catch (const data::fb::Error&) {
        if (d.erroAoAbrir.isEmpty())
            throw;
        amb.dialogos().stop(d.erroAoAbrir + u'\r' + d.sql);
        return {};
    }
    if (!c->next()) {
        amb.dialogos().warning(d.legendaVazio, kInsuficiente);
        return {};
    }

    const bool estavaAberto = amb.DM2.QdePedUS.active();
    try {
        return grava(amb, d, *c, prescritores, cabecalho, ini, fim);
    } catch (const std::exception& e) {
        amb.progresso.finish();
        if (estavaAberto) {
            try {
                amb.DM2.QdePedUS.open();
            } catch (const std::exception&) {
                // The error below says enough.
            }
        }
        data::fb::rethrowWithContext(
            e,
            QStringLiteral("A montagem foi interrompida e a tabela QDEPEUS ficou como estava.\n"));
    }
}

/// The kind's report on QDEPEUS, its layout read again.
void relatorio(requests::Ambiente& amb, const requests::TipoRelatorio& tipo) {
    amb.relatorios.closeProject(tipo.nomeDoProjeto());
    reabreQdePedUS(amb.DM2);
    amb.relatorios.executeReport(tipo.nomeDoProjeto(), tipo.nomeDoRelatorio());
}

/// The one title line of charts 01 to 04: the total is that of the first
/// row shown, at least three digits.
void grafico(requests::Ambiente& amb, SaidaGraficos& graficos, int painel, const QString& titulo,
             const QDateTime& ini, const QDateTime& fim) {
    data::Dataset& ds = amb.DM2.QdePedUS;
    QVariant total(0);
    if (!ds.isEmpty()) {
        ds.first();
        const QVariant v = ds.fieldByName(QStringLiteral("QDETOTPEDIDOS"));
        if (!v.isNull())
            total = v;
    }
    graficos.mostraPainel(painel,
                          {titulo + dataCurta(ini) + QStringLiteral(" a ") + dataCurta(fim) +
                           QStringLiteral(": ") + data::formatValue(total, QStringLiteral("000"))});
}

QVariantList periodo(const QDateTime& ini, const QDateTime& fim) {
    return {dia(ini), dia(fim)};
}

const QString kPedidosDoPeriodo =
    QStringLiteral("(TIPOPEDIDO = 'Pedido') and (DATAPEDIDO BETWEEN ? and ?)");

Definicao pedidosPorUnidade(const QDateTime& ini, const QDateTime& fim) {
    Definicao d;
    d.titulo = QStringLiteral("Quantidade de Pedidos por Unid. de Saúde");
    d.legendaVazio = kLegendaUS;
    d.sql = agregada(QStringLiteral("NOME"), QStringLiteral("NOME"), QStringLiteral("count(*)"),
                     kPedidos, kPedidosDoPeriodo);
    d.parametros = periodo(ini, fim);
    d.linha = [](const QString& chave) { return Linha{chave, {}, {}}; };
    return d;
}

Definicao pedidosPorEspecialidade(const QDateTime& ini, const QDateTime& fim) {
    Definicao d;
    d.titulo = QStringLiteral("Quantidade de Pedidos por Especialidade");
    d.legendaVazio = kLegendaES;
    d.sql = agregada(QStringLiteral("upper(CONSELHOPROFISSIONAL)"),
                     QStringLiteral("CONSELHOPROFISSIONAL"), QStringLiteral("count(*)"), kPedidos,
                     kPedidosDoPeriodo);
    d.parametros = periodo(ini, fim);
    d.maiusculas = true;
    d.linha = [](const QString& chave) {
        return Linha{rotuloEspecialidade(chave, QStringLiteral("Não Informado")), {}, {}};
    };
    return d;
}

/// Item quantities per unit; the prescriber is read only when homeopaths
/// are left out.
Definicao medicamentosPorUnidade(const requests::Pedido& pedido, const QString& local,
                                 bool excluiHomeopatas, const QDateTime& ini,
                                 const QDateTime& fim) {
    Definicao d;
    d.legendaVazio = kLegendaUS;
    d.excluiHomeopatas = excluiHomeopatas;
    QString condicao = QStringLiteral("(P.TIPOPEDIDO = 'Pedido') and "
                                      "(P.MEDICO <> '' and P.MEDICO is not NULL) and ");
    if (maiusculas(pedido.UnidadeSaudeEscolhida.left(5)) != QStringLiteral("TODAS")) {
        condicao += QStringLiteral("(P.NOME = ?) and ");
        d.parametros.append(pedido.UnidadeSaudeEscolhida);
    }
    if (local == kNasUnidades)
        condicao += QStringLiteral("(P.CODENTREGA = 'US') and ");
    condicao += QStringLiteral("(P.DATAPEDIDO >= ?) and (P.DATAPEDIDO <= ?)");
    d.parametros += periodo(ini, fim);
    d.sql =
        agregada(QStringLiteral("P.NOME"), QStringLiteral("P.NOME"), kSomaDasQuantidades, kItens,
                 condicao, excluiHomeopatas ? kPrescritor : QList<std::pair<QString, QString>>());
    d.linha = [](const QString& chave) { return Linha{chave, {}, {}}; };
    return d;
}

/// Every order of the period by council; only the items of the request's
/// unit and medication count, both compared exactly (trailing blanks
/// included, hence the lengths).
Definicao medicamentosPorEspecialidade(const requests::Pedido& pedido, bool excluiHomeopatas,
                                       const QDateTime& ini, const QDateTime& fim) {
    const QString unidade = pedido.UnidadeSaudeEscolhida;
    const QString medicamento = pedido.MedicamentoEscolhido;

    Definicao d;
    d.titulo = QStringLiteral("Quantidade de Medicamentos por Especialidade");
    d.legendaVazio = kLegendaES;
    d.excluiHomeopatas = excluiHomeopatas;
    Origem itens = kItens;
    if (unidade.left(5) != kTodas) {
        itens.tabelas += QStringLiteral(" and (P.NOME = ?) and (char_length(P.NOME) = ?)");
        d.parametros << unidade << unidade.size();
    }
    if (medicamento != kTodosOsMedicamentos) {
        itens.tabelas +=
            QStringLiteral(" and (I.DESCRICAO = ?) and (char_length(I.DESCRICAO) = ?)");
        d.parametros << medicamento << medicamento.size();
    }
    d.parametros += periodo(ini, fim);
    d.sql = agregada(QStringLiteral("upper(P.CONSELHOPROFISSIONAL)"),
                     QStringLiteral("P.CONSELHOPROFISSIONAL"), kSomaDasQuantidades, itens,
                     QStringLiteral("(P.TIPOPEDIDO = 'Pedido') and (P.DATAPEDIDO BETWEEN ? and ?)"),
                     excluiHomeopatas ? kPrescritor : QList<std::pair<QString, QString>>());
    d.maiusculas = true;
    d.linha = [=](const QString& chave) {
        return Linha{unidade, rotuloEspecialidade(chave, QStringLiteral("Não Informada")),
                     medicamento};
    };
    return d;
}

} // namespace

void Prepara_QdePedidos_US(requests::Ambiente& amb, const requests::TipoRelatorio& tipo,
                           const QDateTime& ini, const QDateTime& fim) {
    if (!monta(amb, pedidosPorUnidade(ini, fim), ini, fim).montado)
        return;
    relatorio(amb, tipo);
}

void Grafico_QdePedidos_US(requests::Ambiente& amb, SaidaGraficos& graficos, const QDateTime& ini,
                           const QDateTime& fim) {
    if (!monta(amb, pedidosPorUnidade(ini, fim), ini, fim).montado)
        return;
    // A refused range still shows the build, whole.
    const auto [inferior, superior] = graficos.faixa(1);
    reabreQdePedUS(amb.DM2, leFaixa(inferior, superior, amb.dialogos()));
    grafico(amb, graficos, 1, QStringLiteral("Quantidade de pedidos por unidade de saúde de "), ini,
            fim);
}

void Prepara_QdePedidos_Especialidade(requests::Ambiente& amb, const requests::TipoRelatorio& tipo,
                                      const QDateTime& ini, const QDateTime& fim) {
    if (!monta(amb, pedidosPorEspecialidade(ini, fim), ini, fim).montado)
        return;
    relatorio(amb, tipo);
}

void Grafico_QdePedidos_Especialidade(requests::Ambiente& amb, SaidaGraficos& graficos,
                                      const QDateTime& ini, const QDateTime& fim) {
    if (!monta(amb, pedidosPorEspecialidade(ini, fim), ini, fim).montado)
        return;
    reabreQdePedUS(amb.DM2);
    grafico(amb, graficos, 2, QStringLiteral("Quantidade de pedidos por especialidade de "), ini,
            fim);
}

void Prepara_QdeMedicamentos_US(requests::Ambiente& amb, const requests::TipoRelatorio& tipo,
                                const QDateTime& ini, const QDateTime& fim) {
    const QString local = QString::fromUtf8(tipo.texto);
    Definicao d = medicamentosPorUnidade(amb.pedido, local, true, ini, fim);
    d.titulo = local != kTodas
                   ? QStringLiteral("Quant. Medic. p/ Unid. de Saúde - Entregues nas U.S.")
                   : QStringLiteral("Quant. Medicamentos p/ Unid. de Saúde");
    d.omiteGruposVazios = true;
    d.totalSomentePositivo = true;
    const Resultado r = monta(amb, d, ini, fim);
    if (!r.montado)
        return;
    if (r.total < 1) {
        reabreQdePedUS(amb.DM2);
        amb.dialogos().stop(kSemEntregas);
        return;
    }
    relatorio(amb, tipo);
}

void Grafico_QdeMedicamentos_US(requests::Ambiente& amb, SaidaGraficos& graficos,
                                const QString& local, const QDateTime& ini, const QDateTime& fim) {
    Definicao d = medicamentosPorUnidade(amb.pedido, local, false, ini, fim);
    d.titulo = QStringLiteral("Quantidade de Medicamentos por Unid. de Saúde");
    if (!monta(amb, d, ini, fim).montado)
        return;
    reabreQdePedUS(amb.DM2);
    grafico(amb, graficos, 3, QStringLiteral("Quantidade de medicamentos por unidade de saúde de "),
            ini, fim);
}

void Prepara_QdeMedicamentos_Especialidade(requests::Ambiente& amb,
                                           const requests::TipoRelatorio& tipo,
                                           const QDateTime& ini, const QDateTime& fim) {
    if (!monta(amb, medicamentosPorEspecialidade(amb.pedido, true, ini, fim), ini, fim).montado)
        return;
    relatorio(amb, tipo);
}

void Grafico_QdeMedicamentos_Especialidade(requests::Ambiente& amb, SaidaGraficos& graficos,
                                           const QDateTime& ini, const QDateTime& fim) {
    if (!monta(amb, medicamentosPorEspecialidade(amb.pedido, false, ini, fim), ini, fim).montado)
        return;
    reabreQdePedUS(amb.DM2);
    grafico(amb, graficos, 4, QStringLiteral("Quantidade de medicamentos por especialidade de "),
            ini, fim);
}

void Prepara_QdeMedicamentos_Profissional(requests::Ambiente& amb,
                                          const requests::TipoRelatorio& tipo, const QDateTime& ini,
                                          const QDateTime& fim) {
    const QString unidade = amb.pedido.UnidadeSaudeEscolhida;
    const QString medicamento = amb.pedido.MedicamentoEscolhido;
    Definicao d;
    d.titulo = QStringLiteral("Qde Medicam. por Profissional de Saúde");
    d.legendaVazio = QStringLiteral("QdePedProf: Qde. Pedidos insuficiente!!!");
    d.sql = agregada(QStringLiteral("upper(P.MEDICO)"), QStringLiteral("P.MEDICO"),
                     kSomaDasQuantidades, kItens,
                     QStringLiteral("(P.TIPOPEDIDO = 'Pedido') and "
                                    "(P.MEDICO <> '' and P.MEDICO is not NULL) and "
                                    "(P.DATAPEDIDO BETWEEN ? and ?)"),
                     kPrescritor);
    d.parametros = periodo(ini, fim);
    d.excluiHomeopatas = true;
    d.maiusculas = true;
    d.linha = [=](const QString& chave) { return Linha{unidade, chave, medicamento}; };
    if (!monta(amb, d, ini, fim).montado)
        return;
    amb.relatorios.closeProject(tipo.nomeDoProjeto());
    amb.DM2.QdePedUS.close();
    amb.DM2.QdePedUS.setCommandText(QString(kSaidaQdePedUS)
                                        .replace(QStringLiteral("order by QDEPEDIDOS"),
                                                 QStringLiteral("order by QDEPEDIDOS DESC")));
    amb.DM2.QdePedUS.open();
    amb.relatorios.executeReport(tipo.nomeDoProjeto(), tipo.nomeDoRelatorio());
}

void Prepara_QdeHomeopaticos_US(requests::Ambiente& amb, const requests::TipoRelatorio& tipo,
                                const QDateTime& ini, const QDateTime& fim) {
    const QString local = QString::fromUtf8(tipo.texto);
    Definicao d;
    d.titulo = local != kTodas
                   ? QStringLiteral("Quant. Medic. Homeop. p/ Unid. de Saúde - Entregues nas U.S.")
                   : QStringLiteral("Quant. Medicam. Homeopáticos p/ Unid. de Saúde");
    d.legendaVazio = kLegendaUS;
    d.sql = agregada(
        QStringLiteral("A.NOME"), QStringLiteral("A.NOME"), QStringLiteral("count(*)"), kFormulas,
        (local == kNasUnidades ? QStringLiteral("(A.CODENTREGA = 'US') and ") : QString()) +
            QStringLiteral("(B.TAMROTULO = 'HOM') and (A.TIPOPEDIDO = 'Pedido') and "
                           "(A.DATAPEDIDO BETWEEN ? and ?)"));
    d.parametros = periodo(ini, fim);
    d.erroAoAbrir = QStringLiteral("Erro tentando abrir a tabela de pedidos: ");
    d.linha = [](const QString& chave) { return Linha{chave, {}, {}}; };
    if (!monta(amb, d, ini, fim).montado)
        return;
    relatorio(amb, tipo);
}

void Prepara_QdeHomeopaticos_Prescritor(requests::Ambiente& amb,
                                        const requests::TipoRelatorio& tipo, SaidaTexto& memo,
                                        const QDateTime& ini, const QDateTime& fim) {
    int avisos = 0;
    Definicao d;
    d.titulo = QStringLiteral("Quantidade de Medicamentos Homeopáticos por Prescritor");
    d.legendaVazio = QStringLiteral("QdeMedPr: Qde. Pedidos insuficiente!!!");
    // Orders without prescriber come one per row, to be listed.
    const QString semPrescritor = QStringLiteral("iif(coalesce(A.MEDICO, '') = '', A.%1, null)");
    d.sql = agregada(QStringLiteral("A.MEDICO"), QStringLiteral("A.MEDICO"),
                     QStringLiteral("count(*)"), kFormulas,
                     QStringLiteral("(B.TAMROTULO = 'HOM') and "
                                    "((A.TIPOPEDIDO = 'Pedido') or (A.TIPOPEDIDO = 'Próprio')) and "
                                    "(A.DATAPEDIDO BETWEEN ? and ?)"),
                     {{semPrescritor.arg(QStringLiteral("ESTACAO")), QStringLiteral("ESTACAO")},
                      {semPrescritor.arg(QStringLiteral("NPEDIDO")), QStringLiteral("NPEDIDO")}});
    d.parametros = periodo(ini, fim);
    d.linha = [](const QString& chave) { return Linha{chave, {}, {}}; };
    d.antesDoLaco = [&memo] { memo.limpa(); };
    // One line per homeopathic formula of such an order.
    d.porLinha = [&](const QString& grupo, const QString& pedido, qint64 formulas) {
        if (!grupo.isEmpty() || pedido.isEmpty())
            return;
        for (qint64 i = 0; i < formulas; ++i) {
            memo.adicionaLinha(QStringLiteral("O pedido ") + pedido +
                               QStringLiteral(" está sem o nome do prescritor."));
            ++avisos;
        }
    };
    if (!monta(amb, d, ini, fim).montado)
        return;
    if (avisos > 0)
        memo.mostra();
    relatorio(amb, tipo);
}

} // namespace statistics

/*
 * Fills the prescriber of homeopathic orders that have none and, in the second correction, turns
 * their type from Pedido into Próprio. One execute block selects the matching orders and, when
 * told to, updates each one while returning it. pedidosACorrigir runs the block read-only to
 * count. corrige writes teste.txt, runs the block with updates, and writes a CSV journal before
 * committing. alteracoes turns the returned orders into per-field changes, which feed both the
 * printed table and the journal.
 */
#include "utilities/correcoes.h"

#include "data/dm.h"
#include "platform/cp1252.h"
#include "interfaces/dialogs.h"
#include "platform/pathmapper.h"
#include "platform/saidainteira.h"
#include "reports/planilha.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace utilities {

using namespace Qt::StringLiterals;
namespace fb = data::fb;

namespace {

const QString kProducaoPropria = u"Producao propria"_s;
const QString kProprio = u"Próprio"_s;

/// One statement both lists and corrects, so the list is exactly what was
/// changed. The sort reads every matching order before the first update, so
/// the updates cannot bring an order back into the loop; the client must
/// fetch every row, since each fetch runs the next update.
QString blocoDeCorrecao(Correcao c) {
    // The FORMAFARMA filter and the TIPOPEDIDO update are spliced in only for CorrigirTipoPedido.
    // The other parameters are always declared, so executaBloco binds the same seven values in
    // both cases. The returned medico and tipopedido are read before the update, so they hold the
    // old values.
    const bool tipo = c == Correcao::CorrigirTipoPedido;
    return u"execute block (corrige smallint = ?, tipo type of column PEDIDOS.TIPOPEDIDO = ?, "
           "rotulo type of column PEDIFORM.TAMROTULO = ?, forma1 type of column "
           "PEDIFORM.FORMAFARMA = ?, forma2 type of column PEDIFORM.FORMAFARMA = ?, novo_medico "
           "type of column PEDIDOS.MEDICO = ?, novo_tipo type of column PEDIDOS.TIPOPEDIDO = ?) "
           "returns (estacao type of column PEDIDOS.ESTACAO, npedido type of column "
           "PEDIDOS.NPEDIDO, medico type of column PEDIDOS.MEDICO, tipopedido type of column "
           "PEDIDOS.TIPOPEDIDO) as begin "
           "for select A.ESTACAO, A.NPEDIDO, A.MEDICO, A.TIPOPEDIDO from PEDIDOS A where "
           "A.TIPOPEDIDO = :tipo and (A.MEDICO is null or A.MEDICO = '') and exists (select 1 "
           "from PEDIFORM B where B.ESTACAO = A.ESTACAO and B.NPEDIDO = A.NPEDIDO and "
           "B.TAMROTULO = :rotulo"_s +
           (tipo ? u" and (B.FORMAFARMA = :forma1 or B.FORMAFARMA = :forma2)"_s : QString()) +
           u") order by A.ESTACAO, A.NPEDIDO into :estacao, :npedido, :medico, :tipopedido do "
           "begin if (corrige = 1) then update PEDIDOS set MEDICO = :novo_medico"_s +
           (tipo ? u", TIPOPEDIDO = :novo_tipo"_s : QString()) +
           u" where ESTACAO = :estacao and NPEDIDO = :npedido; suspend; end end"_s;
}

QList<PedidoCorrigido> executaBloco(fb::Transaction& tra, Correcao c, bool corrigir) {
    const bool tipo = c == Correcao::CorrigirTipoPedido;
    fb::Statement st(tra, blocoDeCorrecao(c));
    // Values follow the block's declaration order. PreencherPrescritor selects Próprio orders,
    // while the type correction selects Pedido orders and sets them to Próprio. Both set MEDICO to
    // "Producao propria".
    auto cur = st.open({corrigir ? 1 : 0, tipo ? u"Pedido"_s : kProprio, u"HOM"_s, u"Sol Alc 80%"_s,
                        u"Gotas 80%"_s, kProducaoPropria, kProprio});
    QList<PedidoCorrigido> r;
    while (cur->next())
        r.append({cur->value(0).toString(), cur->value(1).toInt(), cur->value(2), cur->value(3)});
    return r;
}

QString textoDoValor(const QVariant& v) {
    if (v.isNull())
        return u"(nulo)"_s;
    const QString s = v.toString();
    return s.isEmpty() ? u"(vazio)"_s : s;
}

// leftJustified without truncation: a longer value pushes the following columns to the right.
QString completa(const QString& s, qsizetype largura) {
    return s.leftJustified(largura, u' ');
}

} // namespace

QString nomeDaCorrecao(Correcao c) {
    return c == Correcao::PreencherPrescritor ? u"Preencher Prescritor"_s
                                              : u"Corrigir Tipo Pedido de PEDIDO para PRÓPRIO"_s;
}

// The plain SELECT mirrors the block's filter. It joins PEDIFORM directly, so an order with
// several matching formulas is listed once per formula, where the block's exists returns it once.
QString instrucaoSelecao(Correcao c) {
    if (c == Correcao::PreencherPrescritor)
        return u"Select A.ESTACAO, A.NPEDIDO, A.MEDICO, A.TIPOPEDIDO, B.TAMROTULO from PEDIDOS A, "
               "PEDIFORM B where A.ESTACAO=B.ESTACAO AND A.NPEDIDO=B.NPEDIDO AND B.TAMROTULO = "
               "'HOM' and A.TIPOPEDIDO='Próprio' AND (A.MEDICO IS NULL OR A.MEDICO='')"_s;
    return u"Select A.ESTACAO, A.NPEDIDO, A.MEDICO, A.TIPOPEDIDO, B.TAMROTULO, B.FORMAFARMA from "
           "PEDIDOS A, PEDIFORM B where A.ESTACAO=B.ESTACAO AND A.NPEDIDO=B.NPEDIDO AND "
           "B.TAMROTULO = 'HOM' and A.TIPOPEDIDO='Pedido' AND (B.FORMAFARMA = 'Sol Alc 80%' or "
           "B.FORMAFARMA = 'Gotas 80%') and (A.MEDICO IS NULL OR A.MEDICO='')"_s;
}

QString arquivoTeste(const platform::PathMapper& mapper) {
    return mapper.toLocal(u"c:\\Torvenix\\teste.txt"_s);
}

void gravaInstrucao(const QString& arquivo, const QString& instrucao) {
    // Written beside and renamed: a link planted at teste.txt is refused, never followed.
    platform::gravaArquivoInteiro(arquivo, platform::toCp1252(instrucao) + "\r\n");
}

QList<PedidoCorrigido> pedidosACorrigir(data::TDM& dm, Correcao c) {
    fb::TransactionOptions somenteLeitura;
    somenteLeitura.readOnly = true;
    // Read-only, so the counting run cannot change anything even if the flag were wrong.
    data::SqlConnection::Transaction tra(dm.sqlcon1, somenteLeitura);
    return executaBloco(tra, c, false);
}

Resultado corrige(data::TDM& dm, const platform::PathMapper& mapper, Correcao c,
                  const QString& pastaDiario, const QDateTime& quando) {
    // Written before the transaction starts, so teste.txt remains even when nothing is corrected
    // or the commit fails.
    gravaInstrucao(arquivoTeste(mapper), instrucaoSelecao(c));
    // All the orders or none: a failure half-way leaves nothing changed and
    // the same run can simply be repeated. Orders being edited elsewhere are
    // waited for no longer than lock_timeout.
    data::SqlConnection::Transaction tra(dm.sqlcon1, data::escritaCompartilhada(dm.ctx));
    Resultado r;
    r.pedidos = executaBloco(tra, c, true);
    // Nothing matched: no journal is written and commit is never called.
    if (r.pedidos.isEmpty())
        return r;
    // The journal exists before the change is stored, so no stored change
    // goes without one; it goes again if the commit fails.
    QDir().mkpath(pastaDiario);
    r.diario = arquivoDiario(pastaDiario, c, quando);
    platform::gravaArquivoInteiro(r.diario, diarioCsv(alteracoes(c, r.pedidos)));
    try {
        tra.commit();
    } catch (...) {
        // The journal is removed so it never describes a change that was not stored. The exception
        // then continues to the caller.
        QFile::remove(r.diario);
        throw;
    }
    return r;
}

// One change per order for MEDICO, plus one for TIPOPEDIDO in the type correction. Three orders
// give six changes.
QList<Alteracao> alteracoes(Correcao c, const QList<PedidoCorrigido>& pedidos) {
    QList<Alteracao> r;
    for (const PedidoCorrigido& p : pedidos) {
        r.append({p.estacao, p.npedido, u"MEDICO"_s, textoDoValor(p.medico), kProducaoPropria});
        if (c == Correcao::CorrigirTipoPedido)
            r.append({p.estacao, p.npedido, u"TIPOPEDIDO"_s, textoDoValor(p.tipoPedido), kProprio});
    }
    return r;
}

QStringList linhasDasAlteracoes(const QList<Alteracao>& alteracoes) {
    // The dashes mark the 12, 12 and 20 character widths used below. VALOR NOVO is last and is
    // left unpadded.
    QStringList l{u"PEDIDO       CAMPO        VALOR ANTERIOR       VALOR NOVO"_s,
                  u"------------ ------------ -------------------- --------------------"_s};
    for (const Alteracao& a : alteracoes)
        l << completa(a.estacao + u'.' + QString::number(a.npedido), 12) + u' ' +
                 completa(a.campo, 12) + u' ' + completa(a.anterior, 20) + u' ' + a.novo;
    return l;
}

QByteArray diarioCsv(const QList<Alteracao>& alteracoes) {
    // The BOM is how a spreadsheet tells UTF-8 from the machine's code page.
    QByteArray csv = "\xEF\xBB\xBF" + reports::linhaCsv({u"ESTACAO"_s, u"NPEDIDO"_s, u"CAMPO"_s,
                                                         u"VALOR ANTERIOR"_s, u"VALOR NOVO"_s},
                                                        u';');
    for (const Alteracao& a : alteracoes)
        csv += reports::linhaCsv(
            {a.estacao, QString::number(a.npedido), a.campo, a.anterior, a.novo}, u';');
    return csv;
}

QString arquivoDiario(const QString& pasta, Correcao c, const QDateTime& quando) {
    const QString base = (c == Correcao::PreencherPrescritor ? u"correcao-prescritor-"_s
                                                             : u"correcao-tipo-pedido-"_s) +
                         quando.toString(u"yyyy-MM-dd-HHmmss"_s);
    // Two runs in one second keep both journals.
    QString nome = base + u".csv"_s;
    // When the name is taken, "-2", "-3" and so on are tried until one is free.
    for (int n = 2; QFileInfo::exists(QDir(pasta).filePath(nome)); ++n)
        nome = base + u'-' + QString::number(n) + u".csv"_s;
    return QDir(pasta).filePath(nome);
}

QString perguntaConfirma(qsizetype pedidos) {
    if (pedidos == 1)
        return u"Será corrigido 1 pedido. Confirma?"_s;
    return u"Serão corrigidos %1 pedidos. Confirma?"_s.arg(pedidos);
}

QString pedidosCorrigidos(qsizetype pedidos) {
    return pedidos == 1 ? u"1 pedido corrigido"_s : u"%1 pedidos corrigidos"_s.arg(pedidos);
}

QString nenhumPedido() {
    return u"Nenhum pedido a corrigir: nada foi alterado."_s;
}

int corrigePedidos(data::TDM& dm, const platform::PathMapper& mapper, Correcao c,
                   const QString& pastaDiario, bool simulacao, platform::Dialogs& dialogs,
                   QTextStream& saida) {
    // Counted first, as the window does: with nothing to correct not even
    // teste.txt is written.
    QList<PedidoCorrigido> pedidos = pedidosACorrigir(dm, c);
    QString diario;
    // A simulation only lists what was counted and writes no file.
    if (!simulacao && !pedidos.isEmpty()) {
        const Resultado r = corrige(dm, mapper, c, pastaDiario);
        // Replaced with what the write run actually changed, which can differ from the count if
        // orders changed in between.
        pedidos = r.pedidos;
        diario = r.diario;
    }
    saida << (simulacao ? u"Pedidos a corrigir: "_s : u"Pedidos corrigidos: "_s) << pedidos.size()
          << '\n';
    if (!pedidos.isEmpty())
        for (const QString& l : linhasDasAlteracoes(alteracoes(c, pedidos)))
            saida << l << '\n';
    saida.flush();
    if (pedidos.isEmpty())
        dialogs.showMessage(nenhumPedido());
    else if (!diario.isEmpty())
        dialogs.showMessage(u"Diário da correção: "_s + diario);
    // Always 0. Failures from the database or the files arrive as exceptions instead.
    return 0;
}

} // namespace utilities

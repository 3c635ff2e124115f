/*
 * Gathers everything a lot recall needs in one read-only transaction. The supplier is settled
 * first, for the formula road only, then up to three statements collect delivery lines: items
 * carrying the lot, formulas compounded with it, and items dispensed under those formulas' codes.
 * Every query selects kColunasPedido first, so doPedido and leItens can read the order by
 * position, and the extra columns start at index 10. ordena sorts the lines and cuts them into
 * units, and the counting methods add up over the units. contagemRecolhimento and textoQuantidade
 * only format results for display.
 */
#include "tracking/recolhimento.h"

#include "data/decimal.h"
#include "data/dm.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace tracking {

using namespace Qt::StringLiterals;
namespace fb = data::fb;

namespace {

// Widths of the columns the lot and supplier are compared with: a longer
// value matches nothing, and Firebird refuses a parameter longer than its column.
constexpr qsizetype kLoteComponente = 30; // COMPEDID.LOTE
constexpr qsizetype kFornecedor = 35;     // COMPEDID.FORNECEDOR
constexpr qsizetype kLoteItem = 20;       // ITENS.NUMLOTEMEDICAM

// Measured after trimming, so surrounding spaces never make a lot count as too long.
bool cabeEm(const QString& valor, qsizetype largura) {
    return valor.trimmed().size() <= largura;
}

QString textoDe(const fb::Cursor& c, int coluna) {
    return c.value(coluna).toString().trimmed();
}

double numeroDe(const QVariant& v) {
    if (v.metaType().id() == qMetaTypeId<data::Decimal>())
        return v.value<data::Decimal>().toDouble();
    return v.toDouble();
}

/// Cancelled orders and quotes never left the pharmacy.
bool foiEntregue(const QString& tipoPedido) {
    // An exact comparison, so any other type counts as delivered, an empty one included.
    return tipoPedido != u"Cancel"_s && tipoPedido != u"Orçam"_s;
}

/// The columns of an order every delivery line takes, from `primeira` on:
/// NOME, PACIENTE, FONEPACIENTE, FONE, ESTACAO, NPEDIDO, DATAPEDIDO, DATAENTREGA,
/// TIPOPEDIDO and the customer's FONE.
EntregaRecolhida doPedido(const fb::Cursor& c, int primeira) {
    // Positions are relative to primeira. primeira+8, TIPOPEDIDO, is left to the callers, which
    // filter on it. primeira+9 is the customer's FONE, read through kCliente's left join.
    EntregaRecolhida e;
    e.unidade = textoDe(c, primeira);
    e.paciente = textoDe(c, primeira + 1);
    e.telefone = textoDe(c, primeira + 2);
    if (e.telefone.isEmpty())
        e.telefone = textoDe(c, primeira + 3);
    e.estacao = textoDe(c, primeira + 4);
    e.npedido = textoDe(c, primeira + 5);
    e.dataPedido = c.value(primeira + 6).toDate();
    e.dataEntrega = c.value(primeira + 7).toDate();
    e.telefoneUnidade = textoDe(c, primeira + 9);
    return e;
}

// These ten columns must stay in this order and come first in every select, because doPedido and
// leItens read them by index.
const QString kColunasPedido = u"a.NOME, a.PACIENTE, a.FONEPACIENTE, a.FONE, a.ESTACAO, "
                               "a.NPEDIDO, a.DATAPEDIDO, a.DATAENTREGA, a.TIPOPEDIDO, k.FONE"_s;
/// The order's customer, whose telephone is the unit's.
const QString kCliente = u" left join CLIENTES k on k.ESTACAO = a.ESTACAOCLIENTE and "
                         "k.CODIGO = a.CODIGOCLIENTE"_s;

/// Distinct non-empty texts in the order first seen.
void acrescenta(QStringList& lista, const QString& valor) {
    // A linear search that keeps first-seen order. The lists hold a handful of product or maker
    // names.
    if (!valor.isEmpty() && !lista.contains(valor))
        lista << valor;
}

/// Rows of items: the order's columns, then DESCRICAO, QDE, NUMLOTEMEDICAM
/// and FABRICANTE. What they are and who made them go to `produtos` and
/// `fabricantes` when given.
void leItens(fb::Cursor& c, QList<EntregaRecolhida>& entregas, QStringList* produtos = nullptr,
             QStringList* fabricantes = nullptr) {
    // Column 8 is TIPOPEDIDO. A skipped order adds no product or maker, because the filter runs
    // before anything is recorded.
    while (c.next()) {
        if (!foiEntregue(textoDe(c, 8)))
            continue;
        EntregaRecolhida e = doPedido(c, 0);
        e.entregue = textoDe(c, 10);
        e.quantidade = numeroDe(c.value(11));
        e.lote = textoDe(c, 12);
        if (produtos)
            acrescenta(*produtos, e.entregue);
        if (fabricantes)
            acrescenta(*fabricantes, textoDe(c, 13));
        entregas << e;
    }
}

// The stable sort leaves ties in query order. Units are compared with a pt_BR case-insensitive
// collation, then raw, so "Posto" and "POSTO" become two adjacent blocks instead of interleaving.
// Order numbers compare as integers, so "9" sorts before "10".
void ordena(Recolhimento& kit, QList<EntregaRecolhida>& entregas,
            const QHash<QString, QString>& telefones) {
    QCollator porNome(QLocale(QLocale::Portuguese, QLocale::Brazil));
    porNome.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(entregas.begin(), entregas.end(),
                     [&](const EntregaRecolhida& a, const EntregaRecolhida& b) {
                         if (const int u = porNome.compare(a.unidade, b.unidade))
                             return u < 0;
                         // Spelled differently, they are two units: never interleaved.
                         if (a.unidade != b.unidade)
                             return a.unidade < b.unidade;
                         if (const int p = porNome.compare(a.paciente, b.paciente))
                             return p < 0;
                         if (a.dataPedido != b.dataPedido)
                             return a.dataPedido < b.dataPedido;
                         if (a.estacao != b.estacao)
                             return a.estacao < b.estacao;
                         return a.npedido.toLongLong() < b.npedido.toLongLong();
                     });
    // Grouping depends on the sort putting each unit's lines next to each other: a new unit starts
    // whenever the name differs from the last one. The first non-empty customer telephone among
    // its lines becomes the unit's.
    for (const EntregaRecolhida& e : std::as_const(entregas)) {
        if (kit.unidades.isEmpty() || kit.unidades.constLast().nome != e.unidade)
            kit.unidades.append({e.unidade, {}, {}});
        UnidadeRecolhida& u = kit.unidades.last();
        if (u.telefone.isEmpty())
            u.telefone = e.telefoneUnidade;
        u.entregas.append(e);
    }
    // Orders that name no customer: a health unit of the same name.
    for (UnidadeRecolhida& u : kit.unidades)
        if (u.telefone.isEmpty())
            u.telefone = telefones.value(u.nome.toUpper());
}

// The total's type is whatever valor returns (int or double). The decltype operand is never
// evaluated, so an empty list gives a value-initialised zero without touching front().
template <typename Lista, typename Valor> auto soma(const Lista& lista, Valor valor) {
    decltype(valor(lista.front())) total{};
    for (const auto& x : lista)
        total += valor(x);
    return total;
}

} // namespace

// Comparison is by uppercased name, so "Ana", "ANA" and an empty name count as 1.
int UnidadeRecolhida::pacientes() const {
    QSet<QString> nomes;
    for (const EntregaRecolhida& e : entregas)
        if (!e.paciente.isEmpty())
            nomes.insert(e.paciente.toUpper());
    return static_cast<int>(nomes.size());
}

double UnidadeRecolhida::quantidade() const {
    return soma(entregas, [](const EntregaRecolhida& e) { return e.quantidade; });
}

// A patient served by two units is counted once in each.
int Recolhimento::pacientes() const {
    return soma(unidades, [](const UnidadeRecolhida& u) { return u.pacientes(); });
}

int Recolhimento::entregas() const {
    return soma(unidades,
                [](const UnidadeRecolhida& u) { return static_cast<int>(u.entregas.size()); });
}

double Recolhimento::quantidade() const {
    return soma(unidades, [](const UnidadeRecolhida& u) { return u.quantidade(); });
}

BuscaRecolhimento montaRecolhimento(data::TDM& dm, const QString& lote,
                                    const std::optional<QString>& fornecedor, OrigemLote origem) {
    BuscaRecolhimento r;
    r.kit.lote = lote;
    fb::TransactionOptions leitura;
    leitura.readOnly = true;
    data::SqlConnection::Transaction tra(dm.sqlcon1, leitura);

    // The raw-material road needs one supplier: chosen, or the only one.
    QString escolhido;
    // The supplier look-up runs only when the raw-material road is allowed and the lot fits
    // COMPEDID.LOTE. A given supplier that is not among the lot's suppliers leaves escolhido
    // empty, so the formula road is skipped without an error. With several suppliers and none
    // given, the function returns before any item is read.
    if (origem != OrigemLote::Medicamento && cabeEm(lote, kLoteComponente)) {
        QStringList fornecedores;
        fb::Statement st(tra, u"select distinct FORNECEDOR from COMPEDID where LOTE = ?"_s);
        for (auto c = st.open({lote}); c->next();)
            acrescenta(fornecedores, textoDe(*c, 0));
        if (fornecedor) {
            if (fornecedores.contains(fornecedor->trimmed()))
                escolhido = fornecedor->trimmed();
        } else if (fornecedores.size() == 1) {
            escolhido = fornecedores.constFirst();
        } else if (fornecedores.size() > 1) {
            r.caso = BuscaRecolhimento::Caso::VariosFornecedores;
            r.fornecedores = fornecedores;
            return r;
        }
    }

    QList<EntregaRecolhida> entregas;
    QStringList produtos;
    QStringList fabricantes;
    // The direct road: any item whose NUMLOTEMEDICAM equals the lot. Its products and makers name
    // the kit.
    if (origem != OrigemLote::MateriaPrima && cabeEm(lote, kLoteItem)) {
        fb::Statement st(tra, u"select "_s + kColunasPedido +
                                  u", b.DESCRICAO, b.QDE, b.NUMLOTEMEDICAM, b.FABRICANTE from "
                                  "PEDIDOS a join ITENS b on a.ESTACAO = b.ESTACAO and "
                                  "a.NPEDIDO = b.NPEDIDO"_s +
                                  kCliente + u" where b.NUMLOTEMEDICAM = ?"_s);
        leItens(*st.open({lote}), entregas, &produtos, &fabricantes);
    }

    // Runs only when a supplier was settled.
    if (!escolhido.isEmpty() && cabeEm(escolhido, kFornecedor)) {
        // The formulas compounded with the lot: a patient's is delivered in its own order.
        fb::Statement formulas(
            tra, u"select "_s + kColunasPedido +
                     u", c.NFORMULA, c.COMPONENTE, b.NOMEFORMULA, b.QDEROTULOS from COMPEDID c "
                     "join PEDIFORM b on b.ESTACAO = c.ESTACAO and b.NPEDIDO = c.NPEDIDO and "
                     "b.NFORMULA = c.NFORMULA join PEDIDOS a on a.ESTACAO = c.ESTACAO and "
                     "a.NPEDIDO = c.NPEDIDO"_s +
                     kCliente + u" where c.LOTE = ? and c.FORNECEDOR = ?"_s);
        QSet<QString> vistas;
        for (auto c = formulas.open({lote, escolhido}); c->next();) {
            EntregaRecolhida e = doPedido(*c, 0);
            // The formula's code: station "01", order "11595" and formula "2" give "01.11595.2".
            // It is also the key that collapses several components of one formula.
            e.lote = e.pedido() + u'.' + textoDe(*c, 10);
            // Recorded before the filters, so a component still names the product when its formula
            // is skipped as cancelled, quoted or Próprio.
            acrescenta(produtos, textoDe(*c, 11));
            const QString tipo = textoDe(*c, 8);
            // Two components of one formula from the same lot: one delivery.
            if (vistas.contains(e.lote) || !foiEntregue(tipo) || tipo == u"Próprio"_s)
                continue;
            vistas.insert(e.lote);
            e.entregue = textoDe(*c, 12);
            if (e.entregue.isEmpty())
                e.entregue = u"Fórmula "_s + e.lote;
            e.quantidade = numeroDe(c->value(13));
            entregas << e;
        }

        // The pharmacy's batches: items dispensed under a formula's code.
        fb::Statement itens(
            tra, u"select "_s + kColunasPedido +
                     u", b.DESCRICAO, b.QDE, b.NUMLOTEMEDICAM, b.FABRICANTE from (select distinct "
                     "substring(c.ESTACAO||'.'||c.NPEDIDO||'.'||c.NFORMULA from 1 for 20) as "
                     "CODIGO from COMPEDID c where c.LOTE = ? and c.FORNECEDOR = ?) f join ITENS b "
                     "on b.NUMLOTEMEDICAM = f.CODIGO join PEDIDOS a on a.ESTACAO = b.ESTACAO and "
                     "a.NPEDIDO = b.NPEDIDO"_s +
                     kCliente);
        // No product list is passed here, so produto keeps the formula components. The supplier is
        // added as the maker instead.
        leItens(*itens.open({lote, escolhido}), entregas);
        acrescenta(fabricantes, escolhido);
    }
    // caso stays NaoEncontrado. This also happens when the given supplier did not match.
    if (entregas.isEmpty())
        return r;

    // The units' telephones, all at once: there are few units.
    QHash<QString, QString> telefones;
    // Keyed by uppercased name to match ordena's look-up. A later row replaces an earlier one only
    // while that name's telephone is still empty.
    fb::Statement unidades(tra, u"select NOME, FONE from CLIENTES where TIPO = 5"_s);
    for (auto c = unidades.open(); c->next();) {
        const QString nome = textoDe(*c, 0).toUpper();
        if (telefones.value(nome).isEmpty())
            telefones.insert(nome, textoDe(*c, 1));
    }

    r.caso = BuscaRecolhimento::Caso::Encontrado;
    r.kit.produto = produtos.join(u", "_s);
    r.kit.fornecedor = fabricantes.join(u", "_s);
    ordena(r.kit, entregas, telefones);
    return r;
}

// One patient in three units gives "Lote X: 1 paciente em 3 unidades".
QString contagemRecolhimento(const Recolhimento& kit) {
    const int p = kit.pacientes();
    const auto u = static_cast<int>(kit.unidades.size());
    return u"Lote %1: %2 %3 em %4 %5"_s.arg(kit.lote)
        .arg(p)
        .arg(p == 1 ? u"paciente"_s : u"pacientes"_s)
        .arg(u)
        .arg(u == 1 ? u"unidade"_s : u"unidades"_s);
}

// Values within 1e-9 of an integer print with no decimals. 1.5 becomes "1.500", is trimmed to
// "1.5", and is shown as "1,5".
QString textoQuantidade(double q) {
    if (std::abs(q - std::round(q)) < 1e-9)
        return QString::number(static_cast<qlonglong>(std::llround(q)));
    QString t = QString::number(q, 'f', 3);
    while (t.endsWith(u'0'))
        t.chop(1);
    return t.replace(u'.', u',');
}

} // namespace tracking

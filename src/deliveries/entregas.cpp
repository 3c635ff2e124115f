// The delivery lists in one file: one read of the orders feeds the grouping,
// the lines written to RELENTR and the report run, inside one reservation.

#include "deliveries/entregas.h"

#include "data/falhas.h"
#include "data/fileiralinhas.h"
#include "data/firebird.h"
#include "data/listascampos.h"
#include "deliveries/descricaoformula.h"
#include "platform/cancelamento.h"

#include <QDate>
#include <QVariant>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace deliveries {

namespace {

using data::fb::Cursor;

const QString kNaFarmacia = QStringLiteral("na Farmacia");
const QString kNasUnidades = QStringLiteral("nas Unid. de Saude");

// RELENTR's widths: a longer text is cut, as the work table's dataset did.
constexpr int kLoja = 14;
constexpr int kCodLivro = 3;
constexpr int kTexto80 = 80;
constexpr int kPrescricoes = 300;
constexpr int kCrm = 10;
constexpr int kNPedido = 12;
constexpr int kLote = 40;

/// A text cut to its column; an empty one is written as '' rather than NULL, as the dataset did.
QString corta(const QString& s, int largura) {
    return s.isEmpty() ? QStringLiteral("") : s.left(largura);
}

// Only the first five letters count, and case does not: "Todas as unidades" and "TODAS" both
// match. A match drops the unit-name condition from the query and puts "Relação de Entregas" in
// each line's address column.
bool todasAsUnidades(const QString& unidade) {
    return unidade.left(5).toUpper() == QLatin1String("TODAS");
}

// A NULL column comes back as an empty text, so the size checks further down treat a missing
// patient, address or UF as too short.
QString texto(const Cursor& c, int coluna) {
    return c.value(coluna).toString();
}

/// The WHERE clause of the orders asked for, with its bound values.
struct Filtro {
    QString where;
    QVariantList valores;
};

// Builds the condition as text with ? placeholders and appends each bound value in the order its ?
// appears: the unit name (only when one unit was chosen), then the first and last dates. For
// example, unit "Centro" and local "na Farmacia" give valores [Centro, ini, fim]. Every piece
// before the date range ends in " and ", because the date range always closes the clause.
Filtro filtroDosPedidos(const QString& unidade, const QString& local, const QDate& ini,
                        const QDate& fim) {
    Filtro f;
    f.where = QStringLiteral("(p.TIPOPEDIDO = 'Pedido') and "
                             "(p.MEDICO <> '' and p.MEDICO is not NULL) and ");
    if (!todasAsUnidades(unidade)) {
        f.where += QStringLiteral("(p.NOME = ?) and ");
        f.valores << unidade;
    }
    // The place is compared with the kind's text exactly. Any other text, the empty one included,
    // adds no CODENTREGA condition, so orders for both places are taken.
    if (local == kNaFarmacia)
        f.where += QStringLiteral("(p.CODENTREGA = 'FA') and ");
    else if (local == kNasUnidades)
        f.where += QStringLiteral("(p.CODENTREGA = 'US') and ");
    // Both bounds are inclusive, and only the dates count: the caller drops the time of day of its
    // QDateTime values.
    f.where += QStringLiteral("(p.DATAPEDIDO >= ?) and (p.DATAPEDIDO <= ?)");
    f.valores << ini << fim;
    return f;
}

// The order columns lead every walk, in this order.
const QString kColunasPedido = QStringLiteral(
    "p.ESTACAO, p.NPEDIDO, p.NOME, p.ENDER1, p.ENDER2, p.TIPOPEDIDO, p.DATAPEDIDO, p.PACIENTE, "
    "p.FONEPACIENTE, p.MEDICO, p.CONSELHOPROFISSIONAL, p.CRM, p.UFCONSELHO");
// kColunasPedido lists 13 columns, read by lePedido at indexes 0 to 12. Each walk's joined columns
// therefore start at 13, and adding an order column means moving this as well.
constexpr int kDetalhe = 13; // first column after the order's

// Every walk starts from the period's orders through the date index: with
// the index statistics of a database filled after its indexes were made
// (all 0), the optimizer starts from the items and reads the whole history.
const QString kPlanoDosPedidos = QStringLiteral(" plan (p index (PEDIDOS_DATAPEDIDO))");
// %1 takes the index hints of the joined tables. The sort step gives the rows in the ORDER BY that
// the walks depend on.
const QString kPlanoDaData = QStringLiteral(" plan sort (join (p index (PEDIDOS_DATAPEDIDO), %1))");

// The order's fields are copied out of the current row, so they stay valid after the cursor moves
// on to the next row.
struct PedidoLido {
    QString estacao;
    int npedido = 0;
    QString nome, ender1, ender2, tipo, paciente, fone, medico, conselho, crm, uf;
    QDate data;
};

// The indexes follow the order of kColunasPedido, so the two must change together.
PedidoLido lePedido(const Cursor& c) {
    PedidoLido p;
    p.estacao = texto(c, 0);
    p.npedido = c.value(1).toInt();
    p.nome = texto(c, 2);
    p.ender1 = texto(c, 3);
    p.ender2 = texto(c, 4);
    p.tipo = texto(c, 5);
    p.data = c.value(6).toDate();
    p.paciente = texto(c, 7);
    p.fone = texto(c, 8);
    p.medico = texto(c, 9);
    p.conselho = texto(c, 10);
    p.crm = texto(c, 11);
    p.uf = texto(c, 12);
    return p;
}

/// Follows the orders through the rows of a walk: gauge, status text and
/// the per-order checks.
class Caminhada {
public:
    // maximo is the count from contaPedidos and caps the gauge. soEnderCompleto turns on the
    // address-length check in entra.
    Caminhada(platform::Progress& progresso, int maximo, bool soEnderCompleto)
        : m_progresso(progresso), m_maximo(maximo), m_soEnderCompleto(soEnderCompleto) {}

    // True on the first row and whenever the key (station, order number) changes. The walks sort
    // by date, station and number, so all rows of one order are adjacent and each order is entered
    // once.
    bool outroPedido(const Cursor& c) const {
        return !m_temPedido || c.value(1).toInt() != m_pedido.npedido ||
               texto(c, 0) != m_pedido.estacao;
    }

    void entra(const Cursor& c) {
        m_pedido = lePedido(c);
        m_temPedido = true;
        // An order committed meanwhile by another workstation may pass the count.
        m_posicao = std::min(m_posicao + 1, m_maximo);
        m_progresso.step(m_posicao,
                         m_pedido.estacao + QLatin1Char('.') + QString::number(m_pedido.npedido));
        // The filter already requires 'Pedido'. With the address check on, both address lines need
        // at least 2 characters: ender1 "Rua A" with an empty ender2 is not used. Its rows still
        // move the gauge but write no line.
        m_usado =
            m_pedido.tipo == QLatin1String("Pedido") &&
            (!m_soEnderCompleto || (m_pedido.ender1.size() >= 2 && m_pedido.ender2.size() >= 2));
    }

    const PedidoLido& pedido() const { return m_pedido; }
    /// False for an order the address filter leaves out.
    bool usado() const { return m_usado; }

private:
    platform::Progress& m_progresso;
    int m_maximo;
    bool m_soEnderCompleto;
    PedidoLido m_pedido;
    bool m_temPedido = false;
    bool m_usado = false;
    int m_posicao = 0;
};

// Pads the absolute number to at least four digits and puts the sign back in front of the padding.
// For example, ("01", 7) gives "01.0007", ("01", -7) gives "01.-0007" and ("01", 12345) gives
// "01.12345". The caller then cuts the result to 12 characters.
QString numeroDoPedido(const QString& estacao, qint64 npedido) {
    QString n =
        QString::number(npedido < 0 ? -npedido : npedido).rightJustified(4, QLatin1Char('0'));
    if (npedido < 0)
        n.prepend(QLatin1Char('-'));
    return estacao + QLatin1Char('.') + n;
}

/// Writes the lines of one build through one prepared INSERT; keeps them in
/// `linhas`, when given, as RELENTR gives them back: in a file, block by block,
/// so a year of a big city takes the memory of a day.
class GravadorLinhas {
public:
    GravadorLinhas(data::fb::Transaction& tra, const QString& loja, const QString& codLivro,
                   int numeroInicial, const QString& local, bool todasAsUnidades,
                   bool& falhouAoGravar, data::FileiraLinhas* linhas)
        : m_insert(tra, QStringLiteral("insert into RELENTR (") + listas::RelEntr +
                            QStringLiteral(") values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")),
          m_loja(loja), m_codLivro(corta(codLivro, kCodLivro)), m_numero(numeroInicial),
          m_lote(local.isEmpty() ? QStringLiteral("(Locais de entrega: Todos)")
                                 : QStringLiteral("(Entregar ") + local + QLatin1Char(')')),
          m_todasAsUnidades(todasAsUnidades), m_falhou(falhouAoGravar), m_linhas(linhas) {}

    void grava(const PedidoLido& p, const QString& estacao, int npedido, const QString& nomeCliente,
               const QString& prescricoes) {
        // The number grows before it is used, so the first line gets numeroInicial + 1: with
        // NUMEROINICIAL 1 the lines are numbered 2, 3, 4 and so on.
        ++m_numero;
        // The CRM column gets " / UF" only when the UF has two or more characters, so crm "1234"
        // with uf "SP" gives "1234 / SP". The doctor text always carries its parentheses, even
        // with empty fields.
        QString crm = p.crm;
        if (p.uf.size() >= 2)
            crm += QStringLiteral(" / ") + p.uf;
        const QString medico = p.medico + QStringLiteral(" (") + p.conselho + QStringLiteral(": ") +
                               p.crm + QLatin1Char('/') + p.uf + QLatin1Char(')');
        const QString endereco = m_todasAsUnidades ? QStringLiteral("Relação de Entregas")
                                                   : QStringLiteral("Para: ") + p.nome;
        QVariantList valores{m_loja,
                             m_codLivro,
                             m_numero,
                             p.data, // never null: the period bounds it
                             corta(nomeCliente, kTexto80),
                             corta(endereco, kTexto80),
                             corta(p.fone, kTexto80),
                             corta(prescricoes, kPrescricoes),
                             corta(medico, kTexto80),
                             corta(crm, kCrm),
                             corta(numeroDoPedido(estacao, npedido), kNPedido),
                             QStringLiteral("S"),
                             QStringLiteral(" "),
                             corta(m_lote, kLote)};
        // The flag is set before rethrowing. This lets montaEntregas tell a write failure from a
        // read failure in its message, while the exception still leaves the walk and the
        // transaction.
        try {
            m_insert.execute(valores);
        } catch (const data::fb::Error&) {
            m_falhou = true;
            throw;
        }
        ++m_gravadas;
        // The copy is kept only after the INSERT succeeded, so the kept rows are exactly the lines
        // written.
        if (m_linhas) {
            // Written, so it fits the INTEGER column, which reads back as int.
            valores[2] = static_cast<int>(m_numero);
            m_linhas->acrescenta(valores);
        }
    }

    int gravadas() const { return m_gravadas; }

private:
    data::fb::Statement m_insert;
    QString m_loja;
    QString m_codLivro;
    qint64 m_numero; // wider than the column: an overflow fails in the database
    QString m_lote;
    bool m_todasAsUnidades;
    // A reference to the caller's flag, which must outlive the writer.
    bool& m_falhou;
    // Not owned: the caller's unique_ptr owns the rows. A null pointer means no copy is kept.
    data::FileiraLinhas* m_linhas;
    int m_gravadas = 0;
};

// After kDetalhe the item columns are ESTACAO, NPEDIDO, DESCRICAO, QDE, UNIDADE and
// NUMLOTEMEDICAM, so i points at DESCRICAO. The quantity is rounded half to even, so 2.5 gives 2
// and 3.5 gives 4. A value the driver hands back as Decimal is used as it is; any other value is
// parsed from its text.
QString prescricaoDoItem(const Cursor& c) {
    const int i = kDetalhe + 2;
    const QVariant qde = c.value(i + 1);
    const qint64 inteira = qde.metaType().id() == qMetaTypeId<data::Decimal>()
                               ? qde.value<data::Decimal>().roundHalfEven()
                               : data::Decimal::fromString(qde.toString()).roundHalfEven();
    return texto(c, i) + QStringLiteral("    Qde: ") + QString::number(inteira) + QLatin1Char(' ') +
           texto(c, i + 2) + QStringLiteral("    Lote: ") + texto(c, i + 3);
}

/// One line per item of each order, items in the order they are stored.
qint64 caminhaFitoterapia(data::fb::Transaction& tra, const Filtro& filtro, Caminhada& caminhada,
                          GravadorLinhas& gravador) {
    data::fb::Statement consulta(
        tra, QStringLiteral("select ") + kColunasPedido +
                 QStringLiteral(", i.ESTACAO, i.NPEDIDO, i.DESCRICAO, i.QDE, i.UNIDADE, "
                                "i.NUMLOTEMEDICAM from PEDIDOS p left join ITENS i on "
                                "i.ESTACAO = p.ESTACAO and i.NPEDIDO = p.NPEDIDO where ") +
                 filtro.where + kPlanoDaData.arg(QStringLiteral("i index (PK_ITENS)")) +
                 // The items used to be re-read without ORDER BY: storage order.
                 QStringLiteral(" order by p.DATAPEDIDO, p.ESTACAO, p.NPEDIDO, i.RDB$DB_KEY"));
    auto c = consulta.open(filtro.valores);
    qint64 lidas = 0;
    bool itensAcabaram = false;
    while (c->next()) {
        ++lidas;
        // A new order starts with its items again, because the stop flag belongs to the previous
        // order.
        if (caminhada.outroPedido(*c)) {
            caminhada.entra(*c);
            itensAcabaram = false;
        }
        // This skips the rows of orders left out, the rows after a mismatch, and the single row
        // the left join gives an order with no items, whose item columns are NULL.
        if (!caminhada.usado() || itensAcabaram || c->value(kDetalhe).isNull())
            continue;
        const PedidoLido& p = caminhada.pedido();
        const QString estacao = texto(*c, kDetalhe);
        const int npedido = c->value(kDetalhe + 1).toInt();
        // The walk stopped at the first item that was not the order's.
        if (estacao != p.estacao || npedido != p.npedido) {
            itensAcabaram = true;
            continue;
        }
        // The patient's name is used when it has two or more characters; otherwise the unit's name
        // is.
        const QString nomeCliente = p.paciente.size() >= 2 ? p.paciente : p.nome;
        gravador.grava(p, estacao, npedido, nomeCliente, prescricaoDoItem(*c));
    }
    // Counts every row read, skipped ones included, so the count can exceed the lines written.
    return lidas;
}

/// One line per 'HOM' formula of each order, described from its components.
qint64 caminhaHomeopatia(data::fb::Transaction& tra, const Filtro& filtro, Caminhada& caminhada,
                         GravadorLinhas& gravador, const ChavesDescricao& chaves) {
    data::fb::Statement consulta(
        tra, QStringLiteral("select ") + kColunasPedido +
                 QStringLiteral(
                     ", f.ESTACAO, f.NPEDIDO, f.NFORMULA, f.TAMROTULO, f.QDEROTULOS, f.FORMAFARMA, "
                     "f.VOLUMETOTAL, f.UNIDADE, f.NOMEFORMULA, c.ESTACAO, c.NPEDIDO, c.NFORMULA, "
                     "c.GRUPO, c.COMPONENTEDIG, c.QDEDIG, c.UNIDDIG, c.FORMULAPREDEFINIDA "
                     "from PEDIDOS p left join PEDIFORM f on f.ESTACAO = p.ESTACAO and "
                     "f.NPEDIDO = p.NPEDIDO "
                     // Only a homeopathic formula is described: skip the others' components.
                     "left join COMPEDID c on f.TAMROTULO = 'HOM' and c.ESTACAO = f.ESTACAO and "
                     "c.NPEDIDO = f.NPEDIDO and c.NFORMULA = f.NFORMULA where ") +
                 filtro.where +
                 kPlanoDaData.arg(QStringLiteral("f index (PK_PEDIFORM), c index (PK_COMPEDID)")) +
                 QStringLiteral(" order by p.DATAPEDIDO, p.ESTACAO, p.NPEDIDO, f.RDB$DB_KEY, "
                                "c.RDB$DB_KEY"));
    // The formula columns run from f0: ESTACAO, NPEDIDO, NFORMULA, TAMROTULO, QDEROTULOS,
    // FORMAFARMA, VOLUMETOTAL, UNIDADE, NOMEFORMULA. The components start nine columns later at
    // c0, in their select order.
    constexpr int f0 = kDetalhe;
    constexpr int c0 = kDetalhe + 9;

    // Holds the formula being gathered. Its components pile up in `componentes` until the formula
    // number or the order changes.
    struct FormulaLida {
        QString estacao;
        int npedido = 0;
        int nformula = 0;
        QString tamRotulo;
        int qdeRotulos = 0;
        FormulaEntrega campos;
    };
    FormulaLida formula;
    bool temFormula = false;
    bool formulasAcabaram = false;
    bool componentesAcabaram = false;
    std::vector<ComponenteEntrega> componentes;

    // Writes the gathered formula at most once. temFormula is cleared first, so a second call
    // writes nothing, and only a 'HOM' formula gives a line. It is called on a new order, on a new
    // formula, and once after the loop.
    const auto fechaFormula = [&] {
        if (!temFormula)
            return;
        temFormula = false;
        if (formula.tamRotulo != QLatin1String("HOM"))
            return;
        const PedidoLido& p = caminhada.pedido();
        // This differs from the item lines: the unit's name always leads, and the patient follows
        // only when that name has two or more characters.
        const QString nomeCliente =
            p.paciente.size() >= 2 ? p.nome + QStringLiteral(".  Paciente: ") + p.paciente : p.nome;
        gravador.grava(p, formula.estacao, formula.npedido, nomeCliente,
                       Monta_Descricao_Formula(formula.campos, componentes, chaves) +
                           QStringLiteral("   Qde: ") + QString::number(formula.qdeRotulos) +
                           QStringLiteral(" un"));
    };

    auto c = consulta.open(filtro.valores);
    qint64 lidas = 0;
    while (c->next()) {
        ++lidas;
        if (caminhada.outroPedido(*c)) {
            // Must run before entra, because fechaFormula reads caminhada.pedido(), which entra
            // replaces.
            fechaFormula();
            caminhada.entra(*c);
            formulasAcabaram = false;
        }
        if (!caminhada.usado() || formulasAcabaram || c->value(f0).isNull())
            continue;
        const PedidoLido& p = caminhada.pedido();
        const int nformula = c->value(f0 + 2).toInt();
        // Only the formula number is compared here. A new order has already cleared temFormula in
        // fechaFormula, so the order's first formula always starts afresh.
        if (!temFormula || nformula != formula.nformula) {
            fechaFormula();
            formula.estacao = texto(*c, f0);
            formula.npedido = c->value(f0 + 1).toInt();
            // A formula row whose key is not the current order's stops the formulas until the next
            // order.
            if (formula.estacao != p.estacao || formula.npedido != p.npedido) {
                formulasAcabaram = true;
                continue;
            }
            formula.nformula = nformula;
            formula.tamRotulo = texto(*c, f0 + 3);
            formula.qdeRotulos = c->value(f0 + 4).toInt();
            formula.campos.FORMAFARMA = texto(*c, f0 + 5);
            const QVariant volume = c->value(f0 + 6);
            // A NULL volume becomes nullopt, so the description can tell a missing volume from a
            // zero one.
            formula.campos.VOLUMETOTAL =
                volume.isNull() ? std::nullopt
                                : std::optional<data::Decimal>(volume.value<data::Decimal>());
            formula.campos.UNIDADE = texto(*c, f0 + 7);
            formula.campos.NOMEFORMULA = texto(*c, f0 + 8);
            temFormula = true;
            // Component state belongs to one formula and starts over with each formula.
            componentesAcabaram = false;
            componentes.clear();
        }
        if (componentesAcabaram || c->value(c0).isNull())
            continue;
        // A component must match the order's number and the current formula's number, and its
        // station must equal the first two characters of the order's station. The first mismatch
        // stops the components of this formula.
        if (texto(*c, c0) != p.estacao.left(2) || c->value(c0 + 1).toInt() != p.npedido ||
            c->value(c0 + 2).toInt() != formula.nformula) {
            componentesAcabaram = true;
            continue;
        }
        // The values are given in the select order: GRUPO, COMPONENTEDIG, QDEDIG as a double,
        // UNIDDIG, FORMULAPREDEFINIDA.
        componentes.push_back({texto(*c, c0 + 3), texto(*c, c0 + 4), c->value(c0 + 5).toDouble(),
                               texto(*c, c0 + 6), texto(*c, c0 + 7)});
    }
    // This writes the last formula of the last order, which no later row would close.
    fechaFormula();
    return lidas;
}

/// Another kind: the orders are walked and nothing is written.
qint64 caminhaSemLinhas(data::fb::Transaction& tra, const Filtro& filtro, Caminhada& caminhada) {
    // There is no join, so each row is one order and entra runs on every row to move the gauge;
    // usado is not consulted.
    data::fb::Statement consulta(tra, QStringLiteral("select ") + kColunasPedido +
                                          QStringLiteral(" from PEDIDOS p where ") + filtro.where +
                                          kPlanoDosPedidos +
                                          QStringLiteral(" order by p.DATAPEDIDO, p.ESTACAO, "
                                                         "p.NPEDIDO"));
    auto c = consulta.open(filtro.valores);
    qint64 lidas = 0;
    while (c->next()) {
        ++lidas;
        caminhada.entra(*c);
    }
    return lidas;
}

// These defaults stand when DADOSGER has no row for the company or gives an empty code or a zero
// number.
struct Livro {
    QString codigo = QStringLiteral("1");
    int numeroInicial = 1;
};

// The code is cut to 10 characters here and to 3 again by the writer. A NULL NUMEROINICIAL reads
// as 0 and so keeps the default of 1.
Livro leLivro(data::fb::Transaction& tra, const QString& cnpj) {
    Livro livro;
    data::fb::Statement consulta(
        tra, QStringLiteral("select CODIGOLIVRO, NUMEROINICIAL from DADOSGER where CGC = ?"));
    auto c = consulta.open({cnpj});
    if (c->next()) {
        const QString codigo = texto(*c, 0).left(10);
        if (!codigo.isEmpty())
            livro.codigo = codigo;
        const int numero = c->value(1).toInt();
        if (numero != 0)
            livro.numeroInicial = numero;
    }
    return livro;
}

// Uses the same filter and plan as the walks, so the gauge's maximum matches the orders walked,
// apart from orders committed meanwhile, which entra clamps.
int contaPedidos(data::fb::Transaction& tra, const Filtro& filtro) {
    data::fb::Statement consulta(tra, QStringLiteral("select count(*) from PEDIDOS p where ") +
                                          filtro.where + kPlanoDosPedidos);
    auto c = consulta.open(filtro.valores);
    return c->next() ? c->value(0).toInt() : 0;
}

// Runs after every build, whatever the outcome.
void fechaPedidos(data::TDM& dm) {
    dm.cdsPediform.close();
    dm.cdsPedidos.close();
    dm.cdsCompedid.close();
    dm.cdsItens.close();
}

/// Hides the wait panel however the build ends.
class Painel {
public:
    explicit Painel(platform::Progress& p) : m_progresso(p) {}
    ~Painel() { esconde(); }
    Painel(const Painel&) = delete;
    Painel& operator=(const Painel&) = delete;
    void mostra(int maximo) {
        m_progresso.start(QStringLiteral("Preparando relatório"), maximo);
        m_visivel = true;
    }
    // Can be called more than once: finish runs only while the panel is shown. montaEntregas hides
    // it before its messages, and the destructor covers an exit by exception.
    void esconde() {
        if (m_visivel)
            m_progresso.finish();
        m_visivel = false;
    }

private:
    platform::Progress& m_progresso;
    bool m_visivel = false;
};

// The server text, prefixed with two backslashes, is cut to 62 characters and the whole path to
// 91. Server "srv" gives "\\srv" followed by the fixed folder and file name.
QString caminhoDoProjeto(const QString& ipServidorCentral) {
    return ((QStringLiteral("\\\\") + ipServidorCentral).left(62) +
            QStringLiteral("\\Torvenix\\rpt\\rptRadezAvu.rav"))
        .left(91);
}

} // namespace

// The steps are: aim DadosGer, open the transaction that reserves RELENTR, read the book, count
// the orders, delete the old lines, walk and write, hand the rows to the report when asked, then
// commit. Messages come only after the transaction has ended.
ResultadoMontagem montaEntregas(requests::Ambiente& amb, const requests::TipoRelatorio& tipo,
                                const QDateTime& dataInicial, const QDateTime& dataFinal,
                                bool abreParaRelatorio) {
    const QString local = QString::fromUtf8(tipo.texto);
    using Situacao = ResultadoMontagem::Situacao;
    data::TDM& dm = amb.DM;
    const data::Contexto& ctx = amb.ctx;
    const requests::Familia familia = tipo.familia;
    // The same cut value is used for both the DELETE and the INSERTs, so a build removes the lines
    // that earlier builds for this company wrote.
    const QString loja = corta(ctx.sessao.CnpjEstacao, kLoja);
    const bool todas = todasAsUnidades(amb.pedido.UnidadeSaudeEscolhida);
    const Filtro filtro = filtroDosPedidos(amb.pedido.UnidadeSaudeEscolhida, local,
                                           dataInicial.date(), dataFinal.date());

    // The report reads this company's general data through DadosGer, closed.
    dm.DadosGer.close();
    // Only the command is set here; the report opens the dataset.
    dm.DadosGer.setCommandText(QStringLiteral("Select ") + listas::DadosGer +
                                   QStringLiteral(" from DADOSGER where CGC = ?"),
                               {ctx.sessao.CnpjEstacao});
    // Closed before the build, so the dataset cannot show lines that the delete is about to
    // remove.
    dm.RelEntr.close();

    ResultadoMontagem r;
    Painel painel(amb.progresso);
    bool falhouAoGravar = false;
    std::optional<data::fb::Error>& erro = r.erro;
    try {
        // Leaving the try block without commit rolls back, which covers both the failure path and
        // the path with no orders.
        data::SqlConnection::Transaction tra(
            dm.sqlcon1, data::escritaCompartilhada(ctx, {QStringLiteral("RELENTR")}));

        const Livro livro = leLivro(tra, ctx.sessao.CnpjEstacao);
        // With no orders, nothing is deleted or written and the old list stays.
        r.pedidos = contaPedidos(tra, filtro);
        if (r.pedidos > 0) {
            painel.mostra(r.pedidos);
            // Only this company's lines: the others belong to other workstations' lists.
            try {
                // A failed delete counts as a write failure, which changes the message shown.
                data::fb::execute(tra, QStringLiteral("delete from RELENTR where LOJA = ?"),
                                  {loja});
            } catch (const data::fb::Error&) {
                falhouAoGravar = true;
                throw;
            }
            // The rows are kept only when the report is going to read them.
            std::unique_ptr<data::FileiraLinhas> linhas;
            if (abreParaRelatorio)
                linhas = std::make_unique<data::FileiraLinhas>();
            GravadorLinhas gravador(tra, loja, livro.codigo, livro.numeroInicial, local, todas,
                                    falhouAoGravar, linhas.get());
            // Any setting that starts with "s" or "S" turns on the address check.
            Caminhada caminhada(
                amb.progresso, r.pedidos,
                ctx.cfg.SoEnderCompleto.startsWith(QLatin1Char('S'), Qt::CaseInsensitive));
            switch (familia) {
            case requests::Familia::Fitoterapia:
                r.linhasLidas = caminhaFitoterapia(tra, filtro, caminhada, gravador);
                break;
            case requests::Familia::Homeopatia:
                r.linhasLidas = caminhaHomeopatia(tra, filtro, caminhada, gravador,
                                                  {ctx.cfg.NomePreDef, ctx.cfg.IncluiExcVei});
                break;
            case requests::Familia::Nenhuma:
                r.linhasLidas = caminhaSemLinhas(tra, filtro, caminhada);
                break;
            }
            r.linhasGravadas = gravador.gravadas();
            if (abreParaRelatorio) {
                // The report gets the lines just written, before the reservation ends:
                // once committed, another workstation of the company may replace them
                // before they print. This company's lines are these alone, in NUMERO's
                // order, so they are not selected back.
                dm.RelEntr.setCommandText(
                    QStringLiteral("Select ") + listas::RelEntr +
                        QStringLiteral(" from RELENTR where LOJA = ? order by NUMERO"),
                    {loja});
                // Ownership of the kept rows passes to the dataset, which reads them inside the
                // still-open transaction.
                dm.RelEntr.openWithRows(tra.tra(), std::move(linhas));
            }
            // The commit makes the new list visible and releases the reservation on RELENTR.
            tra.commit();
            r.situacao = Situacao::Montada;
        } else {
            r.situacao = Situacao::SemPedidos;
        }
    } catch (const data::fb::Error& e) {
        // Leaving the block rolled the transaction back: RELENTR is as it was.
        erro = e;
        r.situacao = Situacao::Falhou;
    }
    painel.esconde();
    fechaPedidos(dm);

    // Messages wait until the reservation is released: others may be waiting on it.
    if (r.situacao == Situacao::SemPedidos) {
        amb.dialogos().warning(
            QStringLiteral("RadezAvu: Não há pedidos neste período!!!"),
            QStringLiteral(
                "(2) Não há pedidos neste período para a Unidade de Saúde especificada"));
    } else if (erro && platform::cancelamento::pedido()) {
        // A build the user cancelled is told by the window, not as a failure.
    } else if (erro && data::conexaoPerdida(*erro)) {
        // One message: the engine's own text says nothing to a pharmacist.
        if (ctx.registraLog)
            ctx.registraLog(data::fb::textoParaRegistro(*erro));
        amb.dialogos().showMessage(
            QStringLiteral("Não foi possível falar com o servidor de banco de dados: a conexão "
                           "caiu durante a montagem.\nA lista de entregas anterior foi mantida "
                           "e nada foi impresso. Monte a lista de novo quando o servidor "
                           "voltar."));
    } else if (erro) {
        if (ctx.registraErro)
            ctx.registraErro(*erro);
        // The order of checks is a lock conflict first, then a failed write numbered (1) or (2) by
        // family, then a read error. The engine's own message is appended after the fixed text.
        QString texto;
        if (erro->isLockConflict())
            texto = QStringLiteral("A lista de entregas está sendo montada em outra estação. "
                                   "Tente de novo em instantes.");
        else if (falhouAoGravar)
            texto = familia == requests::Familia::Homeopatia
                        ? QStringLiteral("(2) Erro tentando salvar registro na tabela RelEntr.")
                        : QStringLiteral("(1) Erro tentando salvar registro na tabela RelEntr.");
        else
            texto = QStringLiteral("Erro lendo os pedidos para a lista de entregas.");
        amb.dialogos().showMessage(texto +
                                   QStringLiteral("\nA lista de entregas anterior foi mantida "
                                                  "e nada foi impresso.\n\n") +
                                   erro->message());
    }
    return r;
}

ResultadoMontagem Prepara_Entregas_FB(requests::Ambiente& amb, const requests::TipoRelatorio& tipo,
                                      const QDateTime& dataInicial, const QDateTime& dataFinal) {
    // Builds with the rows kept for the report; any result other than Montada returns without
    // printing.
    ResultadoMontagem r = montaEntregas(amb, tipo, dataInicial, dataFinal, true);
    if (r.situacao != ResultadoMontagem::Situacao::Montada)
        return r;
    data::TDM& dm = amb.DM;
    // Closed so the report opens DadosGer with the command that montaEntregas set.
    dm.DadosGer.close();
    const QString projeto = tipo.nomeDoProjeto();
    // Unloading the project first makes the report read the file set next.
    amb.relatorios.closeProject(projeto);
    amb.relatorios.setProjectFile(projeto, caminhoDoProjeto(amb.ctx.cfg.IpServidorCentral));
    // RELENTR holds the lines, not the period they were asked for.
    amb.relatorios.setRequestedPeriod(dataInicial.date(), dataFinal.date());
    amb.relatorios.executeReport(projeto, tipo.nomeDoRelatorio());
    return r;
}

} // namespace deliveries

#include "tracking/rastreamento.h"

#include "data/dm.h"
#include "interfaces/dialogs.h"
#include "tracking/listagens.h"

#include <QHash>
#include <utility>

namespace tracking {

using namespace Qt::StringLiterals;
namespace fb = data::fb;

namespace {

fb::TransactionOptions soLeitura() {
    fb::TransactionOptions o;
    o.readOnly = true;
    return o;
}

QString texto(const fb::Cursor& c, int coluna) {
    return c.value(coluna).toString();
}

/// Firebird compares texts padded with blanks; keys in memory must too.
QString chave(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ')
        --n;
    return s.left(n);
}

// Widths of the columns a typed value is compared with. A longer value
// cannot be stored there, so it matches nothing, and Firebird refuses a
// parameter longer than the column it is compared with.
constexpr qsizetype kLarguraLote = 30;       // COMPEDID.LOTE
constexpr qsizetype kLarguraFornecedor = 35; // COMPEDID.FORNECEDOR
constexpr qsizetype kLarguraLoteItem = 20;   // ITENS.NUMLOTEMEDICAM

bool cabe(const QString& valor, qsizetype largura) {
    return chave(valor).size() <= largura;
}

} // namespace

Fornecedores procuraFornecedores(data::TDM& dm, const QString& lote, platform::Dialogs& dialogs) {
    Fornecedores r;
    if (cabe(lote, kLarguraLote)) {
        data::SqlConnection::Transaction tra(dm.sqlcon1, soLeitura());
        fb::Statement st(tra, u"Select distinct(fornecedor) from COMPEDID where LOTE = ?"_s);
        auto c = st.open({lote});
        while (c->next())
            r.nomes << texto(*c, 0);
    }
    if (r.nomes.isEmpty()) {
        dialogs.showMessage(u"O lote \""_s + lote + u"\" não foi utilizado como matéria prima."_s);
    } else if (r.nomes.size() == 1) {
        r.caso = CasoFornecedor::Um;
    } else {
        r.caso = CasoFornecedor::Varios;
        dialogs.showMessage(u"Foram encontrados "_s + QString::number(r.nomes.size()) +
                            u" fornecedores com este lote: "_s + QChar(u'\r') +
                            u"Você deverá selecionar um deles."_s + QChar(u'\r') +
                            u"Tecle <enter> para continuar..."_s);
    }
    return r;
}

Listagem Lista_Lote_Materia_Prima(data::TDM& dm, const QString& lote, const QString& Fornecedor,
                                  const QString& formatoData) {
    QList<FormulaLote> formulas;
    if (cabe(lote, kLarguraLote) && cabe(Fornecedor, kLarguraFornecedor)) {
        data::SqlConnection::Transaction tra(dm.sqlcon1, soLeitura());
        // Each formula made with the lot and, in one pass, every delivery of
        // what it made (a batch is delivered under the formula's code); a
        // formula no one received comes once with no delivery. Its row key
        // tells apart two of its components taken from the same lot.
        fb::Statement st(
            tra, u"select c.estacao||'.'||c.npedido||'.'||c.nformula as Pedido, b.NOMEFORMULA, "
                 "a.DATAPEDIDO, c.rdb$db_key, d.estacao, d.npedido, d.nome, d.descricao from "
                 "compedid c join pediform b on b.estacao=c.estacao and b.npedido=c.npedido and "
                 "b.nformula=c.nformula join pedidos a on a.estacao=b.estacao and "
                 "a.npedido=b.npedido left join (select i.numlotemedicam, u.estacao, u.npedido, "
                 "u.nome, i.descricao from itens i join pedidos u on u.estacao=i.estacao and "
                 "u.npedido=i.npedido) d on d.numlotemedicam = substring(c.estacao||'.'||"
                 "c.npedido||'.'||c.nformula from 1 for 20) where c.lote=? and c.fornecedor=?"_s);
        auto c = st.open({lote, Fornecedor});
        QString linhaAnterior;
        while (c->next()) {
            const QString linha = texto(*c, 3);
            if (formulas.isEmpty() || linha != linhaAnterior)
                formulas.append({texto(*c, 0), texto(*c, 1), c->value(2).toDate(), {}});
            linhaAnterior = linha;
            if (!c->value(4).isNull())
                formulas.last().entregas.append(
                    {texto(*c, 4), texto(*c, 5), texto(*c, 6), texto(*c, 7)});
        }
    }
    return {u"Rastreamento do lote de matéria prima "_s + lote,
            listagemMateriaPrima(lote, Fornecedor, formulas, formatoData),
            tabelaMateriaPrima(lote, Fornecedor, formulas),
            true,
            {}};
}

std::optional<Listagem> Lista_Lote_Medicamento(data::TDM& dm, const QString& Lote,
                                               platform::Dialogs& dialogs) {
    if (Lote.isEmpty()) {
        dialogs.showMessage(u"Favor informar o lote antes de continuar..."_s);
        return std::nullopt;
    }
    dm.RastreaMed.close();

    // RASTREAMED is shared by every workstation: reserve it so two listings
    // never interleave, and refill it whole or not at all.
    std::optional<data::SqlConnection::Transaction> reservada;
    try {
        reservada.emplace(dm.sqlcon1, data::escritaCompartilhada(dm.ctx, {u"RASTREAMED"_s}));
    } catch (const fb::Error& e) {
        if (!e.isLockConflict())
            throw;
        throw e.withContext(u"Outra estação está rastreando um lote de medicamento. "
                            "Tente novamente em instantes."_s);
    }
    data::SqlConnection::Transaction& tra = *reservada;

    // The server fills the table from the join in one statement, numbering
    // the rows as the sorted derived table hands them over (ties as the
    // plain sorted select gives them); the listing is then read back from
    // it, so both agree row for row. round() is the whole number the
    // listing shows: halves away from zero, as the display formats round.
    fb::execute(tra, u"Delete from RASTREAMED"_s);
    if (cabe(Lote, kLarguraLoteItem)) {
        fb::Statement enche(
            tra,
            u"insert into RASTREAMED (DATAPEDIDO, ESTACAO, NPEDIDO, NOME, PACIENTE, "
            "MEDICAMENTO, LOTE, QUANTIDADE, CODIGO) select l.*, row_number() over () "
            "from (select a.datapedido, a.estacao, a.npedido, a.nome, a.paciente, "
            "b.descricao, b.numlotemedicam, round(b.qde) as qde from pedidos a join itens b on "
            "a.estacao=b.estacao and a.npedido=b.npedido where b.numlotemedicam = ? order "
            "by a.nome, a.datapedido desc) l"_s);
        enche.execute({Lote});
    }
    QList<ItemLote> itens;
    {
        fb::Statement st(tra, u"select DATAPEDIDO, ESTACAO, NPEDIDO, NOME, PACIENTE, MEDICAMENTO, "
                              "LOTE, QUANTIDADE from RASTREAMED order by CODIGO"_s);
        auto c = st.open();
        while (c->next())
            itens.append({c->value(0).toDate(), texto(*c, 1), texto(*c, 2), texto(*c, 3),
                          texto(*c, 4), texto(*c, 5), texto(*c, 6), c->value(7)});
    }
    // The heading names the first of the lot's medications in the engine's
    // order, blanks and no name first.
    QString medicamento;
    if (!itens.isEmpty()) {
        fb::Statement st(tra, u"select first 1 MEDICAMENTO from RASTREAMED order by MEDICAMENTO"_s);
        auto c = st.open();
        if (c->next())
            medicamento = texto(*c, 0);
    }
    tra.commit();
    Listagem l{u"Rastreamento do lote de medicamento "_s + Lote,
               listagemMedicamento(Lote, medicamento, itens),
               tabelaMedicamento(itens),
               !itens.isEmpty(),
               {}};
    l.cabecalhoColunas = l.linhas.mid(3, 2);
    return l;
}

QString loteNaoEncontrado(const QString& lote) {
    return u"Lote "_s + lote + u" não encontrado."_s;
}

Listagem listaMatrizesHomeopaticas(data::TDM& dm, const QDate& emissao) {
    // Writes each matrix's CONDARMAZENA: rows being edited elsewhere are
    // waited for no longer than lock_timeout.
    data::SqlConnection::Transaction tra(dm.sqlcon1, data::escritaCompartilhada(dm.ctx));
    QList<Matriz> matrizes;
    {
        fb::Statement st(tra, u"Select CODIGO, COMPONENTE, EXCIPIENTE4, CLASSE, CONDARMAZENA from "
                              "COMPONEN where GRUPO = 'HOM' order by COMPONENTE"_s);
        auto c = st.open();
        while (c->next()) {
            Matriz m;
            m.codigo = texto(*c, 0).left(20);
            m.componente = texto(*c, 1);
            m.abreviatura = texto(*c, 2);
            m.caixa = texto(*c, 3);
            matrizes.append(m);
        }
    }

    // One grouped query per scale instead of two queries per matrix.
    const std::pair<const char16_t*, Escala Matriz::*> escalas[] = {
        {u"Select CODIGO, Min(DINAMIZACAO) as MINCH, Max(DINAMIZACAO) as MAXCH from HCH group by "
         u"CODIGO",
         &Matriz::ch},
        {u"Select CODIGO, Min(DINAMIZACAO) as MINDH, Max(DINAMIZACAO) as MAXDH from HDH group by "
         u"CODIGO",
         &Matriz::d},
        {u"Select CODIGO, Min(DINAMIZACAO) as MINLM, Max(DINAMIZACAO) as MAXLM from HLM group by "
         u"CODIGO",
         &Matriz::lm},
        {u"Select CODIGO, Min(DINAMIZACAO) as MINFC, Max(DINAMIZACAO) as MAXFC from HFC group by "
         u"CODIGO",
         &Matriz::fc},
    };
    for (const auto& [sql, membro] : escalas) {
        QHash<QString, Escala> porCodigo;
        fb::Statement st(tra, QString::fromUtf16(sql));
        auto c = st.open();
        while (c->next())
            porCodigo.insert(chave(texto(*c, 0)), {c->value(1), c->value(2)});
        for (Matriz& m : matrizes)
            m.*membro = porCodigo.value(chave(m.codigo));
    }

    QStringList linhas = cabecalhoMatrizes(emissao);
    fb::Statement grava(tra, u"Update COMPONEN set CONDARMAZENA = ? where CODIGO = ?"_s);
    for (const Matriz& m : std::as_const(matrizes)) {
        const QString linha = linhaMatriz(m);
        linhas << linha;
        grava.execute({linha, m.codigo});
    }
    tra.commit();
    Listagem l{u"Matrizes homeopáticas"_s, linhas, tabelaMatrizes(matrizes), true, {}};
    // The rule above the column names, the names and the rule under them.
    l.cabecalhoColunas = linhas.mid(3, 3);
    return l;
}

std::optional<Listagem> rastreiaLoteMateriaPrima(data::TDM& dm, const QString& lote,
                                                 const std::optional<QString>& fornecedor,
                                                 platform::Dialogs& dialogs) {
    QString escolhido;
    if (fornecedor) {
        escolhido = *fornecedor;
    } else {
        const Fornecedores f = procuraFornecedores(dm, lote, dialogs);
        if (f.caso == CasoFornecedor::Nenhum)
            return std::nullopt;
        if (f.caso == CasoFornecedor::Varios) {
            // No list to pick from here: name them, to be passed with --supplier.
            for (const QString& nome : f.nomes)
                dialogs.showMessage(nome);
            return std::nullopt;
        }
        escolhido = f.nomes.first();
    }
    return Lista_Lote_Materia_Prima(dm, lote, escolhido);
}

} // namespace tracking

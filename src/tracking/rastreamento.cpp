#include "tracking/rastreamento.h"

#include "data/dm.h"
#include "platform/dialogs.h"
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

QString loteNaoEncontrado(const QString& lote) {
    return u"Lote "_s + lote + u" não encontrado."_s;
}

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
    QHash<QString, QList<EntregaFormula>> entregas;
    if (cabe(lote, kLarguraLote) && cabe(Fornecedor, kLarguraFornecedor)) {
        data::SqlConnection::Transaction tra(dm.sqlcon1, soLeitura());
        fb::Statement st(
            tra, u"select c.estacao||'.'||c.npedido||'.'||c.nformula as Pedido, b.NOMEFORMULA, "
                 "a.DATAPEDIDO from pedidos a, pediform b, compedid c where c.lote=? and "
                 "c.fornecedor = ? and a.estacao=b.estacao and a.npedido=b.npedido and "
                 "b.estacao=c.estacao and b.npedido=c.npedido and b.nformula=c.nformula"_s);
        auto c = st.open({lote, Fornecedor});
        while (c->next())
            formulas.append({texto(*c, 0), texto(*c, 1), c->value(2).toDate(), {}});

        // Every formula's deliveries at once, instead of one query per formula.
        fb::Statement itens(
            tra, u"select b.numlotemedicam, a.nome, a.estacao, a.npedido, b.descricao from "
                 "(select distinct substring(c.estacao||'.'||c.npedido||'.'||c.nformula from 1 "
                 "for 20) as codigo from compedid c where c.lote=? and c.fornecedor=?) f join "
                 "itens b on b.numlotemedicam=f.codigo join pedidos a on a.estacao=b.estacao and "
                 "a.npedido=b.npedido"_s);
        auto i = itens.open({lote, Fornecedor});
        while (i->next())
            entregas[chave(texto(*i, 0))].append(
                {texto(*i, 2), texto(*i, 3), texto(*i, 1), texto(*i, 4)});
    }
    for (FormulaLote& f : formulas)
        f.entregas = entregas.value(chave(codigoFormula(f.pedido)));
    return {u"Rastreamento do lote de matéria prima "_s + lote,
            listagemMateriaPrima(lote, Fornecedor, formulas, formatoData),
            tabelaMateriaPrima(lote, Fornecedor, formulas),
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

    const bool podeExistir = cabe(Lote, kLarguraLoteItem);
    QString medicamento;
    if (podeExistir) {
        fb::Statement st(tra, u"select distinct(descricao) from itens where numlotemedicam = ?"_s);
        auto c = st.open({Lote});
        if (c->next())
            medicamento = texto(*c, 0);
    }

    QList<ItemLote> itens;
    if (podeExistir) {
        fb::Statement st(
            tra, u"select a.datapedido, a.nome, a.paciente, b.numlotemedicam, b.descricao, "
                 "a.estacao, a.npedido, b.qde from pedidos a, itens b where a.estacao=b.estacao "
                 "and a.npedido=b.npedido and b.numlotemedicam = ? order by a.nome, a.datapedido "
                 "DESC"_s);
        auto c = st.open({Lote});
        while (c->next())
            itens.append({c->value(0).toDate(), texto(*c, 5), texto(*c, 6), texto(*c, 1),
                          texto(*c, 2), texto(*c, 4), texto(*c, 3), c->value(7)});
    }

    fb::execute(tra, u"Delete from RASTREAMED"_s);
    fb::Statement insere(tra, u"insert into RASTREAMED (DATAPEDIDO, ESTACAO, NPEDIDO, NOME, "
                              "PACIENTE, MEDICAMENTO, LOTE, QUANTIDADE, CODIGO) values (?, ?, ?, "
                              "?, ?, ?, ?, ?, ?)"_s);
    int codigo = 0;
    for (const ItemLote& item : itens) {
        ++codigo;
        // The whole number the listing shows, so table and listing agree.
        const QString quantidade = quantidadeInteira(item.qde);
        insere.execute(
            {item.dataPedido.isValid() ? QVariant(item.dataPedido) : QVariant(), item.estacao,
             item.npedido.toInt(), item.nome, item.paciente, item.medicamento, item.lote,
             quantidade.isEmpty() ? QVariant() : QVariant(quantidade.toLongLong()), codigo});
    }
    tra.commit();
    return Listagem{u"Rastreamento do lote de medicamento "_s + Lote,
                    listagemMedicamento(Lote, medicamento, itens), tabelaMedicamento(itens),
                    itens.isEmpty() ? loteNaoEncontrado(Lote) : QString()};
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
    return {u"Matrizes homeopáticas"_s, linhas, tabelaMatrizes(matrizes), {}};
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

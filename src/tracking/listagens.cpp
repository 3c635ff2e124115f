/*
 * Builds the lot-tracing and homeopathic-matrix listings as fixed-width text lines and, from the
 * same rows, `Tabela`s of typed values for spreadsheets and CSV. The text listings pad fields with
 * `completaDireita`/`completaEsquerda` and cut them with `left()`. The `Tabela` builders keep
 * values whole, turn invalid dates into nulls and quantities into numbers. `Tabela::exportacao`
 * hands writers two views of one table, one of which reads the table itself, so the table must
 * outlive what it returns.
 */
#include "tracking/listagens.h"

#include "data/displayformat.h"

namespace tracking {

using namespace Qt::StringLiterals;

namespace {

const QChar kAspas = u'"';

/// Padded on the right to at least `largura`; never cut.
QString completaDireita(const QString& s, qsizetype largura, QChar enchimento = u' ') {
    // Example: "AB" at width 5 becomes "AB   "; "ABCDEF" at width 5 stays "ABCDEF".
    return s.size() >= largura ? s : s + QString(largura - s.size(), enchimento);
}

/// Padded on the left to at least `largura`; never cut.
QString completaEsquerda(const QString& s, qsizetype largura) {
    return s.size() >= largura ? s : QString(largura - s.size(), u' ') + s;
}

QString entreAspas(const QString& s) {
    return kAspas + s + kAspas;
}

QVariant dataOuNulo(const QDate& d) {
    // An invalid date becomes a null value, so the sheet cell is empty rather than holding an
    // invalid date.
    return d.isValid() ? QVariant(d) : QVariant();
}

/// The quantity as listed, as a number.
QVariant quantidadeNumero(const QVariant& qde) {
    // Goes through the same "0" formatting the listing prints, then parses it back. Text that is
    // not a whole number, such as the empty text of a null quantity, yields null.
    bool ok = false;
    const qlonglong n = quantidadeInteira(qde).toLongLong(&ok);
    return ok ? QVariant(n) : QVariant();
}

} // namespace

QString codigoFormula(const QString& pedido) {
    // Example: "01.123456.7" is kept whole; anything past 20 characters is dropped.
    return pedido.left(20);
}

QStringList listagemMateriaPrima(const QString& lote, const QString& fornecedor,
                                 const QList<FormulaLote>& formulas, const QString& formatoData) {
    QStringList l;
    l << u"RELACAO DOS MEDICAMENTOS QUE UTILIZARAM O LOTE "_s + entreAspas(lote)
      << u"DO FORNECEDOR "_s + entreAspas(fornecedor)
      << QStringLiteral("E DAS UNIDADES DE SAUDE QUE RECEBERAM ESTES MEDICAMENTOS")
      << QStringLiteral(" ");
    for (const FormulaLote& f : formulas) {
        const QString codigo = codigoFormula(f.pedido);
        // Every formula gets a blank line and its heading line. The delivery table header below is
        // printed only when something was delivered.
        l << QStringLiteral(" ")
          << f.nomeFormula.toUpper() + u", lote: "_s + codigo + u", produzido em "_s +
                 f.dataPedido.toString(formatoData);
        if (!f.entregas.isEmpty()) {
            l << QStringLiteral("Foi enviado para:") << QString(77, u'-')
              << u"     "_s + completaDireita(u"PEDIDO"_s, 10) + u' ' +
                     completaDireita(u"UNIDADE DE SAUDE"_s, 40) + u' '
              << u"     "_s + QString(10, u'-') + u' ' + QString(40, u'-') + u' ';
        }
        // The widths 10 and 40 match the header above. `completaDireita` never cuts, so a longer
        // "estacao.npedido" pushes the unit name right.
        for (const EntregaFormula& e : f.entregas)
            l << u"     "_s + completaDireita(e.estacao + u'.' + e.npedido, 10) + u' ' +
                     completaDireita(e.nome, 40);
    }
    return l;
}

QString quantidadeInteira(const QVariant& qde) {
    return data::formatValue(qde, QStringLiteral("0"));
}

QString linhaItemLote(const ItemLote& item) {
    // Eight blanks stand in for an invalid date, the width of "dd/MM/yy", so the later columns
    // keep their place.
    const QString data = item.dataPedido.isValid()
                             ? item.dataPedido.toString(QStringLiteral("dd/MM/yy"))
                             : QString(8, u' ');
    // Unit names are cut to 30 and filled with dots, patients cut to 30. The 8-character date plus
    // three spaces spans the 10-wide DATA caption and its separator. The quantity is cut to 10,
    // then right-aligned to at least 8.
    return u' ' + completaDireita(item.nome.left(30), 30, u'.') + u' ' +
           completaDireita(item.paciente.left(30), 30) + u' ' + data + u"  "_s + u' ' +
           completaDireita((item.estacao + u'.' + item.npedido).left(12), 12) + u' ' +
           completaEsquerda(quantidadeInteira(item.qde).left(10), 8);
}

QStringList listagemMedicamento(const QString& lote, const QString& medicamento,
                                const QList<ItemLote>& itens) {
    QStringList l;
    l << QStringLiteral(" ")
      << u" RASTREAMENTO DO LOTE "_s + entreAspas(lote) + u" DO MEDICAMENTO "_s +
             entreAspas(medicamento)
      << QStringLiteral(" ")
      << u' ' + completaDireita(u"UNIDADE DE SAÚDE"_s, 30) + u' ' +
             completaDireita(u"PACIENTE"_s, 30) + u' ' + completaDireita(u"DATA"_s, 10) + u' ' +
             completaDireita(u"N. PEDIDO"_s, 10) + u' ' + u"QUANTIDADE"_s
      << u' ' + QString(30, u'-') + u' ' + QString(30, u'-') + u' ' + QString(10, u'-') + u' ' +
             QString(10, u'-') + u' ' + QString(10, u'-');
    for (const ItemLote& item : itens)
        l << linhaItemLote(item);
    l << QStringLiteral(" ");
    return l;
}

QString textoPotencia(const QVariant& valor, const QString& sufixo) {
    // A null value gives empty text and no suffix. Example: "200" with "CH" gives "200CH".
    // "1234567890" is already 10 long, so the suffix is cut away again.
    const QString texto = valor.isNull() ? QString() : valor.toString().left(10);
    return texto.isEmpty() ? texto : (texto + sufixo).left(10);
}

QString linhaMatriz(const Matriz& m) {
    // The least potency is right-aligned and the greatest left-aligned around " - ". With the
    // spaces beside the pipes, width 6 fills the 17-character CH, D and LM captions, and width 7
    // fills the 19-character FC caption.
    const auto escala = [](const Escala& e, const QString& sufixo, qsizetype largura) {
        return completaEsquerda(textoPotencia(e.menor, sufixo), largura) + u" - "_s +
               completaDireita(textoPotencia(e.maior, sufixo), largura) + u" | "_s;
    };
    // The leading "   | " and the widths 30, 12 and 5 line up with the caption line from
    // `cabecalhoMatrizes`.
    return u"   | "_s + completaDireita(m.componente.left(30), 30) + u" | "_s +
           completaDireita(m.abreviatura.left(12), 12) + u" | "_s +
           completaEsquerda(m.caixa.left(5), 5) + u" | "_s + escala(m.ch, u"CH"_s, 6) +
           escala(m.d, u"D"_s, 6) + escala(m.lm, u"LM"_s, 6) + escala(m.fc, u"FC"_s, 7);
}

QStringList cabecalhoMatrizes(const QDate& emissao) {
    // The lines are, in order: a blank, the title padded to 109 before the issue date, the
    // subtitle, the rule, the captions and the dashes under them.
    return {
        QString(35, u' '),
        completaDireita(u"   FARMACIA OLMA SUS / TALUR"_s, 109) + u"DATA DE EMISSAO: "_s +
            emissao.toString(QStringLiteral("dd/MM/yy")),
        QStringLiteral("   MATRIZES HOMEOPATICAS - ITENS ADQUIRIDOS"),
        u"   "_s + QString(131, u'-') + u' ',
        QStringLiteral(
            "   | DESCRICAO DO MATRIZ            | ABREV.       | CAIXA |       CH        "
            "|        D        |       LM        |        FC         | "),
        QStringLiteral(
            "   |--------------------------------|--------------|-------|-----------------"
            "|-----------------|-----------------|-------------------| "),
    };
}

QList<QStringList> Tabela::textos() const {
    QList<QStringList> t;
    // Each value is formatted with `data::formatValue`'s default format; rows keep their own
    // length.
    for (const QVariantList& linha : linhas) {
        QStringList valores;
        for (const QVariant& v : linha)
            valores << data::formatValue(v);
        t << valores;
    }
    return t;
}

reports::TabelaExportada Tabela::exportacao(const QString& titulo) const {
    const QList<QStringList> valores = textos();
    // The first view copies the texts into its lambda and stands alone. The second captures `this`
    // and reads `celula` on demand, which is why the table must outlive the result.
    return {
        {titulo,
         {},
         titulo,
         colunas,
         static_cast<int>(valores.size()),
         [valores](int r, int c) { return QVariant(valores.at(r).value(c)); }},
        {titulo, {}, titulo, cabecalho(), static_cast<int>(linhas.size()), [this](int r, int c) {
             return celula(r, c);
         }}};
}

QVariant Tabela::celula(int linha, int coluna) const {
    // `value` gives null past a row's end, and `colunas.value` gives an empty name past the list's
    // end, so neither case converts. Example: "000123" under NPEDIDO becomes 123; the same text
    // elsewhere stays as stored.
    const QVariant v = linhas.at(linha).value(coluna);
    bool numero = false;
    const qlonglong n = v.toString().toLongLong(&numero);
    return numero && colunas.value(coluna) == u"NPEDIDO"_s ? QVariant(n) : v;
}

Tabela tabelaMateriaPrima(const QString& lote, const QString& fornecedor,
                          const QList<FormulaLote>& formulas) {
    // `colunas` and `titulos` are parallel and must keep the same count and order as the values
    // each row appends.
    Tabela t{{u"LOTE"_s, u"FORNECEDOR"_s, u"FORMULA"_s, u"NOMEFORMULA"_s, u"DATAPEDIDO"_s,
              u"ESTACAO"_s, u"NPEDIDO"_s, u"NOME"_s},
             {},
             {u"Lote"_s, u"Fornecedor"_s, u"Fórmula"_s, u"Nome da fórmula"_s, u"Manipulada em"_s,
              u"Estação"_s, u"Pedido"_s, u"Unidade de saúde"_s}};
    for (const FormulaLote& f : formulas) {
        const QVariantList formula = {lote, fornecedor, codigoFormula(f.pedido), f.nomeFormula,
                                      dataOuNulo(f.dataPedido)};
        if (f.entregas.isEmpty())
            t.linhas << formula + QVariantList{QVariant(), QVariant(), QVariant()};
        for (const EntregaFormula& e : f.entregas)
            t.linhas << formula + QVariantList{e.estacao, e.npedido, e.nome};
    }
    return t;
}

Tabela tabelaMedicamento(const QList<ItemLote>& itens) {
    Tabela t{{u"NOME"_s, u"PACIENTE"_s, u"DATAPEDIDO"_s, u"ESTACAO"_s, u"NPEDIDO"_s,
              u"MEDICAMENTO"_s, u"LOTE"_s, u"QUANTIDADE"_s},
             {},
             {u"Unidade de saúde"_s, u"Paciente"_s, u"Data do pedido"_s, u"Estação"_s, u"Pedido"_s,
              u"Medicamento"_s, u"Lote"_s, u"Quantidade"_s}};
    for (const ItemLote& i : itens)
        t.linhas << QVariantList{
            i.nome,        i.paciente, dataOuNulo(i.dataPedido), i.estacao, i.npedido,
            i.medicamento, i.lote,     quantidadeNumero(i.qde)};
    return t;
}

Tabela tabelaMatrizes(const QList<Matriz>& matrizes) {
    Tabela t{{u"CODIGO"_s, u"COMPONENTE"_s, u"EXCIPIENTE4"_s, u"CLASSE"_s, u"MINCH"_s, u"MAXCH"_s,
              u"MINDH"_s, u"MAXDH"_s, u"MINLM"_s, u"MAXLM"_s, u"MINFC"_s, u"MAXFC"_s},
             {},
             {u"Código"_s, u"Matriz"_s, u"Abreviatura"_s, u"Caixa"_s, u"CH mínima"_s,
              u"CH máxima"_s, u"D mínima"_s, u"D máxima"_s, u"LM mínima"_s, u"LM máxima"_s,
              u"FC mínima"_s, u"FC máxima"_s}};
    for (const Matriz& m : matrizes) {
        QVariantList linha{m.codigo, m.componente, m.abreviatura, m.caixa};
        // The scales are appended as ch, d, lm, fc, least then greatest, matching the MINCH to
        // MAXFC column order. Potencies stay whole here, unlike the 10-character text in the
        // listing.
        for (const Escala* e : {&m.ch, &m.d, &m.lm, &m.fc})
            linha << e->menor << e->maior;
        t.linhas << linha;
    }
    return t;
}

} // namespace tracking

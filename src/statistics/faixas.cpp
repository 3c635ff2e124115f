/*
 * Turns the range boxes of the chart panels into filters over the work tables QDEPEUS and
 * QDEMEDUS. aplicaFaixa reads a panel's two boxes through leFaixa. For panels 1 to 4 it then
 * reopens DM2.QdePedUS on the range. For panels 5 and 6 it sums QDEDOMEDICAMENTO, writes that
 * total into QDETOTMEDICAMENTOS, reopens DM2.QdeMedUS on the range and builds the chart title from
 * the first row shown. The sums go through the shared DM2.SQLQuery1, which is closed before and
 * after each use. The title reads the total back after the reopen, so the write has to come before
 * the reopen.
 */
#include "statistics/faixas.h"
#include "statistics/valores.h"

#include "data/displayformat.h"

#include <QRegularExpression>
#include <limits>
#include <tuple>

namespace statistics {

namespace {

// Column list shared by every reopen of DM2.QdeMedUS in this file; each caller appends its own
// where and order by clauses.
const QString kColunasQdeMedUS = QStringLiteral(
    "select CODIGO, UNIDADEDESAUDE, QDEDOMEDICAMENTO, MEDICAMENTO, DATAINICIAL, DATAFINAL, "
    "QDETOTMEDICAMENTOS, TITULORELATORIO, LOGOMARCA, ESPECIALIDADE, PERCENTUALPORUS, "
    "PERCENTUALSOBRETOTAL from QDEMEDUS");

// Parses the trimmed text in base 10. A numeral too long for qint64, such as twenty nines, fails
// the conversion and gives nothing instead of a wrapped value.
std::optional<qint64> inteiro(const QString& texto) {
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return n;
}

// Day, month and two-digit year for titles; the time of day is dropped.
QString data(const QDateTime& d) {
    return d.date().toString(QStringLiteral("dd/MM/yy"));
}

// Runs a one-row aggregate on the shared SQLQuery1 and returns its TOTAL as a whole number. SUM
// over no matching rows gives NULL and an empty result gives no row; both come back as 0. The
// query is closed again before returning, so the next user of SQLQuery1 finds it closed.
qint64 somaDaTabela(data::TDM2& dm2, const QString& sql, const QVariantList& params) {
    data::SqlQuery& q = dm2.SQLQuery1;
    q.close();
    q.setSql(sql, params);
    q.open();
    const QVariant total = q.eof() ? QVariant() : q.fieldByName(QStringLiteral("TOTAL"));
    q.close();
    return total.isNull() ? 0 : total.toLongLong();
}

/// QDETOTMEDICAMENTOS of the first row shown, 0 when none is.
QString totalMostrado(data::TDM2& dm2) {
    data::Dataset& ds = dm2.QdeMedUS;
    if (ds.isEmpty())
        return QStringLiteral("0");
    // Moves the dataset's cursor to its first row as a side effect of reading the total.
    ds.first();
    const QVariant v = ds.fieldByName(QStringLiteral("QDETOTMEDICAMENTOS"));
    return data::formatValue(v.isNull() ? QVariant(0) : v, QStringLiteral("0"));
}

/// Writes the total into QDETOTMEDICAMENTOS of every row, or of one
/// medication's. Rows that hold it already are not written again: after a
/// build, or on a second "Ok", there is nothing to write.
void gravaTotal(data::TDM2& dm2, qint64 total,
                const std::optional<QString>& medicamento = std::nullopt) {
    // "is distinct from" also matches rows whose total is still NULL, which a plain <> would skip.
    if (medicamento)
        dm2.SQLConnection1.execute(QStringLiteral("update QdeMedUS set QdeTotMedicamentos = ? "
                                                  "where MEDICAMENTO = ? and QdeTotMedicamentos "
                                                  "is distinct from ?"),
                                   {total, *medicamento, total});
    else
        dm2.SQLConnection1.execute(QStringLiteral("update QdeMedUS set QdeTotMedicamentos = ? "
                                                  "where QdeTotMedicamentos is distinct from ?"),
                                   {total, total});
}

void reabreQdeMedUS(data::TDM2& dm2, const QString& sql, const QVariantList& params) {
    dm2.QdeMedUS.close();
    dm2.QdeMedUS.setCommandText(sql, params);
    dm2.QdeMedUS.open();
}

} // namespace

const QString kSaidaQdePedUS = QStringLiteral(
    "select CODIGO, UNIDADEDESAUDE, QDEPEDIDOS, PROFISSIONALDESAUDE, DATAINICIAL, DATAFINAL, "
    "QDETOTPEDIDOS, TITULODORELATORIO, LOGOMARCA, ESPECIALIDADE, MEDICAMENTO, QDEDOMEDICAMENTO "
    "from QDEPEUS order by QDEPEDIDOS");
// Both bounds are inclusive and are bound lower first, then upper; rows come in ascending
// QDEPEDIDOS either way.
const QString kSaidaQdePedUSFaixa = QStringLiteral(
    "select CODIGO, UNIDADEDESAUDE, QDEPEDIDOS, PROFISSIONALDESAUDE, DATAINICIAL, DATAFINAL, "
    "QDETOTPEDIDOS, TITULODORELATORIO, LOGOMARCA, ESPECIALIDADE, MEDICAMENTO, QDEDOMEDICAMENTO "
    "from QDEPEUS where QDEPEDIDOS BETWEEN ? AND ? order by QDEPEDIDOS");

std::optional<Faixa> leFaixa(const QString& inferior, const QString& superior,
                             platform::Dialogs& dialogos) {
    // The quantities are INTEGER columns: a bound past them fails in the
    // database instead of selecting anything.
    constexpr qint64 kMaior = std::numeric_limits<qint32>::max();
    // Both bounds start at 0 and are filled box by box. The first refused box ends the reading, so
    // a bad lower box is reported before the upper one is looked at.
    Faixa f;
    for (const auto& [texto, valor, campo] :
         {std::tuple{&inferior, &f.inferior, QStringLiteral("inicial")},
          {&superior, &f.superior, QStringLiteral("final")}}) {
        const QString limpo = texto->trimmed();
        if (limpo.isEmpty()) {
            dialogos.showMessage(QStringLiteral("A quantidade %1 da faixa está em branco. Digite "
                                                "um número inteiro.")
                                     .arg(campo));
            return std::nullopt;
        }
        // Only an optional sign followed by digits passes. Inner blanks, decimals such as 1.5 and
        // letters are refused before any conversion.
        static const QRegularExpression kNumeral(QStringLiteral("^[+-]?[0-9]+$"));
        if (!kNumeral.match(limpo).hasMatch()) {
            dialogos.showMessage(
                QStringLiteral("Quantidade %1 inválida: \"%2\". Digite um número inteiro.")
                    .arg(campo, *texto));
            return std::nullopt;
        }
        // Too many digits for any integer is past the limit as well.
        const std::optional<qint64> n = inteiro(limpo);
        // Worked: "-3" passes the numeral test but fails n < 0; "3000000000" parses but exceeds
        // kMaior. Both get the out-of-limit message, which quotes the box as typed, untrimmed.
        if (!n || *n < 0 || *n > kMaior) {
            dialogos.showMessage(QStringLiteral("Quantidade %1 fora do limite: \"%2\". Digite um "
                                                "número de 0 a %3.")
                                     .arg(campo, *texto)
                                     .arg(kMaior));
            return std::nullopt;
        }
        *valor = *n;
    }
    // Equal bounds are accepted: 10 and 10 selects exactly the quantity 10.
    if (f.inferior > f.superior) {
        dialogos.showMessage(QStringLiteral("A quantidade inicial (%1) é maior que a final (%2). "
                                            "Digite a menor primeiro.")
                                 .arg(f.inferior)
                                 .arg(f.superior));
        return std::nullopt;
    }
    return f;
}

// Without a range every row of QDEPEUS is shown; with one, both ends are included.
void reabreQdePedUS(data::TDM2& dm2, const std::optional<Faixa>& faixa) {
    dm2.QdePedUS.close();
    if (faixa)
        dm2.QdePedUS.setCommandText(kSaidaQdePedUSFaixa, {faixa->inferior, faixa->superior});
    else
        dm2.QdePedUS.setCommandText(kSaidaQdePedUS);
    dm2.QdePedUS.open();
}

QStringList faixaMedicamentosUS(data::TDM2& dm2, const requests::Pedido& pedido,
                                const QString& medicamento, const Faixa& faixa) {
    // The total and the rows shown test the choice differently; both kept.
    const bool umNoTotal = medicamento.left(5) != QStringLiteral("Todos");
    const bool umNaLista = medicamento != kTodosOsMedicamentos;
    qint64 total = 0;
    // A single medication's sum is written only into that medication's rows. With all medications,
    // every row gets the grand total.
    if (umNoTotal) {
        total = somaDaTabela(dm2,
                             QStringLiteral("select sum(qdedomedicamento) as Total from qdemedus "
                                            "where medicamento = ?"),
                             {medicamento});
        gravaTotal(dm2, total, medicamento);
    } else {
        total = somaDaTabela(
            dm2, QStringLiteral("select sum(qdedomedicamento) as Total from qdemedus"), {});
        gravaTotal(dm2, total);
    }
    // One medication's rows are ordered by unit. All medications are ordered by unit, then by
    // name, so each unit's rows stay together.
    if (umNaLista)
        reabreQdeMedUS(dm2,
                       kColunasQdeMedUS +
                           QStringLiteral(" where (QDEDOMEDICAMENTO BETWEEN ? AND ?) and "
                                          "(MEDICAMENTO = ?) order by UNIDADEDESAUDE, "
                                          "QDEDOMEDICAMENTO"),
                       {faixa.inferior, faixa.superior, medicamento});
    else
        reabreQdeMedUS(dm2,
                       kColunasQdeMedUS +
                           QStringLiteral(" where QDEDOMEDICAMENTO BETWEEN ? AND ? order by "
                                          "UNIDADEDESAUDE, MEDICAMENTO, QDEDOMEDICAMENTO"),
                       {faixa.inferior, faixa.superior});
    const QString periodo =
        data(pedido.DataInicialRel) + QStringLiteral(" a ") + data(pedido.DataFinalRel);
    // totalMostrado runs after the reopen and reads the first row in the range. When the range
    // selects no rows, the title shows 0 even if the written total is not 0.
    if (umNaLista)
        return {u'"' + medicamento + QStringLiteral("\" no período de ") + periodo +
                QStringLiteral("  Qde. total: ") + totalMostrado(dm2)};
    return {QStringLiteral("Medicamentos / Unidades de Saúde no período de ") + periodo +
            QStringLiteral("   Qde total: ") + totalMostrado(dm2)};
}

QStringList faixaMedicamentosPeriodo(data::TDM2& dm2, const requests::Pedido& pedido,
                                     const Faixa& faixa) {
    // Every row carries the grand total, so whichever row comes first in the range shows it; an
    // empty range shows 0.
    const qint64 total = somaDaTabela(
        dm2, QStringLiteral("select sum(qdedomedicamento) as Total from qdemedus"), {});
    gravaTotal(dm2, total);
    reabreQdeMedUS(dm2,
                   kColunasQdeMedUS +
                       QStringLiteral(" where QDEDOMEDICAMENTO BETWEEN ? AND ? order by "
                                      "MEDICAMENTO, QDEDOMEDICAMENTO"),
                   {faixa.inferior, faixa.superior});
    return {QStringLiteral("Medicamentos produzidos no período de ") + data(pedido.DataInicialRel) +
            QStringLiteral(" a ") + data(pedido.DataFinalRel) + QStringLiteral("   Qde total: ") +
            totalMostrado(dm2)};
}

std::optional<QStringList> aplicaFaixa(data::TDM2& dm2, platform::Dialogs& dialogos,
                                       const requests::Pedido& pedido,
                                       const SaidaGraficos& graficos, int painel) {
    // The pair holds the panel's lower and upper box texts, unparsed.
    const auto [inferior, superior] = graficos.faixa(painel);
    const std::optional<Faixa> faixa = leFaixa(inferior, superior, dialogos);
    if (!faixa)
        return std::nullopt;
    // Any panel number other than 5 and 6, including numbers outside 1 to 4, falls through to the
    // QDEPEUS reopen.
    if (painel == 5)
        return faixaMedicamentosUS(dm2, pedido, graficos.medicamento(), *faixa);
    if (painel == 6)
        return faixaMedicamentosPeriodo(dm2, pedido, *faixa);
    reabreQdePedUS(dm2, faixa);
    return QStringList();
}

} // namespace statistics

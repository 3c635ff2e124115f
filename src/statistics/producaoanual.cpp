/*
 * Rebuilds the PRODANO table of yearly totals of dispensed 'REV' items and supplies the rounding
 * of its two numeric columns. Monta_Producao_Anual picks one of two queries by whether a specialty
 * is given and opens it in a transaction that reserves PRODANO. It then deletes the old rows and
 * inserts one per returned year, passing each sum through totalAnual and mediaMensal. DM.ProdAno
 * is reopened inside that same transaction before the commit. On a database error, DM.ProdAno gets
 * back its earlier open state and the error is rethrown with a message that tells a lock conflict
 * from any other failure.
 */
#include "statistics/producaoanual.h"

#include "statistics/medicamentos.h"

#include <memory>
#include <stdexcept>

namespace statistics {

namespace {

using data::fb::Statement;

// Takes the sum as the driver returned it: a Decimal as it is, and any other type through its
// text.
data::Decimal decimal(const QVariant& v) {
    if (v.metaType().id() == qMetaTypeId<data::Decimal>())
        return v.value<data::Decimal>();
    return data::Decimal::fromString(v.toString());
}

// 10 to the given power by repeated multiplication; 0 or a negative exponent gives 1. Example:
// scale 2 gives the divisor 100.
qint64 potenciaDeDez(int expoente) {
    qint64 p = 1;
    for (int i = 0; i < expoente; ++i)
        p *= 10;
    return p;
}

} // namespace

QStringList tituloProducaoAnual(const QString& especialidade) {
    QStringList linhas{QStringLiteral("Produção Anual de Medicamentos da Farmácia Olma")};
    if (!especialidade.isEmpty())
        linhas.append(QStringLiteral("Especialidade: ") + especialidade);
    return linhas;
}

qint64 totalAnual(const data::Decimal& soma) {
    return soma.roundHalfEven();
}

std::optional<qint64> mediaMensal(const data::Decimal& soma) {
    // The scale goes into the divisor: units 12345 at scale 2 (123.45) over 12 × 100 = 1200 is
    // 10.2875, which rounds to 10.
    if (soma.units <= 0)
        return std::nullopt;
    return dividePar(soma.units, 12 * potenciaDeDez(soma.scale));
}

ProducaoAnual Monta_Producao_Anual(data::TDM& dm, const data::Contexto& ctx,
                                   const QString& especialidade, const QDateTime& ini,
                                   const QDateTime& fim) {
    // The plans start from the period's orders and hash the components and
    // prescribers (no index on their joined columns): left to the optimizer,
    // the index statistics at 0 send it through every item of the history.
    QString sql;
    QVariantList parametros;
    if (especialidade.isEmpty()) {
        sql = QStringLiteral(
            "Select Extract(Year from b.datapedido) as ANO, SUM(a.qde) AS TOTAL from itens a, "
            "pedidos b, componen c where a.estacao=b.estacao and a.npedido=b.npedido and "
            "a.descricao=c.componente and c.grupo='REV' and b.datapedido between ? and ? "
            "GROUP BY ANO "
            "PLAN HASH (JOIN (B INDEX (PEDIDOS_DATAPEDIDO), A INDEX (PK_ITENS)), "
            "C INDEX (COMPONEN_GRUPO))");
        parametros = {ini.date(), fim.date()};
    } else {
        sql = QStringLiteral(
            "Select Extract(Year from b.datapedido) as ANO, SUM(a.qde) AS TOTAL from itens a, "
            "pedidos b, componen c, medicos d where a.estacao=b.estacao and "
            "a.npedido=b.npedido and a.descricao=c.componente and c.grupo='REV' and "
            "d.crm=b.crm and d.especialidade=? and b.datapedido between ? and ?  GROUP BY ANO "
            "PLAN HASH (JOIN (B INDEX (PEDIDOS_DATAPEDIDO), A INDEX (PK_ITENS)), "
            "C INDEX (COMPONEN_GRUPO), D NATURAL)");
        parametros = {especialidade, ini.date(), fim.date()};
    }

    ProducaoAnual r;
    r.titulo = tituloProducaoAnual(especialidade);
    // Remembered so a failed build can reopen DM.ProdAno as it was. It is closed first so it holds
    // none of the rows about to be replaced.
    const bool estavaAberto = dm.ProdAno.active();
    dm.ProdAno.close();
    try {
        // PRODANO is shared: another workstation's build waits for this one.
        data::SqlConnection::Transaction tra(
            dm.sqlcon1, data::escritaCompartilhada(ctx, {QStringLiteral("PRODANO")}));
        Statement consulta(tra, sql);
        const std::unique_ptr<data::fb::Cursor> anos = consulta.open(parametros);
        data::fb::execute(tra, QStringLiteral("DELETE FROM PRODANO"));
        Statement insere(tra, QStringLiteral("insert into PRODANO (ANO, ESPECIALIDADE, "
                                             "TOTALANO, MEDIAMENSAL) values (?, ?, ?, ?)"));
        while (anos->next()) {
            const QVariant total = anos->value(1);
            QVariant totalAno, media;
            // A year whose sum is NULL still gets its row, with TOTALANO and MEDIAMENSAL left
            // NULL.
            if (!total.isNull()) {
                const data::Decimal soma = decimal(total);
                totalAno = totalAnual(soma);
                if (const std::optional<qint64> m = mediaMensal(soma))
                    media = *m;
            }
            insere.execute({anos->value(0).toString(), QString(), totalAno, media});
            ++r.anos;
        }
        // Read back before the reservation ends: once committed, another
        // workstation may replace the rows before this one draws them.
        dm.ProdAno.openIn(&tra.tra());
        tra.commit();
    } catch (const data::fb::Error& e) {
        // Only a dataset that was open before is reopened, outside the failed transaction. If that
        // also fails, the original error is still thrown.
        if (estavaAberto) {
            try {
                dm.ProdAno.open();
            } catch (const std::exception&) {
                // The error below says enough.
            }
        }
        const QString motivo =
            e.isLockConflict()
                ? QStringLiteral("A produção anual está sendo montada em outra estação. "
                                 "Tente de novo em instantes.")
                : QStringLiteral(
                      "A montagem foi interrompida e a tabela PRODANO ficou como estava.");
        // The chosen message and a line break are attached to the database error as its context.
        throw e.withContext(motivo + u'\n');
    }
    return r;
}

} // namespace statistics

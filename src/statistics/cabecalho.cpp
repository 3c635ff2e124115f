/*
 * Reads the FIRMA and FARMACIA columns of the DADOSGER row whose CGC is the workstation's CNPJ,
 * and joins them into the pharmacy header.
 */
#include "statistics/cabecalho.h"
#include "statistics/valores.h"

#include "data/listascampos.h"

namespace statistics {

QString cabecalhoDaFarmacia(requests::Ambiente& amb) {
    data::Dataset& dg = amb.DM.DadosGer;
    // An empty configured column list falls back to the default list.
    const QString colunas = ListaCamposDadosGer.isEmpty() ? listas::DadosGer : ListaCamposDadosGer;
    dg.close();
    dg.setCommandText(QStringLiteral("Select ") + colunas +
                          QStringLiteral(" from DADOSGER where CGC = ?"),
                      {amb.ctx.sessao.CnpjEstacao});
    dg.open();
    QString firma, farmacia;
    // When no row matches, both names stay empty and the result is " - ".
    if (!dg.isEmpty()) {
        firma = texto(dg.fieldByName(QStringLiteral("FIRMA")));
        farmacia = texto(dg.fieldByName(QStringLiteral("FARMACIA")));
    }
    dg.close();
    return firma + QStringLiteral(" - ") + farmacia;
}

} // namespace statistics

#pragma once

#include <QDateTime>
#include <QString>

namespace requests {

/// The last accepted request, read by the builders and the chart panels' redo buttons.
struct Pedido {
    QDateTime DataInicialRel;
    QDateTime DataFinalRel;
    QString DataInicialSQL; ///< "mm/dd/yy"
    QString DataFinalSQL;
    QString UnidadeSaudeEscolhida;
    QString MedicamentoEscolhido;   ///< the request panel's medication list
    QString EspecialidadeEscolhida; ///< the annual production's specialty
};

} // namespace requests

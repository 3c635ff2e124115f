#pragma once

#include "data/firebird.h"
#include "requests/ambiente.h"
#include "requests/tiposrelatorio.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace deliveries {

using requests::Familia;

/// What a build of RELENTR did.
struct ResultadoMontagem {
    enum class Situacao {
        Montada,    ///< committed: RELENTR holds this company's new list
        SemPedidos, ///< no order in the period: warned, RELENTR untouched
        Falhou      ///< rolled back: told the user, RELENTR as it was
    };
    Situacao situacao = Situacao::Falhou;
    int pedidos = 0;                     ///< orders that passed the query's filters
    qint64 linhasLidas = 0;              ///< rows read from the orders' join
    int linhasGravadas = 0;              ///< RELENTR lines written
    std::optional<data::fb::Error> erro; ///< why it failed, as the user was told
};

/// Replaces this company's lines of RELENTR (LOJA = CnpjEstacao) with the
/// delivery list of the period, in one transaction that reserves RELENTR:
/// the kind's family, at the place its text says ("", "nas Unid. de Saude"
/// or "na Farmacia"). Prints nothing.
ResultadoMontagem montaEntregas(requests::Ambiente& amb, const requests::TipoRelatorio& tipo,
                                const QDateTime& dataInicial, const QDateTime& dataFinal,
                                bool abreParaRelatorio = false);

/// Builds the delivery list and runs the kind's report on it.
ResultadoMontagem Prepara_Entregas_FB(requests::Ambiente& amb, const requests::TipoRelatorio& tipo,
                                      const QDateTime& dataInicial, const QDateTime& dataFinal);

} // namespace deliveries

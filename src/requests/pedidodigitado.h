#pragma once

#include "requests/pedido.h"

#include <QString>

namespace data {
class TDM2;
}

namespace requests {

/// A request as typed: the period's two dates and the lists' choices.
struct PedidoDigitado {
    QString dataInicial; ///< dd/mm/yy
    QString dataFinal;
    QString unidade;
    QString medicamento;
    QString especialidade;
};

/// Which typed date was refused.
enum class DataRecusada { Nenhuma, Inicial, Final };

struct ResultadoPedido {
    /// The new request; after a refusal, the previous one with what was read
    /// before the bad date (the unit, and the initial date when the final is bad).
    Pedido pedido;
    DataRecusada recusada = DataRecusada::Nenhuma;
    QString mensagem; ///< what to tell the user about the refusal
    bool aceito() const { return recusada == DataRecusada::Nenhuma; }
};

/// Checks the typed dates, stores the accepted period in Periodo and builds
/// the request. Both the window and the command line go through here, so they
/// refuse the same dates with the same words.
ResultadoPedido aceitaPedido(data::TDM2& dm2, const PedidoDigitado& digitado,
                             const Pedido& anterior = {});

} // namespace requests

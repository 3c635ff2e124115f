/*
 * Checks a typed request one date at a time. A refused date returns the previous request with only
 * the unit changed, plus a message. Only when both dates parse is the period stored and a fresh
 * request built.
 */
#include "requests/pedidodigitado.h"

#include "requests/despacho.h"
#include "requests/periodo.h"

namespace requests {

ResultadoPedido aceitaPedido(data::TDM2& dm2, const PedidoDigitado& digitado,
                             const Pedido& anterior) {
    ResultadoPedido r;
    // Starting from `anterior` keeps the earlier values on refusal; a refused final date still
    // returns the new initial date.
    r.pedido = anterior;
    r.pedido.UnidadeSaudeEscolhida = digitado.unidade;
    const auto ini = converteData(digitado.dataInicial);
    if (!ini) {
        r.recusada = DataRecusada::Inicial;
        r.mensagem = QStringLiteral("Data Inicial incorreta. Corrija e tente novamente.");
        return r;
    }
    r.pedido.DataInicialRel = QDateTime(*ini, QTime(0, 0));
    const auto fim = converteData(digitado.dataFinal);
    if (!fim) {
        r.recusada = DataRecusada::Final;
        r.mensagem = QStringLiteral("Data Final incorreta. Corrija e tente novamente.");
        return r;
    }
    // Stored only once both dates parse; the order of the two dates is not checked here.
    gravaPeriodo(dm2, *ini, *fim);
    // montaPedido builds a new Pedido, so medication and specialty must be set again from the
    // typed values.
    r.pedido = montaPedido(*ini, *fim, digitado.unidade);
    r.pedido.MedicamentoEscolhido = digitado.medicamento;
    r.pedido.EspecialidadeEscolhida = digitado.especialidade;
    return r;
}

} // namespace requests

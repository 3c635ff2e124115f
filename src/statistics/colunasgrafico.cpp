/*
 * Maps chart panels 1 to 8 to the work-table columns each one shows, with their captions. Each
 * panel has a fixed constant array, and the returned span points into it, so the span stays valid
 * for the whole program.
 */
#include "statistics/colunasgrafico.h"

namespace statistics {

namespace {

constexpr ColunaGrafico kPedidosUS[] = {{"UNIDADEDESAUDE", "Unidade de Saúde"},
                                        {"QDEPEDIDOS", "Pedidos"}};
// The specialty chart reads its label from UNIDADEDESAUDE, the column the orders-per-specialty
// build fills.
constexpr ColunaGrafico kPedidosES[] = {{"UNIDADEDESAUDE", "Especialidade"},
                                        {"QDEPEDIDOS", "Pedidos"}};
constexpr ColunaGrafico kMedicamentosUS[] = {{"UNIDADEDESAUDE", "Unidade de Saúde"},
                                             {"QDEPEDIDOS", "Quantidade"}};
// The medications-per-specialty chart reads its label from ESPECIALIDADE instead.
constexpr ColunaGrafico kMedicamentosES[] = {{"ESPECIALIDADE", "Especialidade"},
                                             {"QDEPEDIDOS", "Quantidade"}};
// Only this panel has two label columns before its quantity.
constexpr ColunaGrafico kCadaMedicamentoUS[] = {{"UNIDADEDESAUDE", "Unidade de Saúde"},
                                                {"MEDICAMENTO", "Medicamento"},
                                                {"QDEDOMEDICAMENTO", "Quantidade"}};
constexpr ColunaGrafico kMedicamentos[] = {{"MEDICAMENTO", "Medicamento"},
                                           {"QDEDOMEDICAMENTO", "Quantidade"}};
constexpr ColunaGrafico kProducaoAnual[] = {
    {"ANO", "Ano"}, {"TOTALANO", "Produção anual"}, {"MEDIAMENSAL", "Média mensal"}};
// The QDETOTMEDICAMENTOS column is captioned as the annual average.
constexpr ColunaGrafico kPrincipais[] = {{"MEDICAMENTO", "Medicamento"},
                                         {"QDEDOMEDICAMENTO", "Quantidade"},
                                         {"QDETOTMEDICAMENTOS", "Média anual"}};

} // namespace

std::span<const ColunaGrafico> colunasDoGrafico(int painel) {
    switch (painel) {
    case 1:
        return kPedidosUS;
    case 2:
        return kPedidosES;
    case 3:
        return kMedicamentosUS;
    case 4:
        return kMedicamentosES;
    case 5:
        return kCadaMedicamentoUS;
    case 6:
        return kMedicamentos;
    case 7:
        return kProducaoAnual;
    case 8:
        return kPrincipais;
    }
    // Panel 0, or any number above 8, gets no columns.
    return {};
}

} // namespace statistics

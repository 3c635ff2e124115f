/*
 * Gives the report kind its fixed text and maps each work table kind to the dataset in DM or DM2
 * that holds it.
 */
#include "requests/tiposrelatorio.h"

#include "data/dm.h"
#include "data/dm2.h"

#include <stdexcept>

namespace requests {

QString Obra::texto() const {
    return QString::fromUtf8(tipo.texto);
}

data::Dataset& tabelaDeTrabalho(TabelaTrabalho tabela, data::TDM& dm, data::TDM2& dm2) {
    switch (tabela) {
    case TabelaTrabalho::RelEntr:
        return dm.RelEntr;
    case TabelaTrabalho::QdePedUS:
        return dm2.QdePedUS;
    case TabelaTrabalho::QdeMedUS:
        return dm2.QdeMedUS;
    case TabelaTrabalho::ProdAno:
        return dm.ProdAno;
    }
    // Reached only for a value outside the four enumerators, such as one cast from an integer.
    throw std::invalid_argument("tabela de trabalho inexistente");
}

} // namespace requests

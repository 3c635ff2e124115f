#pragma once

#include "data/decimal.h"

#include <QString>
#include <optional>
#include <vector>

namespace deliveries {

/// The columns of a PEDIFORM row that its delivery description uses.
struct FormulaEntrega {
    QString FORMAFARMA;
    std::optional<data::Decimal> VOLUMETOTAL; ///< empty when NULL
    QString UNIDADE;
    QString NOMEFORMULA;
};

/// The columns of a COMPEDID row that the description uses.
struct ComponenteEntrega {
    QString GRUPO;
    QString COMPONENTEDIG;
    double QDEDIG = 0; ///< NULL reads as 0
    QString UNIDDIG;
    QString FORMULAPREDEFINIDA;
};

/// The switches of TORVENIX.INI the description depends on; compared exactly.
struct ChavesDescricao {
    QString NomePreDef;   ///< "USAR NOME FORMULA PRE-DEFIN NA REQ E NO ROTULO.:"
    QString IncluiExcVei; ///< "INCLUIR EXCIPIENTES E VEICULOS NOS ROTULOS.....:"
};

/// The delivery text of a homeopathic formula: its components (in the order
/// read) or its predefined name, then ", " and form, volume and unit.
QString Monta_Descricao_Formula(const FormulaEntrega& formula,
                                const std::vector<ComponenteEntrega>& componentes,
                                const ChavesDescricao& chaves);

/// A quantity as "###,##0.###" with the Brazilian separators (1.234,5).
QString formataQuantidade(double valor);
QString formataQuantidade(const data::Decimal& valor);

/// A decimal column's plain text: no trailing zeros, decimal comma (30; 12,5).
QString textoDecimal(const data::Decimal& valor);

} // namespace deliveries

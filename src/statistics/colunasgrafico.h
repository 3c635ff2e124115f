#pragma once

#include <span>

namespace statistics {

/// A column of a chart's table: a field of its work table and its caption.
struct ColunaGrafico {
    const char* campo;
    const char* titulo; ///< UTF-8
};

/// What chart panel 01 to 08 shows, label first, under the captions its
/// report kind prints (the work tables reuse their columns by kind: the
/// orders per specialty are under UNIDADEDESAUDE). Empty for another number.
std::span<const ColunaGrafico> colunasDoGrafico(int painel);

} // namespace statistics

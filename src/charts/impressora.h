#pragma once

#include <QPrinter>

#include <functional>
#include <memory>

namespace charts {

/// The printer a chart panel's "Imprimir" prints on: the one `escolhida`
/// gives (nothing when the user declined to print), or without it the
/// system's default printer, made once in `padrao`.
inline QPrinter* impressoraDoPainel(const std::function<QPrinter*()>& escolhida,
                                    std::unique_ptr<QPrinter>& padrao) {
    if (escolhida)
        return escolhida();
    if (!padrao)
        padrao = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return padrao.get();
}

} // namespace charts

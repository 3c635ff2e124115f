#pragma once

#include <QPrinter>
#include <QStringList>

#include <functional>
#include <memory>

namespace charts {

/// Gives the printer for what is printed, named by its title (caption and
/// period: the file's name when it goes to a PDF); nullptr when the user
/// declined to print.
using EscolheImpressora = std::function<QPrinter*(const QString& oQueSeImprime)>;

/// The printer a chart panel's "Imprimir" prints on: the one `escolhida`
/// gives, or without it the system's default printer, made once in `padrao`.
inline QPrinter* impressoraDoPainel(const EscolheImpressora& escolhida,
                                    std::unique_ptr<QPrinter>& padrao,
                                    const QString& oQueSeImprime) {
    if (escolhida)
        return escolhida(oQueSeImprime);
    if (!padrao)
        padrao = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return padrao.get();
}

/// A chart's title lines as one name.
inline QString nomeDoGrafico(const QStringList& titulo) {
    QStringList partes;
    for (const QString& l : titulo)
        if (!l.trimmed().isEmpty())
            partes << l.trimmed();
    return partes.join(QStringLiteral(" - "));
}

} // namespace charts

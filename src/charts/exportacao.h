#pragma once

#include "data/contexto.h"
#include "requests/pedido.h"

#include <QPoint>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <functional>

namespace data {
class Dataset;
} // namespace data

namespace charts {

/// "Exportar planilha"'s file dialog: the path chosen for a sheet proposed
/// as `nome`, or empty when the user cancels.
using PerguntaArquivo = std::function<QString(const QString& nome)>;

/// A chart panel's "Exportar planilha" button, 124 by 27, at `onde`.
QPushButton* botaoExportar(QWidget* pai, const char* nome, const QPoint& onde);

/// "Exportar planilha" of chart panel `painel`: the rows of `ds` as the chart
/// shows them, under its captions, into the sheet `pergunta` gives (its ending
/// says which), titled with the chart's title lines joined by " - " and the
/// request's period, the tab named as the menu names the chart. Nothing while
/// a build runs or when the user cancels; a chart without a table says so; a
/// failure reaches the user through ctx.registraErro and leaves no file.
void exportaGrafico(data::Contexto& ctx, const PerguntaArquivo& pergunta, data::Dataset& ds,
                    int painel, const QStringList& titulo, const requests::Pedido& pedido);

} // namespace charts

#pragma once

#include "interfaces/saidas.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace data {
class TDM;
class TDM2;
} // namespace data

namespace cli {

/// Exit codes of the command-line front.
enum Saida { Concluido = 0, Interrompido = 1, Uso = 2, LoginRecusado = 3, ErroBanco = 4 };

/// True when the arguments ask for batch mode (a sub-command).
bool ehLinhaDeComando(const QStringList& args);

/// Makes where the chart builders end: each chart drawn into `arquivo`,
/// nothing when it is empty. Drawing needs Qt Charts and so widgets, which
/// this front does not link; the program's main passes the charts side's.
using FabricaGraficos = std::function<std::unique_ptr<statistics::GraficosEmArquivo>(
    data::TDM& dm, data::TDM2& dm2, const QString& arquivo, const QString& medicamento)>;

/// Runs a sub-command without a window; messages go to stderr. A run a
/// termination signal stops returns 128 plus the signal's number.
int executa(const QStringList& args, const FabricaGraficos& graficos);

} // namespace cli

#pragma once

#include <QStringList>

namespace batch {

/// Exit codes of the command-line front.
enum Saida { Concluido = 0, Interrompido = 1, Uso = 2, LoginRecusado = 3, ErroBanco = 4 };

/// True when the arguments ask for batch mode (a sub-command).
bool ehLote(const QStringList& args);

/// Runs a sub-command without a window; messages go to stderr.
int executa(const QStringList& args);

} // namespace batch

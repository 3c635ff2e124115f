#pragma once

#include <QString>
#include <functional>

/// SIGTERM, SIGINT and SIGHUP end the program in order: the first one is
/// kept and announced, and each front winds down from there (the window
/// leaves its event loop, the command line stops its run). Left to the
/// embedded engine, its own handlers shut the database connections down and
/// keep the program running on dead connections.
namespace platform::sinais {

/// Takes the three signals over for the whole process. A signal ignored when
/// the program started (nohup) stays ignored. Call once, before the first
/// database call.
void instala();

/// True once instala() ran.
bool instalados();

/// Puts our handlers back over any installed since: the embedded engine
/// installs its own at its first attachment. Nothing before instala().
void reforca();

/// The first termination signal received; 0 while none came.
int recebido();

/// Readable from the first termination signal on and never drained, so an
/// event loop or a wait on input can watch it; -1 before instala().
int descritor();

/// How long the program has to end by itself after the signal.
constexpr int kPrazoParaTerminar = 2000;

/// What follows the first termination signal, on a thread of its own: `acao`
/// at once (cancelling the database call the program's thread may wait on).
/// Should the program still run `prazoMs` later, in a wait nothing cancels
/// (the engine's wait for a reserved table), then `ultimaPalavra`, the
/// removal of unfinished output files and the end of the process with
/// codigoDeSaida(): nothing was committed, and the engine rolls back what a
/// dead process left.
void aoReceber(std::function<void()> acao, std::function<void()> ultimaPalavra,
               int prazoMs = kPrazoParaTerminar);

/// "SIGTERM", "SIGINT", "SIGHUP" (others by number).
QString nome(int sinal);

/// 128 plus the signal's number, as a shell reports a process it ended.
int codigoDeSaida(int sinal);

} // namespace platform::sinais

#pragma once

#include <QObject>

class QSocketNotifier;

namespace app {

/// A missing or a lost display ends the program at once with a message in
/// Portuguese on stderr, a line in the log and exit code `codigo`. Left to
/// Qt, a missing display aborts (a core, rc 134) and a lost one calls exit()
/// from inside the event loop, running the engine's exit-time shutdown
/// beside a half torn-down window. Install before the application object.
void vigiaTela(int codigo);

/// Logs the signal that ended the window, once: the window's own ending and
/// the deadline after the signal may both reach it, when closing a preview
/// keeps the window past that deadline.
void registraFimPorSinal();

/// Leaves every event loop, a dialog's included, when a termination signal
/// comes; the program then ends as after "Sair". Qt forgets an exit asked
/// before its main loop runs: check platform::sinais::recebido() before it.
class FimPorSinal : public QObject {
public:
    explicit FimPorSinal(QObject* parent = nullptr);

private:
    QSocketNotifier* m_aviso = nullptr;
};

} // namespace app

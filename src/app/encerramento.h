#pragma once

#include <QObject>

class QSocketNotifier;

namespace app {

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

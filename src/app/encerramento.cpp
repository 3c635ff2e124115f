#include "app/encerramento.h"

#include "platform/sinais.h"

#include <QCoreApplication>
#include <QSocketNotifier>

namespace app {

FimPorSinal::FimPorSinal(QObject* parent) : QObject(parent) {
    if (platform::sinais::descritor() < 0)
        return;
    m_aviso = new QSocketNotifier(platform::sinais::descritor(), QSocketNotifier::Read, this);
    connect(m_aviso, &QSocketNotifier::activated, this, [this] {
        // The pipe stays readable; once is enough.
        m_aviso->setEnabled(false);
        QCoreApplication::exit(platform::sinais::codigoDeSaida(platform::sinais::recebido()));
    });
}

} // namespace app

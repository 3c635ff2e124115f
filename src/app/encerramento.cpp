#include "app/encerramento.h"

#include "app/errorreporter.h"
#include "platform/saidainteira.h"
#include "platform/sinais.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace app {

namespace {

QtMessageHandler g_anterior = nullptr;
int g_codigo = 1;

[[noreturn]] void encerra(const QString& texto) {
    ErrorLog::write(texto);
    std::fprintf(stderr, "%s\n", texto.toLocal8Bit().constData());
    std::fflush(stderr);
    // Nothing more may run: neither Qt's exit handlers nor the engine's. An
    // open transaction dies with the process and the engine rolls it back.
    platform::descartaSaidasInacabadas();
    std::_Exit(g_codigo);
}

void trataMensagem(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
    // Qt's words when no platform plugin could start (no display) and when
    // the X11 or Wayland connection breaks.
    if (tipo == QtFatalMsg && texto.contains(QLatin1String("platform plugin")))
        encerra(QStringLiteral("Não foi possível abrir a janela: não há tela disponível "
                               "(verifique a variável DISPLAY). Sem tela, use a linha de "
                               "comando (torvenix-relatorios list)."));
    if (tipo == QtWarningMsg && texto.contains(QLatin1String("connection broke")))
        encerra(QStringLiteral("A conexão com a tela foi perdida; o programa foi encerrado."));
    if (g_anterior)
        g_anterior(tipo, contexto, texto);
}

} // namespace

void registraFimPorSinal() {
    static std::atomic_flag registrado = ATOMIC_FLAG_INIT;
    if (registrado.test_and_set())
        return;
    ErrorLog::write(QStringLiteral("Programa encerrado pelo sinal %1.")
                        .arg(platform::sinais::nome(platform::sinais::recebido())));
}

void vigiaTela(int codigo) {
    g_codigo = codigo;
    g_anterior = qInstallMessageHandler(trataMensagem);
}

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

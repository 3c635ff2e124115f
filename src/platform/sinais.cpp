/*
 * Turns SIGTERM, SIGINT and SIGHUP into a recorded signal number plus a readable self-pipe.
 * instala must run first: it creates the pipe and installs trata, which stores only the first
 * signal and writes one byte. descritor hands out the read end, and aoReceber starts a detached
 * thread that waits on it and then ends the process. reforca re-imposes, per signal, the handler
 * or the ignore chosen at install time after others have replaced them.
 */
#include "platform/sinais.h"

#include "platform/saidainteira.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace platform::sinais {

namespace {

constexpr int kSinais[] = {SIGTERM, SIGINT, SIGHUP};

std::atomic<int> g_recebido{0};
int g_tubo[2] = {-1, -1};
// Which of kSinais we took; the others were ignored at start and stay so.
bool g_tomados[std::size(kSinais)] = {};
bool g_instalados = false;

extern "C" void trata(int sinal) {
    // errno is saved and restored so the interrupted code does not see the value left by write().
    const int salvo = errno;
    int nenhum = 0;
    // Only the first signal counts; one byte, never read, keeps the pipe readable.
    if (g_recebido.compare_exchange_strong(nenhum, sinal)) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(g_tubo[1], &byte, 1);
    }
    errno = salvo;
}

struct sigaction nossa() {
    struct sigaction acao = {};
    acao.sa_handler = trata;
    // SA_RESTART resumes system calls the signal interrupts, and the mask blocks all three signals
    // while the handler runs.
    acao.sa_flags = SA_RESTART;
    sigemptyset(&acao.sa_mask);
    for (const int s : kSinais)
        sigaddset(&acao.sa_mask, s);
    return acao;
}

} // namespace

void instala() {
    if (g_instalados)
        return;
    // Without a pipe nothing is installed: g_instalados stays false, descritor returns -1 and
    // aoReceber starts no thread.
    if (::pipe2(g_tubo, O_CLOEXEC) != 0)
        return;
    const struct sigaction acao = nossa();
    for (std::size_t i = 0; i < std::size(kSinais); ++i) {
        struct sigaction antes = {};
        sigaction(kSinais[i], nullptr, &antes);
        if (antes.sa_handler == SIG_IGN)
            continue;
        g_tomados[i] = sigaction(kSinais[i], &acao, nullptr) == 0;
    }
    g_instalados = true;
}

bool instalados() {
    return g_instalados;
}

void reforca() {
    if (!g_instalados)
        return;
    const struct sigaction acao = nossa();
    struct sigaction ignora = {};
    ignora.sa_handler = SIG_IGN;
    for (std::size_t i = 0; i < std::size(kSinais); ++i) {
        const struct sigaction& devida = g_tomados[i] ? acao : ignora;
        struct sigaction atual = {};
        sigaction(kSinais[i], nullptr, &atual);
        if (atual.sa_handler != devida.sa_handler)
            sigaction(kSinais[i], &devida, nullptr);
    }
}

int recebido() {
    return g_recebido.load();
}

int descritor() {
    return g_tubo[0];
}

void aoReceber(std::function<void()> acao, std::function<void()> ultimaPalavra, int prazoMs) {
    const int fd = descritor();
    if (fd < 0)
        return;
    // Detached: a program that ends without a signal must not wait for it.
    std::thread([fd, acao = std::move(acao), ultimaPalavra = std::move(ultimaPalavra), prazoMs] {
        pollfd p{fd, POLLIN, 0};
        // A poll cut short by another signal is retried.
        while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
        }
        acao();
        std::this_thread::sleep_for(std::chrono::milliseconds(prazoMs));
        ultimaPalavra();
        // _Exit runs no destructors, so unfinished outputs are removed here first.
        descartaSaidasInacabadas();
        std::_Exit(codigoDeSaida(recebido()));
    }).detach();
}

QString nome(int sinal) {
    switch (sinal) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    default:
        return QStringLiteral("sinal %1").arg(sinal);
    }
}

int codigoDeSaida(int sinal) {
    // SIGTERM, 15 on Linux, gives 143.
    return 128 + sinal;
}

} // namespace platform::sinais

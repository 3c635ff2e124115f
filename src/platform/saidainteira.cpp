#include "platform/saidainteira.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString motivo(int erro) {
    return QString::fromLocal8Bit(std::strerror(erro));
}

[[noreturn]] void falha(const QString& arquivo, const QString& porque) {
    throw FileError(
        QStringLiteral("Não foi possível gravar %1: %2").arg(arquivo, porque).toStdString());
}

// The temporary files being written, for an ending that runs no destructors.
// Never destroyed: that ending may come while the program exits.
struct Inacabadas {
    std::mutex mutex;
    std::vector<QByteArray> caminhos;
};

Inacabadas& inacabadas() {
    static auto* i = new Inacabadas;
    return *i;
}

void esquece(const QString& temporario) {
    const std::lock_guard trava(inacabadas().mutex);
    std::erase(inacabadas().caminhos, QFile::encodeName(temporario));
}

} // namespace

void descartaSaidasInacabadas() noexcept {
    const std::lock_guard trava(inacabadas().mutex);
    for (const QByteArray& caminho : inacabadas().caminhos)
        ::unlink(caminho.constData());
}

SaidaInteira::SaidaInteira(QString destino) : m_destino(std::move(destino)) {
    if (m_destino.isEmpty())
        falha(m_destino, QStringLiteral("nome de arquivo vazio"));
    struct stat st {};
    const QByteArray alvo = QFile::encodeName(m_destino);
    if (::lstat(alvo.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        falha(m_destino, QStringLiteral("o destino existe e não é um arquivo comum"));
    const QFileInfo info(m_destino);
    QByteArray modelo =
        QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()) + ".XXXXXX";
    m_fd = ::mkostemp(modelo.data(), O_CLOEXEC);
    if (m_fd < 0)
        falha(m_destino, motivo(errno));
    m_temporario = QFile::decodeName(modelo);
    {
        const std::lock_guard trava(inacabadas().mutex);
        inacabadas().caminhos.push_back(modelo);
    }
    // mkostemp makes it private; the finished file gets the usual permissions.
    const mode_t mascara = ::umask(0);
    ::umask(mascara);
    ::fchmod(m_fd, 0666 & ~mascara);
}

SaidaInteira::~SaidaInteira() {
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_concluido && !m_temporario.isEmpty())
        ::unlink(QFile::encodeName(m_temporario).constData());
    if (!m_temporario.isEmpty())
        esquece(m_temporario);
}

void SaidaInteira::escreve(const QByteArray& dados) {
    const char* p = dados.constData();
    qsizetype falta = dados.size();
    while (falta > 0) {
        const ssize_t n = ::write(m_fd, p, static_cast<size_t>(falta));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            falha(m_destino, motivo(n < 0 ? errno : ENOSPC));
        p += n;
        falta -= n;
    }
}

void SaidaInteira::commit() {
    // Writers that took the temporary name may have replaced the file: check
    // what is there now, and that it reached the disk.
    const int fd =
        ::open(QFile::encodeName(m_temporario).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        falha(m_destino, motivo(errno));
    const bool gravado = ::fsync(fd) == 0;
    const int erro = errno;
    ::close(fd);
    if (!gravado)
        falha(m_destino, motivo(erro));
    if (::close(m_fd) != 0) {
        m_fd = -1;
        falha(m_destino, motivo(errno));
    }
    m_fd = -1;
    // The target may have been swapped for a link since the start: refuse it again.
    struct stat st {};
    const QByteArray alvo = QFile::encodeName(m_destino);
    if (::lstat(alvo.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        falha(m_destino, QStringLiteral("o destino existe e não é um arquivo comum"));
    if (::rename(QFile::encodeName(m_temporario).constData(), alvo.constData()) != 0)
        falha(m_destino, motivo(errno));
    m_concluido = true;
}

void gravaArquivoInteiro(const QString& destino, const QByteArray& conteudo) {
    SaidaInteira saida(destino);
    saida.escreve(conteudo);
    saida.commit();
}

} // namespace platform

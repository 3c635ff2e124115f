#include "platform/saidainteira.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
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

/// The temporary file as a device; a failed write is kept for commit().
class SaidaInteira::Dispositivo : public QIODevice {
public:
    explicit Dispositivo(SaidaInteira& saida) : m_saida(saida) { open(QIODevice::WriteOnly); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* dados, qint64 tamanho) override {
        if (m_saida.m_erro != 0)
            return -1;
        m_saida.m_erro = m_saida.escreveTudo(dados, tamanho);
        return m_saida.m_erro == 0 ? tamanho : -1;
    }

private:
    SaidaInteira& m_saida;
};

QString recusaDestino(const QString& destino) {
    if (destino.isEmpty())
        return QStringLiteral("nome de arquivo vazio");
    struct stat st {};
    if (::lstat(QFile::encodeName(destino).constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return QStringLiteral("o destino existe e não é um arquivo comum");
    return {};
}

SaidaInteira::SaidaInteira(QString destino) : m_destino(std::move(destino)) {
    if (const QString porque = recusaDestino(m_destino); !porque.isEmpty())
        falha(m_destino, porque);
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
    m_dispositivo.reset();
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_concluido && !m_temporario.isEmpty())
        ::unlink(QFile::encodeName(m_temporario).constData());
    if (!m_temporario.isEmpty())
        esquece(m_temporario);
}

QIODevice& SaidaInteira::dispositivo() {
    if (!m_dispositivo)
        m_dispositivo = std::make_unique<Dispositivo>(*this);
    return *m_dispositivo;
}

int SaidaInteira::escreveTudo(const char* dados, qint64 tamanho) {
    while (tamanho > 0) {
        const ssize_t n = ::write(m_fd, dados, static_cast<size_t>(tamanho));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        dados += n;
        tamanho -= n;
    }
    return 0;
}

void SaidaInteira::escreve(const QByteArray& dados) {
    if (const int erro = escreveTudo(dados.constData(), dados.size()))
        falha(m_destino, motivo(erro));
}

void SaidaInteira::commit() {
    if (m_erro != 0)
        falha(m_destino, motivo(m_erro));
    // Some file systems report a full disk only when the data reaches it.
    if (::fsync(m_fd) != 0)
        falha(m_destino, motivo(errno));
    const int fechado = ::close(m_fd);
    m_fd = -1;
    if (fechado != 0)
        falha(m_destino, motivo(errno));
    // The target may have been swapped for a link since the start: refuse it again.
    if (const QString porque = recusaDestino(m_destino); !porque.isEmpty())
        falha(m_destino, porque);
    if (::rename(QFile::encodeName(m_temporario).constData(),
                 QFile::encodeName(m_destino).constData()) != 0)
        falha(m_destino, motivo(errno));
    m_concluido = true;
}

void gravaArquivoInteiro(const QString& destino, const QByteArray& conteudo) {
    SaidaInteira saida(destino);
    saida.escreve(conteudo);
    saida.commit();
}

} // namespace platform

/*
 * Writes whole files or none. SaidaInteira writes into a hidden temporary beside the target and
 * renames it over the target at commit, after fsync and close succeed. With a LoteDeSaidas open on
 * the thread, commit hands the temporary to the batch instead; the batch's commit renames all its
 * files and puts earlier ones back when a rename fails. Temporaries in progress are listed under a
 * mutex so descartaSaidasInacabadas can delete them when destructors do not run; each leaves the
 * list once renamed or deleted.
 */
#include "platform/saidainteira.h"

#include "platform/sinais.h"

#include <QDir>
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
    return motivoDoSistema(erro);
}

// Innermost open batch of this thread; each LoteDeSaidas saves the previous one and restores it
// when destroyed, so batches nest.
thread_local LoteDeSaidas* t_lote = nullptr;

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

QString motivoDoSistema(int erro) {
    // The machines have no Portuguese system messages; these are the ones a
    // user meets when saving a file.
    switch (erro) {
    case ENOSPC:
        return QStringLiteral("sem espaço no dispositivo");
    case EDQUOT:
        return QStringLiteral("cota de disco excedida");
    case EACCES:
        return QStringLiteral("permissão negada");
    case EPERM:
        return QStringLiteral("operação não permitida");
    case ENOENT:
        return QStringLiteral("a pasta não existe");
    case ENOTDIR:
        return QStringLiteral("uma parte do caminho não é uma pasta");
    case EISDIR:
        return QStringLiteral("é uma pasta");
    case EROFS:
        return QStringLiteral("o disco só permite leitura");
    case EIO:
        return QStringLiteral("erro de entrada e saída no disco");
    case ENAMETOOLONG:
        return QStringLiteral("nome de arquivo longo demais");
    case EFBIG:
        return QStringLiteral("arquivo grande demais");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("arquivos abertos demais");
    default:
        return QString::fromLocal8Bit(std::strerror(erro));
    }
}

// The parent folder is resolved through links, the name is not; when the folder does not exist the
// absolute path is used as given.
QString identidadeDoDestino(const QString& destino) {
    const QFileInfo info(destino);
    const QString pasta = QFileInfo(info.absolutePath()).canonicalFilePath();
    return pasta.isEmpty() ? info.absoluteFilePath() : pasta + u'/' + info.fileName();
}

// Takes the lock, so it waits out a batch's renames; paths already renamed have left the list.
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
    // The first failure stays in m_erro and every later write fails at once, so a writer that
    // ignores errors still learns of it at commit.
    qint64 writeData(const char* dados, qint64 tamanho) override {
        if (m_saida.m_erro != 0)
            return -1;
        m_saida.m_erro = m_saida.escreveTudo(dados, tamanho);
        if (m_saida.m_erro == 0)
            return tamanho;
        // Writers that report a failure tell the device's reason.
        setErrorString(motivo(m_saida.m_erro));
        return -1;
    }

private:
    SaidaInteira& m_saida;
};

QString recusaDestino(const QString& destino) {
    if (destino.isEmpty())
        return QStringLiteral("nome de arquivo vazio");
    struct stat st {};
    // lstat, not stat, so a symbolic link at the target counts as not a regular file; a target
    // that does not exist yet is accepted.
    if (::lstat(QFile::encodeName(destino).constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return QStringLiteral("o destino existe e não é um arquivo comum");
    return {};
}

SaidaInteira::SaidaInteira(QString destino) : m_destino(std::move(destino)) {
    if (const QString porque = recusaDestino(m_destino); !porque.isEmpty())
        falha(m_destino, porque);
    const QFileInfo info(m_destino);
    // Same folder as the target so the final rename stays on one file system: /d/rel.txt gives
    // /d/.rel.txt.XXXXXX, the X's filled in by mkostemp.
    QByteArray modelo =
        QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()) + ".XXXXXX";
    m_fd = ::mkostemp(modelo.data(), O_CLOEXEC);
    if (m_fd < 0)
        falha(m_destino, motivo(errno));
    m_temporario = QFile::decodeName(modelo);
    {
        const std::lock_guard trava(inacabadas().mutex);
        // Listed only after mkostemp succeeds, so a failed open leaves nothing for the signal path
        // to remove.
        inacabadas().caminhos.push_back(modelo);
    }
    // mkostemp makes it private; the finished file gets the usual permissions.
    const mode_t mascara = ::umask(0);
    ::umask(mascara);
    ::fchmod(m_fd, 0666 & ~mascara);
}

SaidaInteira::~SaidaInteira() {
    // The device holds a reference to this object, so it goes first.
    m_dispositivo.reset();
    if (m_fd >= 0)
        ::close(m_fd);
    // Without commit the temporary is deleted; once handed to a batch, the batch owns the file and
    // its list entry.
    if (!m_concluido && !m_temporario.isEmpty())
        ::unlink(QFile::encodeName(m_temporario).constData());
    if (!m_temporario.isEmpty() && !m_entregue)
        esquece(m_temporario);
}

QIODevice& SaidaInteira::dispositivo() {
    if (!m_dispositivo)
        m_dispositivo = std::make_unique<Dispositivo>(*this);
    return *m_dispositivo;
}

int SaidaInteira::escreveTudo(const char* dados, qint64 tamanho) {
    while (tamanho > 0) {
        // write may take less than asked: the loop advances past each part and retries after a
        // signal interrupt. A write of zero bytes is reported as ENOSPC so the caller gets a
        // nonzero reason.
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
    // With a batch open, the checked temporary waits for the batch; m_entregue keeps the
    // destructor from removing it or its list entry.
    if (t_lote) {
        t_lote->recebe(m_temporario, m_destino);
        m_entregue = m_concluido = true;
        return;
    }
    // Within one file system rename replaces the target in one step, so readers see the old file
    // or the new one.
    if (::rename(QFile::encodeName(m_temporario).constData(),
                 QFile::encodeName(m_destino).constData()) != 0)
        falha(m_destino, motivo(errno));
    m_concluido = true;
}

LoteDeSaidas::LoteDeSaidas() : m_anterior(t_lote) {
    t_lote = this;
}

LoteDeSaidas::~LoteDeSaidas() {
    t_lote = m_anterior;
    for (const Pendente& p : m_pendentes) {
        ::unlink(QFile::encodeName(p.temporario).constData());
        esquece(p.temporario);
    }
}

QStringList LoteDeSaidas::destinos() const {
    QStringList d;
    for (const Pendente& p : m_pendentes)
        d << p.destino;
    return d;
}

void LoteDeSaidas::recebe(const QString& temporario, const QString& destino) {
    // Compared by identidadeDoDestino, so rel.txt and ./rel.txt, or two paths through a linked
    // folder, are one file and the second output to it is refused.
    const QString identidade = identidadeDoDestino(destino);
    for (const Pendente& p : m_pendentes)
        if (identidadeDoDestino(p.destino) == identidade)
            falha(destino, QStringLiteral("o arquivo já é de outra saída"));
    m_pendentes.append({temporario, destino});
}

void LoteDeSaidas::commit() {
    // A signal already received stops the batch before any rename; the destructor then deletes
    // every temporary.
    if (const int sinal = sinais::recebido())
        throw FileError(QStringLiteral("Interrompido pelo sinal %1: nenhum arquivo foi gravado.")
                            .arg(sinais::nome(sinal))
                            .toStdString());
    // Held through the renames: an ending by signal waits for them, then
    // finds nothing of this batch to remove.
    const std::lock_guard trava(inacabadas().mutex);
    // Every target is checked again before the first rename, so a refused one stops the batch with
    // nothing replaced.
    for (const Pendente& p : m_pendentes)
        if (const QString porque = recusaDestino(p.destino); !porque.isEmpty())
            falha(p.destino, porque);
    struct Trocado {
        QByteArray destino;
        QByteArray anterior; ///< a second name of the replaced file; empty when none
        bool existia = false;
    };
    std::vector<Trocado> trocados;
    const auto soltaAnteriores = [&] {
        for (const Trocado& t : trocados)
            if (!t.anterior.isEmpty())
                ::unlink(t.anterior.constData());
    };
    for (const Pendente& p : m_pendentes) {
        Trocado t{QFile::encodeName(p.destino), {}};
        const QByteArray temporario = QFile::encodeName(p.temporario);
        struct stat st {};
        // A hard link keeps the old file to put back; where links are not
        // possible the file is replaced without one.
        t.existia = ::lstat(t.destino.constData(), &st) == 0;
        if (t.existia) {
            // For example /d/.rel.txt.Ab12Cd.anterior, a second name for the old file beside the
            // temporary.
            t.anterior = temporario + ".anterior";
            if (::link(t.destino.constData(), t.anterior.constData()) != 0)
                t.anterior.clear();
        }
        if (::rename(temporario.constData(), t.destino.constData()) != 0) {
            const int erro = errno;
            if (!t.anterior.isEmpty())
                ::unlink(t.anterior.constData());
            // Undoes the earlier renames newest first: a target with a second name gets its old
            // file back, and one that did not exist before is deleted.
            for (auto i = trocados.rbegin(); i != trocados.rend(); ++i) {
                if (!i->anterior.isEmpty())
                    ::rename(i->anterior.constData(), i->destino.constData());
                else if (!i->existia)
                    ::unlink(i->destino.constData());
            }
            falha(p.destino, motivo(erro));
        }
        trocados.push_back(std::move(t));
    }
    // Only after every rename succeeds are the second names removed and the temporaries dropped
    // from the list; clearing m_pendentes leaves the destructor nothing to delete.
    soltaAnteriores();
    for (const Pendente& p : m_pendentes)
        std::erase(inacabadas().caminhos, QFile::encodeName(p.temporario));
    m_pendentes.clear();
}

// With a batch open on this thread, the file appears only when the batch commits.
void gravaArquivoInteiro(const QString& destino, const QByteArray& conteudo) {
    SaidaInteira saida(destino);
    saida.escreve(conteudo);
    saida.commit();
}

} // namespace platform

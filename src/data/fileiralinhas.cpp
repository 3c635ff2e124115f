/*
 * Stores rows of values in an unnamed temporary file instead of memory. acrescenta encodes each
 * row into an in-memory block and writes the block out after a fixed number of rows, recording
 * where each block starts in the file; conclui must be called after the last row to write the
 * partial block. valor finds a row's block, reads and indexes that block into one of two cached
 * slots, and decodes each value on its first request.
 */
#include "data/fileiralinhas.h"

#include "data/fberror.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace data {

namespace {

// Large enough that a block is one write of some tens of kilobytes.
constexpr int kPorBlocoPadrao = 256;
// Zero or less means the default; it is read when each FileiraLinhas is built, so a change through
// defineLinhasPorBloco affects only later ones.
int g_porBloco = 0;

// One-byte tag before each stored value; it decides how many bytes follow.
enum Marca : char {
    Invalido,
    TextoNulo,
    TextoLatin1,
    TextoUtf16,
    Inteiro,
    Data,
};

template <typename T> void poe(QByteArray& b, T v) {
    b.append(reinterpret_cast<const char*>(&v), sizeof v);
}

template <typename T> T tira(const char*& p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    p += sizeof v;
    return v;
}

bool cabeEmLatin1(const QString& s) {
    for (const QChar c : s)
        if (c.unicode() > 0xff)
            return false;
    return true;
}

fb::Error erroDoDisco(const char* acao, int erro) {
    return fb::Error(QStringLiteral("Não foi possível %1 o arquivo temporário das linhas em %2: %3")
                         .arg(QString::fromUtf8(acao), QDir::tempPath(),
                              QString::fromLocal8Bit(std::strerror(erro))));
}

} // namespace

int FileiraLinhas::linhasPorBloco() {
    return g_porBloco > 0 ? g_porBloco : kPorBlocoPadrao;
}

void FileiraLinhas::defineLinhasPorBloco(int n) {
    g_porBloco = n;
}

FileiraLinhas::FileiraLinhas() : m_porBloco(linhasPorBloco()) {
    QByteArray modelo = QFile::encodeName(QDir::tempPath() + QStringLiteral("/torvenix-XXXXXX"));
    // mkostemp replaces the Xs and opens the file; O_CLOEXEC keeps child processes from inheriting
    // it.
    m_fd = mkostemp(modelo.data(), O_CLOEXEC);
    if (m_fd < 0)
        throw erroDoDisco("criar", errno);
    // Unnamed at once: however the program ends, nothing is left behind.
    ::unlink(modelo.constData());
    // The offset list starts with 0, so block n spans m_inicios[n] to m_inicios[n+1].
    m_inicios.push_back(0);
}

FileiraLinhas::~FileiraLinhas() {
    if (m_fd >= 0)
        ::close(m_fd);
}

void FileiraLinhas::acrescenta(const QVariantList& linha) {
    const qsizetype inicio = m_bloco.size();
    // Each row starts with its column count as a 32-bit integer, then one tagged value per column.
    poe<qint32>(m_bloco, static_cast<qint32>(linha.size()));
    for (const QVariant& v : linha) {
        switch (v.metaType().id()) {
        case QMetaType::UnknownType:
            m_bloco.append(Invalido);
            break;
        case QMetaType::QString: {
            const QString& s = *static_cast<const QString*>(v.constData());
            // A null QString keeps its own tag so it reads back null, not as an empty text.
            if (s.isNull()) {
                m_bloco.append(TextoNulo);
            } else if (cabeEmLatin1(s)) {
                m_bloco.append(TextoLatin1);
                poe<qint32>(m_bloco, static_cast<qint32>(s.size()));
                m_bloco.append(s.toLatin1());
            } else {
                m_bloco.append(TextoUtf16);
                poe<qint32>(m_bloco, static_cast<qint32>(s.size()));
                m_bloco.append(reinterpret_cast<const char*>(s.utf16()),
                               s.size() * qsizetype(sizeof(char16_t)));
            }
            break;
        }
        case QMetaType::Int:
            m_bloco.append(Inteiro);
            poe<qint32>(m_bloco, v.toInt());
            break;
        case QMetaType::QDate:
            m_bloco.append(Data);
            poe<qint64>(m_bloco, v.toDate().toJulianDay());
            break;
        default:
            // Truncating to the row's start undoes its partial encoding, so the block holds only
            // whole rows and the counts stay unchanged.
            m_bloco.truncate(inicio);
            throw fb::Error(QStringLiteral("Valor de tipo %1 não pode ir ao arquivo de linhas")
                                .arg(QString::fromLatin1(v.metaType().name())));
        }
    }
    ++m_linhas;
    // With 256 rows per block, the 256th row triggers the write and the count restarts at 0.
    if (++m_noBloco == m_porBloco)
        gravaBloco();
}

void FileiraLinhas::gravaBloco() {
    const char* p = m_bloco.constData();
    qint64 falta = m_bloco.size();
    while (falta > 0) {
        const ssize_t n = ::write(m_fd, p, static_cast<size_t>(falta));
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes is reported as no space on the device.
        if (n <= 0)
            throw erroDoDisco("gravar", n < 0 ? errno : ENOSPC);
        p += n;
        falta -= n;
    }
    m_inicios.push_back(m_inicios.back() + m_bloco.size());
    m_bloco.clear();
    m_noBloco = 0;
}

void FileiraLinhas::conclui() {
    if (m_noBloco > 0)
        gravaBloco();
    m_bloco.squeeze();
}

void FileiraLinhas::leBloco(int bloco, Lido& destino) const {
    // The block must already be written, so m_inicios has an entry past it; call conclui before
    // reading the last rows.
    const qint64 inicio = m_inicios.at(static_cast<size_t>(bloco));
    const qint64 tamanho = m_inicios.at(static_cast<size_t>(bloco) + 1) - inicio;
    // Marked unusable first, so a read or parse that throws leaves no slot claiming this block.
    destino.bloco = -1;
    destino.dados.resize(tamanho);
    qint64 lido = 0;
    while (lido < tamanho) {
        const ssize_t n = ::pread(m_fd, destino.dados.data() + lido,
                                  static_cast<size_t>(tamanho - lido), inicio + lido);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw erroDoDisco("ler", n < 0 ? errno : EIO);
        lido += n;
    }
    // Only where each value starts; the values are decoded when asked for.
    destino.primeira.clear();
    destino.posicao.clear();
    const char* const base = destino.dados.constData();
    const char* p = base;
    const char* const fim = p + tamanho;
    const auto corrompido = [] {
        return fb::Error(QStringLiteral("O arquivo temporário das linhas está corrompido"));
    };
    while (p < fim) {
        // primeira[r] is the index in posicao of row r's first value; the entry pushed after the
        // loop gives the last row its end.
        destino.primeira.push_back(static_cast<qint32>(destino.posicao.size()));
        const qint32 colunas = tira<qint32>(p);
        for (qint32 c = 0; c < colunas; ++c) {
            destino.posicao.push_back(static_cast<qint32>(p - base));
            switch (*p++) {
            case Invalido:
            case TextoNulo:
                break;
            case TextoLatin1:
                p += tira<qint32>(p);
                break;
            case TextoUtf16:
                p += static_cast<qsizetype>(tira<qint32>(p)) * qsizetype(sizeof(char16_t));
                break;
            case Inteiro:
                p += sizeof(qint32);
                break;
            case Data:
                p += sizeof(qint64);
                break;
            default:
                throw corrompido();
            }
        }
        // Checked per row after skipping, so a length that runs past the block's end is caught.
        if (p > fim)
            throw corrompido();
    }
    destino.primeira.push_back(static_cast<qint32>(destino.posicao.size()));
    destino.valores.assign(destino.posicao.size(), QVariant());
    destino.decodificado.assign(destino.posicao.size(), false);
    destino.bloco = bloco;
}

QVariant FileiraLinhas::valor(int indice, int coluna) const {
    // E.g. with 256 rows per block, row 600 is row 88 of block 2.
    const int bloco = indice / m_porBloco;
    const auto dentro = static_cast<size_t>(indice % m_porBloco);
    // Two blocks stay read: a report looks back one row across a boundary.
    Lido* l = nullptr;
    for (Lido& lido : m_lidos)
        if (lido.bloco == bloco)
            l = &lido;
    if (!l) {
        // The two slots are replaced in turn, the older one each time.
        l = &m_lidos[static_cast<size_t>(m_proximoLido)];
        m_proximoLido = 1 - m_proximoLido;
        leBloco(bloco, *l);
    }
    const qint32 primeira = l->primeira.at(dentro);
    // A column past the row's own count gives an invalid QVariant rather than an error.
    if (coluna < 0 || coluna >= l->primeira.at(dentro + 1) - primeira)
        return {};
    const auto i = static_cast<size_t>(primeira + coluna);
    // Decoded values stay cached in the slot until its block is replaced.
    if (l->decodificado[i])
        return l->valores[i];
    const char* p = l->dados.constData() + l->posicao[i];
    QVariant v;
    switch (*p++) {
    case Invalido:
        break;
    case TextoNulo:
        v = QVariant(QString());
        break;
    case TextoLatin1: {
        const qint32 n = tira<qint32>(p);
        v = QVariant(QString::fromLatin1(p, n));
        break;
    }
    case TextoUtf16: {
        const qint32 n = tira<qint32>(p);
        QString s(n, Qt::Uninitialized);
        std::memcpy(s.data(), p, static_cast<size_t>(n) * sizeof(char16_t));
        v = QVariant(std::move(s));
        break;
    }
    case Inteiro:
        v = QVariant(tira<qint32>(p));
        break;
    case Data:
        v = QVariant(QDate::fromJulianDay(tira<qint64>(p)));
        break;
    }
    l->valores[i] = v;
    l->decodificado[i] = true;
    return v;
}

} // namespace data

#pragma once

#include <QByteArray>
#include <QVariant>
#include <array>
#include <vector>

namespace data {

/// Rows kept in blocks in an unnamed temporary file, so that a list of any
/// length costs the same memory: written once, in order, then read mostly in
/// order (a report's passes, an export). Only the block being written and the
/// few last read are in memory, and of those only the values asked for are
/// decoded: a report's first pass reads a few columns of every row. Each
/// value comes back as it went in: its type, a null text apart from an empty one.
class FileiraLinhas {
public:
    /// Throws fb::Error when the temporary file cannot be made.
    FileiraLinhas();
    ~FileiraLinhas();
    FileiraLinhas(const FileiraLinhas&) = delete;
    FileiraLinhas& operator=(const FileiraLinhas&) = delete;

    /// Throws fb::Error when the disk refuses the block.
    void acrescenta(const QVariantList& linha);
    /// Writes the block still open; rows are read from then on.
    void conclui();

    int linhas() const { return m_linhas; }
    /// A row's value by index (0-based, the row in range); invalid past the row's columns.
    QVariant valor(int linha, int coluna) const;

    /// Rows per block; changed by tests to put a block boundary anywhere
    /// (0 puts the default back).
    static int linhasPorBloco();
    static void defineLinhasPorBloco(int n);

private:
    /// A block read back: its bytes, where each value starts, and the
    /// values decoded so far.
    struct Lido {
        int bloco = -1;
        QByteArray dados;
        std::vector<qint32> primeira; ///< per row, the index of its first value; the end last
        std::vector<qint32> posicao;  ///< per value, where its mark is in `dados`
        std::vector<QVariant> valores;
        std::vector<bool> decodificado;
    };
    void gravaBloco();
    void leBloco(int bloco, Lido& destino) const;

    int m_fd = -1;
    int m_porBloco;
    int m_linhas = 0;
    int m_noBloco = 0;
    QByteArray m_bloco;
    std::vector<qint64> m_inicios; ///< where each block starts; the file's end last
    mutable std::array<Lido, 2> m_lidos;
    mutable int m_proximoLido = 0;
};

} // namespace data

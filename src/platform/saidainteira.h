#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace platform {

class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A file that appears whole or not at all. It is written under a temporary
/// name in the target's folder (created without following links) and renamed
/// over the target by commit(); without commit() the temporary file goes away.
/// A target that exists and is not a regular file (a link someone planted, a
/// device, a folder) is refused, so nothing outside the target is ever written.
class SaidaInteira {
public:
    /// Throws FileError when the target cannot be written.
    explicit SaidaInteira(QString destino);
    ~SaidaInteira();
    SaidaInteira(const SaidaInteira&) = delete;
    SaidaInteira& operator=(const SaidaInteira&) = delete;

    /// Where writers that take a file name (PDF, PNG) write.
    const QString& caminhoTemporario() const { return m_temporario; }
    /// Appends to the temporary file; throws FileError on a short write.
    void escreve(const QByteArray& dados);
    /// Flushes to disk and renames over the target; throws FileError.
    void commit();

private:
    QString m_destino;
    QString m_temporario;
    int m_fd = -1;
    bool m_concluido = false;
};

/// Removes the temporary files of the outputs not finished, for an ending
/// that runs no destructors. Safe from any thread.
void descartaSaidasInacabadas() noexcept;

/// Writes `conteudo` as the whole of `destino` (see SaidaInteira).
void gravaArquivoInteiro(const QString& destino, const QByteArray& conteudo);

} // namespace platform

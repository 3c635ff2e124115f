#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

class QIODevice;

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
/// While a LoteDeSaidas is open on this thread, commit() finishes the file and
/// hands it to the batch, which renames it with the run's other outputs.
class SaidaInteira {
public:
    /// Throws FileError when the target cannot be written.
    explicit SaidaInteira(QString destino);
    ~SaidaInteira();
    SaidaInteira(const SaidaInteira&) = delete;
    SaidaInteira& operator=(const SaidaInteira&) = delete;

    /// Where writers that take a device (PDF, pictures) write. Those writers
    /// do not all report a failed write, so commit() does.
    QIODevice& dispositivo();
    /// For writers that take a file name: they write this file by its name,
    /// then commit() flushes it and renames it over the target.
    const QString& caminhoTemporario() const { return m_temporario; }
    /// Appends to the temporary file; throws FileError on a short write.
    void escreve(const QByteArray& dados);
    /// Flushes to disk and renames over the target; throws FileError, also
    /// when a write through dispositivo() failed.
    void commit();

private:
    class Dispositivo;
    /// Writes all of it; 0, or the errno of the failure.
    int escreveTudo(const char* dados, qint64 tamanho);

    QString m_destino;
    QString m_temporario;
    int m_fd = -1;
    int m_erro = 0; ///< the first failed write through the device
    bool m_concluido = false;
    bool m_entregue = false; ///< handed to a batch, which now owns the temporary file
    std::unique_ptr<Dispositivo> m_dispositivo;
};

/// The outputs of one run, committed together or not at all. Every
/// SaidaInteira committed while the batch is open on this thread waits, whole
/// on disk, under its temporary name; commit() renames them all over their
/// targets, and when one rename fails puts back the targets already replaced.
/// A batch destroyed without commit(), or one a termination signal reached
/// first, leaves every target as it was.
class LoteDeSaidas {
public:
    LoteDeSaidas();
    ~LoteDeSaidas();
    LoteDeSaidas(const LoteDeSaidas&) = delete;
    LoteDeSaidas& operator=(const LoteDeSaidas&) = delete;

    /// Throws FileError; nothing is renamed once a termination signal arrived.
    void commit();
    /// The targets waiting for commit().
    QStringList destinos() const;

private:
    friend class SaidaInteira;
    struct Pendente {
        QString temporario;
        QString destino;
    };
    void recebe(const QString& temporario, const QString& destino);

    LoteDeSaidas* m_anterior;
    QList<Pendente> m_pendentes;
};

/// Why `destino` cannot be written, told before any work: an empty name, or
/// something there that is not a regular file. Empty when it may be tried.
QString recusaDestino(const QString& destino);
/// The same file whatever path names it: the target's name in the real path
/// of its folder (links followed), so `a.csv` and `self/a.csv` with `self`
/// linked to `.` compare equal. The absolute path when the folder is missing.
QString identidadeDoDestino(const QString& destino);
/// The system's reason for `erro` (an errno), in the user's words.
QString motivoDoSistema(int erro);
/// Removes the temporary files of the outputs not finished, for an ending
/// that runs no destructors. Safe from any thread.
void descartaSaidasInacabadas() noexcept;

/// Writes `conteudo` as the whole of `destino` (see SaidaInteira).
void gravaArquivoInteiro(const QString& destino, const QByteArray& conteudo);

} // namespace platform

#pragma once

// What the benchmarks share: output, peak memory, a generated folder, and
// stand-ins for the window's dialogs and the report module.

#include "platform/dialogs.h"
#include "platform/reportoutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <cstdio>
#include <optional>
#include <sys/resource.h>

namespace bancada {

inline QTextStream& out() {
    static QTextStream s(stdout);
    return s;
}

inline long picoMemoriaMb() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss / 1024;
}

/// Messages on stderr; questions answered with `resposta`.
class DialogosNoTerminal : public platform::Dialogs {
public:
    explicit DialogosNoTerminal(bool resposta = false) : m_resposta(resposta) {}
    void showMessage(const QString& t) override { std::fprintf(stderr, "%s\n", qPrintable(t)); }
    void warning(const QString& c, const QString& t) override {
        std::fprintf(stderr, "%s: %s\n", qPrintable(c), qPrintable(t));
    }
    bool askYesNo(const QString&) override { return m_resposta; }

private:
    bool m_resposta;
};

/// Reports are built into their work tables, not printed.
class SemRelatorio : public platform::ReportOutput {
public:
    void closeProject(const QString&) override {}
    void setProjectFile(const QString&, const QString&) override {}
    void executeReport(const QString&, const QString&) override {}
};

inline bool roda(const QString& programa, const QStringList& argumentos) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(programa, argumentos);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "bench: %s failed\n%s\n", qPrintable(programa),
                     p.readAllStandardOutput().constData());
        return false;
    }
    return true;
}

/// A TORVENIX folder with `pedidos` generated orders; an existing one is reused.
inline bool preparaPasta(const QString& pasta, qint64 pedidos) {
    if (QFileInfo::exists(pasta + QStringLiteral("/Dados/TORVENIX.BD"))) {
        out() << "reusing " << pasta << Qt::endl;
        return true;
    }
    out() << "creating " << pasta << " with " << pedidos << " orders" << Qt::endl;
    return roda(QStringLiteral(TORVENIX_SOURCE_DIR "/tools/create-torvenix-folder"),
                {pasta, QStringLiteral("--force")}) &&
           roda(QStringLiteral(TORVENIX_BUILD_DIR "/torvenix-gerar-dados"),
                {pasta, QStringLiteral("--orders"), QString::number(pedidos),
                 QStringLiteral("--seed"), QStringLiteral("1")});
}

/// `[ORDERS] [FOLDER]`: the size and the folder to make or reuse (a
/// temporary one when none is given), already filled.
struct Bancada {
    qint64 pedidos = 100000;
    QString pasta;
    std::optional<QTemporaryDir> temporaria;
};

/// Reads the arguments and prepares the folder; 0 when ready, else the exit code.
inline int preparaBancada(const char* nome, Bancada& b) {
    const QStringList args = QCoreApplication::arguments();
    bool ok = true;
    if (args.size() > 1)
        b.pedidos = args.at(1).toLongLong(&ok);
    if (!ok || b.pedidos <= 0) {
        std::fprintf(stderr, "usage: %s [ORDERS] [FOLDER]\n", nome);
        return 2;
    }
    if (args.size() > 2) {
        b.pasta = QDir(args.at(2)).absolutePath();
    } else {
        b.temporaria.emplace();
        b.pasta = b.temporaria->path();
    }
    return preparaPasta(b.pasta, b.pedidos) ? 0 : 4;
}

} // namespace bancada

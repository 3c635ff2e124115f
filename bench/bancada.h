#pragma once

// What the benchmarks share: output, peak memory, a generated folder, and
// stand-ins for the window's dialogs and the report module.

#include "data/contexto.h"
#include "data/firebird.h"
#include "data/listascampos.h"
#include "data/sqlconnection.h"
#include "interfaces/dialogs.h"
#include "interfaces/reportoutput.h"
#include "program/startup.h"
#include "program/tiposrelatorio.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <cstdio>
#include <optional>
#include <utility>
#include <sys/resource.h>

namespace bancada {

/// The row of a report kind, which its builder reads its report from.
inline const requests::TipoRelatorio& tipo(int codigo) {
    return *program::tipoRelatorio(codigo);
}

inline QTextStream& out() {
    static QTextStream s(stdout);
    return s;
}

/// Processor time of the process so far, user and system.
inline double segundosDeCpu() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    const auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return s(uso.ru_utime) + s(uso.ru_stime);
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

/// The program's modules over the bench's folder, as after start-up;
/// false when they cannot be made (the dialogs said why).
inline bool abreModulos(const QString& pasta, platform::Dialogs& dialogos, data::Contexto& ctx,
                        program::Modulos& m) {
    ctx.mapper = platform::PathMapper(pasta);
    ctx.cfg.PastaPrograma = ctx.mapper.toWindowsFolder(pasta);
    ctx.dialogs = &dialogos;
    if (!program::criaModulos(ctx, m))
        return false;
    program::configuraConexoes(ctx, m);
    atribuiListasCampos();
    return true;
}

/// Logs in as the first workstation (its code and company in the session);
/// returns the first and last order dates of the pharmacy.
inline std::pair<QDate, QDate> primeiraEstacao(data::Contexto& ctx, data::SqlConnection& con) {
    data::SqlConnection::Transaction tra(con);
    data::fb::Statement estacao(tra, QStringLiteral("select first 1 ESTACAO, CNPJ from "
                                                    "ESTACOES order by ESTACAO"));
    auto c = estacao.open();
    if (c->next()) {
        ctx.sessao.EstacaoAtual = c->value(0).toString().left(2);
        ctx.sessao.CnpjEstacao = c->value(1).toString();
    }
    data::fb::Statement periodo(
        tra, QStringLiteral("select min(DATAPEDIDO), max(DATAPEDIDO) from PEDIDOS"));
    auto p = periodo.open();
    p->next();
    return {p->value(0).toDate(), p->value(1).toDate()};
}

} // namespace bancada

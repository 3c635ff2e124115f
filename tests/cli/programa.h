#pragma once

#include "../app/janela.h"
#include "fixtures/leplanilha.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace testing_support {

/// A file's bytes; empty when it cannot be read.
inline QByteArray conteudo(const QString& arquivo) {
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// The names a folder holds, hidden ones included: a temporary file left
/// behind shows here.
inline QStringList nomes(const QString& pasta) {
    return QDir(pasta).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

struct Saida {
    int codigo = -1;
    QString out;
    QString err;
};

/// The environment of a run on the TORVENIX folder `raiz`: the password
/// from TORVENIX_PASSWORD when `senha` is not null.
inline QProcessEnvironment ambienteDoPrograma(const QString& raiz,
                                              const QString& senha = QString()) {
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TORVENIX_ROOT"), raiz);
    env.insert(QStringLiteral("TORVENIX_PROGRAM_DIR"), raiz);
    env.remove(QStringLiteral("TORVENIX_PASSWORD"));
    if (!senha.isNull())
        env.insert(QStringLiteral("TORVENIX_PASSWORD"), senha);
    return env;
}

/// Runs the program as a user would on the TORVENIX folder `raiz`: the
/// password from TORVENIX_PASSWORD when `senha` is not null, `entrada` on
/// its standard input, `ambiente` added to the environment.
inline Saida rodaPrograma(const QString& raiz, const QStringList& args,
                          const QByteArray& entrada = {}, const QString& senha = QString(),
                          const QMap<QString, QString>& ambiente = {}) {
    QProcess p;
    auto env = ambienteDoPrograma(raiz, senha);
    for (auto i = ambiente.begin(); i != ambiente.end(); ++i)
        env.insert(i.key(), i.value());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TORVENIX_PROGRAM), args);
    p.write(entrada);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(60000)) << args.join(u' ').toStdString();
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

/// An order of March 2024 delivered at its unit, with an item; one of April
/// delivered there too, but without items: orders, and no deliveries. ANA
/// (password abc) works on workstation 01.
inline QString semente() {
    return usuario(QStringLiteral("ANA"), QStringLiteral("abc")) +
           QStringLiteral(
               "insert into ESTACOES (ESTACAO, DATBASNAM, USUARIO, CNPJ) values "
               "('01', 'b', 'ANA', '11222333000181');\n"
               "insert into DADOSGER (CGC, CODIGOLIVRO, NUMEROINICIAL, FIRMA, FARMACIA) values "
               "('11222333000181', 'A7', 100, 'Prefeitura', 'Farmácia');\n"
               "insert into PEDIDOS (ESTACAO, NPEDIDO, NOME, DATAPEDIDO, CODENTREGA, PACIENTE, "
               "MEDICO, CONSELHOPROFISSIONAL, CRM, UFCONSELHO, TIPOPEDIDO) values ('01', 1, "
               "'UBS Centro', '2024-03-05', 'US', 'Maria', 'Dra. Ana Lima', 'CRM', '1234', "
               "'MG', 'Pedido');\n"
               "insert into ITENS (ESTACAO, NPEDIDO, CODPROD, DESCRICAO, QDE, UNIDADE, "
               "NUMLOTEMEDICAM) values ('01', 1, 'P1', 'Guaco xarope', 2, 'fr', 'G-24');\n"
               "insert into PEDIDOS (ESTACAO, NPEDIDO, NOME, DATAPEDIDO, CODENTREGA, PACIENTE, "
               "MEDICO, CONSELHOPROFISSIONAL, CRM, UFCONSELHO, TIPOPEDIDO) values ('01', 2, "
               "'UBS Centro', '2024-04-05', 'US', 'João', 'Dra. Ana Lima', 'CRM', '1234', "
               "'MG', 'Pedido');\n");
}

/// Kind 3 for 2024 as ANA, who still has to give her password.
inline const QStringList kRelatorio = {QStringLiteral("report"), QStringLiteral("3"),
                                       QStringLiteral("--from"), QStringLiteral("01/01/24"),
                                       QStringLiteral("--to"),   QStringLiteral("31/12/24"),
                                       QStringLiteral("--user"), QStringLiteral("ana")};

/// Runs the program as a user would, on a throw-away folder where ANA
/// (password abc) works on workstation 01.
struct Programa {
    fixtures::TorvenixFolder pasta;

    Programa() {
        fixtures::TorvenixFolder::runSql(
            pasta.sharedDatabase(),
            usuario(QStringLiteral("ANA"), QStringLiteral("abc")) +
                QStringLiteral(
                    "insert into ESTACOES (ESTACAO, DATBASNAM, USUARIO, CNPJ) values "
                    "('01', 'b', 'ANA', '11222333000181');\n"
                    "insert into PEDIDOS (ESTACAO, NPEDIDO, NOME, DATAPEDIDO, TIPOPEDIDO) "
                    "values ('01', 1, 'UBS \"Centro\", Sul', '2024-06-01', 'Pedido');\n"));
    }

    QProcessEnvironment ambiente(const QString& senha = QString()) const {
        return ambienteDoPrograma(pasta.root(), senha);
    }

    Saida roda(const QStringList& args, const QByteArray& entrada = {},
               const QString& senha = QString()) const {
        return rodaPrograma(pasta.root(), args, entrada, senha);
    }
};

} // namespace testing_support

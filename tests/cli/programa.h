#pragma once

#include "../app/janela.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace testing_support {

/// Kind 3 for 2024 as ANA, who still has to give her password.
inline const QStringList kRelatorio = {QStringLiteral("report"), QStringLiteral("3"),
                                       QStringLiteral("--from"), QStringLiteral("01/01/24"),
                                       QStringLiteral("--to"),   QStringLiteral("31/12/24"),
                                       QStringLiteral("--user"), QStringLiteral("ana")};

struct Saida {
    int codigo = -1;
    QString out;
    QString err;
};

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

    /// The environment of a run on this folder; the password, when given,
    /// comes from TORVENIX_PASSWORD.
    QProcessEnvironment ambiente(const QString& senha = QString()) const {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TORVENIX_ROOT"), pasta.root());
        env.insert(QStringLiteral("TORVENIX_PROGRAM_DIR"), pasta.root());
        env.remove(QStringLiteral("TORVENIX_PASSWORD"));
        if (!senha.isNull())
            env.insert(QStringLiteral("TORVENIX_PASSWORD"), senha);
        return env;
    }

    Saida roda(const QStringList& args, const QByteArray& entrada = {},
               const QString& senha = QString()) const {
        QProcess p;
        p.setProcessEnvironment(ambiente(senha));
        p.start(QStringLiteral(TORVENIX_PROGRAM), args);
        p.write(entrada);
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
};

} // namespace testing_support

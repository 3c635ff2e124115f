#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace testing_support {

struct Saida {
    int codigo = -1;
    QString out;
    QString err;
};

/// Runs the program as a user would on the TORVENIX folder `raiz`: the
/// password from TORVENIX_PASSWORD when `senha` is not null, `entrada` on
/// its standard input, `ambiente` added to the environment.
inline Saida rodaPrograma(const QString& raiz, const QStringList& args,
                          const QByteArray& entrada = {}, const QString& senha = QString(),
                          const QMap<QString, QString>& ambiente = {}) {
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TORVENIX_ROOT"), raiz);
    env.insert(QStringLiteral("TORVENIX_PROGRAM_DIR"), raiz);
    env.remove(QStringLiteral("TORVENIX_PASSWORD"));
    if (!senha.isNull())
        env.insert(QStringLiteral("TORVENIX_PASSWORD"), senha);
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

} // namespace testing_support

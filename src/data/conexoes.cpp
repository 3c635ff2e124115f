/*
 * Points the two data modules' connections at database files in the program's folder, or, after
 * login, at the workstation's own database. configura gives both the same user, password, dialect
 * and blob size from the shared context.
 */
#include "data/conexoes.h"

#include "data/dm.h"
#include "data/dm2.h"
#include "session/caminhos.h"

#include <QFile>

namespace data {

namespace {

void configura(SqlConnection& c, const Contexto& ctx, const QString& nome) {
    const QString caminho = session::Monta_Caminho_BD(ctx.cfg.PastaPrograma, nome);

    // The client library is always the system's fbclient, whatever the file
    // names; it is still opened, as an unreadable one stops the set-up.
    const QString gds = ctx.mapper.toLocal(QStringLiteral("c:\\torvenix\\CaminhoGDS.txt"));
    // The file is only checked for readability when it exists; its absence is not an error. The
    // throw comes before close, so a failure leaves the connection untouched.
    if (QFile::exists(gds)) {
        QFile f(gds);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            throw fb::Error(
                QStringLiteral("Não foi possível ler %1: %2").arg(gds, f.errorString()));
    }

    c.close();
    c.setParam(QStringLiteral("DataBase"), caminho);
    c.setParam(QStringLiteral("User_Name"), ctx.settings.databaseUser);
    c.setParam(QStringLiteral("PassWord"), ctx.settings.databasePassword);
    c.setParam(QStringLiteral("SQLDialect"), QStringLiteral("3"));
    c.setParam(QStringLiteral("BlobSize"), QStringLiteral("-1"));
}

} // namespace

void Configura_Conexao_Dados(TDM& dm) {
    configura(dm.sqlcon1, dm.ctx, QStringLiteral("Dados"));
}

void Configura_Conexao_Interfac(TDM2& dm2) {
    configura(dm2.SQLConnection1, dm2.ctx, QStringLiteral("Interfac"));
}

void apontaBancoEstacao(TDM2& dm2) {
    dm2.SQLConnection1.close();
    // Only DataBase changes here. User, password, dialect and blob size stay as an earlier
    // configura call left them.
    dm2.SQLConnection1.setParam(QStringLiteral("DataBase"),
                                session::caminhoInterfacConfigurado(dm2.ctx.cfg.IpServidorCentral,
                                                                    dm2.ctx.sessao.EstacaoAtual));
}

} // namespace data

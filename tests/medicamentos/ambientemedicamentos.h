/*
 * A fixture for medicine statistics tests. Its constructor seeds the shared database with general
 * data plus the given SQL and, when given, workstation 01's database. It then starts the program
 * logged in at 01 for kCnpj, with a period covering March 2024. Tests move the period with
 * periodo, build through the Ambiente from amb(), and read results with consulta or qdeMedUS.
 */
#pragma once

#include "program/startup.h"
#include "data/conexoes.h"
#include "data/displayformat.h"
#include "data/listascampos.h"
#include "data/testcontext.h"
#include "fixtures/gravadores.h"
#include "fixtures/sementes.h"
#include "requests/ambiente.h"

#include <QDate>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace testing_support {

/// A started program on seeded databases, logged in at workstation 01 for kCnpj.
struct AmbienteMedicamentos : TestContext {
    program::Modulos m;
    requests::Pedido pedidoAtual;
    ProgressoGravado progresso;
    RelatoriosGravados relatorios;
    GraficosGravados graficos;

    /// `compartilhado` seeds the shared database, `estacao` workstation 01's.
    explicit AmbienteMedicamentos(const QString& compartilhado, const QString& estacao = {}) {
        // dadosGer() always comes first, so every test has general data without seeding it itself.
        fixtures::TorvenixFolder::runSql(folder.sharedDatabase(), dadosGer() + compartilhado);
        // An empty station seed leaves workstation 01's database as it was created.
        if (!estacao.isEmpty())
            fixtures::TorvenixFolder::runSql(folder.stationDatabase(QStringLiteral("01")), estacao);
        // A one-second lock wait makes a build that meets a held lock give up quickly.
        ctx.settings.lockTimeoutSeconds = 1;
        EXPECT_TRUE(program::criaModulos(ctx, m));
        program::configuraConexoes(ctx, m);
        atribuiListasCampos();
        ctx.sessao.EstacaoAtual = QStringLiteral("01");
        ctx.sessao.CnpjEstacao = kCnpj;
        data::apontaBancoEstacao(*m.DM2);
        pedidoAtual.UnidadeSaudeEscolhida = kTodasAsUnidades;
        periodo(QDate(2024, 3, 1), QDate(2024, 3, 31));
        // Report calls are recorded against the QdeMedUS dataset and its MEDICAMENTO column.
        relatorios.tabela = &m.DM2->QdeMedUS;
        relatorios.colunas = {QStringLiteral("MEDICAMENTO")};
    }

    void periodo(const QDate& ini, const QDate& fim) {
        pedidoAtual.DataInicialRel = QDateTime(ini, QTime());
        pedidoAtual.DataFinalRel = QDateTime(fim, QTime());
    }
    QDateTime ini() const { return pedidoAtual.DataInicialRel; }
    QDateTime fim() const { return pedidoAtual.DataFinalRel; }
    // Built on each call, so it carries the current period set through periodo.
    requests::Ambiente amb() {
        return requests::Ambiente{ctx, *m.DM, *m.DM2, pedidoAtual, progresso, relatorios};
    }

    /// Rows of a query on a connection, each as its values joined by " | ".
    static std::vector<std::string> consulta(data::SqlConnection& con, const QString& sql) {
        // Static so it can read either connection. Each call uses its own read-only transaction
        // and formats values the way the tests' expected strings do.
        data::fb::TransactionOptions opcoes;
        opcoes.readOnly = true;
        data::SqlConnection::Transaction tra(con, opcoes);
        data::fb::Statement st(tra, sql);
        auto c = st.open();
        std::vector<std::string> linhas;
        while (c->next()) {
            QStringList valores;
            for (int i = 0; i < c->columnCount(); ++i)
                valores << data::formatValue(c->value(i));
            linhas.push_back(valores.join(QStringLiteral(" | ")).toStdString());
        }
        return linhas;
    }
    std::vector<std::string> qdeMedUS(
        const QString& colunas = QStringLiteral("UNIDADEDESAUDE, MEDICAMENTO, QDEDOMEDICAMENTO")) {
        // Reads through DM2's connection, ordered by CODIGO so the rows come back in a fixed
        // order.
        return consulta(m.DM2->SQLConnection1,
                        QStringLiteral("select ") + colunas +
                            QStringLiteral(" from QDEMEDUS order by CODIGO"));
    }
};

using Linhas = std::vector<std::string>;

} // namespace testing_support

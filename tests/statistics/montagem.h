/*
 * Montagem seeds a fresh folder's shared database, starts both data modules, logs in as
 * workstation 01 of kCnpj and fills a request for March 2024 over all units and medications. Its
 * recorders catch progress, report runs, charts and memo text. amb hands these, with the request,
 * to a statistics builder, and estacao and qdePeUS read back the workstation table the builder
 * wrote.
 */
#pragma once

#include "data/conexoes.h"
#include "data/displayformat.h"
#include "data/dm.h"
#include "data/dm2.h"
#include "data/listascampos.h"
#include "data/testcontext.h"
#include "fixtures/gravadores.h"
#include "fixtures/sementes.h"
#include "requests/ambiente.h"

#include <QDate>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

/// Both data modules started on a throw-away folder seeded with `semente`,
/// logged in on workstation 01 of the company kCnpj.
struct Montagem : TestContext {
    // Built in the constructor, and only after the seed SQL has run.
    std::unique_ptr<data::TDM> DM;
    std::unique_ptr<data::TDM2> DM2;
    requests::Pedido pedido;
    ProgressoGravado progresso;
    RelatoriosGravados relatorios;
    GraficosGravados graficos;
    MemoGravado memo;

    explicit Montagem(const QString& semente = {}) {
        // The seed goes first, followed by the company row for kCnpj.
        fixtures::TorvenixFolder::runSql(folder.sharedDatabase(),
                                         semente +
                                             dadosGer(kCnpj, QStringLiteral("Prefeitura de Olma")));
        DM = std::make_unique<data::TDM>(ctx);
        EXPECT_TRUE(DM->DataModuleCreate());
        DM2 = std::make_unique<data::TDM2>(ctx);
        DM2->DataModuleCreate();
        data::Configura_Conexao_Dados(*DM);
        data::Configura_Conexao_Interfac(*DM2);
        atribuiListasCampos();
        // The session's workstation and company are set before apontaBancoEstacao is called.
        ctx.sessao.EstacaoAtual = QStringLiteral("01");
        ctx.sessao.CnpjEstacao = kCnpj;
        data::apontaBancoEstacao(*DM2);
        pedido.UnidadeSaudeEscolhida = kTodasAsUnidades;
        pedido.MedicamentoEscolhido = kTodosOsMedicamentos;
        pedido.DataInicialRel = QDateTime(QDate(2024, 3, 1), QTime());
        pedido.DataFinalRel = QDateTime(QDate(2024, 3, 31), QTime());
        // The report recorder reads QdePedUS with these two columns, which is why tests compare
        // printed rows as unit|count.
        relatorios.tabela = &DM2->QdePedUS;
        relatorios.colunas = {QStringLiteral("UNIDADEDESAUDE"), QStringLiteral("QDEPEDIDOS")};
    }

    requests::Ambiente amb() {
        return requests::Ambiente{ctx, *DM, *DM2, pedido, progresso, relatorios};
    }
    QDateTime ini() const { return pedido.DataInicialRel; }
    QDateTime fim() const { return pedido.DataFinalRel; }

    /// Rows of a workstation query, each as its formatted values joined by "|".
    QStringList estacao(const QString& sql) {
        // A read-only transaction, so checking the table cannot change it.
        data::fb::TransactionOptions opcoes;
        opcoes.readOnly = true;
        data::SqlConnection::Transaction tra(DM2->SQLConnection1, opcoes);
        data::fb::Statement st(tra, sql);
        auto c = st.open();
        QStringList linhas;
        while (c->next()) {
            QStringList valores;
            for (int i = 0; i < c->columnCount(); ++i)
                valores << data::formatValue(c->value(i));
            linhas << valores.join(u'|');
        }
        return linhas;
    }

    /// QDEPEUS in the order its rows were written: unit|count.
    QStringList qdePeUS(const QString& colunas = QStringLiteral("UNIDADEDESAUDE, QDEPEDIDOS")) {
        // Ordering by CODIGO returns the rows in the order the builder wrote them.
        return estacao(QStringLiteral("select ") + colunas +
                       QStringLiteral(" from QDEPEUS order by CODIGO"));
    }
};

/// gtest prints QStringList poorly; compare as std::string lists.
inline std::vector<std::string> s(const QStringList& l) {
    // Copies each string so gtest can print both lists on a mismatch.
    std::vector<std::string> r;
    for (const QString& x : l)
        r.push_back(x.toStdString());
    return r;
}

} // namespace testing_support

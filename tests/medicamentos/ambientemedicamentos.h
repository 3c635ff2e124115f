#pragma once

#include "program/startup.h"
#include "data/conexoes.h"
#include "data/displayformat.h"
#include "data/listascampos.h"
#include "requests/ambiente.h"
#include "statistics/saidas.h"
#include "../data/testcontext.h"

#include <QDate>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace testing_support {

inline const QString kCnpj = QStringLiteral("11222333000144");
inline const QString kTodasAsUnidades = QStringLiteral("Todas as Unidades de Saúde");

/// A SQL literal: a null QString is NULL, anything else a quoted text.
inline QString lit(const QString& s) {
    if (s.isNull())
        return QStringLiteral("NULL");
    QString q = s;
    return u'\'' + q.replace(u'\'', QStringLiteral("''")) + u'\'';
}

inline QString pedido(int n, const QString& unidade, const QString& data,
                      const QString& tipo = QStringLiteral("Pedido"),
                      const QString& crm = QStringLiteral("1234")) {
    return QStringLiteral("insert into PEDIDOS (ESTACAO, NPEDIDO, NOME, DATAPEDIDO, TIPOPEDIDO, "
                          "MEDICO, CRM) values ('01', %1, %2, '%3', %4, 'Dra. Ana Lima', %5);\n")
        .arg(QString::number(n), lit(unidade), data, lit(tipo), lit(crm));
}

inline QString item(int n, const QString& codigo, const QString& descricao, const QString& qde) {
    return QStringLiteral("insert into ITENS (ESTACAO, NPEDIDO, CODPROD, DESCRICAO, QDE, UNIDADE) "
                          "values ('01', %1, %2, %3, %4, 'fr');\n")
        .arg(QString::number(n), lit(codigo), lit(descricao), qde);
}

inline QString dadosGer() {
    return QStringLiteral("insert into DADOSGER (CGC, FIRMA, FARMACIA) values (%1, "
                          "'Prefeitura Municipal', 'Farmácia Olma');\n")
        .arg(lit(kCnpj));
}

class ProgressoGravado : public platform::Progress {
public:
    QString legenda;
    int maximo = -1;
    QList<int> posicoes;
    int fins = 0;

    void start(const QString& c, int m) override {
        legenda = c;
        maximo = m;
        posicoes.clear();
    }
    void step(int p, const QString&) override { posicoes << p; }
    void finish() override { ++fins; }
};

/// Report calls, with the rows of the work table the report would read.
class RelatoriosGravados : public platform::ReportOutput {
public:
    QStringList chamadas;
    data::Dataset* tabela = nullptr;
    QStringList linhasNaImpressao;

    void closeProject(const QString& p) override { chamadas << QStringLiteral("close ") + p; }
    void setProjectFile(const QString& p, const QString& path) override {
        chamadas << QStringLiteral("file ") + p + u' ' + path;
    }
    void executeReport(const QString& p, const QString& r) override {
        chamadas << QStringLiteral("run ") + p + u' ' + r;
        linhasNaImpressao.clear();
        if (!tabela->active())
            return;
        for (int i = 0; i < tabela->recordCount(); ++i)
            linhasNaImpressao
                << tabela->value(i, tabela->fieldIndex(QStringLiteral("MEDICAMENTO"))).toString();
    }
};

/// Chart panels 01 to 06 as a builder sees them: fixed range boxes and
/// medication, and what was shown.
class GraficosGravados : public estatisticas::SaidaGraficos {
public:
    QString inferior = QStringLiteral("0");
    QString superior = QStringLiteral("10000");
    QString escolhido = QStringLiteral("Todos os medicamentos");
    QList<std::pair<int, QStringList>> mostrados;

    std::pair<QString, QString> faixa(int) const override { return {inferior, superior}; }
    QString medicamento() const override { return escolhido; }
    void mostraPainel(int painel, const QStringList& titulo) override {
        mostrados.append({painel, titulo});
    }
};

/// A started program on seeded databases, logged in at workstation 01 for kCnpj.
struct AmbienteMedicamentos : TestContext {
    programa::Modulos m;
    Pedido pedidoAtual;
    ProgressoGravado progresso;
    RelatoriosGravados relatorios;
    GraficosGravados graficos;

    /// `compartilhado` seeds the shared database, `estacao` workstation 01's.
    explicit AmbienteMedicamentos(const QString& compartilhado, const QString& estacao = {}) {
        fixtures::TorvenixFolder::runSql(folder.sharedDatabase(), dadosGer() + compartilhado);
        if (!estacao.isEmpty())
            fixtures::TorvenixFolder::runSql(folder.stationDatabase(QStringLiteral("01")), estacao);
        ctx.settings.lockTimeoutSeconds = 1;
        EXPECT_TRUE(programa::Cria_Modulos(ctx, m));
        programa::Configura_Conexoes(ctx, m);
        Atribui_Listas_Campos();
        ctx.sessao.EstacaoAtual = QStringLiteral("01");
        ctx.sessao.CnpjEstacao = kCnpj;
        data::Aponta_Banco_Estacao(*m.DM2);
        pedidoAtual.UnidadeSaudeEscolhida = kTodasAsUnidades;
        periodo(QDate(2024, 3, 1), QDate(2024, 3, 31));
        relatorios.tabela = &m.DM2->QdeMedUS;
    }

    void periodo(const QDate& ini, const QDate& fim) {
        pedidoAtual.DataInicialRel = QDateTime(ini, QTime());
        pedidoAtual.DataFinalRel = QDateTime(fim, QTime());
    }
    QDateTime ini() const { return pedidoAtual.DataInicialRel; }
    QDateTime fim() const { return pedidoAtual.DataFinalRel; }
    Ambiente amb() { return Ambiente{ctx, *m.DM, *m.DM2, pedidoAtual, progresso, relatorios}; }

    /// Rows of a query on a connection, each as its values joined by " | ".
    static std::vector<std::string> consulta(data::SqlConnection& con, const QString& sql) {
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
        return consulta(m.DM2->SQLConnection1,
                        QStringLiteral("select ") + colunas +
                            QStringLiteral(" from QDEMEDUS order by CODIGO"));
    }
};

using Linhas = std::vector<std::string>;

} // namespace testing_support

#pragma once

#include "data/conexoes.h"
#include "data/displayformat.h"
#include "data/dm.h"
#include "data/dm2.h"
#include "data/listascampos.h"
#include "data/testcontext.h"
#include "requests/ambiente.h"
#include "statistics/saidas.h"

#include <QDate>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

inline const QString kCnpj = QStringLiteral("11222333000144");
inline const QString kTodasAsUnidades = QStringLiteral("Todas as Unidades de Saúde");
inline const QString kTodosOsMedicamentos = QStringLiteral("Todos os medicamentos");

/// A SQL literal: a null QString is NULL, anything else a quoted text.
inline QString lit(const QString& s) {
    if (s.isNull())
        return QStringLiteral("NULL");
    QString q = s;
    return u'\'' + q.replace(u'\'', QStringLiteral("''")) + u'\'';
}

/// An order of March 2024; tests set what they need.
struct Ped {
    int npedido = 1;
    QString nome = QStringLiteral("UBS Centro");
    QString medico = QStringLiteral("Dra. Ana");
    QString crm = QStringLiteral("222");
    QString conselho = QStringLiteral("CRM");
    QString entrega = QStringLiteral("US");
    QString tipo = QStringLiteral("Pedido");
    QString data = QStringLiteral("2024-03-05");

    QString sql() const {
        return QStringLiteral("insert into PEDIDOS (ESTACAO, NPEDIDO, NOME, MEDICO, CRM, "
                              "CONSELHOPROFISSIONAL, CODENTREGA, TIPOPEDIDO, DATAPEDIDO) values "
                              "('01', %1, %2, %3, %4, %5, %6, %7, '%8');\n")
            .arg(QString::number(npedido), lit(nome), lit(medico), lit(crm), lit(conselho),
                 lit(entrega), lit(tipo), data);
    }
};

inline QString item(int npedido, const QString& descricao, const QString& qde) {
    static int codigo = 0;
    return QStringLiteral("insert into ITENS (ESTACAO, NPEDIDO, CODPROD, DESCRICAO, QDE) values "
                          "('01', %1, 'P%2', %3, %4);\n")
        .arg(QString::number(npedido), QString::number(++codigo), lit(descricao), qde);
}

inline QString formula(int npedido, int nformula, const QString& tamRotulo) {
    return QStringLiteral("insert into PEDIFORM (ESTACAO, NPEDIDO, NFORMULA, TAMROTULO) values "
                          "('01', %1, %2, %3);\n")
        .arg(QString::number(npedido), QString::number(nformula), lit(tamRotulo));
}

inline QString medico(int codigo, const QString& nome, const QString& crm,
                      const QString& especialidade) {
    return QStringLiteral("insert into MEDICOS (CODIGO, NOME, CRM, ESPECIALIDADE) values (%1, %2, "
                          "%3, %4);\n")
        .arg(QString::number(codigo), lit(nome), lit(crm), lit(especialidade));
}

class RelatoriosGravados : public platform::ReportOutput {
public:
    QStringList chamadas;
    /// QDEPEUS as the report reads it, when it runs.
    QStringList linhasNoRelatorio;
    data::Dataset* qdePedUS = nullptr;

    void closeProject(const QString& p) override { chamadas << QStringLiteral("close ") + p; }
    void setProjectFile(const QString&, const QString&) override {}
    void executeReport(const QString& p, const QString& r) override {
        chamadas << QStringLiteral("run ") + p + u' ' + r;
        linhasNoRelatorio.clear();
        for (qdePedUS->first(); !qdePedUS->eof(); qdePedUS->next())
            linhasNoRelatorio << qdePedUS->asString(QStringLiteral("UNIDADEDESAUDE")) + u'|' +
                                     qdePedUS->asString(QStringLiteral("QDEPEDIDOS"));
    }
};

class ProgressoGravado : public platform::Progress {
public:
    QString legenda;
    int maximo = -1;
    int fins = 0;
    void start(const QString& c, int m) override {
        legenda = c;
        maximo = m;
    }
    void step(int, const QString&) override {}
    void finish() override { ++fins; }
};

class GraficosGravados : public estatisticas::SaidaGraficos {
public:
    QString inferior = QStringLiteral("0");
    QString superior = QStringLiteral("10000");
    QString remedio = kTodosOsMedicamentos;
    int painel = 0;
    QStringList titulo;

    std::pair<QString, QString> faixa(int) const override { return {inferior, superior}; }
    QString medicamento() const override { return remedio; }
    void mostraPainel(int p, const QStringList& t) override {
        painel = p;
        titulo = t;
    }
};

class MemoGravado : public estatisticas::SaidaTexto {
public:
    QStringList linhas;
    bool mostrado = false;
    void limpa() override { linhas.clear(); }
    void adicionaLinha(const QString& l) override { linhas << l; }
    void mostra() override { mostrado = true; }
};

/// Both data modules started on a throw-away folder seeded with `semente`,
/// logged in on workstation 01 of the company kCnpj.
struct Montagem : TestContext {
    std::unique_ptr<data::TDM> DM;
    std::unique_ptr<data::TDM2> DM2;
    Pedido pedido;
    ProgressoGravado progresso;
    RelatoriosGravados relatorios;
    GraficosGravados graficos;
    MemoGravado memo;

    explicit Montagem(const QString& semente = {}) {
        fixtures::TorvenixFolder::runSql(
            folder.sharedDatabase(),
            semente + QStringLiteral("insert into DADOSGER (CGC, FIRMA, FARMACIA) values (%1, "
                                     "'Prefeitura de Olma', 'Farmácia Olma');\n")
                          .arg(lit(kCnpj)));
        DM = std::make_unique<data::TDM>(ctx);
        EXPECT_TRUE(DM->DataModuleCreate());
        DM2 = std::make_unique<data::TDM2>(ctx);
        DM2->DataModuleCreate();
        data::Configura_Conexao_Dados(*DM);
        data::Configura_Conexao_Interfac(*DM2);
        Atribui_Listas_Campos();
        ctx.sessao.EstacaoAtual = QStringLiteral("01");
        ctx.sessao.CnpjEstacao = kCnpj;
        data::Aponta_Banco_Estacao(*DM2);
        pedido.UnidadeSaudeEscolhida = kTodasAsUnidades;
        pedido.MedicamentoEscolhido = kTodosOsMedicamentos;
        pedido.DataInicialRel = QDateTime(QDate(2024, 3, 1), QTime());
        pedido.DataFinalRel = QDateTime(QDate(2024, 3, 31), QTime());
        relatorios.qdePedUS = &DM2->QdePedUS;
    }

    Ambiente amb() { return Ambiente{ctx, *DM, *DM2, pedido, progresso, relatorios}; }
    QDateTime ini() const { return pedido.DataInicialRel; }
    QDateTime fim() const { return pedido.DataFinalRel; }

    /// Rows of a workstation query, each as its formatted values joined by "|".
    QStringList estacao(const QString& sql) {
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
        return estacao(QStringLiteral("select ") + colunas +
                       QStringLiteral(" from QDEPEUS order by CODIGO"));
    }
};

/// gtest prints QStringList poorly; compare as std::string lists.
inline std::vector<std::string> s(const QStringList& l) {
    std::vector<std::string> r;
    for (const QString& x : l)
        r.push_back(x.toStdString());
    return r;
}

} // namespace testing_support

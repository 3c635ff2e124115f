/*
 * Sets up the workstation's data module: the period, configuration and statistics work-table
 * datasets, plus one free query, all over SQLConnection1. The constructor sets the connection's
 * parameters and resolver, makes each edit save at once, sets display formats and a scroll hook
 * for the review panel, then opens Periodo once and expects that to fail. DataModuleCreate has to
 * run after construction: it points the connection at the workstation database, writes today's
 * date into PERIODO and reopens it. Settings, logging, dialogs and the shared attachment list all
 * come from the Contexto in ctx.
 */
#include "data/dm2.h"

#include "data/dm.h"
#include "session/caminhos.h"

#include <QDate>

namespace data {

namespace {

// SQLCODE of a table the database does not have.
constexpr int kNomeDesconhecido = -204;

} // namespace

void parametrosDeProjeto(SqlConnection& c, const QString& dataBase,
                         const platform::ProgramSettings& settings);

// Members are built in declaration order, and SQLConnection1 is declared before every dataset, so
// each dataset gets a connection that already exists; each one also takes its name, its select
// text and its table name.
TDM2::TDM2(Contexto& c)
    : ctx(c), Periodo(SQLConnection1, QStringLiteral("Periodo"),
                      QStringLiteral(
                          "select DATAINICIAL, DATAFINAL, HORAINICIAL, HORAFINAL, CHAVE, ESTACAO, "
                          "NPEDIDO, NFORMULA, VALORTOTAL, VALORTOTAL2 from PERIODO"),
                      {QStringLiteral("PERIODO"), {}}),
      Config(SQLConnection1, QStringLiteral("Config"), QStringLiteral("select * from CONFIG"),
             {QStringLiteral("CONFIG"), {}}),
      QdePedUS(
          SQLConnection1, QStringLiteral("QdePedUS"),
          QStringLiteral("select CODIGO, UNIDADEDESAUDE, QDEPEDIDOS, PROFISSIONALDESAUDE, "
                         "DATAINICIAL, DATAFINAL, QDETOTPEDIDOS, TITULODORELATORIO, LOGOMARCA, "
                         "ESPECIALIDADE, MEDICAMENTO, QDEDOMEDICAMENTO from QDEPEUS order by "
                         "QDEPEDIDOS"),
          {QStringLiteral("QDEPEUS"), {}}),
      QdeMedUS(
          SQLConnection1, QStringLiteral("QdeMedUS"),
          QStringLiteral("select CODIGO, UNIDADEDESAUDE, QDEDOMEDICAMENTO, MEDICAMENTO, "
                         "DATAINICIAL, DATAFINAL, QDETOTMEDICAMENTOS, TITULORELATORIO, "
                         "LOGOMARCA, ESPECIALIDADE, PERCENTUALPORUS, PERCENTUALSOBRETOTAL from "
                         "QDEMEDUS order by UNIDADEDESAUDE"),
          {QStringLiteral("QDEMEDUS"), {}}),
      SQLQuery1(SQLConnection1, QStringLiteral("SQLQuery1")),
      ProdAno(SQLConnection1, QStringLiteral("ProdAno"),
              QStringLiteral("select ANO, ESPECIALIDADE, TOTALANO, MEDIAMENSAL from PRODANO"),
              {QStringLiteral("PRODANO"), {}}) {
    parametrosDeProjeto(SQLConnection1,
                        QStringLiteral("\\\\127.0.0.1\\TORVENIX\\Dados\\torvenix.bd"),
                        ctx.settings);
    SQLConnection1.setResolver(resolvedorDeConexao(ctx));
    // When manteConexoes is set, the connection stays open between uses and shares the attachment
    // list in ctx.anexos.
    SQLConnection1.keepConnection = ctx.manteConexoes;
    if (ctx.manteConexoes)
        SQLConnection1.compartilhaAnexos(&ctx.anexos);

    // Every dataset over a table saves at once after a post; only ProdAno also saves after a
    // delete, and only its post errors reach the user.
    for (Dataset* ds : {&Periodo, &QdePedUS, &QdeMedUS, &Config, &ProdAno})
        ds->afterPost = salvaNaHora;
    ProdAno.afterDelete = salvaNaHora;
    ProdAno.onPostError = [this](Dataset&, const fb::Error& e) {
        // With no dialogs set, a post error on ProdAno is dropped without a message.
        if (ctx.dialogs)
            ctx.dialogs->showMessage(e.message());
    };

    for (const QString& f : {QStringLiteral("DATAINICIAL"), QStringLiteral("DATAFINAL")}) {
        QdePedUS.setDisplayFormat(f, QStringLiteral("dd/mm/yy"));
        QdeMedUS.setDisplayFormat(f, QStringLiteral("dd/mm/yy"));
    }
    QdeMedUS.setDisplayFormat(QStringLiteral("PERCENTUALPORUS"), QStringLiteral("0.00"));
    QdeMedUS.setDisplayFormat(QStringLiteral("PERCENTUALSOBRETOTAL"), QStringLiteral("0.00"));

    QdeMedUS.afterScroll = [this](Dataset& ds) {
        // painelRevisaoVisivel is tested for emptiness before it is called, because calling an
        // empty std::function throws; the quantities are shown only when both hooks are set and
        // the panel is visible.
        if (!painelRevisaoVisivel || !painelRevisaoVisivel() || !mostraQuantidades)
            return;
        mostraQuantidades(ds.fieldByName(QStringLiteral("QDEDOMEDICAMENTO")).toString(),
                          ds.fieldByName(QStringLiteral("QDETOTMEDICAMENTOS")).toString());
    };

    // Periodo is stored open: it opens while the module loads, over the
    // designed connection. That path is the shared database, which has no
    // PERIODO: that failure is expected and start-up goes on (DataModuleCreate
    // reopens it on the workstation's database). Any other is logged.
    try {
        Periodo.open();
    } catch (const std::exception& e) {
        const auto* fbError = dynamic_cast<const fb::Error*>(&e);
        // Only a database error whose SQLCODE is -204 counts as expected; any other exception type
        // or code is logged.
        const bool esperado = fbError && fbError->sqlCode() == kNomeDesconhecido;
        // The exception never leaves the constructor; it is logged only when a logger is set.
        if (!esperado && ctx.registraLog)
            ctx.registraLog(fb::textoParaRegistro(e));
    }
}

void TDM2::DataModuleCreate() {
    // The connection is closed before DataBase changes, so its next use attaches to the new path.
    SQLConnection1.close();
    SQLConnection1.setParam(
        QStringLiteral("DataBase"),
        session::caminhoInterfacConfigurado(ctx.cfg.IpServidorCentral, ctx.sessao.EstacaoAtual));
    // Today's date as month/day/two-digit-year text, used as a literal for both DATAINICIAL and
    // DATAFINAL; the update has no where clause, so every PERIODO row gets it.
    const QString d = QDate::currentDate().toString(QStringLiteral("MM/dd/yy"));
    Periodo.close();
    // Every program resets this row at start-up; two starting at once conflict.
    SQLConnection1.executeRetrying(QStringLiteral("Update PERIODO set DATAINICIAL = '") + d +
                                   QStringLiteral("', DATAFINAL = '") + d + QStringLiteral("'"));
    // Periodo is closed before the update and reopened after it, so it reads the new dates.
    Periodo.open();
}

} // namespace data

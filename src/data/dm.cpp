/*
 * Sets up the data module: one connection with its designed parameters, a resolver that turns them
 * into attach parameters, and datasets for orders and their details, shop books, users and
 * stations. Handlers link orders to their details. Scrolling an order re-reads its deliveries,
 * items and formulas, scrolling a formula re-reads its components, and closing a master closes its
 * details first. The listed datasets save each post at once. Helper methods fill name lists by
 * swapping a dataset's command text and reading it through.
 */
#include "data/dm.h"

#include "data/listascampos.h"
#include "session/caminhos.h"

namespace data {

namespace {

// Builds the full select over the given field list and table.
QString todas(const QString& lista, const QString& tabela) {
    return QStringLiteral("select ") + lista + QStringLiteral(" from ") + tabela;
}

// Key columns of the orders table, used as cdsPedidos' update target.
const QStringList kChavePedido{QStringLiteral("ESTACAO"), QStringLiteral("NPEDIDO")};

} // namespace

// The returned resolver reads the connection's parameters each time it is called, not when it is
// built, so later setParam calls take effect. ctx is captured by reference and must outlive every
// use of the resolver.
SqlConnection::Resolver resolvedorDeConexao(const Contexto& ctx) {
    return [&ctx](const SqlConnection& c) {
        fb::AttachParams p;
        p.database = session::alvoDaConexao(c.param(QStringLiteral("DataBase")), ctx.settings,
                                            ctx.mapper, ctx.cfg.IpServidorCentral);
        p.user = c.param(QStringLiteral("User_Name"));
        p.password = c.param(QStringLiteral("PassWord"));
        p.dialect = c.param(QStringLiteral("SQLDialect")).toInt();
        // A missing or non-numeric SQLDialect makes toInt() return 0, which falls back to dialect
        // 3.
        if (p.dialect == 0)
            p.dialect = 3;
        return p;
    };
}

/// The designed parameters, common to both connections.
void parametrosDeProjeto(SqlConnection& c, const QString& dataBase,
                         const platform::ProgramSettings& settings) {
    c.setParam(QStringLiteral("DriverName"), QStringLiteral("Interbase"));
    c.setParam(QStringLiteral("DataBase"), dataBase);
    c.setParam(QStringLiteral("RoleName"), QStringLiteral("RoleName"));
    // The user name is stored lowercased; the password is stored as given.
    c.setParam(QStringLiteral("User_Name"), settings.databaseUser.toLower());
    c.setParam(QStringLiteral("PassWord"), settings.databasePassword);
    c.setParam(QStringLiteral("ServerCharSet"), QString());
    c.setParam(QStringLiteral("SQLDialect"), QStringLiteral("3"));
    c.setParam(QStringLiteral("BlobSize"), QStringLiteral("-1"));
    c.setParam(QStringLiteral("CommitRetain"), QStringLiteral("False"));
    c.setParam(QStringLiteral("WaitOnLocks"), QStringLiteral("True"));
    c.setParam(QStringLiteral("ErrorResourceFile"), QString());
    c.setParam(QStringLiteral("LocaleCode"), QStringLiteral("0000"));
    c.setParam(QStringLiteral("Interbase TransIsolation"), QStringLiteral("ReadCommited"));
    c.setParam(QStringLiteral("Trim Char"), QStringLiteral("False"));
}

// After-post and after-delete handler. It sends the dataset's pending changes, then re-reads the
// rows on the same row number so the cache shows what the database holds. Changes the database
// refuses stay pending.
void salvaNaHora(Dataset& ds) {
    ds.applyUpdates();
    ds.refresh();
}

// Each dataset with an update target names its table and key columns. An empty key list means a
// stored row is located by all its columns.
TDM::TDM(Contexto& c)
    : ctx(c), cdsPedidos(sqlcon1, QStringLiteral("cdsPedidos"),
                         todas(listas::Pedidos, QStringLiteral("PEDIDOS ")),
                         {QStringLiteral("PEDIDOS"), kChavePedido}),
      cdsPediform(
          sqlcon1, QStringLiteral("cdsPediform"),
          QStringLiteral("Select ") + listas::Pediform + QStringLiteral(" from pediform"),
          {QStringLiteral("PEDIFORM"),
           {QStringLiteral("ESTACAO"), QStringLiteral("NPEDIDO"), QStringLiteral("NFORMULA")}}),
      cdsCompedid(sqlcon1, QStringLiteral("cdsCompedid"),
                  QStringLiteral("Select ") + listas::Compedid + QStringLiteral(" from Compedid"),
                  {QStringLiteral("COMPEDID"),
                   {QStringLiteral("ESTACAO"), QStringLiteral("NPEDIDO"),
                    QStringLiteral("NFORMULA"), QStringLiteral("COMPONENTE")}}),
      cdsEntregar(
          sqlcon1, QStringLiteral("cdsEntregar"),
          QStringLiteral("Select ") + listas::Entregar + QStringLiteral(" from Entregar"),
          {QStringLiteral("ENTREGAR"), {QStringLiteral("ESTACAO"), QStringLiteral("PEDIDO")}}),
      cdsItens(sqlcon1, QStringLiteral("cdsItens"),
               QStringLiteral("Select ") + listas::Itens + QStringLiteral(" from itens"),
               {QStringLiteral("ITENS"),
                {QStringLiteral("ESTACAO"), QStringLiteral("NPEDIDO"), QStringLiteral("CODPROD")}}),
      SQLQuery1(sqlcon1, QStringLiteral("SQLQuery1"),
                todas(listas::Componen, QStringLiteral("COMPONEN"))),
      SQLQuery2(sqlcon1, QStringLiteral("SQLQuery2"),
                todas(listas::Componen, QStringLiteral("COMPONEN"))),
      SQLQuery3(sqlcon1, QStringLiteral("SQLQuery3")),
      DadosGer(sqlcon1, QStringLiteral("DadosGer"),
               todas(listas::DadosGer, QStringLiteral("DADOSGER")),
               {QStringLiteral("DADOSGER"), {}}),
      Usuarios(sqlcon1, QStringLiteral("Usuarios"),
               QStringLiteral("select USUARIO, CODIGO, SENHA, ACESSO, ARQUIVO, LOGADO, ESTACAO, "
                              "CONSIST_INICIAL, DEFVIDEOTOR from USUARIOS order by USUARIO"),
               {QStringLiteral("USUARIOS"), {QStringLiteral("USUARIO")}}),
      Estacoes(sqlcon1, QStringLiteral("Estacoes"),
               QStringLiteral("select ESTACAO, DATBASNAM, TIPO, ATCAIXA, ESVAZIAR, EMUSO, "
                              "CAMINHOREQUISICAO, CAMINHOOM, CAMINHOECF, CAMINHOSEQUENCIAL1, "
                              "CAMINHO2, ROTULO1, ROTULO2, ROTULO3, ROTULO4, ROTULO5, ROTULO6, "
                              "USUARIO, CNPJ from ESTACOES order by ESTACAO"),
               {QStringLiteral("ESTACOES"), {QStringLiteral("ESTACAO")}}),
      Clientes(sqlcon1, QStringLiteral("Clientes"),
               todas(listas::Clientes, QStringLiteral("CLIENTES")),
               {QStringLiteral("CLIENTES"), {QStringLiteral("ESTACAO"), QStringLiteral("CODIGO")}}),
      Compras(sqlcon1, QStringLiteral("Compras"), QStringLiteral("select * from COMPRAS"),
              {QStringLiteral("COMPRAS"),
               {QStringLiteral("ESTACAO"), QStringLiteral("CODCOMPRA"), QStringLiteral("DATA"),
                QStringLiteral("NOTAFISCAL"), QStringLiteral("CODIGO"),
                QStringLiteral("CODIGOFORNECEDOR")}}),
      LivroSC(sqlcon1, QStringLiteral("LivroSC"),
              QStringLiteral("select LOJA, CODLIVRO, NUMERO, DATA, NOMECLIENTE, ENDERECO, "
                             "COMPLEMENTO, PRESCRICOES, MEDICO, CRM, NPEDIDO, CONFERIDO, "
                             "CONTROLADO from LIVROSC"),
              {QStringLiteral("LIVROSC"),
               {QStringLiteral("LOJA"), QStringLiteral("CODLIVRO"), QStringLiteral("NUMERO")}}),
      sqlLivroSC(sqlcon1, QStringLiteral("sqlLivroSC"),
                 QStringLiteral("SELECT * FROM LIVROSC ORDER BY Numero"),
                 {QStringLiteral("LIVROSC"), {}}),
      RelEntr(sqlcon1, QStringLiteral("RelEntr"),
              QStringLiteral("select LOJA, CODLIVRO, NUMERO, DATA, NOMECLIENTE, ENDERECO, "
                             "COMPLEMENTO, PRESCRICOES, MEDICO, CRM, NPEDIDO, CONFERIDO, "
                             "CONTROLADO, LOTE from RELENTR"),
              {QStringLiteral("RELENTR"),
               {QStringLiteral("LOJA"), QStringLiteral("CODLIVRO"), QStringLiteral("NUMERO")}}),
      Formulas(sqlcon1, QStringLiteral("Formulas"), QStringLiteral("select * from FORMULAS"),
               {QStringLiteral("FORMULAS"), {QStringLiteral("CODIGOFORM")}}),
      ProdAno(sqlcon1, QStringLiteral("ProdAno"),
              QStringLiteral(
                  "select ANO, ESPECIALIDADE, TOTALANO, MEDIAMENSAL from PRODANO ORDER BY ANO"),
              {QStringLiteral("PRODANO"), {}}),
      Espec(sqlcon1, QStringLiteral("Espec"),
            QStringLiteral("select distinct(ESPECIALIDADE) from MEDICOS order by ESPECIALIDADE")),
      RastreaMed(sqlcon1, QStringLiteral("RastreaMed"),
                 QStringLiteral("select DATAPEDIDO, ESTACAO, NPEDIDO, NOME, PACIENTE, MEDICAMENTO, "
                                "LOTE, QUANTIDADE, CODIGO from RASTREAMED"),
                 {QStringLiteral("RASTREAMED"), {QStringLiteral("CODIGO")}}) {
    // A design-time path; DataModuleCreate replaces it with the configured one.
    parametrosDeProjeto(sqlcon1, QStringLiteral("127.0.0.1:c:\\torvenix\\Dados\\torvenix.bd"),
                        ctx.settings);
    sqlcon1.setResolver(resolvedorDeConexao(ctx));
    // With manteConexoes the connection stays attached and is given the context's anexos to share.
    sqlcon1.keepConnection = ctx.manteConexoes;
    if (ctx.manteConexoes)
        sqlcon1.compartilhaAnexos(&ctx.anexos);

    // Only these datasets send a post to the database at once; the others keep posted edits
    // pending until applyUpdates() is called.
    for (Dataset* ds : {&cdsPedidos, &cdsPediform, &cdsCompedid, &DadosGer, &LivroSC, &sqlLivroSC,
                        &RelEntr, &Formulas, &ProdAno, &RastreaMed})
        ds->afterPost = salvaNaHora;
    // Deletes are applied at once for these two alone. On the other datasets a removal stays
    // pending until the next applyUpdates(), which for those listed above comes with their next
    // post.
    ProdAno.afterDelete = salvaNaHora;
    RastreaMed.afterDelete = salvaNaHora;

    // New rows in the shop books get LOJA set to this station's CNPJ as soon as they are inserted.
    LivroSC.afterInsert = [this](Dataset& ds) { novaLinhaLoja(ds); };
    sqlLivroSC.afterInsert = [this](Dataset& ds) { novaLinhaLoja(ds); };
    RelEntr.afterInsert = [this](Dataset& ds) { novaLinhaLoja(ds); };
    RelEntr.setDisplayFormat(QStringLiteral("DATA"), QStringLiteral("dd/mm/yy"));

    // Moving in cdsPedidos reloads its three details for the current order. Closing it closes them
    // first, so no detail stays open for an order no longer shown.
    cdsPedidos.afterScroll = [this](Dataset& ds) { cdsPedidosAfterScroll(ds); };
    cdsPedidos.beforeClose = [this](Dataset&) {
        cdsPediform.close();
        cdsItens.close();
        cdsEntregar.close();
    };
    cdsPediform.afterScroll = [this](Dataset& ds) { cdsPediformAfterScroll(ds); };
    // Closing formulas closes their components, so the orders' close reaches cdsCompedid through
    // cdsPediform.
    cdsPediform.beforeClose = [this](Dataset&) { cdsCompedid.close(); };
}

// Reads the configuration first; when that asks to end the program, returns false and leaves the
// connection untouched. Otherwise the connection is closed and its DataBase parameter is replaced
// by the configured data path, which the resolver reads the next time it is called.
bool TDM::DataModuleCreate() {
    if (Le_Configuracao(ctx.cfg, ctx.cfg.PastaPrograma, ctx.mapper, *ctx.dialogs) ==
        config::ResultadoLeitura::EncerrarPrograma)
        return false;
    sqlcon1.close();
    sqlcon1.setParam(QStringLiteral("DataBase"),
                     session::caminhoDadosConfigurado(ctx.cfg.IpServidorCentral));
    return true;
}

QStringList TDM::nomesUnidadesSaude() {
    // Command text may only be set while closed, hence the close first. Clientes is left closed,
    // with the health-unit query as its command text.
    Clientes.close();
    Clientes.setCommandText(QStringLiteral("Select ") + ListaCamposClientes +
                            QStringLiteral(" from clientes where TIPO = '5' order by NOME"));
    Clientes.open();
    QStringList nomes;
    for (Clientes.first(); !Clientes.eof(); Clientes.next())
        nomes.append(Clientes.fieldByName(QStringLiteral("Nome")).toString());
    Clientes.close();
    return nomes;
}

QStringList TDM::nomesMedicamentos() {
    // Same pattern as nomesUnidadesSaude over SQLQuery1, which is left closed with the new SQL.
    SQLQuery1.close();
    SQLQuery1.setSql(
        QStringLiteral("Select COMPONENTE from COMPONEN where GRUPO = 'REV' order by COMPONENTE"));
    SQLQuery1.open();
    QStringList nomes;
    for (; !SQLQuery1.eof(); SQLQuery1.next())
        nomes.append(SQLQuery1.fieldByName(QStringLiteral("COMPONENTE")).toString());
    SQLQuery1.close();
    return nomes;
}

void TDM::novaLinhaLoja(Dataset& ds) {
    // Runs from afterInsert, while the new row is in insert state and can still take values.
    ds.setFieldValue(QStringLiteral("LOJA"), ctx.sessao.CnpjEstacao);
}

void TDM::cdsPedidosAfterScroll(Dataset& ds) {
    // The order key is read once, before any detail is touched, and bound to each detail's '?'
    // marks.
    const QVariant e = ds.fieldByName(QStringLiteral("ESTACAO"));
    const QVariant n = ds.fieldByName(QStringLiteral("NPEDIDO"));
    // Each detail is re-read on its own: a failure leaves that one closed
    // or empty and the next still runs.
    const auto guarded = [](auto&& step) {
        // Only std::exception is caught, so a failure of any other type still leaves the handler.
        try {
            step();
        } catch (const std::exception&) {
        }
    };
    guarded([&] {
        // Each detail is closed before setCommandText, which takes the text only while closed.
        // Deliveries match on PEDIDO, while items and formulas match on NPEDIDO.
        cdsEntregar.close();
        cdsEntregar.setCommandText(
            QStringLiteral("Select ") + ListaCamposEntregar +
                QStringLiteral(" from ENTREGAR where ESTACAO = ? and PEDIDO = ?"),
            {e, n});
        cdsEntregar.open();
    });
    guarded([&] {
        cdsItens.close();
        cdsItens.setCommandText(QStringLiteral("Select ") + ListaCamposItens +
                                    QStringLiteral(" from ITENS where ESTACAO = ? and NPEDIDO = ?"),
                                {e, n});
        cdsItens.open();
    });
    guarded([&] {
        // Closing cdsPediform runs its beforeClose, which closes cdsCompedid too.
        cdsPediform.close();
        cdsPediform.setCommandText(
            QStringLiteral("Select ") + ListaCamposPediform +
                QStringLiteral(" from PEDIFORM where ESTACAO = ? and NPEDIDO = ?"),
            {e, n});
        cdsPediform.open();
    });
}

// Re-reads the components of the current formula, keyed by station, order and formula number.
// Unlike the order handler it catches nothing, so a failure reaches the code that moved the
// formula row.
void TDM::cdsPediformAfterScroll(Dataset& ds) {
    cdsCompedid.close();
    cdsCompedid.setCommandText(
        QStringLiteral("Select ") + ListaCamposCompedid +
            QStringLiteral(" from COMPEDID where ESTACAO = ? and NPEDIDO = ? and NFORMULA = ?"),
        {ds.fieldByName(QStringLiteral("ESTACAO")), ds.fieldByName(QStringLiteral("NPEDIDO")),
         ds.fieldByName(QStringLiteral("NFORMULA"))});
    cdsCompedid.open();
}

} // namespace data

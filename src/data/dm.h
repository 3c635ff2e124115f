#pragma once

#include "data/contexto.h"
#include "data/dataset.h"
#include "data/sqlconnection.h"
#include "data/sqlquery.h"

namespace data {

/// Resolves a connection's DataBase parameter and credentials through the
/// program settings and path mapping.
SqlConnection::Resolver resolvedorDeConexao(const Contexto& ctx);

/// The shared database's module: every dataset of the pharmacy tables and
/// of the shared work tables. Each client dataset folds in its SQL dataset
/// and provider: its command text is the SQL dataset's.
class TDM {
public:
    explicit TDM(Contexto& ctx);
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    /// Reads the configuration and points sqlcon1 at the configured server.
    /// False when the program must end (no TORVENIX.INI).
    [[nodiscard]] bool DataModuleCreate();

    /// Names of the health units (clients of kind 5), read through Clientes.
    QStringList nomesUnidadesSaude();
    /// Names of the medications (components of group REV), read through SQLQuery1.
    QStringList nomesMedicamentos();

    Contexto& ctx;
    SqlConnection sqlcon1{QStringLiteral("sqlcon1")};

    Dataset cdsPedidos;
    Dataset cdsPediform;
    Dataset cdsCompedid;
    Dataset cdsEntregar;
    Dataset cdsItens;
    SqlQuery SQLQuery1;
    SqlQuery SQLQuery2;
    SqlQuery SQLQuery3;
    Dataset DadosGer;
    Dataset Usuarios;
    Dataset Estacoes;
    Dataset Clientes;
    Dataset Compras;
    Dataset LivroSC;
    Dataset sqlLivroSC;
    Dataset RelEntr;
    Dataset Formulas;
    Dataset ProdAno;
    Dataset Espec;
    Dataset RastreaMed;

private:
    void cdsPedidosAfterScroll(Dataset& ds);
    void cdsPediformAfterScroll(Dataset& ds);
    void novaLinhaLoja(Dataset& ds);
};

/// Applies a posted or deleted row to the database at once, then re-reads.
void salvaNaHora(Dataset& ds);

} // namespace data

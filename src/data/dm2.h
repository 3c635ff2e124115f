#pragma once

#include "data/contexto.h"
#include "data/dataset.h"
#include "data/sqlconnection.h"
#include "data/sqlquery.h"

#include <functional>

namespace data {

/// The workstation database's module: the period and the private
/// statistics work tables.
class TDM2 {
public:
    /// Loading the module opens Periodo over the designed connection.
    explicit TDM2(Contexto& ctx);
    TDM2(const TDM2&) = delete;
    TDM2& operator=(const TDM2&) = delete;

    /// Points SQLConnection1 at the configured workstation database and sets
    /// the stored period to today.
    void DataModuleCreate();

    Contexto& ctx;
    SqlConnection SQLConnection1{QStringLiteral("SQLConnection1")};

    Dataset Periodo;
    Dataset Config;
    Dataset QdePedUS;
    Dataset QdeMedUS;
    SqlQuery SQLQuery1;
    Dataset ProdAno;

    /// The review panel's hook: whether Panel1 is visible, and how to show
    /// the current row's quantity and total in Edit16 / Edit17.
    std::function<bool()> painelRevisaoVisivel;
    std::function<void(const QString&, const QString&)> mostraQuantidades;
};

} // namespace data

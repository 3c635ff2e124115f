#pragma once

#include "data/dm2.h"
#include "interfaces/dialogs.h"
#include "requests/pedido.h"
#include "interfaces/saidas.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace statistics {

/// Inclusive bounds of a chart panel's range boxes.
struct Faixa {
    qint64 inferior = 0;
    qint64 superior = 0;
};

/// The output query of QDEPEUS, and the same limited to a quantity range.
extern const QString kSaidaQdePedUS;
extern const QString kSaidaQdePedUSFaixa;

/// A quantity range's two boxes read as whole numbers from 0 to the
/// largest quantity a work table holds, the lower first. Anything else
/// (an empty box, letters, a number past the limit, a reversed range) is
/// refused with a message naming the box, and gives nothing.
std::optional<Faixa> leFaixa(const QString& inferior, const QString& superior,
                             platform::Dialogs& dialogos);

/// Reopens DM2.QdePedUS in the order of QDEPEDIDOS, limited to `faixa` when given.
void reabreQdePedUS(data::TDM2& dm2, const std::optional<Faixa>& faixa = std::nullopt);

/// Panel 05's action: writes the total of the chosen medication (or of all)
/// into QDETOTMEDICAMENTOS, reopens DM2.QdeMedUS on the range and returns
/// the chart's title.
QStringList faixaMedicamentosUS(data::TDM2& dm2, const requests::Pedido& pedido,
                                const QString& medicamento, const Faixa& faixa);
/// Panel 06's action: the same over every medication.
QStringList faixaMedicamentosPeriodo(data::TDM2& dm2, const requests::Pedido& pedido,
                                     const Faixa& faixa);

/// A panel's "Ok" as a builder runs it, reading the boxes (and panel 05's
/// medication) from `graficos`: panels 1 to 4 reopen QDEPEUS and keep their
/// title (an empty list); 5 and 6 return their new title. Nothing when the
/// range is refused; the dataset is then left as it was.
std::optional<QStringList> aplicaFaixa(data::TDM2& dm2, platform::Dialogs& dialogos,
                                       const requests::Pedido& pedido,
                                       const SaidaGraficos& graficos, int painel);

} // namespace statistics

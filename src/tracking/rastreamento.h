#pragma once

#include "platform/localidade.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <optional>

namespace data {
class TDM;
}
namespace platform {
class Dialogs;
}

namespace tracking {

enum class CasoFornecedor { Nenhum, Um, Varios };

struct Fornecedores {
    CasoFornecedor caso = CasoFornecedor::Nenhum;
    QStringList nomes; ///< in the order the database returns them
};

/// The suppliers that delivered `lote`. Tells the user when the lot was not
/// used, or when there are several and one must be chosen.
Fornecedores procuraFornecedores(data::TDM& dm, const QString& lote, platform::Dialogs& dialogs);

/// The formulas compounded with the lot of that supplier and the health
/// units that received them.
QStringList Lista_Lote_Materia_Prima(data::TDM& dm, const QString& lote, const QString& Fornecedor,
                                     const QString& formatoData = platform::formatoDataCurta());

/// Whom the medication lot was dispensed to; RASTREAMED is refilled with the
/// same rows. Nothing (the user told) when the lot is empty.
std::optional<QStringList> Lista_Lote_Medicamento(data::TDM& dm, const QString& Lote,
                                                  platform::Dialogs& dialogs);

/// The homeopathic matrices with their potencies; each matrix's line is
/// stored in its CONDARMAZENA.
QStringList listaMatrizesHomeopaticas(data::TDM& dm, const QDate& emissao = QDate::currentDate());

/// Batch statuses: the listing was written, or a message stopped it.
enum Saida { Listado = 0, Interrompido = 1 };

/// trace-lot: without a supplier the look-up decides; several suppliers stop
/// with the program's message followed by their names.
int rastreiaLoteMateriaPrima(data::TDM& dm, const QString& lote,
                             const std::optional<QString>& fornecedor, platform::Dialogs& dialogs,
                             QTextStream& saida);
/// trace-medication.
int rastreiaLoteMedicamento(data::TDM& dm, const QString& lote, platform::Dialogs& dialogs,
                            QTextStream& saida);
/// matrices.
int listaMatrizes(data::TDM& dm, QTextStream& saida);

} // namespace tracking

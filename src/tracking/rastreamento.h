#pragma once

#include "platform/localidade.h"
#include "tracking/listagens.h"

#include <QDate>
#include <QString>
#include <QStringList>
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

/// A listing as the window shows it, and its data as a table.
struct Listagem {
    QString titulo; ///< names the printed or saved listing
    QStringList linhas;
    Tabela tabela;
    /// False when nothing carries the lot asked for: the listing then holds
    /// its heading only, and the user is told loteNaoEncontrado().
    bool encontrado = true;
    /// The column heading's lines, printed again at the top of every page.
    QStringList cabecalhoColunas;
};

/// "Lote X não encontrado.": said by both fronts when no order item carries
/// the medication lot X.
QString loteNaoEncontrado(const QString& lote);

/// The formulas compounded with the lot of that supplier and the health
/// units that received them.
Listagem Lista_Lote_Materia_Prima(data::TDM& dm, const QString& lote, const QString& Fornecedor,
                                  const QString& formatoData = platform::formatoDataCurta());

/// Whom the medication lot was dispensed to; RASTREAMED is refilled with the
/// same rows. Nothing (the user told) when the lot is empty.
std::optional<Listagem> Lista_Lote_Medicamento(data::TDM& dm, const QString& Lote,
                                               platform::Dialogs& dialogs);

/// The homeopathic matrices with their potencies; each matrix's line is
/// stored in its CONDARMAZENA.
Listagem listaMatrizesHomeopaticas(data::TDM& dm, const QDate& emissao = QDate::currentDate());

/// trace-lot: without a supplier the look-up decides; several suppliers stop
/// (nothing listed) with the program's message followed by their names.
std::optional<Listagem> rastreiaLoteMateriaPrima(data::TDM& dm, const QString& lote,
                                                 const std::optional<QString>& fornecedor,
                                                 platform::Dialogs& dialogs);

} // namespace tracking

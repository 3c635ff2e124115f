#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace data {
class TDM;
}
namespace platform {
class Dialogs;
class PathMapper;
} // namespace platform

/// One-shot corrections of homeopathic orders in the shared database.
namespace utilities {

enum class Correcao {
    PreencherPrescritor, ///< own production without prescriber
    CorrigirTipoPedido,  ///< 'Pedido' in alcoholic solution or drops without prescriber
};

/// The statement that selects the orders to correct, as written to teste.txt.
QString instrucaoSelecao(Correcao c);
/// The statement that corrects one order (ESTACAO and NPEDIDO bound).
QString instrucaoCorrecao(Correcao c);

/// Where the selection statement is written: c:\Torvenix\teste.txt on this machine.
QString arquivoTeste(const platform::PathMapper& mapper);

/// Creates or empties the file and writes the statement as one Windows-1252
/// line. Throws when the file cannot be written.
void gravaInstrucao(const QString& arquivo, const QString& instrucao);

/// Corrects every order the selection returns, in one transaction. Returns
/// "ESTACAO.NPEDIDO" once per row returned.
QStringList corrigeSelecionados(data::TDM& dm, Correcao c);

/// Writes the selection statement to teste.txt, then corrects.
QStringList gravaInstrucaoECorrige(data::TDM& dm, const platform::PathMapper& mapper, Correcao c);

/// fix-prescriber / fix-order-type: the corrected orders on `saida`, then
/// "Pronto" through the dialogs. Always 0.
int corrigePedidos(data::TDM& dm, const platform::PathMapper& mapper, Correcao c,
                   platform::Dialogs& dialogs, QTextStream& saida);

} // namespace utilities

#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVariant>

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

/// The menu entry's caption.
QString nomeDaCorrecao(Correcao c);

/// The statement that selects the orders to correct, as written to teste.txt.
QString instrucaoSelecao(Correcao c);

/// Where the selection statement is written: c:\Torvenix\teste.txt on this machine.
QString arquivoTeste(const platform::PathMapper& mapper);

/// Creates or empties the file and writes the statement as one Windows-1252
/// line. Throws when the file cannot be written.
void gravaInstrucao(const QString& arquivo, const QString& instrucao);

/// An order the correction changes, with its values before it.
struct PedidoCorrigido {
    QString estacao;
    int npedido = 0;
    QVariant medico; ///< NULL or empty
    QVariant tipoPedido;
};

/// One field of one order, as the list and the journal show it.
struct Alteracao {
    QString estacao;
    int npedido = 0;
    QString campo;
    QString anterior; ///< "(nulo)" for NULL, "(vazio)" for an empty text
    QString novo;
};

/// The orders the correction would change, each once (an order with several
/// matching formulas too), by station and number. Changes nothing.
QList<PedidoCorrigido> pedidosACorrigir(data::TDM& dm, Correcao c);

/// What a correction did: the orders as they were, and its journal.
struct Resultado {
    QList<PedidoCorrigido> pedidos;
    QString diario; ///< empty when nothing changed
};

/// Writes the selection statement to teste.txt, then corrects every order
/// pedidosACorrigir() gives, in one transaction and one statement, and writes
/// the journal of what changed as a whole CSV file in `pastaDiario` before
/// committing. Nothing changes when any step fails; when nothing matched,
/// no journal is written.
Resultado corrige(data::TDM& dm, const platform::PathMapper& mapper, Correcao c,
                  const QString& pastaDiario,
                  const QDateTime& quando = QDateTime::currentDateTime());

/// Each changed field of each order.
QList<Alteracao> alteracoes(Correcao c, const QList<PedidoCorrigido>& pedidos);
/// The changes as fixed-width lines: a heading, then one line per field.
QStringList linhasDasAlteracoes(const QList<Alteracao>& alteracoes);
/// The journal: CSV for Brazilian spreadsheets (UTF-8 with BOM, ';'), a
/// header, then one row per changed field.
QByteArray diarioCsv(const QList<Alteracao>& alteracoes);
/// A journal's name in `pasta` by the correction, date and time, not yet taken.
QString arquivoDiario(const QString& pasta, Correcao c, const QDateTime& quando);

/// "Serão corrigidos N pedidos. Confirma?"
QString perguntaConfirma(qsizetype pedidos);
/// "1 pedido corrigido", "N pedidos corrigidos".
QString pedidosCorrigidos(qsizetype pedidos);
/// Said when no order matches: nothing is asked or changed.
QString nenhumPedido();

/// fix-prescriber / fix-order-type: the count and the changes on `saida`;
/// with `simulacao` (--dry-run) what would change, changing nothing and
/// writing no file. Never asks. The journal's name goes through the dialogs.
int corrigePedidos(data::TDM& dm, const platform::PathMapper& mapper, Correcao c,
                   const QString& pastaDiario, bool simulacao, platform::Dialogs& dialogs,
                   QTextStream& saida);

} // namespace utilities

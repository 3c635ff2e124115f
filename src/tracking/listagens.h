#pragma once

#include "reports/formatos.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

/// Lot tracing and the homeopathic matrices: the listings as text lines,
/// shaped from plain rows (no database here).
namespace tracking {

/// An order item that carries a formula's code as its medication lot.
struct EntregaFormula {
    QString estacao;
    QString npedido;
    QString nome; ///< the health unit
    QString descricao;
};

/// A formula compounded with the traced raw-material lot.
struct FormulaLote {
    QString pedido; ///< ESTACAO.NPEDIDO.NFORMULA
    QString nomeFormula;
    QDate dataPedido;
    QList<EntregaFormula> entregas;
};

/// An order item of a traced medication lot.
struct ItemLote {
    QDate dataPedido;
    QString estacao;
    QString npedido;
    QString nome;
    QString paciente;
    QString medicamento;
    QString lote;
    QVariant qde;
};

/// Least and greatest potency held on one scale; null when none.
struct Escala {
    QVariant menor;
    QVariant maior;
};

struct Matriz {
    QString codigo;
    QString componente;
    QString abreviatura; ///< EXCIPIENTE4
    QString caixa;       ///< CLASSE
    Escala ch, d, lm, fc;
};

/// The raw-material lot listing; `formatoData` is the machine's short date format.
QStringList listagemMateriaPrima(const QString& lote, const QString& fornecedor,
                                 const QList<FormulaLote>& formulas, const QString& formatoData);

/// The quantity as listed and stored: whole, halves away from zero.
QString quantidadeInteira(const QVariant& qde);

QString linhaItemLote(const ItemLote& item);

/// The medication lot listing.
QStringList listagemMedicamento(const QString& lote, const QString& medicamento,
                                const QList<ItemLote>& itens);

/// The potency as shown: database text cut to 10, then the suffix, cut to 10 again.
QString textoPotencia(const QVariant& valor, const QString& sufixo);

/// The listing line of one matrix, also stored in its CONDARMAZENA.
QString linhaMatriz(const Matriz& m);

/// The six heading lines of the matrices listing.
QStringList cabecalhoMatrizes(const QDate& emissao);

/// The formula code as an item's lot holds it (at most 20 characters).
QString codigoFormula(const QString& pedido);

/// A listing's data as a table for a spreadsheet: column names, then one
/// row per data line, values whole (the listing cuts some) and typed: dates
/// as QDate, quantities and potencies as numbers, null when empty.
struct Tabela {
    QStringList colunas; ///< as the work tables name them, for scripts
    QList<QVariantList> linhas;
    QStringList titulos; ///< the same columns as the listing captions them, for people

    /// The rows as the work tables' CSV shows values.
    QList<QStringList> textos() const;
    /// A value as a sheet holds it: an order number as a number.
    QVariant celula(int linha, int coluna) const;
    /// The captions, or the column names when the listing has none.
    const QStringList& cabecalho() const { return titulos.isEmpty() ? colunas : titulos; }
    /// Both forms for the writers, titled `titulo`: the columns with the
    /// values as text for scripts, the captions and cells for people. They
    /// read the table, which must outlive them.
    reports::TabelaExportada exportacao(const QString& titulo) const;
};

/// One row per formula and delivery; a formula no one received has one row
/// with the delivery columns empty.
Tabela tabelaMateriaPrima(const QString& lote, const QString& fornecedor,
                          const QList<FormulaLote>& formulas);

/// One row per delivery line, with RASTREAMED's columns and values.
Tabela tabelaMedicamento(const QList<ItemLote>& itens);

/// One row per matrix, with each scale's least and greatest potency.
Tabela tabelaMatrizes(const QList<Matriz>& matrizes);

} // namespace tracking

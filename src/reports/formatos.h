#pragma once

#include "reports/planilha.h"
#include "reports/reportdefinition.h"

#include <QMap>
#include <QString>
#include <span>

/// Every kind of file a run writes, one row each: the command line's
/// options, the save dialogs' filters and the table writers all read it.
namespace reports {

/// A table in its two forms: the work table as scripts read it (column names,
/// values as the dataset shows them) and the report's table for people
/// (captions, typed values, title and period).
struct TabelaExportada {
    TabelaPlanilha trabalho;
    TabelaPlanilha relatorio;
};

struct Formato {
    enum class Tipo {
        Relatorio, ///< the report or chart as a document, written by its engine
        Imagem,    ///< the chart as a picture, written by the chart
        Tabela,    ///< written here from a TabelaExportada
    };
    const char* opcao;    ///< the command line's option
    const char* extensao; ///< without the dot
    const char* filtro;   ///< the save dialog's filter
    Tipo tipo;
    /// Null for the documents and pictures.
    void (*grava)(const TabelaExportada&, const QString& arquivo);
};

std::span<const Formato> formatos();
/// The row of an option ("--csv"), or null.
const Formato* formatoDaOpcao(const QString& opcao);
/// The table format a file name's ending asks for (".xlsx", ".csv"), or null.
const Formato* formatoDoArquivo(const QString& arquivo);

/// Writes the table to each table format `opcoes` names (option to file), in
/// the table's order. Each goes through platform::SaidaInteira, so within a
/// platform::LoteDeSaidas they appear together with the run's other outputs.
void gravaTabelas(const TabelaExportada& tabela, const QMap<QString, QString>& opcoes);

/// Both forms of an open dataset's rows; they read the dataset, which must
/// stay open meanwhile. With `colunas` (a report's), the sheet holds those
/// columns under their captions, named after `titulo`; otherwise the
/// dataset's own.
TabelaExportada exportacaoDoDataset(data::Dataset& ds, const QString& titulo,
                                    const QString& periodo,
                                    const QList<ColunaRelatorio>& colunas = {});

/// Writes the dataset's rows to each table format `opcoes` names; an open
/// dataset keeps its row, a closed one is opened and closed again.
void gravaDataset(data::Dataset& ds, const QString& titulo, const QString& periodo,
                  const QMap<QString, QString>& opcoes, const QList<ColunaRelatorio>& colunas = {});

/// The work-table form: a header of column names, values as text.
QByteArray textoCsv(const TabelaPlanilha& tabela);

} // namespace reports

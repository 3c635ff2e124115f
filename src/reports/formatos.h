#pragma once

#include "reports/planilha.h"
#include "reports/renderedreport.h"
#include "reports/reportdefinition.h"

#include <QMap>
#include <QString>
#include <functional>
#include <initializer_list>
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

/// What a run hands over to be written; each format reads its part.
struct Conteudo {
    const RenderedReport* documento = nullptr; ///< the pages, for a PDF
    QString titulo;                            ///< the PDF's Title (caption and period)
    const TabelaExportada* tabela = nullptr;   ///< for the tables
    const QStringList* linhas = nullptr;       ///< a listing's lines, for a text file
    /// Before each page of the PDF; false stops it and leaves the file as it was.
    std::function<bool(int pagina)> progresso;
};

struct Formato {
    enum class Tipo {
        Relatorio, ///< the report, listing or chart as a document
        Imagem,    ///< the chart as a picture, written by the chart
        Tabela,    ///< written from a TabelaExportada
        Texto,     ///< a listing's lines as they are shown
    };
    const char* opcao;    ///< the command line's option; null when it has none
    const char* extensao; ///< without the dot
    const char* filtro;   ///< the save dialog's filter
    Tipo tipo;
    /// Offered by the window's save dialogs: the forms for people.
    bool naJanela;
    /// Whole or not at all (platform::SaidaInteira); null for the pictures,
    /// which the chart draws (as it draws a chart kind's PDF).
    void (*grava)(const Conteudo&, const QString& arquivo);
};

std::span<const Formato> formatos();
/// The row of an option ("--csv"), or null.
const Formato* formatoDaOpcao(const QString& opcao);
/// The format of those kinds a file name's ending asks for (".xlsx", ".csv":
/// a window's CSV is for a spreadsheet), or null.
const Formato* formatoDoArquivo(const QString& arquivo,
                                std::initializer_list<Formato::Tipo> tipos = {
                                    Formato::Tipo::Tabela});

/// The window's save dialog for those kinds: its filters, ";;" between them.
QString filtrosDaJanela(std::initializer_list<Formato::Tipo> tipos);
/// The format of a save dialog's filter, or null.
const Formato* formatoDoFiltro(const QString& filtro);
/// The format of a file a window's save dialog gave: the one of those kinds
/// its ending asks for, else the one of the filter chosen, whose ending a
/// name without one gets. Null when neither says.
const Formato* formatoEscolhido(QString& arquivo, const QString& filtro,
                                std::initializer_list<Formato::Tipo> tipos);

/// Writes `c` to the file of each format `opcoes` names (option to file), in
/// the table's order, each from its part of `c`. Each goes through
/// platform::SaidaInteira, so within a platform::LoteDeSaidas they appear
/// together with the run's other outputs.
void gravaSaidas(const Conteudo& c, const QMap<QString, QString>& opcoes);
/// gravaSaidas() of a table alone.
void gravaTabelas(const TabelaExportada& tabela, const QMap<QString, QString>& opcoes);

/// A column of the table for people: its caption over a field of the rows,
/// or over a part of it when one field prints several things.
struct ColunaPlanilha {
    QString titulo;
    QString campo;
    /// The part of the field's value this column shows; unset, the value itself.
    std::function<QVariant(const QVariant&)> parte;
};

/// A report's columns, each its field whole.
QList<ColunaPlanilha> colunasDaPlanilha(const QList<ColunaRelatorio>& colunas);

/// Both forms of an open dataset's rows; they read the dataset, which must
/// stay open meanwhile. With `colunas` (a report's), the sheet holds those
/// columns under their captions, named after `titulo`; otherwise the
/// dataset's own. A column whose field the dataset lacks is left out.
TabelaExportada exportacaoDoDataset(data::Dataset& ds, const QString& titulo,
                                    const QString& periodo,
                                    const QList<ColunaPlanilha>& colunas = {});

/// Writes the dataset's rows to each table format `opcoes` names; an open
/// dataset keeps its row, a closed one is opened and closed again.
void gravaDataset(data::Dataset& ds, const QString& titulo, const QString& periodo,
                  const QMap<QString, QString>& opcoes, const QList<ColunaPlanilha>& colunas = {});

/// The work-table form: a header of column names, values as text.
QByteArray textoCsv(const TabelaPlanilha& tabela);

} // namespace reports

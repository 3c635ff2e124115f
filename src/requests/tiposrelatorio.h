#pragma once

#include "data/fberror.h"
#include "interfaces/saidas.h"
#include "requests/ambiente.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace data {
class Dataset;
class TDM;
class TDM2;
} // namespace data

namespace requests {

/// The menu that opens a kind.
enum class Menu { Relatorios, Graficos };

/// The work table a builder fills and its report, its chart and the CSV export read.
enum class TabelaTrabalho { RelEntr, QdePedUS, QdeMedUS, ProdAno };

/// Which delivery list a kind builds: phytotherapy lists one line per
/// ready-made item, homeopathy one line per 'HOM' formula.
enum class Familia { Nenhuma, Fitoterapia, Homeopatia };

struct TipoRelatorio;

/// Where a front lets chart builders end, and what it is told after.
struct Saidas {
    /// The chart panels 01-06 (or a file).
    statistics::SaidaGraficos* graficos = nullptr;
    /// The prescriber memo of the homeopathic statistics.
    statistics::SaidaTexto* memo = nullptr;
    /// "Recalcular" of the main-medications chart.
    statistics::SaidaPrincipais* principais = nullptr;
    /// The annual production, built and charted (panel 07, or a file).
    std::function<void(const QString&, const QDateTime&, const QDateTime&)> producaoAnual;
};

/// One run of a kind's builder: what the builder works with, the kind's row,
/// the period, where it ends; and the error it told the user and went on
/// after (a delivery list that kept the previous one), for batch mode to end with.
struct Obra {
    Ambiente& amb;
    const TipoRelatorio& tipo;
    const QDateTime& ini;
    const QDateTime& fim;
    const Saidas& saidas;
    std::optional<data::fb::Error> erroRelatado;

    /// The row's fixed text, which its builder takes before the period.
    QString texto() const;
};

/// A kind's builder, as its row runs it.
using Construtor = void (*)(Obra&);

/// A kind of request, all of it: its menu entry, how it sets the request
/// panel up, the builder it runs and what it ends in.
struct TipoRelatorio {
    int tipo;            ///< the kind's code (the window's Tag)
    const char* item;    ///< the menu item's name
    const char* legenda; ///< its caption, UTF-8
    Menu menu;
    bool reiniciaPeriodo = false;   ///< the stored period starts again from today
    bool mostraListas = false;      ///< the unit and medication lists are offered
    bool ocultaTipoGrafico = false; ///< the chart type list is hidden
    bool editaPeriodo = false;      ///< Periodo opens in edit mode
    /// The entry starts the menu's second column: the lot tracing entries
    /// and a separator go before it.
    bool abreColuna = false;
    Construtor construtor;
    const char* texto = ""; ///< the fixed text the builder takes before the period
    TabelaTrabalho tabela;
    const char* projeto = nullptr;       ///< for a report: its project
    const char* relatorio = nullptr;     ///< and its name there
    int painel = 0;                      ///< for a chart: Painel_Grafico_01 to 08
    bool maximizaJanela = false;         ///< the main window is maximised before the build
    bool preencheEspecialidades = false; ///< the specialty list is refilled before the build
    /// The chart is drawn into a file after the build, from the range its
    /// "Recalcular" ran (the main medications).
    bool desenhaAoFim = false;
    Familia familia = Familia::Nenhuma;
    const char* pergunta = nullptr; ///< the question its builder asks, UTF-8

    /// "Montar Gráfico" rather than "Montar Relatório".
    bool grafico() const { return painel != 0; }
    QString nomeDoProjeto() const { return QString::fromUtf8(projeto); }
    QString nomeDoRelatorio() const { return QString::fromUtf8(relatorio); }
};

/// The dataset of DM or DM2 over a work table.
data::Dataset& tabelaDeTrabalho(TabelaTrabalho tabela, data::TDM& dm, data::TDM2& dm2);

} // namespace requests

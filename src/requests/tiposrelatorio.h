#pragma once

#include <span>

namespace data {
class Dataset;
class TDM;
class TDM2;
} // namespace data

namespace requests {

/// The menu that opens a kind.
enum class Menu { Relatorios, Graficos };

/// The builder a kind runs, named as the builder itself.
enum class Construtor {
    Prepara_Entregas_FB,
    Prepara_QdePedidos_US,
    Grafico_QdePedidos_US,
    Prepara_QdePedidos_Especialidade,
    Grafico_QdePedidos_Especialidade,
    Prepara_QdeMedicamentos_US,
    Grafico_QdeMedicamentos_US,
    Prepara_QdeMedicamentos_Especialidade,
    Grafico_QdeMedicamentos_Especialidade,
    Prepara_QdeMedicamentos_Profissional,
    Prepara_QdeCadaMedicamento_US,
    Prepara_QdeCadaMedicamento_Periodo,
    Grafico_PrincipaisMedicamentos,
    Prepara_Medicamentos_Decrescente,
    Prepara_QdeHomeopaticos_US,
    Prepara_QdeHomeopaticos_Prescritor,
    Monta_Producao_Anual,
};

/// The work table a builder fills and its report, its chart and the CSV export read.
enum class TabelaTrabalho { RelEntr, QdePedUS, QdeMedUS, ProdAno };

/// Which delivery list a kind builds: phytotherapy lists one line per
/// ready-made item, homeopathy one line per 'HOM' formula.
enum class Familia { Nenhuma, Fitoterapia, Homeopatia };

/// A kind of request: its menu entry, how it sets the request panel up,
/// the builder it runs and what it ends in.
struct TipoRelatorio {
    int tipo;            ///< the kind's code (the window's Tag)
    const char* item;    ///< the menu item's name
    const char* legenda; ///< its caption, UTF-8
    Menu menu;
    bool reiniciaPeriodo = false;   ///< the stored period starts again from today
    bool mostraListas = false;      ///< the unit and medication lists are offered
    bool ocultaTipoGrafico = false; ///< the chart type list is hidden
    bool editaPeriodo = false;      ///< Periodo opens in edit mode
    Construtor construtor;
    const char* texto = ""; ///< the fixed text the builder takes before the period
    TabelaTrabalho tabela;
    const char* projeto = nullptr;   ///< for a report: its project
    const char* relatorio = nullptr; ///< and its name there
    int painel = 0;                  ///< for a chart: Painel_Grafico_01 to 08
    Familia familia = Familia::Nenhuma;
    const char* pergunta = nullptr; ///< the question its builder asks, UTF-8

    /// "Montar Gráfico" rather than "Montar Relatório".
    bool grafico() const { return painel != 0; }
};

/// Every kind, "Relatórios" before "Gráficos", each menu in its order.
std::span<const TipoRelatorio> tiposRelatorio();
/// The kind with that code, or nullptr.
const TipoRelatorio* tipoRelatorio(int tipo);

/// The dataset of DM or DM2 over a work table.
data::Dataset& tabelaDeTrabalho(TabelaTrabalho tabela, data::TDM& dm, data::TDM2& dm2);

} // namespace requests

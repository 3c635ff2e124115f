/*
 * Holds the fixed table of report and chart kinds, each entry bundling its code, menu item,
 * caption, menu, dialog flags, builder, work table and either a report project and name or a chart
 * panel. A builder receives an Obra and calls the statistics or deliveries preparation with its
 * environment, kind and period, writing into the outputs in o.saidas that it needs. The table's
 * order is the menu order, Relatórios first, and every lookup here scans it linearly. Builders
 * that several kinds share are named constants, so those kinds differ only in their other fields.
 */
#include "program/tiposrelatorio.h"

#include "deliveries/entregas.h"
#include "statistics/estatisticas.h"
#include "statistics/medicamentos.h"

namespace program {

namespace {

using requests::Familia;
using requests::Menu;
using requests::Obra;
using requests::TipoRelatorio;
using enum requests::TabelaTrabalho;
namespace e = statistics;

// Texts handed to kinds through .texto. kEntregas is the report that all six delivery list kinds
// (29, 30, 1, 31, 32, 2) print with.
constexpr const char* kUnidades = "nas Unid. de Saude";
constexpr const char* kNaFarmacia = "na Farmacia";
constexpr const char* kTodas = "Todas";
constexpr const char* kGrafico = "Gráfico";
constexpr const char* kRelatorio = "Relatório";
constexpr const char* kEntregas = "rpt_EntregasPorUS";

// The builders more than one kind runs.
constexpr requests::Construtor kListaDeEntregas = [](Obra& o) {
    // The only builder here that stores an error in o.erroRelatado, taken from
    // Prepara_Entregas_FB's result; the six delivery list kinds share it.
    o.erroRelatado = deliveries::Prepara_Entregas_FB(o.amb, o.tipo, o.ini, o.fim).erro;
};
constexpr requests::Construtor kMedicamentosPorUnidade = [](Obra& o) {
    // Shared by kinds 51 and 5, whose entries differ only in code, item, caption and texto (kTodas
    // against kUnidades).
    e::Prepara_QdeMedicamentos_US(o.amb, o.tipo, o.ini, o.fim);
};
constexpr requests::Construtor kMedicamentosNoPeriodo = [](Obra& o) {
    // Dereferences o.saidas.graficos without a check, and is used by the report kind 12 as well as
    // the chart kind 8, so those outputs must be set for both.
    e::Prepara_QdeCadaMedicamento_Periodo(o.amb, o.tipo, *o.saidas.graficos, o.ini, o.fim);
};
constexpr requests::Construtor kHomeopaticosPorUnidade = [](Obra& o) {
    // Shared by homeopathic kinds 10 and 101, which differ in texto (kUnidades against kTodas).
    e::Prepara_QdeHomeopaticos_US(o.amb, o.tipo, o.ini, o.fim);
};

// Designated initializers must follow the struct's declaration order, so a field is added in its
// place; fields left out take the struct's defaults. The codes are unique but not sorted, and the
// order here is what tiposRelatorio() hands out. Each chart kind uses its own panel, 1 to 8, with
// none used twice.
constexpr TipoRelatorio kTipos[] = {
    // Relatórios
    {.tipo = 29,
     .item = "FitoterariaEntregasnasUnidadesdeSade1",
     .legenda = "Fitoterapia - Entregas nas Unidades de Saúde",
     .menu = Menu::Relatorios,
     .reiniciaPeriodo = true,
     .mostraListas = true,
     .editaPeriodo = true,
     .construtor = kListaDeEntregas,
     .texto = kUnidades,
     .tabela = RelEntr,
     .projeto = "rvpj1",
     .relatorio = kEntregas,
     .familia = Familia::Fitoterapia},
    {.tipo = 30,
     .item = "FitoterapiaEntregasnaFarmcia1",
     .legenda = "Fitoterapia - Entregas na Farmácia",
     .menu = Menu::Relatorios,
     .reiniciaPeriodo = true,
     .mostraListas = true,
     .editaPeriodo = true,
     .construtor = kListaDeEntregas,
     .texto = kNaFarmacia,
     .tabela = RelEntr,
     .projeto = "rvpj1",
     .relatorio = kEntregas,
     .familia = Familia::Fitoterapia},
    {.tipo = 1,
     .item = "Entregas2",
     .legenda = "Fitoterapia - Entregas (Todas)",
     .menu = Menu::Relatorios,
     .reiniciaPeriodo = true,
     .mostraListas = true,
     .editaPeriodo = true,
     .construtor = kListaDeEntregas,
     .tabela = RelEntr,
     .projeto = "rvpj1",
     .relatorio = kEntregas,
     .familia = Familia::Fitoterapia},
    {.tipo = 3,
     .item = "QuantidadedePedidosporUnidadedeSade1",
     .legenda = "Quantidade de Pedidos por unidade de saúde",
     .menu = Menu::Relatorios,
     .reiniciaPeriodo = true,
     .mostraListas = true,
     .ocultaTipoGrafico = true,
     .construtor = [](Obra& o) { e::Prepara_QdePedidos_US(o.amb, o.tipo, o.ini, o.fim); },
     .tabela = QdePedUS,
     .projeto = "rvpj1",
     .relatorio = "QdePedUS"},
    {.tipo = 4,
     .item = "QuantidadedePedidosporEspecialidade1",
     .legenda = "Quantidade de Pedidos por especialidade",
     .menu = Menu::Relatorios,
     .reiniciaPeriodo = true,
     .mostraListas = true,
     .ocultaTipoGrafico = true,
     .construtor =
         [](Obra& o) { e::Prepara_QdePedidos_Especialidade(o.amb, o.tipo, o.ini, o.fim); },
     .tabela = QdePedUS,
     .projeto = "rvpj1",
     .relatorio = "QdePedES"},
    {.tipo = 51,
     .item = "QuanttotaldemedicampunidsadeTodasasentregas1",
     .legenda = "Quant. total de medicam. p/ unid. saúde - Todas as entregas",
     .menu = Menu::Relatorios,
     .reiniciaPeriodo = true,
     .mostraListas = true,
     .ocultaTipoGrafico = true,
     .construtor = kMedicamentosPorUnidade,
     .texto = kTodas,
     .tabela = QdePedUS,
     .projeto = "rvpj1",
     .relatorio = "QdeMedUS"},
    {.tipo = 5,
     .item = "QuantidadedeMedicamentosporUnidadedeSade1",
     .legenda = "Quant. total de medicam. p/ unid. saúde - Entrega na unid. saúde",
     .menu = Menu::Relatorios,
     .reiniciaPeriodo = true,
     .mostraListas = true,
     .ocultaTipoGrafico = true,
     .construtor = kMedicamentosPorUnidade,
     .texto = kUnidades,
     .tabela = QdePedUS,
     .projeto = "rvpj1",
     .relatorio = "QdeMedUS"},
    {.tipo = 6,
     .item = "QuantidadedeMedicamentosporEspecialidade1",
     .legenda = "Quantidade total de medicamentos por especialidade",
     .menu = Menu::Relatorios,
     .reiniciaPeriodo = true,
     .mostraListas = true,
     .construtor =
         [](Obra& o) { e::Prepara_QdeMedicamentos_Especialidade(o.amb, o.tipo, o.ini, o.fim); },
     .tabela = QdePedUS,
     .projeto = "rvpj1",
     .relatorio = "QdeMedES"},
    {.tipo = 13,
     .item = "Quantidadetotaldemedicamentosporprofissionaldesade1",
     .legenda = "Quantidade total de medicamentos por profissional de saúde",
     .menu = Menu::Relatorios,
     .reiniciaPeriodo = true,
     .mostraListas = true,
     .construtor =
         [](Obra& o) { e::Prepara_QdeMedicamentos_Profissional(o.amb, o.tipo, o.ini, o.fim); },
     .tabela = QdePedUS,
     .projeto = "RvPjPS",
     .relatorio = "QdeMedES"},
    {.tipo = 12,
     .item = "Quantidadedemedicamentosporperodo1",
     .legenda = "Quantidade de medicamentos por período",
     .menu = Menu::Relatorios,
     .reiniciaPeriodo = true,
     .mostraListas = true,
     .ocultaTipoGrafico = true,
     .construtor = kMedicamentosNoPeriodo,
     .texto = kRelatorio,
     .tabela = QdeMedUS,
     .projeto = "rvpj1",
     .relatorio = "QdeCMedUS"},
    {.tipo = 14,
     .item = "Quantmedicamentosdispensadosemordemdecrescente1",
     .legenda = "Quant. medicamentos dispensados em ordem decrescente",
     .menu = Menu::Relatorios,
     .reiniciaPeriodo = true,
     .mostraListas = true,
     .ocultaTipoGrafico = true,
     .construtor =
         [](Obra& o) { e::Prepara_Medicamentos_Decrescente(o.amb, o.tipo, o.ini, o.fim); },
     .texto = kRelatorio,
     .tabela = QdeMedUS,
     .projeto = "rvpj1",
     .relatorio = "QdeMedDisp"},
    {.tipo = 31,
     .item = "HomeopatiaEntregasNasUnidadesdeSade1",
     .legenda = "Homeop - Entregas nas Unidades de Saúde",
     .menu = Menu::Relatorios,
     .reiniciaPeriodo = true,
     .mostraListas = true,
     .editaPeriodo = true,
     .abreColuna = true,
     .construtor = kListaDeEntregas,
     .texto = kUnidades,
     .tabela = RelEntr,
     .projeto = "rvpj1",
     .relatorio = kEntregas,
     .familia = Familia::Homeopatia},
    {.tipo = 32,
     .item = "HomeopatiaEntregasnaFarmcia1",
     .legenda = "Homeop - Entregas na Farmácia",
     .menu = Menu::Relatorios,
     .reiniciaPeriodo = true,
     .mostraListas = true,
     .editaPeriodo = true,
     .construtor = kListaDeEntregas,
     .texto = kNaFarmacia,
     .tabela = RelEntr,
     .projeto = "rvpj1",
     .relatorio = kEntregas,
     .familia = Familia::Homeopatia},
    {.tipo = 2,
     .item = "EntregasHomeopticos1",
     .legenda = "Homeop - Entregas (Todas)",
     .menu = Menu::Relatorios,
     .reiniciaPeriodo = true,
     .mostraListas = true,
     .editaPeriodo = true,
     .construtor = kListaDeEntregas,
     .tabela = RelEntr,
     .projeto = "rvpj1",
     .relatorio = kEntregas,
     .familia = Familia::Homeopatia},
    {.tipo = 10,
     .item = "HomeopatiaQdedepedidosporunidadedesade1",
     .legenda = "Homeop - Quant. medicam. p/ unid. saúde - Entregas nas Unid. Saúde",
     .menu = Menu::Relatorios,
     .reiniciaPeriodo = true,
     .ocultaTipoGrafico = true,
     .construtor = kHomeopaticosPorUnidade,
     .texto = kUnidades,
     .tabela = QdePedUS,
     .projeto = "RvPj2",
     .relatorio = "QdeMedUS"},
    {.tipo = 101,
     .item = "HomeopQuantmedicampunidsadeEntregasTodas1",
     .legenda = "Homeop - Quant. medicam. p/ unid. saúde - Entregas (Todas)",
     .menu = Menu::Relatorios,
     .reiniciaPeriodo = true,
     .ocultaTipoGrafico = true,
     .construtor = kHomeopaticosPorUnidade,
     .texto = kTodas,
     .tabela = QdePedUS,
     .projeto = "RvPj2",
     .relatorio = "QdeMedUS"},
    {.tipo = 11,
     .item = "HomeopatiaQdedepedidosporprescritor1",
     .legenda = "Homeop - Quant. de medicamentos por prescritor",
     .menu = Menu::Relatorios,
     .reiniciaPeriodo = true,
     .ocultaTipoGrafico = true,
     .construtor =
         [](Obra& o) {
             // Kind 11 is the only one writing into o.saidas.memo, dereferenced unchecked, so that
             // output must be set whenever this kind runs.
             e::Prepara_QdeHomeopaticos_Prescritor(o.amb, o.tipo, *o.saidas.memo, o.ini, o.fim);
         },
     .tabela = QdePedUS,
     .projeto = "RvPj2",
     .relatorio = "QdePedUS"},

    // Gráficos: they keep the stored period.
    {.tipo = 23,
     .item = "QuantdePedidosporUnidadedeSade1",
     .legenda = "Quantidade de pedidos por unidade de saúde",
     .menu = Menu::Graficos,
     .mostraListas = true,
     .ocultaTipoGrafico = true,
     .construtor =
         [](Obra& o) { e::Grafico_QdePedidos_US(o.amb, *o.saidas.graficos, o.ini, o.fim); },
     .tabela = QdePedUS,
     .painel = 1},
    {.tipo = 24,
     .item = "Quantidadedepedidosporespecialidade2",
     .legenda = "Quantidade de pedidos por especialidade",
     .menu = Menu::Graficos,
     .mostraListas = true,
     .ocultaTipoGrafico = true,
     .construtor =
         [](Obra& o) {
             // Chart kinds draw into *o.saidas.graficos, which is dereferenced unchecked like the
             // report builders' outputs.
             e::Grafico_QdePedidos_Especialidade(o.amb, *o.saidas.graficos, o.ini, o.fim);
         },
     .tabela = QdePedUS,
     .painel = 2},
    {.tipo = 25,
     .item = "Quantidadetotaldemedicamentosporunidadedesade1",
     .legenda = "Quantidade total de medicamentos por unidade de saúde",
     .menu = Menu::Graficos,
     .mostraListas = true,
     .ocultaTipoGrafico = true,
     .construtor =
         [](Obra& o) {
             // Unlike panels 1, 2 and 4, this chart passes o.texto() along with the period.
             e::Grafico_QdeMedicamentos_US(o.amb, *o.saidas.graficos, o.texto(), o.ini, o.fim);
         },
     .texto = kUnidades,
     .tabela = QdePedUS,
     .painel = 3},
    {.tipo = 26,
     .item = "Quantidadetotaldemedicamentosporespecialidade1",
     .legenda = "Quantidade total de medicamentos por especialidade",
     .menu = Menu::Graficos,
     .mostraListas = true,
     .ocultaTipoGrafico = true,
     .construtor =
         [](Obra& o) {
             // Panel 4 takes no text, like panels 1 and 2.
             e::Grafico_QdeMedicamentos_Especialidade(o.amb, *o.saidas.graficos, o.ini, o.fim);
         },
     .tabela = QdePedUS,
     .painel = 4},
    {.tipo = 27,
     .item = "Quantidadedecadamedicamentoporunidadedesade2",
     .legenda = "Quantidade de cada medicamento por unidade de saúde",
     .menu = Menu::Graficos,
     .mostraListas = true,
     .ocultaTipoGrafico = true,
     .construtor =
         [](Obra& o) {
             // Listed under Gráficos although its builder is a Prepara_ function; it draws into
             // the graphics output with texto kGrafico.
             e::Prepara_QdeCadaMedicamento_US(o.amb, *o.saidas.graficos, o.texto(), o.ini, o.fim);
         },
     .texto = kGrafico,
     .tabela = QdeMedUS,
     .painel = 5},
    {.tipo = 8,
     .item = "Quantidadetotaldemedicamentosporperodo2",
     .legenda = "Quantidade total de medicamentos por período - pizza",
     .menu = Menu::Graficos,
     .mostraListas = true,
     .ocultaTipoGrafico = true,
     .construtor = kMedicamentosNoPeriodo,
     .texto = kGrafico,
     .tabela = QdeMedUS,
     .painel = 6},
    {.tipo = 81,
     .item = "Quantidadetotaldemedicamentosporperodobarra1",
     .legenda = "Quantidade total de medicamentos por período - barra",
     .menu = Menu::Graficos,
     .mostraListas = true,
     .ocultaTipoGrafico = true,
     .construtor =
         [](Obra& o) {
             // Kind 81 alone draws into o.saidas.principais, and alone sets maximizaJanela,
             // desenhaAoFim and a question to ask; the question's lines are split by \r.
             e::Grafico_PrincipaisMedicamentos(o.amb, *o.saidas.principais, o.texto(), o.ini,
                                               o.fim);
         },
     .texto = kGrafico,
     .tabela = QdeMedUS,
     .painel = 8,
     .maximizaJanela = true,
     .desenhaAoFim = true,
     .pergunta = "Selecione: \r<Sim> para recalcular tudo\r<Não> para apenas reabrir o último "
                 "gráfico"},
    {.tipo = 16,
     .item = "Produoanual1",
     .legenda = "Produção anual",
     .menu = Menu::Graficos,
     .ocultaTipoGrafico = true,
     .construtor =
         [](Obra& o) {
             // producaoAnual is a callable checked before use, so kind 16 builds nothing when no
             // handler is set. Kind 16 alone uses ProdAno and preencheEspecialidades.
             if (o.saidas.producaoAnual)
                 o.saidas.producaoAnual(o.texto(), o.ini, o.fim);
         },
     .tabela = ProdAno,
     .painel = 7,
     .preencheEspecialidades = true},
};

} // namespace

std::span<const TipoRelatorio> tiposRelatorio() {
    // The span views a static array, so it stays valid for the whole run.
    return kTipos;
}

const TipoRelatorio* tipoRelatorio(int tipo) {
    // Linear scan over the table; because codes are unique, the first match is the only one.
    for (const TipoRelatorio& t : kTipos)
        if (t.tipo == tipo)
            return &t;
    // An unknown code gives nullptr, which callers must check.
    return nullptr;
}

QString legendaDoPainel(int painel) {
    // The first kind with that panel wins; in this table each of panels 1 to 8 belongs to exactly
    // one chart kind.
    for (const requests::TipoRelatorio& t : tiposRelatorio())
        if (t.painel == painel)
            return QString::fromUtf8(t.legenda);
    return {};
}

} // namespace program

#include "requests/despacho.h"

#include <QRegularExpression>

namespace {

const QString kUnidades = QStringLiteral("nas Unid. de Saude");

} // namespace

const std::vector<EntradaPedido>& entradasRelatorios() {
    static const std::vector<EntradaPedido> entradas = {
        {"FitoterariaEntregasnasUnidadesdeSade1", "Fitoterapia - Entregas nas Unidades de Saúde",
         true, true, false, true, 29, false},
        {"FitoterapiaEntregasnaFarmcia1", "Fitoterapia - Entregas na Farmácia", true, true, false,
         true, 30, false},
        {"Entregas2", "Fitoterapia - Entregas (Todas)", true, true, false, true, 1, false},
        {"QuantidadedePedidosporUnidadedeSade1", "Quantidade de Pedidos por unidade de saúde", true,
         true, true, false, 3, false},
        {"QuantidadedePedidosporEspecialidade1", "Quantidade de Pedidos por especialidade", true,
         true, true, false, 4, false},
        {"QuanttotaldemedicampunidsadeTodasasentregas1",
         "Quant. total de medicam. p/ unid. saúde - Todas as entregas", true, true, true, false, 51,
         false},
        {"QuantidadedeMedicamentosporUnidadedeSade1",
         "Quant. total de medicam. p/ unid. saúde - Entrega na unid. saúde", true, true, true,
         false, 5, false},
        {"QuantidadedeMedicamentosporEspecialidade1",
         "Quantidade total de medicamentos por especialidade", true, true, false, false, 6, false},
        {"Quantidadetotaldemedicamentosporprofissionaldesade1",
         "Quantidade total de medicamentos por profissional de saúde", true, true, false, false, 13,
         false},
        {"Quantidadedemedicamentosporperodo1", "Quantidade de medicamentos por período", true, true,
         true, false, 12, false},
        {"Quantmedicamentosdispensadosemordemdecrescente1",
         "Quant. medicamentos dispensados em ordem decrescente", true, true, true, false, 14,
         false},
        {"HomeopatiaEntregasNasUnidadesdeSade1", "Homeop - Entregas nas Unidades de Saúde", true,
         true, false, true, 31, false},
        {"HomeopatiaEntregasnaFarmcia1", "Homeop - Entregas na Farmácia", true, true, false, true,
         32, false},
        {"EntregasHomeopticos1", "Homeop - Entregas (Todas)", true, true, false, true, 2, false},
        {"HomeopatiaQdedepedidosporunidadedesade1",
         "Homeop - Quant. medicam. p/ unid. saúde - Entregas nas Unid. Saúde", true, false, true,
         false, 10, false},
        {"HomeopQuantmedicampunidsadeEntregasTodas1",
         "Homeop - Quant. medicam. p/ unid. saúde - Entregas (Todas)", true, false, true, false,
         101, false},
        {"HomeopatiaQdedepedidosporprescritor1", "Homeop - Quant. de medicamentos por prescritor",
         true, false, true, false, 11, false},
    };
    return entradas;
}

const std::vector<EntradaPedido>& entradasGraficos() {
    static const std::vector<EntradaPedido> entradas = {
        {"QuantdePedidosporUnidadedeSade1", "Quantidade de pedidos por unidade de saúde", false,
         true, true, false, 23, true},
        {"Quantidadedepedidosporespecialidade2", "Quantidade de pedidos por especialidade", false,
         true, true, false, 24, true},
        {"Quantidadetotaldemedicamentosporunidadedesade1",
         "Quantidade total de medicamentos por unidade de saúde", false, true, true, false, 25,
         true},
        {"Quantidadetotaldemedicamentosporespecialidade1",
         "Quantidade total de medicamentos por especialidade", false, true, true, false, 26, true},
        {"Quantidadedecadamedicamentoporunidadedesade2",
         "Quantidade de cada medicamento por unidade de saúde", false, true, true, false, 27, true},
        {"Quantidadetotaldemedicamentosporperodo2",
         "Quantidade total de medicamentos por período - pizza", false, true, true, false, 8, true},
        {"Quantidadetotaldemedicamentosporperodobarra1",
         "Quantidade total de medicamentos por período - barra", false, true, true, false, 81,
         true},
        {"Produoanual1", "Produção anual", false, false, true, false, 16, true},
    };
    return entradas;
}

const EntradaPedido* entradaDoTipo(int tipo) {
    for (const auto* lista : {&entradasRelatorios(), &entradasGraficos()})
        for (const EntradaPedido& e : *lista)
            if (e.tipo == tipo)
                return &e;
    return nullptr;
}

bool Despacha(int tipo, const QDateTime& ini, const QDateTime& fim, Construtores& c) {
    const QString grafico = QStringLiteral("Gráfico");
    const QString relatorio = QStringLiteral("Relatório");
    switch (tipo) {
    case 1:
    case 2:
        c.Prepara_Entregas_FB(QString(), ini, fim);
        return true;
    case 29:
    case 31:
        c.Prepara_Entregas_FB(kUnidades, ini, fim);
        return true;
    case 30:
    case 32:
        c.Prepara_Entregas_FB(QStringLiteral("na Farmacia"), ini, fim);
        return true;
    case 3:
        c.Prepara_QdePedidos_US(ini, fim);
        return true;
    case 23:
        c.Grafico_QdePedidos_US(ini, fim);
        return true;
    case 4:
        c.Prepara_QdePedidos_Especialidade(ini, fim);
        return true;
    case 24:
        c.Grafico_QdePedidos_Especialidade(ini, fim);
        return true;
    case 5:
        c.Prepara_QdeMedicamentos_US(kUnidades, ini, fim);
        return true;
    case 51:
        c.Prepara_QdeMedicamentos_US(QStringLiteral("Todas"), ini, fim);
        return true;
    case 25:
        c.Grafico_QdeMedicamentos_US(kUnidades, ini, fim);
        return true;
    case 6:
        c.Prepara_QdeMedicamentos_Especialidade(ini, fim);
        return true;
    case 26:
        c.Grafico_QdeMedicamentos_Especialidade(ini, fim);
        return true;
    case 13:
        c.Prepara_QdeMedicamentos_Profissional(ini, fim);
        return true;
    case 27:
        c.Prepara_QdeCadaMedicamento_US(grafico, ini, fim);
        return true;
    case 8:
        c.Prepara_QdeCadaMedicamento_Periodo(grafico, ini, fim);
        return true;
    case 81:
        c.Maximiza_Janela();
        c.Grafico_PrincipaisMedicamentos(grafico, ini, fim);
        return true;
    case 10:
        c.Prepara_QdeHomeopaticos_US(kUnidades, ini, fim);
        return true;
    case 101:
        c.Prepara_QdeHomeopaticos_US(QStringLiteral("Todas"), ini, fim);
        return true;
    case 11:
        c.Prepara_QdeHomeopaticos_Prescritor(ini, fim);
        return true;
    case 12:
        c.Prepara_QdeCadaMedicamento_Periodo(relatorio, ini, fim);
        return true;
    case 14:
        c.Prepara_Medicamentos_Decrescente(relatorio, ini, fim);
        return true;
    case 16:
        c.Preenche_Especialidades();
        c.Monta_Producao_Anual(QString(), ini, fim);
        return true;
    default:
        return false;
    }
}

std::optional<QDate> Converte_Data(const QString& texto, const QDate& hoje) {
    static const QRegularExpression formato(
        QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})\\s*$"));
    const auto m = formato.match(texto);
    if (!m.hasMatch())
        return std::nullopt;
    const int dia = m.captured(1).toInt();
    const int mes = m.captured(2).toInt();
    int ano = m.captured(3).toInt();
    if (m.captured(3).size() == 2) {
        const int inicio = hoje.year() - 50;
        ano += inicio - inicio % 100;
        if (ano < inicio)
            ano += 100;
    }
    const QDate data(ano, mes, dia);
    if (!data.isValid())
        return std::nullopt;
    return data;
}

Pedido Monta_Pedido(const QDate& ini, const QDate& fim, const QString& unidade) {
    Pedido p;
    p.DataInicialRel = QDateTime(ini, QTime(0, 0));
    p.DataFinalRel = QDateTime(fim, QTime(0, 0));
    p.DataInicialSQL = ini.toString(QStringLiteral("MM/dd/yy")).left(10);
    p.DataFinalSQL = fim.toString(QStringLiteral("MM/dd/yy")).left(10);
    p.UnidadeSaudeEscolhida = unidade;
    return p;
}

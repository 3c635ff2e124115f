#include "program/construtoresprograma.h"

#include "deliveries/entregas.h"
#include "statistics/estatisticas.h"
#include "statistics/medicamentos.h"

#include <QStringList>

namespace program {

namespace {

// Without a report module (batch without --pdf) the work table is built, not printed.
class SemRelatorio final : public platform::ReportOutput {
public:
    void closeProject(const QString&) override {}
    void setProjectFile(const QString&, const QString&) override {}
    void executeReport(const QString&, const QString&) override {}
};

} // namespace

requests::Ambiente ConstrutoresPrograma::ambiente() {
    if (!m_relatorios && !m_semRelatorio)
        m_semRelatorio = std::make_unique<SemRelatorio>();
    platform::ReportOutput& rel = m_relatorios ? *m_relatorios : *m_semRelatorio;
    return requests::Ambiente{m_ctx, *m_m.DM, *m_m.DM2, m_pedido, m_progresso, rel};
}

void ConstrutoresPrograma::constroi(const requests::TipoRelatorio& tipo, const QDateTime& ini,
                                    const QDateTime& fim) {
    const QString texto = QString::fromUtf8(tipo.texto);
    requests::Ambiente amb = ambiente();
    erroRelatado.reset();
    namespace e = statistics;
    switch (tipo.construtor) {
    case requests::Construtor::Prepara_Entregas_FB:
        erroRelatado = deliveries::Prepara_Entregas_FB(amb, tipo.tipo, texto, ini, fim).erro;
        break;
    case requests::Construtor::Prepara_QdePedidos_US:
        e::Prepara_QdePedidos_US(amb, ini, fim);
        break;
    case requests::Construtor::Grafico_QdePedidos_US:
        e::Grafico_QdePedidos_US(amb, *graficos, ini, fim);
        break;
    case requests::Construtor::Prepara_QdePedidos_Especialidade:
        e::Prepara_QdePedidos_Especialidade(amb, ini, fim);
        break;
    case requests::Construtor::Grafico_QdePedidos_Especialidade:
        e::Grafico_QdePedidos_Especialidade(amb, *graficos, ini, fim);
        break;
    case requests::Construtor::Prepara_QdeMedicamentos_US:
        e::Prepara_QdeMedicamentos_US(amb, texto, ini, fim);
        break;
    case requests::Construtor::Grafico_QdeMedicamentos_US:
        e::Grafico_QdeMedicamentos_US(amb, *graficos, texto, ini, fim);
        break;
    case requests::Construtor::Prepara_QdeMedicamentos_Especialidade:
        e::Prepara_QdeMedicamentos_Especialidade(amb, ini, fim);
        break;
    case requests::Construtor::Grafico_QdeMedicamentos_Especialidade:
        e::Grafico_QdeMedicamentos_Especialidade(amb, *graficos, ini, fim);
        break;
    case requests::Construtor::Prepara_QdeMedicamentos_Profissional:
        e::Prepara_QdeMedicamentos_Profissional(amb, ini, fim);
        break;
    case requests::Construtor::Prepara_QdeCadaMedicamento_US:
        e::Prepara_QdeCadaMedicamento_US(amb, *graficos, texto, ini, fim);
        break;
    case requests::Construtor::Prepara_QdeCadaMedicamento_Periodo:
        e::Prepara_QdeCadaMedicamento_Periodo(amb, *graficos, texto, ini, fim);
        break;
    case requests::Construtor::Grafico_PrincipaisMedicamentos:
        e::Grafico_PrincipaisMedicamentos(amb, *principais, texto, ini, fim);
        break;
    case requests::Construtor::Prepara_Medicamentos_Decrescente:
        e::Prepara_Medicamentos_Decrescente(amb, texto, ini, fim);
        break;
    case requests::Construtor::Prepara_QdeHomeopaticos_US:
        e::Prepara_QdeHomeopaticos_US(amb, texto, ini, fim);
        break;
    case requests::Construtor::Prepara_QdeHomeopaticos_Prescritor:
        e::Prepara_QdeHomeopaticos_Prescritor(amb, *memo, ini, fim);
        break;
    case requests::Construtor::Monta_Producao_Anual:
        if (producaoAnual)
            producaoAnual(texto, ini, fim);
        break;
    }
}

void ConstrutoresPrograma::maximizaJanela() {
    if (maximiza)
        maximiza();
}

void ConstrutoresPrograma::preencheEspecialidades() {
    data::Dataset& espec = m_m.DM->Espec;
    QStringList lista;
    espec.close();
    espec.open();
    for (espec.first(); !espec.eof(); espec.next())
        lista.append(espec.fieldByName(QStringLiteral("ESPECIALIDADE")).toString());
    espec.close();
    if (mostraEspecialidades)
        mostraEspecialidades(lista);
}

} // namespace program

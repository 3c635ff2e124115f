#pragma once

#include "app/startup.h"
#include "platform/progress.h"
#include "platform/reportoutput.h"
#include "requests/ambiente.h"
#include "statistics/medicamentos.h"
#include "statistics/saidas.h"
#include "requests/pedido.h"

#include <functional>
#include <memory>

namespace app {

/// The builders as the program runs them: over the data modules, with the
/// wait panel and the report module the window (or batch mode) provides.
class ConstrutoresPrograma : public Construtores {
public:
    ConstrutoresPrograma(data::Contexto& ctx, Modulos& m, const Pedido& pedido,
                         platform::Progress& progresso, platform::ReportOutput* relatorios)
        : m_ctx(ctx), m_m(m), m_pedido(pedido), m_progresso(progresso), m_relatorios(relatorios) {}

    /// The kind code of the request being built (the window's Tag, batch's KIND).
    std::function<int()> tipoDoPedido;
    /// Where chart builders end (the window's panels 01-06, or a file).
    estatisticas::SaidaGraficos* graficos = nullptr;
    /// The prescriber memo of the homeopathic statistics.
    estatisticas::SaidaTexto* memo = nullptr;
    /// "Recalcular" of the main-medications chart.
    estatisticas::SaidaPrincipais* principais = nullptr;
    /// The annual production, built and charted (panel 07, or a file).
    std::function<void(const QString&, const QDateTime&, const QDateTime&)> producaoAnual;
    std::function<void()> maximiza;
    std::function<void(const QStringList&)> preencheEspecialidades;

    void Prepara_Entregas_FB(const QString& local, const QDateTime& ini,
                             const QDateTime& fim) override;
    void Prepara_QdePedidos_US(const QDateTime& ini, const QDateTime& fim) override;
    void Grafico_QdePedidos_US(const QDateTime& ini, const QDateTime& fim) override;
    void Prepara_QdePedidos_Especialidade(const QDateTime& ini, const QDateTime& fim) override;
    void Grafico_QdePedidos_Especialidade(const QDateTime& ini, const QDateTime& fim) override;
    void Prepara_QdeMedicamentos_US(const QString& local, const QDateTime& ini,
                                    const QDateTime& fim) override;
    void Grafico_QdeMedicamentos_US(const QString& local, const QDateTime& ini,
                                    const QDateTime& fim) override;
    void Prepara_QdeMedicamentos_Especialidade(const QDateTime& ini, const QDateTime& fim) override;
    void Grafico_QdeMedicamentos_Especialidade(const QDateTime& ini, const QDateTime& fim) override;
    void Prepara_QdeMedicamentos_Profissional(const QDateTime& ini, const QDateTime& fim) override;
    void Prepara_QdeCadaMedicamento_US(const QString& modo, const QDateTime& ini,
                                       const QDateTime& fim) override;
    void Prepara_QdeCadaMedicamento_Periodo(const QString& modo, const QDateTime& ini,
                                            const QDateTime& fim) override;
    void Grafico_PrincipaisMedicamentos(const QString& modo, const QDateTime& ini,
                                        const QDateTime& fim) override;
    void Prepara_Medicamentos_Decrescente(const QString& modo, const QDateTime& ini,
                                          const QDateTime& fim) override;
    void Prepara_QdeHomeopaticos_US(const QString& local, const QDateTime& ini,
                                    const QDateTime& fim) override;
    void Prepara_QdeHomeopaticos_Prescritor(const QDateTime& ini, const QDateTime& fim) override;
    void Monta_Producao_Anual(const QString& especialidade, const QDateTime& ini,
                              const QDateTime& fim) override;
    void Maximiza_Janela() override;
    void Preenche_Especialidades() override;

private:
    Ambiente ambiente();

    data::Contexto& m_ctx;
    Modulos& m_m;
    const Pedido& m_pedido;
    platform::Progress& m_progresso;
    platform::ReportOutput* m_relatorios;
    std::unique_ptr<platform::ReportOutput> m_semRelatorio;
};

} // namespace app

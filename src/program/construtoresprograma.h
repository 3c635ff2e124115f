#pragma once

#include "program/startup.h"
#include "interfaces/progress.h"
#include "interfaces/reportoutput.h"
#include "requests/ambiente.h"
#include "requests/despacho.h"
#include "statistics/medicamentos.h"
#include "interfaces/saidas.h"

#include <functional>
#include <memory>
#include <optional>

namespace program {

/// The builders as the program runs them: over the data modules, with the
/// wait panel and the report module the window (or batch mode) provides.
class ConstrutoresPrograma : public requests::Construtores {
public:
    ConstrutoresPrograma(data::Contexto& ctx, Modulos& m, const requests::Pedido& pedido,
                         platform::Progress& progresso, platform::ReportOutput* relatorios)
        : m_ctx(ctx), m_m(m), m_pedido(pedido), m_progresso(progresso), m_relatorios(relatorios) {}

    /// Where chart builders end (the window's panels, or files).
    requests::Saidas saidas;
    std::function<void()> maximiza;
    std::function<void(const QStringList&)> mostraEspecialidades;
    /// The error a builder told the user and went on after (a delivery list
    /// that kept the previous one): batch mode ends with it.
    std::optional<data::fb::Error> erroRelatado;

    void constroi(const requests::TipoRelatorio& tipo, const QDateTime& ini,
                  const QDateTime& fim) override;
    void maximizaJanela() override;
    void preencheEspecialidades() override;

private:
    requests::Ambiente ambiente();

    data::Contexto& m_ctx;
    Modulos& m_m;
    const requests::Pedido& m_pedido;
    platform::Progress& m_progresso;
    platform::ReportOutput* m_relatorios;
    std::unique_ptr<platform::ReportOutput> m_semRelatorio;
};

} // namespace program

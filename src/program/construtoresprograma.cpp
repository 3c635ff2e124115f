/*
 * Adapts requests::Construtores to the running program: each build gets an Ambiente over the data
 * modules, the progress panel and a report output, and window-only actions go through the optional
 * callbacks.
 */
#include "program/construtoresprograma.h"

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
    // Created on the first build without a report module and reused for later ones.
    if (!m_relatorios && !m_semRelatorio)
        m_semRelatorio = std::make_unique<SemRelatorio>();
    platform::ReportOutput& rel = m_relatorios ? *m_relatorios : *m_semRelatorio;
    return requests::Ambiente{m_ctx, *m_m.DM, *m_m.DM2, m_pedido, m_progresso, rel};
}

void ConstrutoresPrograma::constroi(const requests::TipoRelatorio& tipo, const QDateTime& ini,
                                    const QDateTime& fim) {
    requests::Ambiente amb = ambiente();
    // Cleared before each build, so batch mode never sees the error of an earlier report.
    erroRelatado.reset();
    requests::Obra obra{amb, tipo, ini, fim, saidas, std::nullopt};
    tipo.construtor(obra);
    erroRelatado = std::move(obra.erroRelatado);
}

void ConstrutoresPrograma::maximizaJanela() {
    if (maximiza)
        maximiza();
}

void ConstrutoresPrograma::preencheEspecialidades() {
    data::Dataset& espec = m_m.DM->Espec;
    QStringList lista;
    // Closing before opening re-reads the specialties on each call.
    espec.close();
    espec.open();
    for (espec.first(); !espec.eof(); espec.next())
        lista.append(espec.fieldByName(QStringLiteral("ESPECIALIDADE")).toString());
    espec.close();
    if (mostraEspecialidades)
        mostraEspecialidades(lista);
}

} // namespace program

/*
 * Runs each builder of the Construtores interface the way the program does. Every builder call
 * first makes an Ambiente from the context, both data modules, the request, the progress panel and
 * a report output. It then passes that Ambiente, with the dates and any mode, place or output, to
 * the function of the same name in entregas or estatisticas. When no report module was given, one
 * do-nothing SemRelatorio is made on first need and reused. Annual production, maximising the
 * window and filling the specialities go to callbacks the owner sets; if a callback is unset, that
 * call does nothing.
 */
#include "app/construtoresprograma.h"

#include "deliveries/entregas.h"
#include "statistics/estatisticas.h"
#include "statistics/medicamentos.h"

#include <QStringList>

namespace app {

namespace {

// Without a report module (batch without --pdf) the work table is built, not printed.
class SemRelatorio final : public platform::ReportOutput {
public:
    // Each override drops its call, so a builder still fills its work table but no report is
    // opened or printed.
    void closeProject(const QString&) override {}
    void setProjectFile(const QString&, const QString&) override {}
    void executeReport(const QString&, const QString&) override {}
};

} // namespace

// The report output is picked again on every call, preferring m_relatorios whenever it is set.
Ambiente ConstrutoresPrograma::ambiente() {
    // SemRelatorio is made at most once, when no report module was given. Because this object owns
    // it, the reference placed in each Ambiente stays valid for as long as this object lives.
    if (!m_relatorios && !m_semRelatorio)
        m_semRelatorio = std::make_unique<SemRelatorio>();
    platform::ReportOutput& rel = m_relatorios ? *m_relatorios : *m_semRelatorio;
    return Ambiente{m_ctx, *m_m.DM, *m_m.DM2, m_pedido, m_progresso, rel};
}

void ConstrutoresPrograma::Prepara_Entregas_FB(const QString& local, const QDateTime& ini,
                                               const QDateTime& fim) {
    Ambiente amb = ambiente();
    // With no tipoDoPedido callback set, the delivery list is built as kind 0.
    entregas::Prepara_Entregas_FB(amb, tipoDoPedido ? tipoDoPedido() : 0, local, ini, fim);
}

void ConstrutoresPrograma::Prepara_QdePedidos_US(const QDateTime& ini, const QDateTime& fim) {
    Ambiente amb = ambiente();
    estatisticas::Prepara_QdePedidos_US(amb, ini, fim);
}

void ConstrutoresPrograma::Grafico_QdePedidos_US(const QDateTime& ini, const QDateTime& fim) {
    Ambiente amb = ambiente();
    // graficos is dereferenced unchecked, so it must point to a chart output before any Grafico_
    // builder or Prepara_QdeCadaMedicamento_ is called.
    estatisticas::Grafico_QdePedidos_US(amb, *graficos, ini, fim);
}

void ConstrutoresPrograma::Prepara_QdePedidos_Especialidade(const QDateTime& ini,
                                                            const QDateTime& fim) {
    Ambiente amb = ambiente();
    estatisticas::Prepara_QdePedidos_Especialidade(amb, ini, fim);
}

void ConstrutoresPrograma::Grafico_QdePedidos_Especialidade(const QDateTime& ini,
                                                            const QDateTime& fim) {
    Ambiente amb = ambiente();
    estatisticas::Grafico_QdePedidos_Especialidade(amb, *graficos, ini, fim);
}

void ConstrutoresPrograma::Prepara_QdeMedicamentos_US(const QString& local, const QDateTime& ini,
                                                      const QDateTime& fim) {
    Ambiente amb = ambiente();
    estatisticas::Prepara_QdeMedicamentos_US(amb, local, ini, fim);
}

void ConstrutoresPrograma::Grafico_QdeMedicamentos_US(const QString& local, const QDateTime& ini,
                                                      const QDateTime& fim) {
    Ambiente amb = ambiente();
    estatisticas::Grafico_QdeMedicamentos_US(amb, *graficos, local, ini, fim);
}

void ConstrutoresPrograma::Prepara_QdeMedicamentos_Especialidade(const QDateTime& ini,
                                                                 const QDateTime& fim) {
    Ambiente amb = ambiente();
    estatisticas::Prepara_QdeMedicamentos_Especialidade(amb, ini, fim);
}

void ConstrutoresPrograma::Grafico_QdeMedicamentos_Especialidade(const QDateTime& ini,
                                                                 const QDateTime& fim) {
    Ambiente amb = ambiente();
    estatisticas::Grafico_QdeMedicamentos_Especialidade(amb, *graficos, ini, fim);
}

void ConstrutoresPrograma::Prepara_QdeMedicamentos_Profissional(const QDateTime& ini,
                                                                const QDateTime& fim) {
    Ambiente amb = ambiente();
    estatisticas::Prepara_QdeMedicamentos_Profissional(amb, ini, fim);
}

void ConstrutoresPrograma::Prepara_QdeCadaMedicamento_US(const QString& modo, const QDateTime& ini,
                                                         const QDateTime& fim) {
    Ambiente amb = ambiente();
    estatisticas::Prepara_QdeCadaMedicamento_US(amb, *graficos, modo, ini, fim);
}

void ConstrutoresPrograma::Prepara_QdeCadaMedicamento_Periodo(const QString& modo,
                                                              const QDateTime& ini,
                                                              const QDateTime& fim) {
    Ambiente amb = ambiente();
    estatisticas::Prepara_QdeCadaMedicamento_Periodo(amb, *graficos, modo, ini, fim);
}

void ConstrutoresPrograma::Grafico_PrincipaisMedicamentos(const QString& modo, const QDateTime& ini,
                                                          const QDateTime& fim) {
    Ambiente amb = ambiente();
    // principais must likewise be set before this runs.
    estatisticas::Grafico_PrincipaisMedicamentos(amb, *principais, modo, ini, fim);
}

void ConstrutoresPrograma::Prepara_Medicamentos_Decrescente(const QString& modo,
                                                            const QDateTime& ini,
                                                            const QDateTime& fim) {
    Ambiente amb = ambiente();
    estatisticas::Prepara_Medicamentos_Decrescente(amb, modo, ini, fim);
}

void ConstrutoresPrograma::Prepara_QdeHomeopaticos_US(const QString& local, const QDateTime& ini,
                                                      const QDateTime& fim) {
    Ambiente amb = ambiente();
    estatisticas::Prepara_QdeHomeopaticos_US(amb, local, ini, fim);
}

void ConstrutoresPrograma::Prepara_QdeHomeopaticos_Prescritor(const QDateTime& ini,
                                                              const QDateTime& fim) {
    Ambiente amb = ambiente();
    // memo must be set before the prescriber statistics run, since it is dereferenced unchecked.
    estatisticas::Prepara_QdeHomeopaticos_Prescritor(amb, *memo, ini, fim);
}

void ConstrutoresPrograma::Monta_Producao_Anual(const QString& especialidade, const QDateTime& ini,
                                                const QDateTime& fim) {
    // The annual production is handled entirely by the owner's callback; nothing is built here.
    if (producaoAnual)
        producaoAnual(especialidade, ini, fim);
}

void ConstrutoresPrograma::Maximiza_Janela() {
    if (maximiza)
        maximiza();
}

void ConstrutoresPrograma::Preenche_Especialidades() {
    data::Dataset& espec = m_m.DM->Espec;
    QStringList lista;
    // Closing before opening makes the query run again, so the list reflects the table now and not
    // a cursor left open earlier.
    espec.close();
    espec.open();
    // Names are taken in the dataset's own order, one per row, with duplicates kept; an empty
    // table gives an empty list.
    for (espec.first(); !espec.eof(); espec.next())
        lista.append(espec.fieldByName(QStringLiteral("ESPECIALIDADE")).toString());
    // The dataset is closed again so it is left in the same closed state for the next reader.
    espec.close();
    // The list is passed on only when a receiver is set; without one, the query still runs and the
    // result is dropped.
    if (preencheEspecialidades)
        preencheEspecialidades(lista);
}

} // namespace app

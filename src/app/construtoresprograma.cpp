#include "app/construtoresprograma.h"

#include "deliveries/entregas.h"

#include <QStringList>

namespace app {

namespace {

// Without a report module (batch without --pdf) the work table is built, not printed.
class SemRelatorio final : public platform::ReportOutput {
public:
    void closeProject(const QString&) override {}
    void setProjectFile(const QString&, const QString&) override {}
    void executeReport(const QString&, const QString&) override {}
};

} // namespace

Ambiente ConstrutoresPrograma::ambiente() {
    if (!m_relatorios && !m_semRelatorio)
        m_semRelatorio = std::make_unique<SemRelatorio>();
    platform::ReportOutput& rel = m_relatorios ? *m_relatorios : *m_semRelatorio;
    return Ambiente{m_ctx, *m_m.DM, *m_m.DM2, m_pedido, m_progresso, rel};
}

void ConstrutoresPrograma::indisponivel() {
    m_ctx.dialogs->showMessage(
        QStringLiteral("Este relatório ainda não está disponível nesta versão."));
}

void ConstrutoresPrograma::Prepara_Entregas_FB(const QString& local, const QDateTime& ini,
                                               const QDateTime& fim) {
    Ambiente amb = ambiente();
    entregas::Prepara_Entregas_FB(amb, tipoDoPedido ? tipoDoPedido() : 0, local, ini, fim);
}

void ConstrutoresPrograma::Prepara_QdePedidos_US(const QDateTime&, const QDateTime&) {
    indisponivel();
}

void ConstrutoresPrograma::Grafico_QdePedidos_US(const QDateTime&, const QDateTime&) {
    indisponivel();
}

void ConstrutoresPrograma::Prepara_QdePedidos_Especialidade(const QDateTime&, const QDateTime&) {
    indisponivel();
}

void ConstrutoresPrograma::Grafico_QdePedidos_Especialidade(const QDateTime&, const QDateTime&) {
    indisponivel();
}

void ConstrutoresPrograma::Prepara_QdeMedicamentos_US(const QString&, const QDateTime&,
                                                      const QDateTime&) {
    indisponivel();
}

void ConstrutoresPrograma::Grafico_QdeMedicamentos_US(const QString&, const QDateTime&,
                                                      const QDateTime&) {
    indisponivel();
}

void ConstrutoresPrograma::Prepara_QdeMedicamentos_Especialidade(const QDateTime&,
                                                                 const QDateTime&) {
    indisponivel();
}

void ConstrutoresPrograma::Grafico_QdeMedicamentos_Especialidade(const QDateTime&,
                                                                 const QDateTime&) {
    indisponivel();
}

void ConstrutoresPrograma::Prepara_QdeMedicamentos_Profissional(const QDateTime&,
                                                                const QDateTime&) {
    indisponivel();
}

void ConstrutoresPrograma::Prepara_QdeCadaMedicamento_US(const QString&, const QDateTime&,
                                                         const QDateTime&) {
    indisponivel();
}

void ConstrutoresPrograma::Prepara_QdeCadaMedicamento_Periodo(const QString&, const QDateTime&,
                                                              const QDateTime&) {
    indisponivel();
}

void ConstrutoresPrograma::Grafico_PrincipaisMedicamentos(const QString&, const QDateTime&,
                                                          const QDateTime&) {
    indisponivel();
}

void ConstrutoresPrograma::Prepara_Medicamentos_Decrescente(const QString&, const QDateTime&,
                                                            const QDateTime&) {
    indisponivel();
}

void ConstrutoresPrograma::Prepara_QdeHomeopaticos_US(const QString&, const QDateTime&,
                                                      const QDateTime&) {
    indisponivel();
}

void ConstrutoresPrograma::Prepara_QdeHomeopaticos_Prescritor(const QDateTime&, const QDateTime&) {
    indisponivel();
}

void ConstrutoresPrograma::Monta_Producao_Anual(const QString&, const QDateTime&,
                                                const QDateTime&) {
    indisponivel();
}

void ConstrutoresPrograma::Maximiza_Janela() {
    if (maximiza)
        maximiza();
}

void ConstrutoresPrograma::Preenche_Especialidades() {
    data::Dataset& espec = m_m.DM->Espec;
    QStringList lista;
    espec.close();
    espec.open();
    for (espec.first(); !espec.eof(); espec.next())
        lista.append(espec.fieldByName(QStringLiteral("ESPECIALIDADE")).toString());
    espec.close();
    if (preencheEspecialidades)
        preencheEspecialidades(lista);
}

} // namespace app

#pragma once

#include <QDateTime>
#include <QString>

/// The last accepted request, read by the builders and the chart panels' redo buttons.
struct Pedido {
    QDateTime DataInicialRel;
    QDateTime DataFinalRel;
    QString DataInicialSQL; ///< "mm/dd/yy"
    QString DataFinalSQL;
    QString UnidadeSaudeEscolhida;
    QString MedicamentoEscolhido;   ///< the request panel's medication list
    QString EspecialidadeEscolhida; ///< the annual production's specialty
};

/// The builders the request panel dispatches to. Each takes the period of
/// the request; some take one text before it.
class Construtores {
public:
    virtual ~Construtores() = default;
    virtual void Prepara_Entregas_FB(const QString& local, const QDateTime& ini,
                                     const QDateTime& fim) = 0;
    virtual void Prepara_QdePedidos_US(const QDateTime& ini, const QDateTime& fim) = 0;
    virtual void Grafico_QdePedidos_US(const QDateTime& ini, const QDateTime& fim) = 0;
    virtual void Prepara_QdePedidos_Especialidade(const QDateTime& ini, const QDateTime& fim) = 0;
    virtual void Grafico_QdePedidos_Especialidade(const QDateTime& ini, const QDateTime& fim) = 0;
    virtual void Prepara_QdeMedicamentos_US(const QString& local, const QDateTime& ini,
                                            const QDateTime& fim) = 0;
    virtual void Grafico_QdeMedicamentos_US(const QString& local, const QDateTime& ini,
                                            const QDateTime& fim) = 0;
    virtual void Prepara_QdeMedicamentos_Especialidade(const QDateTime& ini,
                                                       const QDateTime& fim) = 0;
    virtual void Grafico_QdeMedicamentos_Especialidade(const QDateTime& ini,
                                                       const QDateTime& fim) = 0;
    virtual void Prepara_QdeMedicamentos_Profissional(const QDateTime& ini,
                                                      const QDateTime& fim) = 0;
    virtual void Prepara_QdeCadaMedicamento_US(const QString& modo, const QDateTime& ini,
                                               const QDateTime& fim) = 0;
    virtual void Prepara_QdeCadaMedicamento_Periodo(const QString& modo, const QDateTime& ini,
                                                    const QDateTime& fim) = 0;
    virtual void Grafico_PrincipaisMedicamentos(const QString& modo, const QDateTime& ini,
                                                const QDateTime& fim) = 0;
    virtual void Prepara_Medicamentos_Decrescente(const QString& modo, const QDateTime& ini,
                                                  const QDateTime& fim) = 0;
    virtual void Prepara_QdeHomeopaticos_US(const QString& local, const QDateTime& ini,
                                            const QDateTime& fim) = 0;
    virtual void Prepara_QdeHomeopaticos_Prescritor(const QDateTime& ini, const QDateTime& fim) = 0;
    virtual void Monta_Producao_Anual(const QString& especialidade, const QDateTime& ini,
                                      const QDateTime& fim) = 0;

    /// Kind 81 maximises the main window before its chart.
    virtual void Maximiza_Janela() = 0;
    /// Kind 16 refills the annual production's specialty list before its chart.
    virtual void Preenche_Especialidades() = 0;
};

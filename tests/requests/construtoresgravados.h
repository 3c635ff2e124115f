#pragma once

#include "requests/pedido.h"

#include <QStringList>

/// Records each builder call as "Name(text)|ini|fim".
class ConstrutoresGravados : public Construtores {
public:
    QStringList chamadas;

    void grava(const char* nome, const QString& texto, const QDateTime& ini, const QDateTime& fim) {
        chamadas << QString::fromLatin1(nome) + u'(' + texto + u')' + u'|' +
                        ini.date().toString(Qt::ISODate) + u'|' + fim.date().toString(Qt::ISODate);
    }
    void Prepara_Entregas_FB(const QString& l, const QDateTime& i, const QDateTime& f) override {
        grava("Prepara_Entregas_FB", l, i, f);
    }
    void Prepara_QdePedidos_US(const QDateTime& i, const QDateTime& f) override {
        grava("Prepara_QdePedidos_US", {}, i, f);
    }
    void Grafico_QdePedidos_US(const QDateTime& i, const QDateTime& f) override {
        grava("Grafico_QdePedidos_US", {}, i, f);
    }
    void Prepara_QdePedidos_Especialidade(const QDateTime& i, const QDateTime& f) override {
        grava("Prepara_QdePedidos_Especialidade", {}, i, f);
    }
    void Grafico_QdePedidos_Especialidade(const QDateTime& i, const QDateTime& f) override {
        grava("Grafico_QdePedidos_Especialidade", {}, i, f);
    }
    void Prepara_QdeMedicamentos_US(const QString& l, const QDateTime& i,
                                    const QDateTime& f) override {
        grava("Prepara_QdeMedicamentos_US", l, i, f);
    }
    void Grafico_QdeMedicamentos_US(const QString& l, const QDateTime& i,
                                    const QDateTime& f) override {
        grava("Grafico_QdeMedicamentos_US", l, i, f);
    }
    void Prepara_QdeMedicamentos_Especialidade(const QDateTime& i, const QDateTime& f) override {
        grava("Prepara_QdeMedicamentos_Especialidade", {}, i, f);
    }
    void Grafico_QdeMedicamentos_Especialidade(const QDateTime& i, const QDateTime& f) override {
        grava("Grafico_QdeMedicamentos_Especialidade", {}, i, f);
    }
    void Prepara_QdeMedicamentos_Profissional(const QDateTime& i, const QDateTime& f) override {
        grava("Prepara_QdeMedicamentos_Profissional", {}, i, f);
    }
    void Prepara_QdeCadaMedicamento_US(const QString& m, const QDateTime& i,
                                       const QDateTime& f) override {
        grava("Prepara_QdeCadaMedicamento_US", m, i, f);
    }
    void Prepara_QdeCadaMedicamento_Periodo(const QString& m, const QDateTime& i,
                                            const QDateTime& f) override {
        grava("Prepara_QdeCadaMedicamento_Periodo", m, i, f);
    }
    void Grafico_PrincipaisMedicamentos(const QString& m, const QDateTime& i,
                                        const QDateTime& f) override {
        grava("Grafico_PrincipaisMedicamentos", m, i, f);
    }
    void Prepara_Medicamentos_Decrescente(const QString& m, const QDateTime& i,
                                          const QDateTime& f) override {
        grava("Prepara_Medicamentos_Decrescente", m, i, f);
    }
    void Prepara_QdeHomeopaticos_US(const QString& l, const QDateTime& i,
                                    const QDateTime& f) override {
        grava("Prepara_QdeHomeopaticos_US", l, i, f);
    }
    void Prepara_QdeHomeopaticos_Prescritor(const QDateTime& i, const QDateTime& f) override {
        grava("Prepara_QdeHomeopaticos_Prescritor", {}, i, f);
    }
    void Monta_Producao_Anual(const QString& e, const QDateTime& i, const QDateTime& f) override {
        grava("Monta_Producao_Anual", e, i, f);
    }
    void Maximiza_Janela() override { chamadas << QStringLiteral("Maximiza_Janela"); }
    void Preenche_Especialidades() override {
        chamadas << QStringLiteral("Preenche_Especialidades");
    }
};

#pragma once

#include "requests/despacho.h"

#include <QStringList>

/// Records each builder call as "Name(text)|ini|fim".
class ConstrutoresGravados : public Construtores {
public:
    // Grows by one entry per recorded call, in call order; nothing here ever clears it.
    QStringList chamadas;

    // Spells each Construtor enumerator exactly as declared, so a recorded call reads like the
    // builder's name.
    static const char* nome(Construtor c) {
        switch (c) {
        case Construtor::Prepara_Entregas_FB:
            return "Prepara_Entregas_FB";
        case Construtor::Prepara_QdePedidos_US:
            return "Prepara_QdePedidos_US";
        case Construtor::Grafico_QdePedidos_US:
            return "Grafico_QdePedidos_US";
        case Construtor::Prepara_QdePedidos_Especialidade:
            return "Prepara_QdePedidos_Especialidade";
        case Construtor::Grafico_QdePedidos_Especialidade:
            return "Grafico_QdePedidos_Especialidade";
        case Construtor::Prepara_QdeMedicamentos_US:
            return "Prepara_QdeMedicamentos_US";
        case Construtor::Grafico_QdeMedicamentos_US:
            return "Grafico_QdeMedicamentos_US";
        case Construtor::Prepara_QdeMedicamentos_Especialidade:
            return "Prepara_QdeMedicamentos_Especialidade";
        case Construtor::Grafico_QdeMedicamentos_Especialidade:
            return "Grafico_QdeMedicamentos_Especialidade";
        case Construtor::Prepara_QdeMedicamentos_Profissional:
            return "Prepara_QdeMedicamentos_Profissional";
        case Construtor::Prepara_QdeCadaMedicamento_US:
            return "Prepara_QdeCadaMedicamento_US";
        case Construtor::Prepara_QdeCadaMedicamento_Periodo:
            return "Prepara_QdeCadaMedicamento_Periodo";
        case Construtor::Grafico_PrincipaisMedicamentos:
            return "Grafico_PrincipaisMedicamentos";
        case Construtor::Prepara_Medicamentos_Decrescente:
            return "Prepara_Medicamentos_Decrescente";
        case Construtor::Prepara_QdeHomeopaticos_US:
            return "Prepara_QdeHomeopaticos_US";
        case Construtor::Prepara_QdeHomeopaticos_Prescritor:
            return "Prepara_QdeHomeopaticos_Prescritor";
        case Construtor::Monta_Producao_Anual:
            return "Monta_Producao_Anual";
        }
        // Reached only for a value outside the listed enumerators, such as an integer cast to
        // Construtor.
        return "?";
    }

    void constroi(const TipoRelatorio& t, const QDateTime& ini, const QDateTime& fim) override {
        // Only the date parts are kept, so a call with 2024-03-01 08:00 and 2024-03-31 records
        // "Monta_Producao_Anual(text)|2024-03-01|2024-03-31"; t.texto is decoded as UTF-8.
        chamadas << QString::fromLatin1(nome(t.construtor)) + u'(' + QString::fromUtf8(t.texto) +
                        u')' + u'|' + ini.date().toString(Qt::ISODate) + u'|' +
                        fim.date().toString(Qt::ISODate);
    }
    void Maximiza_Janela() override { chamadas << QStringLiteral("Maximiza_Janela"); }
    void Preenche_Especialidades() override {
        chamadas << QStringLiteral("Preenche_Especialidades");
    }
};

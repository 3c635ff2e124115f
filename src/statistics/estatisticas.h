#pragma once

#include "requests/ambiente.h"
#include "requests/tiposrelatorio.h"
#include "interfaces/saidas.h"

#include <QDateTime>
#include <QString>

/// The builders of the order statistics: each empties QDEPEUS, fills it with
/// one row per group of the period's orders and ends in a report or a chart.
/// A build that fails leaves QDEPEUS as it was and throws saying so. Those
/// that end in a report take their kind's row: its project and report, and
/// its text where they have one.
namespace statistics {

/// Orders per health unit.
void Prepara_QdePedidos_US(requests::Ambiente& amb, const requests::TipoRelatorio& tipo,
                           const QDateTime& ini, const QDateTime& fim);
/// Orders per health unit; chart panel 01, limited to its range boxes.
void Grafico_QdePedidos_US(requests::Ambiente& amb, SaidaGraficos& graficos, const QDateTime& ini,
                           const QDateTime& fim);
/// Orders per specialty (the prescriber's council).
void Prepara_QdePedidos_Especialidade(requests::Ambiente& amb, const requests::TipoRelatorio& tipo,
                                      const QDateTime& ini, const QDateTime& fim);
/// Orders per specialty; chart panel 02.
void Grafico_QdePedidos_Especialidade(requests::Ambiente& amb, SaidaGraficos& graficos,
                                      const QDateTime& ini, const QDateTime& fim);
/// Item quantities per health unit, the row's text "nas Unid. de Saude" or "Todas".
void Prepara_QdeMedicamentos_US(requests::Ambiente& amb, const requests::TipoRelatorio& tipo,
                                const QDateTime& ini, const QDateTime& fim);
/// Item quantities per health unit, homeopathic prescribers included; chart panel 03.
void Grafico_QdeMedicamentos_US(requests::Ambiente& amb, SaidaGraficos& graficos,
                                const QString& local, const QDateTime& ini, const QDateTime& fim);
/// Item quantities per specialty, filtered by the request's unit and medication.
void Prepara_QdeMedicamentos_Especialidade(requests::Ambiente& amb,
                                           const requests::TipoRelatorio& tipo,
                                           const QDateTime& ini, const QDateTime& fim);
/// Item quantities per specialty, homeopathic prescribers included; chart panel 04.
void Grafico_QdeMedicamentos_Especialidade(requests::Ambiente& amb, SaidaGraficos& graficos,
                                           const QDateTime& ini, const QDateTime& fim);
/// Item quantities per prescriber, largest first.
void Prepara_QdeMedicamentos_Profissional(requests::Ambiente& amb,
                                          const requests::TipoRelatorio& tipo, const QDateTime& ini,
                                          const QDateTime& fim);
/// Homeopathic formulas per health unit, the row's text "nas Unid. de Saude" or "Todas".
void Prepara_QdeHomeopaticos_US(requests::Ambiente& amb, const requests::TipoRelatorio& tipo,
                                const QDateTime& ini, const QDateTime& fim);
/// Homeopathic formulas per prescriber; orders without prescriber are listed in `memo`.
void Prepara_QdeHomeopaticos_Prescritor(requests::Ambiente& amb,
                                        const requests::TipoRelatorio& tipo, SaidaTexto& memo,
                                        const QDateTime& ini, const QDateTime& fim);

} // namespace statistics

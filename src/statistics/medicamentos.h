#pragma once

#include "requests/ambiente.h"
#include "requests/tiposrelatorio.h"
#include "statistics/faixas.h"
#include "interfaces/saidas.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

/// The per-medication builders: each empties QDEMEDUS, writes one row per
/// medication (or health unit and medication) of the period's items and ends
/// in a report or a chart. A build that fails leaves QDEMEDUS as it was and
/// throws saying so.
namespace statistics {

/// The mode the dispatch passes for a chart; anything else prints a report.
extern const QString kModoGrafico;

/// "Recalcular" without a window (the command line): the range applied to
/// DM2.QdeMedUS, its title kept for the picture.
class PrincipaisSemJanela : public SaidaPrincipais {
public:
    PrincipaisSemJanela(data::TDM2& dm2, platform::Dialogs& dialogos,
                        const requests::Pedido& pedido)
        : m_dm2(dm2), m_dialogos(dialogos), m_pedido(pedido) {}
    void recalcula(const QString& inferior, const QString& superior) override;
    QStringList titulo;

private:
    data::TDM2& m_dm2;
    platform::Dialogs& m_dialogos;
    const requests::Pedido& m_pedido;
};

/// How a build groups the items and what it leaves out.
enum class Agrupamento {
    UnidadeEMedicamento, ///< per health unit and medication, every order
    Periodo,             ///< per medication, no cancelled orders or quotations, no homeopathics
    Principais,          ///< per medication, no cancelled orders or quotations; annual averages
    Decrescente          ///< per medication, every order, no homeopathics
};

/// What a build wrote.
struct MontagemQdeMedUS {
    int linhas = 0;    ///< QDEMEDUS rows
    qint64 grupos = 0; ///< groups read, the unwritten empty names included
    qint64 total = 0;  ///< the total written into every row (not for Principais)
};

/// Empties QDEMEDUS and writes the groups of the period, in one transaction
/// of the workstation database; the wait panel's gauge moves per group,
/// cycling at 1000. Leaves DM2.QdeMedUS closed. Throws when the build
/// fails, QDEMEDUS then as it was.
MontagemQdeMedUS montaQdeMedUS(requests::Ambiente& amb, Agrupamento agrupamento,
                               const QDateTime& ini, const QDateTime& fim);

/// Quantity of each medication per health unit (kind 27): chart panel 05 on
/// its range and medication, then a hint to chart one medication at a time.
void Prepara_QdeCadaMedicamento_US(requests::Ambiente& amb, SaidaGraficos& graficos,
                                   const QString& modo, const QDateTime& ini, const QDateTime& fim);
/// Quantity of each medication in the period: the kind's report (kind 12)
/// or, for a chart kind, chart panel 06 on its range (kind 8).
void Prepara_QdeCadaMedicamento_Periodo(requests::Ambiente& amb,
                                        const requests::TipoRelatorio& tipo,
                                        SaidaGraficos& graficos, const QDateTime& ini,
                                        const QDateTime& fim);
/// The main medications with their annual averages (kind 81): asks whether
/// to rebuild or only reopen the last table, then charts 5000 to 1000000.
void Grafico_PrincipaisMedicamentos(requests::Ambiente& amb, SaidaPrincipais& principais,
                                    const QString& modo, const QDateTime& ini,
                                    const QDateTime& fim);
/// The medications dispensed, largest first, in the kind's report (kind 14).
void Prepara_Medicamentos_Decrescente(requests::Ambiente& amb, const requests::TipoRelatorio& tipo,
                                      const QDateTime& ini, const QDateTime& fim);

/// n / d to the nearest whole number, halves to the even neighbour (d > 0).
qint64 dividePar(qint64 n, qint64 d);
/// A quantity of the period per year of 365 days, halves to even. The
/// period's length is its whole days; a period shorter than a day counts as
/// the one day whose orders it holds.
qint64 mediaAnual(qint64 soma, const QDate& ini, const QDate& fim);

/// A whole number of at least 0 typed in a box (it goes into INTEGER columns
/// of quantities); anything else is refused with a message naming the field (a feminine noun, as
/// "Quantidade" and "Média Anual" are) and the text, and gives nothing.
std::optional<int> leInteiro(const QString& texto, platform::Dialogs& dialogos,
                             const QString& campo = QStringLiteral("Quantidade"));

/// QDEMEDUS rows inside the range, largest first, as the bar chart shows them.
void mostraMaisSignificativos(data::TDM2& dm2, const Faixa& faixa);
/// Every QDEMEDUS row, by name.
void mostraTodosMedicamentos(data::TDM2& dm2);
/// "Recalcular": the total of the range, DM2.QdeMedUS reopened on it, and
/// the chart's title line.
QString recalculaPrincipais(data::TDM2& dm2, const requests::Pedido& pedido, const Faixa& faixa);
/// "Alterar": the quantity and annual average of every row of a medication;
/// DM2.QdeMedUS re-read when open.
void alteraQuantidades(data::TDM2& dm2, const QString& medicamento, int quantidade, int mediaAnual);

} // namespace statistics

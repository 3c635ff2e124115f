#pragma once

#include "reports/planilha.h"
#include "reports/renderedreport.h"
#include "tracking/recolhimento.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <vector>

/// A recall's documents: contact sheets to print, a spreadsheet for the
/// health secretariat, a flat CSV for scripts.
namespace tracking {

/// The contact sheets on landscape A4: a summary first (units, patients,
/// deliveries and quantity in total and per unit), then each unit from a
/// page of its own with the reason and its patients by name, and two
/// columns to fill by hand, "Contatado em" and "Por". Pages numbered.
reports::RenderedReport folhasDeContato(const Recolhimento& kit);

/// The spreadsheet's sheets: "Resumo", then one per unit. The tables read
/// `linhas`, which must outlive them.
struct PlanilhasRecolhimento {
    std::vector<QList<QVariantList>> linhas;
    QList<reports::TabelaPlanilha> folhas;
};
void montaPlanilhas(const Recolhimento& kit, PlanilhasRecolhimento& p);

/// One row per delivery line, header of column names, as `--csv` writes tables.
QByteArray csvRecolhimento(const Recolhimento& kit);

/// Where the kit goes; an empty path is not written.
struct DestinosRecolhimento {
    QString pdf;
    QString xlsx;
    QString csv;

    QStringList arquivos() const;
};

/// Writes the kit's files, each whole or not at all; when one fails, those
/// already written are taken back, so a kit is never left half done.
void gravaRecolhimento(const Recolhimento& kit, const DestinosRecolhimento& destinos);

} // namespace tracking

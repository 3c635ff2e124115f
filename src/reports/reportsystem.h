#pragma once

#include <QString>

namespace reports {

/// The report engine's settings: the texts of its windows and the choices
/// the "Output Options" dialog starts from (and keeps for the session).
struct ReportSystem {
    enum class Destination { Preview, Printer, File };
    /// Two-sided printing, as the printer set-up names it.
    enum class Duplex { None, LongSide, ShortSide };

    QString setupTitle = QStringLiteral("Output Options");
    QString statusTitle = QStringLiteral("Report Status");
    QString statusGenerating = QStringLiteral("Generating page %p");
    QString statusPrinting = QStringLiteral("Printing page %p");
    QString previewTitle = QStringLiteral("Receituário Médico Geral");
    bool previewMaximized = true;
    int previewZoom = 100; ///< percent
    QString jobTitle = QStringLiteral("ReportPrinter Report");
    QString fileFormat = QStringLiteral("Adobe Acrobat (PDF)");
    QString fileExtension = QStringLiteral("*.pdf");

    Destination destination = Destination::Preview;
    int copies = 1;
    bool collate = false;
    Duplex duplex = Duplex::None;
};

} // namespace reports

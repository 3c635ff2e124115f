#pragma once

#include <QString>

namespace reports {

/// The report engine's settings: the texts of its windows and the choices
/// the "Opções de saída" dialog starts from (and keeps for the session).
struct ReportSystem {
    enum class Destination { Preview, Printer, File };
    /// Two-sided printing, as the printer set-up names it.
    enum class Duplex { None, LongSide, ShortSide };

    // The window speaks Portuguese throughout, the engine's own windows too.
    QString setupTitle = QStringLiteral("Opções de saída");
    QString statusTitle = QStringLiteral("Andamento do relatório");
    QString statusGenerating = QStringLiteral("Gerando a página %p");
    QString statusPrinting = QStringLiteral("Imprimindo a página %p");
    QString previewTitle = QStringLiteral("Receituário Médico Geral");
    bool previewMaximized = true;
    int previewZoom = 100; ///< percent
    QString jobTitle = QStringLiteral("Relatório");
    QString fileFormat = QStringLiteral("Adobe Acrobat (PDF)");
    QString fileExtension = QStringLiteral("*.pdf");

    Destination destination = Destination::Preview;
    int copies = 1;
    bool collate = false;
    Duplex duplex = Duplex::None;
};

} // namespace reports

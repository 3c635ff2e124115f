#include "reports/pageoutput.h"

#include "reports/reporterror.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace reports {

void writePdf(const RenderedReport& report, const QString& path, const QString& title) {
    QPdfWriter writer(path);
    writer.setPageLayout(report.pageLayout());
    writer.setResolution(1200);
    writer.setTitle(title.isEmpty() ? report.name : title);
    writer.setCreator(QStringLiteral("torvenix-relatorios"));
    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportError(QStringLiteral("Não foi possível gravar o arquivo %1").arg(path));
    for (int i = 0; i < report.pageCount(); ++i) {
        if (i > 0)
            writer.newPage();
        report.paintPage(painter, i);
    }
    if (!painter.end())
        throw ReportError(QStringLiteral("Não foi possível gravar o arquivo %1").arg(path));
}

void preparePrinter(const RenderedReport& report, QPrinter& printer) {
    printer.setFullPage(true);
    printer.setPageLayout(report.pageLayout());
}

void printPages(const RenderedReport& report, QPrinter& printer, const PageProgress& progress) {
    int from = 1;
    int to = report.pageCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(from, printer.fromPage());
        to = std::min(to, printer.toPage() > 0 ? printer.toPage() : to);
    }
    if (from > to)
        return;
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    const bool collate = printer.collateCopies();

    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(
            QStringLiteral("A impressora %1 não pôde ser usada").arg(printer.printerName()));
    bool first = true;
    const auto page = [&](int number) {
        if (progress && !progress(number))
            return false;
        if (!first)
            printer.newPage();
        first = false;
        report.paintPage(painter, number - 1);
        return true;
    };
    // Collated: 1 2 3, 1 2 3; otherwise 1 1, 2 2, 3 3.
    const int outer = collate ? copies : 1;
    const int inner = collate ? 1 : copies;
    for (int c = 0; c < outer; ++c)
        for (int n = from; n <= to; ++n)
            for (int k = 0; k < inner; ++k)
                if (!page(n)) {
                    printer.abort();
                    return;
                }
    painter.end();
}

} // namespace reports

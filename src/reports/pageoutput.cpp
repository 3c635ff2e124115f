#include "reports/pageoutput.h"

#include "reports/reporterror.h"

#include <QPainter>
#include <QPdfWriter>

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

} // namespace reports

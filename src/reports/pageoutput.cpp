#include "reports/pageoutput.h"

#include "platform/saidainteira.h"
#include "reports/reporterror.h"

#include <QPainter>
#include <QPdfWriter>

namespace reports {

void writePdf(const RenderedReport& report, const QString& path, const QString& title) {
    try {
        // Written beside the target and renamed once whole: a full disk leaves
        // the previous file, never half a report.
        platform::SaidaInteira saida(path);
        {
            QPdfWriter writer(&saida.dispositivo());
            writer.setPageLayout(report.pageLayout());
            writer.setResolution(1200);
            writer.setTitle(title.isEmpty() ? report.name : title);
            writer.setCreator(QStringLiteral("torvenix-relatorios"));
            QPainter painter;
            const bool pintado = painter.begin(&writer);
            for (int i = 0; pintado && i < report.pageCount(); ++i) {
                if (i > 0)
                    writer.newPage();
                report.paintPage(painter, i);
            }
            if (!pintado || !painter.end())
                throw ReportError(QStringLiteral("Não foi possível gravar o arquivo %1").arg(path));
        }
        saida.commit();
    } catch (const platform::FileError& e) {
        throw ReportError(QString::fromUtf8(e.what()));
    }
}

} // namespace reports

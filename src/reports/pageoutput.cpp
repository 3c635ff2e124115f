#include "reports/pageoutput.h"

#include "platform/saidainteira.h"
#include "reports/pdffile.h"
#include "reports/reporterror.h"

#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace reports {

namespace {

#ifdef __GLIBC__
// glibc's starting values; setting them also stops its own adjusting, as
// setting the larger ones did.
constexpr int kDefaultThreshold = 128 * 1024;
#endif

} // namespace

PageBuffers::PageBuffers() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

PageBuffers::~PageBuffers() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, kDefaultThreshold);
    mallopt(M_TRIM_THRESHOLD, kDefaultThreshold);
    malloc_trim(0);
#endif
}

bool writePdf(const RenderedReport& report, const QString& path, const QString& title,
              const PageProgress& progress) {
    if (!std::all_of(report.fonts.begin(), report.fonts.end(), &PdfFile::embeds))
        return writePdfWithQt(report, path, title, progress);
    try {
        // Written beside the target and renamed once whole: a full disk leaves
        // the previous file, never half a report.
        platform::SaidaInteira saida(path);
        PdfFile pdf(saida.dispositivo(), report.fonts, report.pageSize(),
                    title.isEmpty() ? report.name : title);
        // One page laid out at a time, written, and let go.
        for (int i = 0; i < report.pageCount(); ++i) {
            if (progress && !progress(i + 1))
                return false;
            pdf.addPage(report.page(i));
        }
        pdf.finish();
        // Rare, and never worth a '?' on paper: Qt's writer takes any character.
        if (pdf.lostCharacters())
            return writePdfWithQt(report, path, title, progress);
        saida.commit();
        return true;
    } catch (const platform::FileError& e) {
        throw ReportError(QString::fromUtf8(e.what()));
    }
}

bool writePdfWithQt(const RenderedReport& report, const QString& path, const QString& title,
                    const PageProgress& progress) {
    try {
        platform::SaidaInteira saida(path);
        {
            const PageBuffers buffers;
            QPdfWriter writer(&saida.dispositivo());
            writer.setPageLayout(report.pageLayout());
            writer.setResolution(1200);
            writer.setTitle(title.isEmpty() ? report.name : title);
            writer.setCreator(QStringLiteral("torvenix-relatorios"));
            QPainter painter;
            const bool pintado = painter.begin(&writer);
            for (int i = 0; pintado && i < report.pageCount(); ++i) {
                if (progress && !progress(i + 1))
                    return false;
                if (i > 0)
                    writer.newPage();
                report.paintPage(painter, i);
            }
            if (!pintado || !painter.end())
                throw ReportError(QStringLiteral("Não foi possível gravar o arquivo %1").arg(path));
        }
        saida.commit();
        return true;
    } catch (const platform::FileError& e) {
        throw ReportError(QString::fromUtf8(e.what()));
    }
}

} // namespace reports

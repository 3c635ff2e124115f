#include "reports/pageoutput.h"

#include "reports/pdffile.h"
#include "reports/reporterror.h"

#include <QFile>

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

void writePdf(const RenderedReport& report, const QString& path, const QString& title) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ReportError(QStringLiteral("Não foi possível gravar o arquivo %1").arg(path));
    PdfFile pdf(file, report.fonts, report.pageSize(), title.isEmpty() ? report.name : title);
    // One page laid out at a time, written, and let go.
    for (int i = 0; i < report.pageCount(); ++i)
        pdf.addPage(report.page(i));
    pdf.finish();
    if (!file.flush())
        throw ReportError(QStringLiteral("Não foi possível gravar o arquivo %1").arg(path));
}

} // namespace reports

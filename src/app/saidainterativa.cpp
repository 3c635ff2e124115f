#include "app/saidainterativa.h"

#include "app/outputoptionsdialog.h"
#include "reports/pageoutput.h"
#include "reports/reporterror.h"

#include <QApplication>
#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressDialog>
#include <QToolBar>

namespace app {

namespace {

QPrinter::DuplexMode modoDuplex(reports::ReportSystem::Duplex duplex) {
    switch (duplex) {
    case reports::ReportSystem::Duplex::LongSide:
        return QPrinter::DuplexLongSide;
    case reports::ReportSystem::Duplex::ShortSide:
        return QPrinter::DuplexShortSide;
    case reports::ReportSystem::Duplex::None:
        break;
    }
    return QPrinter::DuplexNone;
}

} // namespace

SaidaInterativa::SaidaInterativa(reports::ReportSystem& settings, QWidget* parent)
    : m_settings(settings), m_parent(parent) {}

SaidaInterativa::~SaidaInterativa() = default;

QPrinter& SaidaInterativa::printer() {
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

QPrinter* SaidaInterativa::usablePrinter() {
    QPrinter& p = printer();
    if (p.outputFormat() == QPrinter::NativeFormat && p.isValid())
        return &p;
    // The file dialog asks before replacing an existing file.
    QString path = QFileDialog::getSaveFileName(
        m_parent, QStringLiteral("Nenhuma impressora disponível: salvar em PDF"),
        p.outputFileName(), QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return nullptr;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(path);
    return &p;
}

void SaidaInterativa::printerSetup(QWidget* parent) {
    OutputOptionsDialog::setupPrinter(printer(), parent ? parent : m_parent);
}

QString SaidaInterativa::send(const reports::RenderedReport& report) {
    OutputOptionsDialog options(m_settings, printer(), m_parent);
    if (options.exec() != QDialog::Accepted)
        return {};
    switch (m_settings.destination) {
    case reports::ReportSystem::Destination::Preview:
        preview(report);
        break;
    case reports::ReportSystem::Destination::Printer:
        print(report);
        break;
    case reports::ReportSystem::Destination::File:
        return saveAs(report);
    }
    return {};
}

void SaidaInterativa::preview(const reports::RenderedReport& report) {
    QPrinter& p = printer();
    p.setDocName(m_settings.jobTitle);
    preparePrinter(report, p);
    QPrintPreviewDialog dialog(&p, m_parent);
    dialog.setWindowTitle(m_settings.previewTitle);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&report](QPrinter* target) { printPages(report, *target); });
    if (auto* view = dialog.findChild<QPrintPreviewWidget*>())
        view->setZoomFactor(m_settings.previewZoom / 100.0);
    if (m_settings.previewMaximized)
        dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    if (auto* barra = dialog.findChild<QToolBar*>(); barra && exportaPlanilha) {
        QAction* exportar = barra->addAction(QStringLiteral("Exportar planilha"));
        exportar->setObjectName(QStringLiteral("ExportarPlanilha"));
        QObject::connect(exportar, &QAction::triggered, &dialog, [this, &dialog, &report] {
            if (const QString caminho = perguntaArquivoPlanilha(&dialog, report.name);
                !caminho.isEmpty())
                exportaPlanilha(caminho);
        });
    }
    dialog.exec();
}

void SaidaInterativa::print(const reports::RenderedReport& report) {
    QPrinter* alvo = usablePrinter();
    if (!alvo)
        return;
    QPrinter& p = *alvo;
    p.setDocName(m_settings.jobTitle);
    p.setCopyCount(m_settings.copies);
    p.setCollateCopies(m_settings.collate);
    p.setDuplex(modoDuplex(m_settings.duplex));
    preparePrinter(report, p);
    QProgressDialog status(m_parent);
    status.setWindowTitle(m_settings.statusTitle);
    status.setRange(0, report.pageCount());
    status.setMinimumDuration(500);
    printPages(report, p, [&](int page) {
        status.setLabelText(
            QString(m_settings.statusPrinting).replace(QLatin1String("%p"), QString::number(page)));
        status.setValue(page - 1);
        QApplication::processEvents();
        return !status.wasCanceled();
    });
}

QString SaidaInterativa::saveAs(const reports::RenderedReport& report) {
    QString path = QFileDialog::getSaveFileName(
        m_parent, m_settings.setupTitle, report.name + QStringLiteral(".pdf"),
        QStringLiteral("%1 (%2)").arg(m_settings.fileFormat, m_settings.fileExtension));
    if (path.isEmpty())
        return {};
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    reports::writePdf(report, path);
    return path;
}

void preparePrinter(const reports::RenderedReport& report, QPrinter& printer) {
    printer.setFullPage(true);
    printer.setPageLayout(report.pageLayout());
}

void printPages(const reports::RenderedReport& report, QPrinter& printer,
                const PageProgress& progress) {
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

    const reports::PageBuffers buffers;
    QPainter painter;
    if (!painter.begin(&printer))
        throw reports::ReportError(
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

QString nomeDeArquivo(QString titulo) {
    // "…31/10/26: 682" reads "…31-10-26 - 682".
    titulo.replace(QStringLiteral(": "), QStringLiteral(" - "));
    for (const QChar c : QStringLiteral("/\\:*?\"<>|"))
        titulo.replace(c, u'-');
    return titulo;
}

QString perguntaArquivoPlanilha(QWidget* pai, const QString& nome) {
    QString caminho = QFileDialog::getSaveFileName(pai, QStringLiteral("Exportar planilha"),
                                                   nomeDeArquivo(nome) + QStringLiteral(".xlsx"),
                                                   QStringLiteral("Planilha (*.xlsx)"));
    if (!caminho.isEmpty() && QFileInfo(caminho).suffix().isEmpty())
        caminho += QStringLiteral(".xlsx");
    return caminho;
}

} // namespace app

/*
 * Sends rendered reports from the GUI to a preview, a printer or a PDF or spreadsheet file. send()
 * runs the output options dialog, which keeps its choices in the shared ReportSystem settings,
 * then dispatches on the destination to preview, print or saveAs. One QPrinter is created lazily
 * and reused for the session, so printer setup persists. When it is not a valid native printer,
 * printing asks for a PDF path instead. Long outputs go through Andamento, a throttled modal
 * progress dialog whose Cancelar stops the page loop. Save dialogs propose a cleaned title in the
 * folder lembraPasta last remembered.
 */
#include "app/saidainterativa.h"

#include "app/outputoptionsdialog.h"
#include "app/previa.h"
#include "reports/pageoutput.h"
#include "interfaces/dialogs.h"
#include "reports/formatos.h"
#include "reports/reporterror.h"

#include <QApplication>
#include <QAction>
#include <QFileDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

namespace app {

namespace {

/// Tells where `arquivo` was saved, once it was written after `desde`.
void avisaSeSalvou(platform::Dialogs* dialogos, const QString& arquivo, const QDateTime& desde) {
    // Comparing with `desde` keeps an older file left at that path, after a write that failed,
    // from being announced.
    const QFileInfo f(arquivo);
    // Whole seconds: a file of this same second counts as written now.
    if (!dialogos || !f.exists() || f.lastModified().toSecsSinceEpoch() < desde.toSecsSinceEpoch())
        return;
    dialogos->showMessage(
        QStringLiteral("Arquivo salvo em %1").arg(QDir::toNativeSeparators(arquivo)));
}

// None falls through to the shared return, which also covers any value outside the three cases.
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

/// The PDF a report is saved to, proposed by its name in the last folder used;
/// empty when the user gives up. The file dialog asks before replacing a file.
QString perguntaPdf(QWidget* pai, const QString& titulo, const QString& nome,
                    const QString& filtro) {
    QString path = QFileDialog::getSaveFileName(
        pai, titulo, arquivoProposto(nome, QStringLiteral(".pdf")), filtro);
    if (path.isEmpty())
        return {};
    // "Vendas" becomes "Vendas.pdf"; a name with any other ending is kept as chosen.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    lembraPasta(path);
    return path;
}

} // namespace

SaidaInterativa::SaidaInterativa(reports::ReportSystem& settings, QWidget* parent)
    : m_settings(settings), m_parent(parent) {}

SaidaInterativa::~SaidaInterativa() = default;

// HighResolution, owned here, and shared by every path below, so choices from printerSetup carry
// over.
QPrinter& SaidaInterativa::printer() {
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

QPrinter* SaidaInterativa::usablePrinter(const QString& oQueSeImprime) {
    // The singleShot below captures the path and the time before the caller paints, so the file it
    // writes counts as new.
    QPrinter* p = escolheImpressora(oQueSeImprime);
    // The caller paints on it next, without the event loop; once back in it
    // the file is whole.
    if (p && p->outputFormat() == QPrinter::PdfFormat && dialogos)
        QTimer::singleShot(
            0, [d = dialogos, path = p->outputFileName(), agora = QDateTime::currentDateTime()] {
                avisaSeSalvou(d, path, agora);
            });
    return p;
}

QPrinter* SaidaInterativa::escolheImpressora(const QString& oQueSeImprime) {
    QPrinter& p = printer();
    // Only a valid native printer is used without asking. Once switched to PDF below, the printer
    // is no longer native, so every later call asks again.
    if (p.outputFormat() == QPrinter::NativeFormat && p.isValid())
        return &p;
    // Never the previous printout's name: Enter then "Sim" would overwrite it.
    // The file dialog asks before replacing an existing file.
    QString path = QFileDialog::getSaveFileName(
        m_parent, QStringLiteral("Nenhuma impressora disponível: salvar em PDF"),
        arquivoProposto(oQueSeImprime.isEmpty() ? m_settings.jobTitle : oQueSeImprime,
                        QStringLiteral(".pdf")),
        QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return nullptr;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    lembraPasta(path);
    // From here on painting on `p` writes this file instead of printing.
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(path);
    return &p;
}

QString SaidaInterativa::nomeDoRelatorio(const reports::RenderedReport& report) const {
    const QString t = titulo ? titulo() : QString();
    // A title that is only blanks counts as unset.
    return t.trimmed().isEmpty() ? report.name : t;
}

void SaidaInterativa::printerSetup(QWidget* parent) {
    OutputOptionsDialog::setupPrinter(printer(), parent ? parent : m_parent);
}

QString SaidaInterativa::send(const reports::RenderedReport& report) {
    OutputOptionsDialog options(m_settings, printer(), m_parent);
    // A cancelled dialog sends nothing. Only the File destination returns a path; preview and
    // printing return empty.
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
    PreviaRelatorio dialog(report, m_parent);
    dialog.setWindowTitle(m_settings.previewTitle);
    // previewZoom is a percentage: 100 gives a factor of 1.0.
    dialog.vista()->setZoom(m_settings.previewZoom / 100.0);
    // Captures the local dialog and report by reference; they live exactly as long as exec() below
    // runs.
    dialog.imprimir = [this, &report, &dialog] {
        data::naBorda(registraErro, [&] { printFromPreview(report, &dialog); });
    };
    // Unmaximised, or where no window manager maximises it, most of the screen.
    if (const QScreen* tela = m_parent ? m_parent->screen() : QGuiApplication::primaryScreen())
        dialog.resize(tela->availableGeometry().size() * 0.85);
    // Maximised after the resize, so restoring the window brings back the 85% size.
    if (m_settings.previewMaximized)
        dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    if (exportaPlanilha) {
        auto* exportar = new QAction(QStringLiteral("Exportar planilha"), &dialog);
        exportar->setObjectName(QStringLiteral("ExportarPlanilha"));
        // Beside the printer, before "Fechar".
        dialog.barra()->insertAction(dialog.findChild<QAction*>(QStringLiteral("Fechar")),
                                     exportar);
        QObject::connect(exportar, &QAction::triggered, &dialog, [this, &dialog, &report] {
            data::naBorda(registraErro, [&] {
                // An empty path means the user cancelled, and nothing is exported.
                if (const QString caminho =
                        perguntaArquivoPlanilha(&dialog, nomeDoRelatorio(report));
                    !caminho.isEmpty())
                    exportaPlanilha(caminho);
            });
        });
    }
    dialog.exec();
}

// Unlike print(), copies and duplex are not taken from the settings here; the print dialog's page
// range spans 1 to the page count, and at least 1 for an empty report.
void SaidaInterativa::printFromPreview(const reports::RenderedReport& report, QWidget* preview) {
    QPrinter& p = printer();
    const QString nome = nomeDoRelatorio(report);
    if (p.outputFormat() == QPrinter::NativeFormat && p.isValid()) {
        p.setDocName(nome);
        preparePrinter(report, p);
        QPrintDialog dialogo(&p, preview);
        dialogo.setMinMax(1, std::max(1, report.pageCount()));
        if (dialogo.exec() == QDialog::Accepted)
            printWithProgress(report, p, preview);
        return;
    }
    const QString path =
        perguntaPdf(preview, QStringLiteral("Nenhuma impressora disponível: salvar em PDF"), nome,
                    QStringLiteral("PDF (*.pdf)"));
    // Goes through writeWithProgress, the same route saveAs takes, so the file matches a saved
    // one.
    if (!path.isEmpty())
        writeWithProgress(report, path, preview);
}

void SaidaInterativa::print(const reports::RenderedReport& report) {
    QPrinter* alvo = escolheImpressora(nomeDoRelatorio(report));
    if (!alvo)
        return;
    // Taken before painting, so avisaSeSalvou accepts the file written afterwards.
    const QDateTime inicio = QDateTime::currentDateTime();
    QPrinter& p = *alvo;
    p.setDocName(nomeDoRelatorio(report));
    p.setCopyCount(m_settings.copies);
    p.setCollateCopies(m_settings.collate);
    p.setDuplex(modoDuplex(m_settings.duplex));
    preparePrinter(report, p);
    // Announced only for PDF output, and only when the user did not cancel.
    if (printWithProgress(report, p, m_parent) && p.outputFormat() == QPrinter::PdfFormat)
        avisaSeSalvou(dialogos, p.outputFileName(), inicio);
}

namespace {

/// "Andamento do relatório" with "Cancelar", shown when the work takes long.
class Andamento {
public:
    Andamento(const reports::ReportSystem& settings, const QString& texto, int paginas,
              QWidget* pai)
        : m_texto(texto), m_status(pai) {
        m_status.setWindowTitle(settings.statusTitle);
        m_status.setWindowModality(Qt::WindowModal);
        m_status.setRange(0, paginas);
        // Jobs shorter than half a second never show the dialog. WindowModal blocks only the
        // parent's window.
        m_status.setMinimumDuration(500);
        m_desde.start();
    }
    /// Shows page `pagina` under way; false once the user cancelled.
    bool operator()(int pagina) {
        // Ten times a second: drawn for each of ten thousand pages, the
        // dialog cost as much as the pages.
        if (pagina > 1 && m_desde.elapsed() < 100)
            return !m_status.wasCanceled();
        m_desde.restart();
        // A copy, so the "%p" placeholder stays in m_texto for the next page.
        m_status.setLabelText(
            QString(m_texto).replace(QLatin1String("%p"), QString::number(pagina)));
        // Counts pages finished: page 3 of 10 shows 2 done out of a range of 0 to 10.
        m_status.setValue(pagina - 1);
        // Painting runs on this thread; without this, Cancelar clicks and repaints would never
        // arrive.
        QApplication::processEvents();
        return !m_status.wasCanceled();
    }

private:
    QString m_texto;
    QProgressDialog m_status;
    QElapsedTimer m_desde;
};

} // namespace

bool SaidaInterativa::printWithProgress(const reports::RenderedReport& report, QPrinter& p,
                                        QWidget* pai) {
    Andamento andamento(m_settings, m_settings.statusPrinting, report.pageCount(), pai);
    bool seguiu = true;
    // `seguiu` keeps the callback's last answer, so a cancel seen by printPages comes back as
    // false. A ReportError from printPages passes through to the caller.
    printPages(report, p, [&](int page) { return seguiu = andamento(page); });
    return seguiu;
}

bool SaidaInterativa::writeWithProgress(const reports::RenderedReport& report, const QString& path,
                                        QWidget* pai) {
    const QDateTime inicio = QDateTime::currentDateTime();
    Andamento andamento(m_settings, m_settings.statusGenerating, report.pageCount(), pai);
    bool seguiu = true;
    // Titled as the file is named: the kind's caption and period.
    reports::Conteudo conteudo;
    conteudo.documento = &report;
    conteudo.titulo = nomeDoRelatorio(report);
    conteudo.progresso = [&](int page) { return seguiu = andamento(page); };
    reports::formatoDaOpcao(QStringLiteral("--pdf"))->grava(conteudo, path);
    // Cancelled: no announcement.
    if (!seguiu)
        return false;
    avisaSeSalvou(dialogos, path, inicio);
    return true;
}

QString SaidaInterativa::saveAs(const reports::RenderedReport& report) {
    const QString path =
        perguntaPdf(m_parent, QStringLiteral("Salvar relatório em PDF"), nomeDoRelatorio(report),
                    QStringLiteral("%1 (%2)").arg(m_settings.fileFormat, m_settings.fileExtension));
    if (path.isEmpty())
        return {};
    return writeWithProgress(report, path, m_parent) ? path : QString();
}

void preparePrinter(const reports::RenderedReport& report, QPrinter& printer) {
    // The painter's origin becomes the paper's corner.
    printer.setFullPage(true);
    printer.setPageLayout(report.pageLayout());
}

void printPages(const reports::RenderedReport& report, QPrinter& printer,
                const PageProgress& progress) {
    int from = 1;
    int to = report.pageCount();
    // With 10 pages, a range of 3 to 20 prints 3 to 10, and 2 to 0 prints 2 to 10.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(from, printer.fromPage());
        to = std::min(to, printer.toPage() > 0 ? printer.toPage() : to);
    }
    // An empty report or range returns before begin(), so no empty job or file is started.
    if (from > to)
        return;
    // A printer that makes copies itself gets one pass; otherwise the loops below repeat pages,
    // and a copy count of 0 counts as 1.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    const bool collate = printer.collateCopies();

    const reports::PageBuffers buffers;
    QPainter painter;
    if (!painter.begin(&printer)) {
        // Printing to a file names the file: a printer's name is empty then.
        if (!printer.outputFileName().isEmpty())
            throw reports::ReportError(QStringLiteral("Não foi possível gravar o arquivo %1")
                                           .arg(printer.outputFileName()));
        throw reports::ReportError(
            QStringLiteral("A impressora %1 não pôde ser usada").arg(printer.printerName()));
    }
    bool first = true;
    // newPage only between pages, so no blank sheet comes first. paintPage counts pages from 0.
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
                    // Aborts the print run on cancel, and the return skips painter.end().
                    printer.abort();
                    return;
                }
    painter.end();
}

// ": " is replaced first, so the colon loop below doesn't leave "-" glued to the next word.
// simplified() then trims and collapses runs of blanks; "a/b" gives "a-b".
QString nomeDeArquivo(QString titulo) {
    // "…31/10/26: 682" reads "…31-10-26 - 682".
    titulo.replace(QStringLiteral(": "), QStringLiteral(" - "));
    for (const QChar c : QStringLiteral("/\\:*?\"<>|"))
        titulo.replace(c, u'-');
    return titulo.simplified();
}

namespace {

QString& ultimaPasta() {
    // Initialised once, on first use, to Documents when that is a folder, else home. It is shared
    // by every save dialog in the process.
    static QString pasta = [] {
        const QString documentos =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        return QFileInfo(documentos).isDir() ? documentos : QDir::homePath();
    }();
    return pasta;
}

} // namespace

QString arquivoProposto(const QString& titulo, const QString& extensao) {
    // "Vendas: 3" with ".pdf" gives "Vendas - 3.pdf" in the remembered folder.
    return QDir(ultimaPasta()).filePath(nomeDeArquivo(titulo) + extensao);
}

void lembraPasta(const QString& arquivo) {
    // A cancelled dialog's empty path leaves the remembered folder as it was.
    if (!arquivo.isEmpty())
        ultimaPasta() = QFileInfo(arquivo).absolutePath();
}

QString perguntaArquivoPlanilha(QWidget* pai, const QString& nome) {
    const QString filtro =
        QString::fromUtf8(reports::formatoDaOpcao(QStringLiteral("--xlsx"))->filtro);
    QString caminho =
        QFileDialog::getSaveFileName(pai, QStringLiteral("Exportar planilha"),
                                     arquivoProposto(nome, QStringLiteral(".xlsx")), filtro);
    // The ending says what is written (a .csv is for a spreadsheet); one no
    // sheet has gets .xlsx.
    if (!caminho.isEmpty() && !reports::formatoDoArquivo(caminho))
        caminho += QStringLiteral(".xlsx");
    // Empty when cancelled, which lembraPasta ignores.
    lembraPasta(caminho);
    return caminho;
}

} // namespace app

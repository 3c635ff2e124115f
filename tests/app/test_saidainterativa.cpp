/*
 * Exercises the interactive report output: an options dialog, then a preview, a PDF file or a
 * printer. Choices made there are kept in the report module's rvstm1 and offered again on the next
 * run. Each modal dialog is answered by a whenModal handler registered before the blocking call
 * that opens it. Handlers registered inside a preview handler answer the dialogs that the
 * preview's own actions open. Interativo seeds two units and routes executeReport through
 * SaidaInterativa. Other tests cover printPages' copies and ranges, the preview drawing only the
 * pages in view, and cancelling a long PDF.
 */
#include "app/outputoptionsdialog.h"
#include "app/previa.h"
#include "app/saidainterativa.h"
#include "reports/fonttable.h"
#include "reports/pageoutput.h"
#include "reports/planilha.h"
#include "../reports/programfixture.h"
#include "../reports/reporttesting.h"
#include "fixtures/leplanilha.h"
#include "fixtures/modal.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPainter>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolBar>
#include <QThread>
#include <QTimer>

#include <functional>

using namespace reports_testing;
using reports::MemorySource;
using testing_support::whenModal;

namespace {

/// The report module sending to the window's output, with two rows of
/// QDEPEUS ready for QdePedUS.
struct Interativo : Program {
    // The base Program is built before this member, so rm already exists when saida takes its
    // rvstm1.
    app::SaidaInterativa saida{rm->rvstm1};

    Interativo() {
        // Seeds two QDEPEUS rows, UBS Norte with 5 and UBS Centro with 12, which the checks below
        // expect back in the preview, the PDF and the sheet.
        fixtures::TorvenixFolder::runSql(
            station(),
            qdepeusRows({{QStringLiteral("UBS Norte"), 5}, {QStringLiteral("UBS Centro"), 12}},
                        QStringLiteral("Quantidade de Pedidos por Unid. de Saúde"), false));
        // From here executeReport hands its output to saida, which shows the options dialog.
        rm->setInteractive(&saida);
    }
};

} // namespace

// Two rows fit one page. The preview's title is "Receituário Médico Geral", not the report's
// caption, and it opens maximised at zoom 1.
TEST(Interactive, PreviewIsMaximisedAtFullSize) {
    Interativo p;
    QString optionsTitle;
    // Registered before executeReport, because that call blocks in the options dialog.
    whenModal<app::OutputOptionsDialog>([&](app::OutputOptionsDialog* d) {
        optionsTitle = d->windowTitle();
        d->findChild<QRadioButton*>(QStringLiteral("Preview"))->setChecked(true);
        d->accept();
    });
    QString title;
    bool maximized = false;
    qreal zoom = 0;
    int pages = 0;
    whenModal<app::PreviaRelatorio>([&](app::PreviaRelatorio* d) {
        title = d->windowTitle();
        maximized = d->windowState().testFlag(Qt::WindowMaximized);
        zoom = d->vista()->zoom();
        pages = d->vista()->paginas();
        d->reject();
    });
    p.rm->executeReport(QStringLiteral("rvpj1"), QStringLiteral("QdePedUS"));
    EXPECT_EQ(optionsTitle, QStringLiteral("Opções de saída"));
    EXPECT_EQ(title, QStringLiteral("Receituário Médico Geral"));
    EXPECT_TRUE(maximized);
    EXPECT_DOUBLE_EQ(zoom, 1.0);
    EXPECT_EQ(pages, 1);
    // After the run the work table is closed again.
    EXPECT_FALSE(p.m.DM2->QdePedUS.active());
}

TEST(Interactive, PreviewNotMaximisedOpensAtMostOfTheScreen) {
    // Left to itself the preview opens at its toolbar's width and a strip of
    // page; unmaximised (or without a window manager) it must still be usable.
    Interativo p;
    // Turning maximisation off is what exposes the preview's own default size.
    p.rm->rvstm1.previewMaximized = false;
    whenModal<app::OutputOptionsDialog>([&](app::OutputOptionsDialog* d) {
        d->findChild<QRadioButton*>(QStringLiteral("Preview"))->setChecked(true);
        d->accept();
    });
    QSize tamanho;
    QSize tela;
    whenModal<app::PreviaRelatorio>([&](app::PreviaRelatorio* d) {
        tamanho = d->size();
        tela = d->screen()->availableGeometry().size();
        d->reject();
    });
    p.rm->executeReport(QStringLiteral("rvpj1"), QStringLiteral("QdePedUS"));
    ASSERT_TRUE(tela.isValid());
    // For example, a 1920×1080 available area needs at least 1440×810 and at most 1920×1080.
    EXPECT_GE(tamanho.width(), tela.width() * 3 / 4);
    EXPECT_GE(tamanho.height(), tela.height() * 3 / 4);
    EXPECT_LE(tamanho.width(), tela.width());
    EXPECT_LE(tamanho.height(), tela.height());
}

// exportaPlanilha is the hook the preview's ExportarPlanilha action calls with the chosen path.
// Here it writes the work table with a title and a period line.
TEST(Interactive, PreviewExportsTheWorkTableToASheet) {
    Interativo p;
    QTemporaryDir pasta;
    p.saida.exportaPlanilha = [&](const QString& arquivo) {
        reports::gravaXlsx(p.m.DM2->QdePedUS, QStringLiteral("Pedidos por unidade"),
                           QStringLiteral("01/01/2024 a 31/12/2024"), arquivo);
    };
    whenModal<app::OutputOptionsDialog>([&](app::OutputOptionsDialog* d) {
        d->findChild<QRadioButton*>(QStringLiteral("Preview"))->setChecked(true);
        d->accept();
    });
    bool naBarra = false;
    whenModal<app::PreviaRelatorio>([&](app::PreviaRelatorio* d) {
        auto* exportar = d->findChild<QAction*>(QStringLiteral("ExportarPlanilha"));
        ASSERT_NE(exportar, nullptr);
        naBarra = d->findChild<QToolBar*>()->actions().contains(exportar);
        // A name without an ending gets .xlsx.
        whenModal<QFileDialog>([&](QFileDialog* f) {
            f->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                ->setText(pasta.filePath(QStringLiteral("pedidos")));
            // QFileDialog's accept() is protected; calling it through QDialog reaches the same
            // override.
            static_cast<QDialog*>(f)->accept();
        });
        exportar->trigger();
        d->reject();
    });
    p.rm->executeReport(QStringLiteral("rvpj1"), QStringLiteral("QdePedUS"));
    EXPECT_TRUE(naBarra);

    // The sheet is read back as rows of cells, each cell with "valor" and "tipo".
    const QJsonArray linhas = fixtures::linhasDaPlanilha(
        fixtures::lePlanilha(pasta.filePath(QStringLiteral("pedidos.xlsx"))));
    ASSERT_EQ(linhas.size(), 6) << "title, period, a blank row, the header and two units";
    // Columns are matched by the names in header row 3, not by position. UNIDADEDESAUDE has to
    // come before QDEPEDIDOS in a row, or the count is stored under an empty unit.
    const QJsonArray cabecalho = linhas.at(3).toArray();
    QMap<QString, double> pedidos;
    for (int r = 4; r < 6; ++r) {
        QString unidade;
        for (qsizetype c = 0; c < cabecalho.size(); ++c) {
            const QString coluna = cabecalho.at(c).toObject()[u"valor"].toString();
            const QJsonObject celula = linhas.at(r).toArray().at(c).toObject();
            if (coluna == QStringLiteral("UNIDADEDESAUDE"))
                unidade = celula[u"valor"].toString();
            if (coluna == QStringLiteral("QDEPEDIDOS")) {
                // The count must be stored as a number, not as text.
                EXPECT_EQ(celula[u"tipo"].toString(), QStringLiteral("numero"));
                pedidos[unidade] = celula[u"valor"].toDouble();
            }
        }
    }
    EXPECT_EQ(pedidos, (QMap<QString, double>{{QStringLiteral("UBS Norte"), 5},
                                              {QStringLiteral("UBS Centro"), 12}}));
    EXPECT_FALSE(p.m.DM2->QdePedUS.active()) << "the work table is left closed, as it was";
}

// No Interativo here: only the file dialog runs, and its cancel must make perguntaArquivoPlanilha
// return an empty string.
TEST(Interactive, TheSheetsDialogProposesTheTitleAsAFileName) {
    // A chart's title holds dates and a colon; cancelling gives no path.
    QString proposto;
    whenModal<QFileDialog>([&](QFileDialog* f) {
        proposto = f->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        f->reject();
    });
    EXPECT_EQ(app::perguntaArquivoPlanilha(
                  nullptr, QStringLiteral("Pedidos de 01/03/24 a 31/03/24: 048 \\ \"*?<>|")),
              QString());
    // Each slash, backslash, quote and *?<>| becomes "-", and ": " becomes " - ". The folder part
    // is left out because it depends on the remembered folder.
    EXPECT_EQ(QFileInfo(proposto).fileName(),
              QStringLiteral("Pedidos de 01-03-24 a 31-03-24 - 048 - ------.xlsx"));
}

TEST(Interactive, FileChoiceWritesThePdfAndIsRememberedForTheSession) {
    Interativo p;
    // What the window asked for names the file, inside too.
    p.saida.titulo = [] {
        return QStringLiteral("Quantidade de Pedidos por unidade de saúde - 01/03/24 a 31/03/24");
    };
    const QString path = p.out.filePath(QStringLiteral("escolhido"));
    whenModal<app::OutputOptionsDialog>([](app::OutputOptionsDialog* d) {
        d->findChild<QRadioButton*>(QStringLiteral("File"))->setChecked(true);
        d->findChild<QSpinBox*>(QStringLiteral("Copies"))->setValue(3);
        d->findChild<QCheckBox*>(QStringLiteral("Collate"))->setChecked(true);
        d->findChild<QComboBox*>(QStringLiteral("Duplex"))->setCurrentIndex(2);
        d->accept();
    });
    whenModal<QFileDialog>([&](QFileDialog* d) {
        // selectFile() leaves the name alone when the name box already has the
        // focus, which depends on how fast the dialog came up: type it instead.
        d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
        static_cast<QDialog*>(d)->accept();
    });
    p.rm->executeReport(QStringLiteral("rvpj1"), QStringLiteral("QdePedUS"));
    // The name typed without an extension gets ".pdf".
    ASSERT_TRUE(QFile::exists(path + QStringLiteral(".pdf")));
    expectInOrder(pdfText(path + QStringLiteral(".pdf")),
                  {QStringLiteral("UBS Norte"), QStringLiteral("UBS Centro")});
    QProcess info;
    // The pdfinfo tool is run to read the Title field, with up to 30 seconds to finish.
    info.start(QStringLiteral("pdfinfo"), {path + QStringLiteral(".pdf")});
    ASSERT_TRUE(info.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(info.readAllStandardOutput())
                  .section(QStringLiteral("Title:"), 1)
                  .section(u'\n', 0, 0)
                  .trimmed(),
              QStringLiteral("Quantidade de Pedidos por unidade de saúde - 01/03/24 a 31/03/24"));
    // Every choice made in the dialog is stored in rvstm1 for the session.
    EXPECT_EQ(p.rm->rvstm1.destination, reports::ReportSystem::Destination::File);
    EXPECT_EQ(p.rm->rvstm1.copies, 3);
    EXPECT_TRUE(p.rm->rvstm1.collate);
    EXPECT_EQ(p.rm->rvstm1.duplex, reports::ReportSystem::Duplex::ShortSide);
    ASSERT_TRUE(p.rm->lastRun);
    EXPECT_EQ(p.rm->lastRun->pdf, path + QStringLiteral(".pdf"));

    // The next report starts from those choices; cancelling sends it nowhere.
    bool fileChecked = false;
    int copies = 0;
    QString duplex;
    // The second run only inspects the prefilled dialog and cancels it.
    whenModal<app::OutputOptionsDialog>([&](app::OutputOptionsDialog* d) {
        fileChecked = d->findChild<QRadioButton*>(QStringLiteral("File"))->isChecked();
        copies = d->findChild<QSpinBox*>(QStringLiteral("Copies"))->value();
        duplex = d->findChild<QComboBox*>(QStringLiteral("Duplex"))->currentText();
        d->reject();
    });
    QFile::remove(path + QStringLiteral(".pdf"));
    p.rm->executeReport(QStringLiteral("rvpj1"), QStringLiteral("QdePedUS"));
    EXPECT_TRUE(fileChecked);
    EXPECT_EQ(copies, 3);
    EXPECT_EQ(duplex, QStringLiteral("Borda curta"));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".pdf")));
}

// printerSetup must hand the print dialog the same QPrinter that printer() returns, and keep it
// afterwards.
TEST(Interactive, PrinterSetupKeepsOnePrinterForTheSession) {
    Program p;
    app::SaidaInterativa saida(p.rm->rvstm1);
    QPrinter* first = &saida.printer();
    QString title;
    whenModal<QPrintDialog>([&](QPrintDialog* d) {
        title = d->windowTitle();
        EXPECT_EQ(d->printer(), first);
        d->reject();
    });
    saida.printerSetup();
    EXPECT_EQ(title, QStringLiteral("Configurar Impressora"));
    EXPECT_EQ(&saida.printer(), first);
}

// A 250-high detail band puts each of the two rows on its own page, as the ASSERT confirms.
TEST(PrinterOutput, CopiesAreCollatedAndRangesHonoured) {
    MemorySource src({QStringLiteral("N")}, {{QStringLiteral("um")}, {QStringLiteral("dois")}});
    const reports::ReportProject proj = project(wrapReport(QStringLiteral(
        "<Report name=\"R\" connection=\"C\"><Detail height=\"250\"><Text x=\"0\" y=\"0\" "
        "w=\"50\" h=\"6\">$F{N}</Text></Detail></Report>")));
    const reports::FontTable fonts(proj);
    const reports::RenderedReport r =
        reports::layoutReport(proj.reports.first(), fonts, [&](const QString&) { return &src; });
    ASSERT_EQ(r.pageCount(), 2);

    struct Case {
        int copies;
        bool collate;
        int from, to;
        const char* pages;
    };
    const Case cases[] = {
        {2, true, 0, 0, "um dois um dois"},
        {2, false, 0, 0, "um um dois dois"},
        {1, false, 2, 2, "dois"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pages);
        const QString file = dir.filePath(QStringLiteral("copias.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setCopyCount(c.copies);
        printer.setCollateCopies(c.collate);
        // from 0 means the whole report; otherwise only pages from..to, counted from 1, are
        // printed.
        if (c.from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(c.from, c.to);
        }
        // preparePrinter comes before printPages, as in the interactive path.
        app::preparePrinter(r, printer);
        app::printPages(r, printer);
        // Pages come apart at the form feeds of the extracted text; trimming and dropping blanks
        // leaves one word per printed page.
        QStringList pages = pdfText(file).split(u'\f', Qt::SkipEmptyParts);
        for (QString& page : pages)
            page = page.trimmed();
        pages.removeAll(QString());
        EXPECT_EQ(pages.join(u' '), QString::fromUtf8(c.pages));
    }
}

// lembraPasta seeds the remembered folder with inicio. Each accepted save then moves it to the
// folder used.
TEST(Interactive, EverySaveProposesWhatIsPrintedInTheLastFolderUsedAndSaysWhere) {
    Interativo p;
    p.saida.dialogos = &p.dialogs;
    p.saida.titulo = [] {
        return QStringLiteral("Homeop - Entregas (Todas) - 01/11/26 a 30/11/26");
    };
    const QString inicio = p.out.filePath(QStringLiteral("inicio"));
    const QString escolhida = p.out.filePath(QStringLiteral("escolhida"));
    ASSERT_TRUE(QDir().mkpath(inicio));
    ASSERT_TRUE(QDir().mkpath(escolhida));
    app::lembraPasta(QDir(inicio).filePath(QStringLiteral("qualquer.pdf")));

    // "Arquivo": the caption and period, in the last folder, never the report's own name.
    QString proposto;
    whenModal<app::OutputOptionsDialog>([](app::OutputOptionsDialog* d) {
        d->findChild<QRadioButton*>(QStringLiteral("File"))->setChecked(true);
        d->accept();
    });
    const QString salvo = QDir(escolhida).filePath(QStringLiteral("entregas.pdf"));
    whenModal<QFileDialog>([&](QFileDialog* d) {
        // The first selected file is what the dialog proposed, read before the name is typed over
        // it.
        proposto = d->selectedFiles().value(0);
        d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(salvo);
        static_cast<QDialog*>(d)->accept();
    });
    p.rm->executeReport(QStringLiteral("rvpj1"), QStringLiteral("QdePedUS"));
    // The name comes from titulo with "/" turned into "-", in inicio, not from the report's name.
    EXPECT_EQ(proposto, QDir(inicio).filePath(
                            QStringLiteral("Homeop - Entregas (Todas) - 01-11-26 a 30-11-26.pdf")));
    ASSERT_TRUE(QFile::exists(salvo));
    EXPECT_EQ(p.dialogs.messages, QStringList{QStringLiteral("Arquivo salvo em ") + salvo});

    // No printer, an earlier print to a file: "Imprimir" proposes what it
    // prints, in the folder just used, and leaves the earlier file alone.
    const QString anterior = p.out.filePath(QStringLiteral("anterior.pdf"));
    {
        QFile f(anterior);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("71 páginas do usuário");
    }
    // A PDF printer with an earlier output file stands in for a session with no real printer.
    p.saida.printer().setOutputFormat(QPrinter::PdfFormat);
    p.saida.printer().setOutputFileName(anterior);
    whenModal<QFileDialog>([&](QFileDialog* d) {
        proposto = d->selectedFiles().value(0);
        d->reject();
    });
    // Cancelling the proposal makes usablePrinter return null. The name comes from its argument,
    // in escolhida, the folder the earlier save just used.
    EXPECT_EQ(p.saida.usablePrinter(QStringLiteral("Pizza 01/03/24 a 31/03/24: 048")), nullptr);
    EXPECT_EQ(proposto,
              QDir(escolhida).filePath(QStringLiteral("Pizza 01-03-24 a 31-03-24 - 048.pdf")));

    const QString grafico = QDir(escolhida).filePath(QStringLiteral("grafico"));
    whenModal<QFileDialog>([&](QFileDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(grafico);
        static_cast<QDialog*>(d)->accept();
    });
    // Accepted, the printer writes grafico.pdf. The save message comes only once painting has
    // ended.
    QPrinter* alvo = p.saida.usablePrinter(QStringLiteral("Pizza"));
    ASSERT_NE(alvo, nullptr);
    EXPECT_EQ(alvo->outputFileName(), grafico + QStringLiteral(".pdf"));
    QPainter pintor;
    ASSERT_TRUE(pintor.begin(alvo));
    pintor.drawText(100, 100, QStringLiteral("pizza"));
    pintor.end();
    QApplication::processEvents(); // the message waits for the painting to end
    // Index 1, because the first save's message is still recorded at index 0.
    EXPECT_EQ(p.dialogs.messages.value(1),
              QStringLiteral("Arquivo salvo em ") + grafico + QStringLiteral(".pdf"));
    // The earlier output file keeps its bytes: the new print went to the new name.
    QFile f(anterior);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("71 páginas do usuário"));

    // The preview's own print button, with no printer, proposes the same.
    QString doPreview;
    whenModal<app::OutputOptionsDialog>([](app::OutputOptionsDialog* d) {
        d->findChild<QRadioButton*>(QStringLiteral("Preview"))->setChecked(true);
        d->accept();
    });
    whenModal<app::PreviaRelatorio>([&](app::PreviaRelatorio* d) {
        // d is copied into the inner handler so it can close the preview too, which ends
        // executeReport.
        whenModal<QFileDialog>([&, d](QFileDialog* dialogo) {
            doPreview = dialogo->selectedFiles().value(0);
            dialogo->reject();
            d->reject();
        });
        d->findChild<QAction*>(QStringLiteral("Imprimir"))->trigger();
    });
    p.rm->executeReport(QStringLiteral("rvpj1"), QStringLiteral("QdePedUS"));
    EXPECT_EQ(doPreview, QDir(escolhida).filePath(QStringLiteral(
                             "Homeop - Entregas (Todas) - 01-11-26 a 30-11-26.pdf")));
}

namespace {

/// Pages each filled with a colour of their own, remembering which were asked for.
class PaginasColoridas : public reports::PageMaker {
public:
    // Pages count from 0 here, while cor takes a page number counting from 1.
    explicit PaginasColoridas(int paginas) : m_paginas(paginas) {}
    int pageCount() const override { return m_paginas; }
    // Each call is recorded, then returns one filled rectangle that covers most of the page.
    reports::RenderedPage page(int index) override {
        pedidas << index;
        reports::PlacedItem fundo;
        fundo.kind = reports::PlacedItem::Kind::Rect;
        fundo.rect = QRectF(5, 5, 200, 287);
        fundo.fill = cor(index + 1);
        return {{fundo}};
    }
    // Encodes a page number in red and green. For example, page 4321 gives (4321 % 256, 4321 /
    // 256, 128) = (225, 16, 128); numbers up to 65535 stay distinct.
    static QColor cor(int pagina) { return QColor(pagina % 256, (pagina / 256) % 256, 128); }

    // Public so the test can count how many pages were ever requested.
    QList<int> pedidas;

private:
    int m_paginas;
};

/// The colour in the middle of the preview's view.
QColor corNoMeio(app::PreviaRelatorio& d) {
    // Lets pending paints run before grabbing, or the grab may show the previous page.
    QApplication::processEvents();
    QWidget* vista = d.vista()->viewport();
    return vista->grab().toImage().pixelColor(vista->width() / 2, vista->height() / 2);
}

} // namespace

TEST(Interactive, PreviewOfALongReportDrawsOnlyThePagesInView) {
    // Ten thousand pages open at once, any page is reached and shows itself,
    // and the pages drawn and kept stay a handful whatever the jumps and zoom.
    constexpr int kPaginas = 10'000;
    // Shared, so the test keeps reading pedidas while the report holds the maker.
    auto paginas = std::make_shared<PaginasColoridas>(kPaginas);
    const reports::RenderedReport relatorio(paginas);
    app::PreviaRelatorio d(relatorio);
    d.resize(900, 700);
    d.show();
    auto* numero = d.findChild<QSpinBox*>(QStringLiteral("Pagina"));
    ASSERT_NE(numero, nullptr);
    EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("TotalPaginas"))->text().trimmed(),
              QStringLiteral("de 10000"));
    EXPECT_EQ(corNoMeio(d), PaginasColoridas::cor(1));

    const struct {
        const char* como;
        std::function<void()> faz;
        int pagina;
    } passos[] = {
        {"last page", [&] { d.findChild<QAction*>(QStringLiteral("UltimaPagina"))->trigger(); },
         kPaginas},
        {"previous page",
         [&] { d.findChild<QAction*>(QStringLiteral("PaginaAnterior"))->trigger(); }, kPaginas - 1},
        {"page typed", [&] { numero->setValue(4321); }, 4321},
        {"zoomed in",
         [&] {
             // Six zoom steps in a row must still leave page 4321 in the middle of the view.
             for (int i = 0; i < 6; ++i)
                 d.findChild<QAction*>(QStringLiteral("Ampliar"))->trigger();
         },
         4321},
        {"next page", [&] { d.findChild<QAction*>(QStringLiteral("ProximaPagina"))->trigger(); },
         4322},
        {"first page", [&] { d.findChild<QAction*>(QStringLiteral("PrimeiraPagina"))->trigger(); },
         1},
    };
    for (const auto& p : passos) {
        p.faz();
        EXPECT_EQ(corNoMeio(d), PaginasColoridas::cor(p.pagina)) << p.como;
        EXPECT_EQ(d.vista()->paginaAtual(), p.pagina) << p.como;
        EXPECT_EQ(numero->value(), p.pagina) << p.como;
        // At most 8 pages kept at once, after every step.
        EXPECT_LE(d.vista()->paginasGuardadas(), 8) << p.como;
    }
    // Across all jumps and zooms, no more than 40 of the 10,000 pages may be requested.
    EXPECT_LE(paginas->pedidas.size(), 40);
}

// The preview's print, with no printer, goes through the file dialog. Its PDF must read the same
// as the one writePdf makes from render.
TEST(Interactive, PrintingFromThePreviewWithoutAPrinterSavesThePdfTheCommandLineWrites) {
    Interativo p;
    p.saida.dialogos = &p.dialogs;
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("da-previa"));
    whenModal<app::OutputOptionsDialog>([](app::OutputOptionsDialog* d) {
        d->findChild<QRadioButton*>(QStringLiteral("Preview"))->setChecked(true);
        d->accept();
    });
    whenModal<app::PreviaRelatorio>([&](app::PreviaRelatorio* d) {
        whenModal<QFileDialog>([&](QFileDialog* f) {
            f->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(arquivo);
            static_cast<QDialog*>(f)->accept();
        });
        d->findChild<QAction*>(QStringLiteral("Imprimir"))->trigger();
        d->reject();
    });
    p.rm->executeReport(QStringLiteral("rvpj1"), QStringLiteral("QdePedUS"));
    const QString salvo = arquivo + QStringLiteral(".pdf");
    ASSERT_TRUE(QFileInfo::exists(salvo));
    EXPECT_EQ(p.dialogs.messages, QStringList{QStringLiteral("Arquivo salvo em ") + salvo});

    const QString daLinhaDeComando = pasta.filePath(QStringLiteral("linha.pdf"));
    // render returns nothing if the report cannot be produced; the ASSERT stops the test there.
    const std::optional<reports::RenderedReport> r =
        p.rm->render(QStringLiteral("rvpj1"), QStringLiteral("QdePedUS"));
    ASSERT_TRUE(r);
    reports::writePdf(*r, daLinhaDeComando);
    const QString texto = reports_testing::pdfText(salvo);
    EXPECT_TRUE(texto.contains(QStringLiteral("UBS Centro")));
    EXPECT_EQ(texto, reports_testing::pdfText(daLinhaDeComando));
}

// Each page sleeps 1 ms, so 20,000 pages take at least 20 s and the progress dialog has time to
// appear.
TEST(Interactive, CancellingThePreviewsPdfLeavesNoFile) {
    // A long report saved from the preview shows its progress; "Cancelar"
    // stops it, leaves no file and tells of none.
    struct PaginasLentas : PaginasColoridas {
        using PaginasColoridas::PaginasColoridas;
        reports::RenderedPage page(int index) override {
            QThread::msleep(1);
            return PaginasColoridas::page(index);
        }
    };
    Interativo p;
    p.saida.dialogos = &p.dialogs;
    const reports::RenderedReport relatorio(std::make_shared<PaginasLentas>(20'000));
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("longo.pdf"));
    whenModal<app::OutputOptionsDialog>([](app::OutputOptionsDialog* d) {
        d->findChild<QRadioButton*>(QStringLiteral("Preview"))->setChecked(true);
        d->accept();
    });
    int cancelada = 0;
    whenModal<app::PreviaRelatorio>([&](app::PreviaRelatorio* d) {
        whenModal<QFileDialog>([&](QFileDialog* f) {
            f->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(arquivo);
            static_cast<QDialog*>(f)->accept();
            // Registered after the file dialog is accepted, so it answers the progress dialog that
            // saving opens next.
            whenModal<QProgressDialog>([&](QProgressDialog* andamento) {
                // The value is read before cancelling; strictly between 0 and 20,000 shows the
                // save was stopped partway.
                cancelada = andamento->value();
                andamento->cancel();
            });
        });
        d->findChild<QAction*>(QStringLiteral("Imprimir"))->trigger();
        d->reject();
    });
    // send takes the slow report directly, bypassing executeReport and its data.
    p.saida.send(relatorio);
    EXPECT_GT(cancelada, 0);
    EXPECT_LT(cancelada, 20'000);
    // Hidden files count too: no partial or temporary file may remain.
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(p.dialogs.messages.isEmpty());
}

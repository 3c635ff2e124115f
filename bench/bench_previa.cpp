// bench_previa: the window's preview of a long delivery list. The list is
// built (kind 1, the last YEARS years, default 1) as the window builds it;
// from there it prints, in wall and processor time, the report's first pass
// (page breaks), the preview's first page on screen, the jump to the last
// page, paging down through the report, and "Imprimir" saving the PDF (as
// where there is no printer: the file dialog answered, the progress shown),
// with the peak memory after each step beside the peak after the build.
//
//   bench_previa [ORDERS] [FOLDER] [YEARS] [qt]
//
// Runs on the platform given (QT_QPA_PLATFORM; offscreen when unset, or a
// display under Xvfb). BENCH_PREVIA_FOTOS=DIR saves the preview at its first
// and last pages there (previa-primeira.png, previa-ultima.png). With "qt", Qt's own print preview
// of the same report is timed as well, for the record: it paints every page before showing one.

#include "app/outputoptionsdialog.h"
#include "app/previa.h"
#include "app/saidainterativa.h"
#include "fixtures/modal.h"
#include "listadoano.h"
#include "reports/rm.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRadioButton>
#include <QScrollBar>

#include <functional>

namespace {

using namespace bancada;

/// Wall and processor time since it was made.
struct Relogio {
    QElapsedTimer parede;
    double cpu;
    Relogio() : cpu(segundosDeCpu()) { parede.start(); }
    QString agora() const {
        return QStringLiteral("%1 s wall %2 s cpu")
            .arg(parede.nsecsElapsed() / 1e9, 7, 'f', 3)
            .arg(segundosDeCpu() - cpu, 7, 'f', 3);
    }
};

void linha(const char* oQue, const QString& tempos) {
    out() << QString::fromUtf8(oQue).leftJustified(40) << tempos << "   peak " << picoMemoriaMb()
          << " MB" << Qt::endl;
}

/// Dialogs answered soon after they are up, so little of the wait is timed.
template <typename T> void quandoAbrir(std::function<void(T*)> faz) {
    testing_support::whenModal<T>(std::move(faz), 5);
}

/// Calls back when a preview's view is first shown.
class AoMostrar : public QObject {
public:
    explicit AoMostrar(std::function<void(app::VistaPaginas*)> f) : m_f(std::move(f)) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show)
            if (auto* vista = qobject_cast<app::VistaPaginas*>(o);
                vista && !vista->property("medida").toBool()) {
                vista->setProperty("medida", true);
                m_f(vista);
            }
        return false;
    }

private:
    std::function<void(app::VistaPaginas*)> m_f;
};

/// Waits in the event loop until `pronto`.
void espera(const std::function<bool()>& pronto) {
    while (!pronto())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Bancada bancada;
    if (const int saida = preparaBancada("bench_previa", bancada))
        return saida;
    const QStringList args = QCoreApplication::arguments();
    const int anos = args.size() > 3 ? args.at(3).toInt() : 1;
    const bool comQt = args.size() > 4 && args.at(4) == QStringLiteral("qt");

    DialogosNoTerminal dialogos;
    data::Contexto ctx;
    program::Modulos m;
    if (!abreModulos(bancada.pasta, dialogos, ctx, m))
        return 4;
    const Relogio montagemRelogio;
    // As the window builds it: the lines handed over to the report as written.
    const ListaMontada lista = montaListaDosAnos(ctx, m, anos, true);
    linha("build", montagemRelogio.agora());

    // From here on, what the window does once the build has ended.
    const Relogio fimDaMontagem;
    reports::TRM rm(ctx, *m.DM, *m.DM2);
    m.DM->DadosGer.close();
    rm.setRequestedPeriod(lista.ini, lista.fim);
    std::optional<reports::RenderedReport> r =
        rm.render(QStringLiteral("rvpj1"), QStringLiteral("rpt_EntregasPorUS"));
    const int paginas = r->pageCount();
    out() << paginas << " pages" << Qt::endl;
    linha("first pass (page breaks)", fimDaMontagem.agora());

    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("previa.pdf"));
    app::SaidaInterativa saida(rm.rvstm1);
    saida.dialogos = &dialogos;
    quandoAbrir<app::OutputOptionsDialog>([](app::OutputOptionsDialog* d) {
        d->findChild<QRadioButton*>(QStringLiteral("Preview"))->setChecked(true);
        d->accept();
    });
    // The view is shown before its first page is painted.
    int ultimaMostrada = 0;
    bool primeira = false;
    AoMostrar aoMostrar([&](app::VistaPaginas* vista) {
        QObject::connect(vista, &app::VistaPaginas::paginaMostrada, vista, [&](int p) {
            ultimaMostrada = p;
            if (!primeira) {
                primeira = true;
                linha("build's end to the first page shown", fimDaMontagem.agora());
            }
        });
    });
    app.installEventFilter(&aoMostrar);
    const QString fotos = qEnvironmentVariable("BENCH_PREVIA_FOTOS");
    const auto foto = [&](QWidget* d, const QString& nome) {
        if (!fotos.isEmpty())
            d->grab().save(QDir(fotos).filePath(nome));
    };
    quandoAbrir<app::PreviaRelatorio>([&](app::PreviaRelatorio* d) {
        espera([&] { return primeira; });
        foto(d, QStringLiteral("previa-primeira.png"));
        {
            const Relogio salto;
            d->findChild<QAction*>(QStringLiteral("UltimaPagina"))->trigger();
            espera([&] { return ultimaMostrada == paginas; });
            linha("jump to the last page", salto.agora());
        }
        foto(d, QStringLiteral("previa-ultima.png"));
        {
            // A page down at a time through 200 pages from the middle.
            d->vista()->vaiPara(paginas / 2);
            QApplication::processEvents();
            const Relogio rolagem;
            QScrollBar* barra = d->vista()->verticalScrollBar();
            const int paginasPorPasso =
                std::max(1, barra->pageStep() / std::max(1, barra->singleStep() * 20));
            for (int i = 0; i < 200 / paginasPorPasso; ++i) {
                barra->triggerAction(QAbstractSlider::SliderPageStepAdd);
                d->vista()->viewport()->repaint();
            }
            linha("paging down 200 pages", rolagem.agora());
            out() << "  pages drawn so far " << d->vista()->paginasDesenhadas() << ", kept "
                  << d->vista()->paginasGuardadas() << Qt::endl;
        }
        quandoAbrir<QFileDialog>([&](QFileDialog* f) {
            f->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(pdf);
            static_cast<QDialog*>(f)->accept();
        });
        const Relogio impressao;
        d->findChild<QAction*>(QStringLiteral("Imprimir"))->trigger();
        linha("Imprimir to a PDF file", impressao.agora());
        out() << "  " << QFileInfo(pdf).size() << " bytes" << Qt::endl;
        d->reject();
    });
    saida.send(*r);

    if (comQt) {
        // Qt's preview lays every page out into pictures before it shows one.
        const Relogio qt;
        QPrinter impressora(QPrinter::HighResolution);
        app::preparePrinter(*r, impressora);
        QPrintPreviewWidget previa(&impressora);
        QObject::connect(&previa, &QPrintPreviewWidget::paintRequested, &previa,
                         [&](QPrinter* p) { app::printPages(*r, *p); });
        previa.resize(1200, 900);
        previa.show();
        previa.updatePreview();
        QApplication::processEvents();
        linha("Qt's print preview, first page shown", qt.agora());
    }
    return 0;
}

// bench_pdf: what the delivery list costs on its way to PDF, on the same
// pages each time: the first pass (page breaks), laying every page out
// again, and writing them with the program's PDF writer and with Qt's (with
// and without its page buffers from the heap). cairo's PDF surface, tried
// the same way, cost as much as Qt's writer and is not kept here.
//
//   bench_pdf [ORDERS] [FOLDER] [YEARS] [ROUNDS]
//
// The list is built once (kind 1, the last YEARS years, default 1) into
// RELENTR; the writers then run in turn, ROUNDS times (default 3), and the
// median processor time of each is printed.

#include "listadoano.h"
#include "program/startup.h"
#include "program/tiposrelatorio.h"
#include "data/firebird.h"
#include "data/listascampos.h"
#include "deliveries/entregas.h"
#include "reports/pageoutput.h"
#include "reports/rm.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using namespace bancada;

double cpuDe(const std::function<void()>& f) {
    const double antes = segundosDeCpu();
    f();
    return segundosDeCpu() - antes;
}

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Bancada bancada;
    if (const int saida = preparaBancada("bench_pdf", bancada))
        return saida;
    const QStringList args = QCoreApplication::arguments();
    const int anos = args.size() > 3 ? args.at(3).toInt() : 1;
    const int rodadas = args.size() > 4 ? args.at(4).toInt() : 3;

    DialogosNoTerminal dialogos;
    data::Contexto ctx;
    program::Modulos m;
    if (!abreModulos(bancada.pasta, dialogos, ctx, m))
        return 4;

    const deliveries::ResultadoMontagem montagem = montaListaDosAnos(ctx, m, anos, false).montagem;

    reports::TRM rm(ctx, *m.DM, *m.DM2);
    std::optional<reports::RenderedReport> r;
    const double primeira =
        cpuDe([&] { r = rm.render(QStringLiteral("rvpj1"), QStringLiteral("rpt_EntregasPorUS")); });
    const int paginas = r->pageCount();
    out() << paginas << " pages, "
          << QString::number(montagem.linhasGravadas / std::max(paginas, 1)) << " lines a page"
          << Qt::endl
          << "first pass (page breaks)      " << QString::number(primeira, 'f', 3) << " s cpu"
          << Qt::endl;

    const QString arquivo = QDir::temp().filePath(QStringLiteral("bench_pdf.pdf"));
    struct Caminho {
        const char* nome;
        std::function<void()> roda;
        std::vector<double> tempos = {};
        qint64 bytes = 0;
    };
    std::vector<Caminho> caminhos{
        {"pages laid out again",
         [&] {
             for (int i = 0; i < paginas; ++i)
                 r->page(i);
         }},
        {"PdfFile, text a line at a time", [&] { reports::writePdf(*r, arquivo); }},
        {"Qt's PDF writer", [&] { reports::writePdfWithQt(*r, arquivo); }},
        {"Qt's PDF writer, glibc's own mmap",
         [&] {
             // What it cost before PageBuffers, for the record.
             QPdfWriter writer(arquivo);
             writer.setPageLayout(r->pageLayout());
             writer.setResolution(1200);
             QPainter painter(&writer);
             for (int i = 0; i < paginas; ++i) {
                 if (i > 0)
                     writer.newPage();
                 r->paintPage(painter, i);
             }
         }},
    };
    for (int k = 0; k < rodadas; ++k)
        for (Caminho& c : caminhos) {
            c.tempos.push_back(cpuDe(c.roda));
            c.bytes = QFileInfo(arquivo).size();
            QFile::remove(arquivo);
        }
    out() << QStringLiteral("").leftJustified(36) << "  cpu s   ms/page      bytes" << Qt::endl;
    for (const Caminho& c : caminhos) {
        const double s = mediana(c.tempos);
        out() << QString::fromUtf8(c.nome).leftJustified(36)
              << QString::number(s, 'f', 3).rightJustified(7)
              << QString::number(s * 1000 / std::max(paginas, 1), 'f', 3).rightJustified(10)
              << QString::number(c.bytes).rightJustified(11) << Qt::endl;
    }
    out() << "peak memory " << picoMemoriaMb() << " MB" << Qt::endl;
    return 0;
}

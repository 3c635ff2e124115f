/*
 * The report module: three project files are each read on first use and dropped when closed or
 * pointed at another path. render looks the report up by name (letter case aside), lays it out
 * against the connections found through connection(), and records lastRun. executeReport then
 * sends the result either to the PDF path or to the interactive output. Interactive mode is simply
 * an empty PDF path, so setPdfDestination and setInteractive switch between the two.
 */
#include "reports/rm.h"

#include "data/contexto.h"
#include "data/dm.h"
#include "data/dm2.h"
#include "data/listascampos.h"
#include "reports/layoutengine.h"
#include "reports/pageoutput.h"
#include "reports/projectreader.h"
#include "reports/reporterror.h"

#include <QElapsedTimer>
#include <QFileInfo>

namespace reports {

namespace {

// rvdsPeriodo's columns; construction (no rows) and setRequestedPeriod (one row) both take this
// list, so the two always agree.
QStringList camposDoPeriodo() {
    return {QStringLiteral("DATAINICIAL"), QStringLiteral("DATAFINAL")};
}

} // namespace

TRM::TRM(data::Contexto& ctx, data::TDM& dm, data::TDM2& dm2)
    : rvpj1{QStringLiteral("rvpj1"), QStringLiteral("C:\\TORVENIX\\rpt\\rptRadezAvu.rav"), {}, {}},
      RvPj2{QStringLiteral("RvPj2"), QStringLiteral("C:\\TORVENIX\\rpt\\rptOlmaHom.rav"), {}, {}},
      RvPjPS{QStringLiteral("RvPjPS"), QStringLiteral("C:\\TORVENIX\\rpt\\rptLivroPS.rav"), {}, {}},
      // The layouts see only this company's row and this company's delivery lines.
      rvdsDadosGer(dm.DadosGer,
                   [&dm, &ctx] {
                       // The lambda captures ctx by reference, so it reads the station's CNPJ each
                       // time it runs, not the value at construction.
                       dm.DadosGer.setCommandText(
                           QStringLiteral("select ") + listas::DadosGer +
                               QStringLiteral(" from DADOSGER where CGC = ?"),
                           {ctx.sessao.CnpjEstacao});
                   }),
      rvdsLivroSC(dm.sqlLivroSC),
      rvdsEntregas(dm.RelEntr,
                   [&dm, &ctx] {
                       dm.RelEntr.setCommandText(
                           QStringLiteral("select ") + listas::RelEntr +
                               QStringLiteral(" from RELENTR where LOJA = ? order by NUMERO"),
                           {ctx.sessao.CnpjEstacao});
                   }),
      RvDSQP(dm2.QdePedUS), RvDSQCM(dm2.QdePedUS), RvDSQMUS(dm2.QdeMedUS),
      rvdsPeriodo(camposDoPeriodo(), {}), m_ctx(ctx) {}

TRM::~TRM() = default;

void TRM::setRequestedPeriod(const QDate& first, const QDate& last) {
    // The whole source is replaced, so a second call leaves one row, never two.
    rvdsPeriodo = MemorySource(camposDoPeriodo(), {{first, last}});
}

ProjectFile* TRM::project(const QString& name) {
    for (ProjectFile* p : {&rvpj1, &RvPj2, &RvPjPS})
        if (p->name.compare(name, Qt::CaseInsensitive) == 0)
            return p;
    return nullptr;
}

ProjectFile& TRM::requireProject(const QString& name) {
    ProjectFile* p = project(name);
    if (!p)
        throw ReportError(QStringLiteral("Projeto de relatórios desconhecido: %1").arg(name));
    return *p;
}

DataSource* TRM::connection(const QString& name) {
    // Looked up case-insensitively; RvDSCabQP and rvdsPeriodo are in-memory sources, the rest wrap
    // datasets.
    const std::pair<const char16_t*, DataSource*> connections[] = {
        {u"rvdsDadosGer", &rvdsDadosGer}, {u"rvdsLivroSC", &rvdsLivroSC},
        {u"rvdsEntregas", &rvdsEntregas}, {u"RvDSQP", &RvDSQP},
        {u"RvDSQCM", &RvDSQCM},           {u"RvDSQMUS", &RvDSQMUS},
        {u"RvDSCabQP", &RvDSCabQP},       {u"rvdsPeriodo", &rvdsPeriodo}};
    for (const auto& [n, source] : connections)
        if (name.compare(QStringView(n), Qt::CaseInsensitive) == 0)
            return source;
    return nullptr;
}

void TRM::closeProject(const QString& project) {
    requireProject(project).unload();
}

void TRM::setProjectFile(const QString& project, const QString& path) {
    ProjectFile& p = requireProject(project);
    // Any '.' in the path counts as an extension, as the program has always had it.
    const QString file = path.contains(u'.') ? path : path + QStringLiteral(".rav");
    // Setting the same path again keeps the loaded project; a different path forces the next load
    // to re-read the file.
    if (file != p.fileName)
        p.unload();
    p.fileName = file;
}

void TRM::load(ProjectFile& p) {
    if (p.loaded())
        return;
    // The existence check uses the mapped path; the message shows both paths only when they
    // differ.
    const QString local = m_ctx.mapper.toLocal(p.fileName);
    if (!QFileInfo::exists(local))
        throw ReportError(
            local == p.fileName
                ? QStringLiteral("Arquivo de relatórios não encontrado: %1").arg(p.fileName)
                : QStringLiteral("Arquivo de relatórios não encontrado: %1 (%2)")
                      .arg(p.fileName, local));
    ReportProject read = readProjectFile(local);
    // The font table is built from `read` before it is moved into p.project; swapping these two
    // lines would build fonts from a moved-from value.
    p.fonts.emplace(read);
    p.project = std::move(read);
}

std::optional<RenderedReport> TRM::render(const QString& project, const QString& report) {
    ProjectFile& p = requireProject(project);
    load(p);
    const ReportDef* def = p.project->find(report);
    // A missing file throws inside load, but a missing report only yields nullopt, and
    // executeReport decides what that means.
    if (!def)
        return std::nullopt;
    QElapsedTimer timer;
    timer.start();
    // The wait panel, from the first report of progress on, however the layout ends.
    struct Painel {
        platform::Progress* progresso = nullptr;
        bool visivel = false;
        ~Painel() {
            if (visivel)
                progresso->finish();
        }
    } painel{m_progress};
    LayoutProgress andamento;
    // Without m_progress, andamento stays empty and no panel is shown.
    if (m_progress)
        andamento = [&painel](int row, int rows) {
            if (!painel.visivel) {
                painel.visivel = true;
                painel.progresso->start(QStringLiteral("Paginando o relatório"), rows);
            }
            painel.progresso->step(row);
        };
    RenderedReport out = layoutReport(
        *def, *p.fonts, [this](const QString& name) { return connection(name); },
        QDateTime::currentDateTime(), andamento);
    // The timer starts after load, so layoutMs counts layout only; pdf stays empty until send
    // fills it.
    lastRun = Run{p.name, def->name, out.pageCount(), timer.elapsed(), {}};
    return out;
}

void TRM::executeReport(const QString& project, const QString& report) {
    const std::optional<RenderedReport> rendered = render(project, report);
    if (rendered) {
        send(*rendered);
    } else if (!interactive()) {
        // Asked for a file, the caller must learn that none was written.
        const QString file = requireProject(project).fileName;
        throw ReportError(
            QStringLiteral("O relatório \"%1\" não está no arquivo de relatórios %2 (%3)")
                .arg(report, file, m_ctx.mapper.toLocal(file)));
    }
}

void TRM::setPdfDestination(const QString& path, const QString& title) {
    m_pdfPath = path;
    m_pdfTitle = title;
}

QList<ColunaRelatorio> TRM::columns(const QString& project, const QString& report) {
    ProjectFile& p = requireProject(project);
    load(p);
    const ReportDef* def = p.project->find(report);
    return def ? colunasDoRelatorio(*def) : QList<ColunaRelatorio>();
}

void TRM::setInteractive(InteractiveOutput* output) {
    // Clearing the path is what makes interactive() true.
    m_pdfPath.clear();
    m_interactive = output;
}

void TRM::send(const RenderedReport& report) {
    if (!interactive()) {
        writePdf(report, m_pdfPath, m_pdfTitle);
        // send is called only after render succeeded, so lastRun holds a value here.
        lastRun->pdf = m_pdfPath;
        return;
    }
    // Without an output, the laid-out report is dropped and lastRun.pdf stays empty.
    if (!m_interactive)
        return;
    const QString written = m_interactive->send(report);
    // An empty result leaves lastRun.pdf empty.
    if (!written.isEmpty())
        lastRun->pdf = written;
}

} // namespace reports

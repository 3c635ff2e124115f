#pragma once

#include "interfaces/progress.h"
#include "interfaces/reportoutput.h"
#include "reports/datasetsource.h"
#include "reports/datasource.h"
#include "reports/fonttable.h"
#include "interfaces/interactiveoutput.h"
#include "reports/renderedreport.h"
#include "reports/reportdefinition.h"
#include "reports/reportsystem.h"

#include <QString>
#include <optional>

namespace data {
struct Contexto;
class TDM;
class TDM2;
} // namespace data

namespace reports {

/// A report project the module runs: its file, as the program names it, and
/// its layouts once read.
struct ProjectFile {
    QString name;
    QString fileName;
    std::optional<ReportProject> project;
    std::optional<FontTable> fonts;

    bool loaded() const { return project.has_value(); }
    void unload() {
        fonts.reset();
        project.reset();
    }
};

/// The report module: three projects, the data connections their layouts
/// read, and where the reports go (the window's choice, or a PDF file for
/// batch runs and tests).
class TRM : public platform::ReportOutput {
public:
    TRM(data::Contexto& ctx, data::TDM& dm, data::TDM2& dm2);
    ~TRM() override;
    TRM(const TRM&) = delete;
    TRM& operator=(const TRM&) = delete;

    void closeProject(const QString& project) override;
    void setProjectFile(const QString& project, const QString& path) override;
    /// Reads the project when not loaded (a missing file throws ReportError
    /// naming it), lays the report out and sends it to the destination. A
    /// name the project lacks does nothing in the window; with a PDF
    /// destination it throws ReportError naming the report and the file.
    void executeReport(const QString& project, const QString& report) override;
    /// Offered to the layouts as the connection rvdsPeriodo.
    void setRequestedPeriod(const QDate& first, const QDate& last) override;

    /// Every report from now on is written to this PDF file, without dialogs,
    /// titled `title` in its properties (the report's name when empty).
    void setPdfDestination(const QString& path, const QString& title = {});
    /// Every report from now on goes where the user chooses; without an
    /// output, reports are laid out and sent nowhere.
    void setInteractive(InteractiveOutput* output);
    /// Where a long report's first pass shows how far it has read (the
    /// window's wait panel, whose "Cancelar" stops it); unset, nowhere.
    void setProgress(platform::Progress* progress) { m_progress = progress; }
    bool interactive() const { return m_pdfPath.isEmpty(); }

    /// Lays a report out without sending it anywhere; nullopt when the
    /// project has no report of that name.
    std::optional<RenderedReport> render(const QString& project, const QString& report);

    /// The columns a report shows under its column captions, for a sheet of
    /// the same rows; empty when the project has no such report.
    QList<ColunaRelatorio> columns(const QString& project, const QString& report);

    /// The source behind a connection name; nullptr when there is none.
    DataSource* connection(const QString& name);
    ProjectFile* project(const QString& name);

    /// What the last report did (for the log and the tests).
    struct Run {
        QString project;
        QString report;
        int pages = 0;
        qint64 layoutMs = 0;
        QString pdf; ///< the file written, when one was
    };
    std::optional<Run> lastRun;

    ReportSystem rvstm1;
    ProjectFile rvpj1;
    ProjectFile RvPj2;
    ProjectFile RvPjPS;

    DatasetSource rvdsDadosGer;
    DatasetSource rvdsLivroSC;
    DatasetSource rvdsEntregas;
    DatasetSource RvDSQP;
    DatasetSource RvDSQCM;
    DatasetSource RvDSQMUS;
    MemorySource RvDSCabQP; ///< offered to the layouts, bound to no dataset
    /// DATAINICIAL and DATAFINAL; one row once a period was given, none before.
    MemorySource rvdsPeriodo;

private:
    ProjectFile& requireProject(const QString& name);
    void load(ProjectFile& project);
    void send(const RenderedReport& report);

    data::Contexto& m_ctx;
    QString m_pdfPath;
    QString m_pdfTitle;
    InteractiveOutput* m_interactive = nullptr;
    platform::Progress* m_progress = nullptr;
};

} // namespace reports

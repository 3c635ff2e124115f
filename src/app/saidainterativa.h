#pragma once

#include "data/naborda.h"
#include "interfaces/interactiveoutput.h"
#include "reports/pageoutput.h"
#include "reports/reportsystem.h"

#include <functional>
#include <memory>

class QDateTime;
class QPrinter;
class QWidget;

namespace platform {
class Dialogs;
}

namespace app {

/// Reports in the window: the "Opções de saída" dialog, then the preview,
/// the printer or a PDF file chosen in a file dialog.
class SaidaInterativa : public reports::InteractiveOutput {
public:
    /// `settings` are the report module's (RM.rvstm1): the dialog starts
    /// from them and keeps the choices there.
    explicit SaidaInterativa(reports::ReportSystem& settings, QWidget* parent = nullptr);
    ~SaidaInterativa() override;
    SaidaInterativa(const SaidaInterativa&) = delete;
    SaidaInterativa& operator=(const SaidaInterativa&) = delete;

    QString send(const reports::RenderedReport& report) override;

    /// "Configurar Impressora": the printer chosen serves the rest of the session.
    void printerSetup(QWidget* parent = nullptr);
    /// The session's printer, created on first use.
    QPrinter& printer();
    /// The session's printer when it is a real one. Otherwise (no printer on
    /// this machine, or printing to a file chosen earlier) the user is asked
    /// where to save the PDF, proposing `oQueSeImprime` (caption and period)
    /// as its name in the last folder used, so no earlier file is overwritten
    /// unasked; nullptr when they cancel. Once the file is written the user
    /// is told where.
    QPrinter* usablePrinter(const QString& oQueSeImprime = {});

    /// What the report shown is, its caption and period: the name its file
    /// gets. Unset: the report's own name.
    std::function<QString()> titulo;
    /// Where the user is told where a file was saved; unset, nobody is.
    platform::Dialogs* dialogos = nullptr;

    /// Writes the shown report's work table as an .xlsx: "Exportar planilha"
    /// in the preview's tool bar, beside the printer. Unset: no such button.
    std::function<void(const QString& arquivo)> exportaPlanilha;
    /// Where the preview's own buttons report what they fail with (the
    /// window's error path); unset, the error goes on to the caller.
    data::RegistraErro registraErro;

private:
    void preview(const reports::RenderedReport& report);
    void print(const reports::RenderedReport& report);
    /// The preview's "Imprimir": the printer through its dialog, or where
    /// there is none a PDF file, written as "Salvar" writes it.
    void printFromPreview(const reports::RenderedReport& report, QWidget* preview);
    /// Pages on a printer set up, their progress shown over `pai` with
    /// "Cancelar"; false when cancelled.
    bool printWithProgress(const reports::RenderedReport& report, QPrinter& p, QWidget* pai);
    /// The PDF as the command line writes it, its progress shown over `pai`
    /// with "Cancelar", and the user told where it went; nothing is written
    /// when they cancel (false then).
    bool writeWithProgress(const reports::RenderedReport& report, const QString& path,
                           QWidget* pai);
    QString saveAs(const reports::RenderedReport& report);
    QString nomeDoRelatorio(const reports::RenderedReport& report) const;
    /// usablePrinter() without telling where the file went.
    QPrinter* escolheImpressora(const QString& oQueSeImprime);

    reports::ReportSystem& m_settings;
    QWidget* m_parent;
    std::unique_ptr<QPrinter> m_printer;
};

/// Called before each page is painted (1-based); false stops the output.
using PageProgress = reports::PageProgress;

/// Paints the pages on a printer already set up by preparePrinter(), within
/// its page range, making the copies itself when the printer cannot.
void printPages(const reports::RenderedReport& report, QPrinter& printer,
                const PageProgress& progress = {});

/// Sets a printer to the report's paper and orientation, painting from the
/// paper's corner (the layout carries its own margins).
void preparePrinter(const reports::RenderedReport& report, QPrinter& printer);

/// A title as a file name: no folder separators or characters Windows refuses.
QString nomeDeArquivo(QString titulo);

/// The file a save dialog proposes: `titulo` as a file name with `extensao`
/// (".pdf"), in the folder the user last saved in (at first, Documents).
QString arquivoProposto(const QString& titulo, const QString& extensao);
/// The folder of a file just chosen in a save dialog, for the next proposal.
void lembraPasta(const QString& arquivo);

/// "Exportar planilha"'s file dialog, proposing `nome`.xlsx (see
/// nomeDeArquivo()); the path chosen, ".xlsx" added when it has no ending,
/// or empty when cancelled.
QString perguntaArquivoPlanilha(QWidget* pai, const QString& nome);

} // namespace app

#pragma once

#include "reports/reportsystem.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPrinter;
class QRadioButton;
class QSpinBox;

namespace app {

/// The "Opções de saída" dialog shown before a report in the window: where
/// it goes (preview, printer or a PDF file), copies, collation, duplex, and
/// the printer and preview set-up. Accepting stores the choices in the
/// report engine's settings, so the next report starts from them.
class OutputOptionsDialog : public QDialog {
    Q_OBJECT
public:
    OutputOptionsDialog(reports::ReportSystem& settings, QPrinter& printer,
                        QWidget* parent = nullptr);

    void accept() override;

    /// Opens the printer's set-up dialog (also the program's "Configurar Impressora").
    static bool setupPrinter(QPrinter& printer, QWidget* parent);
    /// Zoom and window state of the preview.
    static bool setupPreview(reports::ReportSystem& settings, QWidget* parent);

private:
    void showPrinter();

    reports::ReportSystem& m_settings;
    QPrinter& m_printer;
    QRadioButton* m_preview = nullptr;
    QRadioButton* m_toPrinter = nullptr;
    QRadioButton* m_file = nullptr;
    QSpinBox* m_copies = nullptr;
    QCheckBox* m_collate = nullptr;
    QComboBox* m_duplex = nullptr;
    QLabel* m_printerName = nullptr;
};

} // namespace app

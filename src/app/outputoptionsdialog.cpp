/*
 * Builds the modal dialog that picks where a report goes and how it prints. The constructor lays
 * out the widgets, then loads them from the shared ReportSystem settings. accept() writes the same
 * fields back, so Cancel leaves those fields untouched. The printer and preview set-up buttons are
 * different: they change the caller's QPrinter and settings at their own OK, and those changes
 * stay even if this dialog is then cancelled. The two static set-up helpers also work without an
 * instance of the dialog.
 */
#include "app/outputoptionsdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace app {

// Holds references, not copies: settings and printer must outlive the dialog, and every change
// lands on the caller's objects.
OutputOptionsDialog::OutputOptionsDialog(reports::ReportSystem& settings, QPrinter& printer,
                                         QWidget* parent)
    : QDialog(parent), m_settings(settings), m_printer(printer) {
    setObjectName(QStringLiteral("OutputOptions"));
    setWindowTitle(settings.setupTitle);

    auto* destination = new QGroupBox(QStringLiteral("Destino do relatório"), this);
    m_preview = new QRadioButton(QStringLiteral("&Visualizar"), destination);
    m_preview->setObjectName(QStringLiteral("Preview"));
    m_toPrinter = new QRadioButton(QStringLiteral("&Impressora"), destination);
    m_toPrinter->setObjectName(QStringLiteral("Printer"));
    m_file = new QRadioButton(QStringLiteral("&Arquivo"), destination);
    m_file->setObjectName(QStringLiteral("File"));
    auto* format = new QLabel(settings.fileFormat, destination);
    auto* destinationLayout = new QVBoxLayout(destination);
    destinationLayout->addWidget(m_preview);
    destinationLayout->addWidget(m_toPrinter);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file);
    fileRow->addWidget(format, 1);
    destinationLayout->addLayout(fileRow);

    auto* options = new QGroupBox(QStringLiteral("Impressora"), this);
    m_copies = new QSpinBox(options);
    m_copies->setObjectName(QStringLiteral("Copies"));
    // A stored copy count outside 1 to 999 is clamped by QSpinBox when loaded below, and is saved
    // clamped on OK.
    m_copies->setRange(1, 999);
    m_collate = new QCheckBox(QStringLiteral("A&grupar cópias"), options);
    m_collate->setObjectName(QStringLiteral("Collate"));
    m_duplex = new QComboBox(options);
    m_duplex->setObjectName(QStringLiteral("Duplex"));
    using Duplex = reports::ReportSystem::Duplex;
    // Each item carries its enum value as int data, so accept() reads the choice by data rather
    // than by position.
    m_duplex->addItem(QStringLiteral("Não"), static_cast<int>(Duplex::None));
    m_duplex->addItem(QStringLiteral("Borda longa"), static_cast<int>(Duplex::LongSide));
    m_duplex->addItem(QStringLiteral("Borda curta"), static_cast<int>(Duplex::ShortSide));
    auto* optionsLayout = new QFormLayout(options);
    optionsLayout->addRow(QStringLiteral("Cópias:"), m_copies);
    optionsLayout->addRow(QString(), m_collate);
    optionsLayout->addRow(QStringLiteral("Frente e verso:"), m_duplex);

    m_printerName = new QLabel(this);
    m_printerName->setObjectName(QStringLiteral("PrinterName"));
    auto* printerSetup = new QPushButton(QStringLiteral("&Configurar impressora..."), this);
    printerSetup->setObjectName(QStringLiteral("PrinterSetup"));
    auto* previewSetup = new QPushButton(QStringLiteral("Configurar vis&ualização..."), this);
    previewSetup->setObjectName(QStringLiteral("PreviewSetup"));
    // The printer label is refreshed only when the print dialog is accepted, since only then has
    // the printer changed.
    connect(printerSetup, &QPushButton::clicked, this, [this] {
        if (setupPrinter(m_printer, this))
            showPrinter();
    });
    // The preview set-up writes straight into m_settings at its own OK, whatever this dialog's
    // outcome.
    connect(previewSetup, &QPushButton::clicked, this, [this] { setupPreview(m_settings, this); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(destination, 1);
    top->addWidget(options, 1);
    auto* setupRow = new QHBoxLayout;
    setupRow->addWidget(m_printerName, 1);
    setupRow->addWidget(printerSetup);
    setupRow->addWidget(previewSetup);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(setupRow);
    layout->addWidget(buttons);

    // There is no default branch: if destination holds none of the three values, no radio button
    // starts checked, and accept() then stores Preview.
    switch (settings.destination) {
    case reports::ReportSystem::Destination::Preview:
        m_preview->setChecked(true);
        break;
    case reports::ReportSystem::Destination::Printer:
        m_toPrinter->setChecked(true);
        break;
    case reports::ReportSystem::Destination::File:
        m_file->setChecked(true);
        break;
    }
    m_copies->setValue(settings.copies);
    m_collate->setChecked(settings.collate);
    // findData gives -1 for a duplex value not in the list; max turns that into index 0, "Não".
    m_duplex->setCurrentIndex(std::max(0, m_duplex->findData(static_cast<int>(settings.duplex))));
    // Copies and duplex mean nothing for the preview or a file.
    const auto enableOptions = [options, this] { options->setEnabled(m_toPrinter->isChecked()); };
    connect(m_toPrinter, &QRadioButton::toggled, this, enableOptions);
    // Called once by hand because the setChecked above ran before the connection existed.
    enableOptions();
    showPrinter();
}

// An empty printer name shows as "(nenhuma)".
void OutputOptionsDialog::showPrinter() {
    const QString name = m_printer.printerName();
    m_printerName->setText(QStringLiteral("Impressora: ") +
                           (name.isEmpty() ? QStringLiteral("(nenhuma)") : name));
}

void OutputOptionsDialog::accept() {
    // Printer is tested first, then File; with no button checked, Preview is stored.
    m_settings.destination = m_toPrinter->isChecked() ? reports::ReportSystem::Destination::Printer
                             : m_file->isChecked()    ? reports::ReportSystem::Destination::File
                                                      : reports::ReportSystem::Destination::Preview;
    m_settings.copies = m_copies->value();
    m_settings.collate = m_collate->isChecked();
    // The combo always has a current item, since its index was set to 0 or more, so the data is
    // one of the three enum values.
    m_settings.duplex = static_cast<reports::ReportSystem::Duplex>(m_duplex->currentData().toInt());
    QDialog::accept();
}

bool OutputOptionsDialog::setupPrinter(QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrinterSetupDialog"));
    dialog.setWindowTitle(QStringLiteral("Configurar Impressora"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    // Returns true only on OK, and on OK QPrintDialog has already written the user's choices into
    // printer.
    return dialog.exec() == QDialog::Accepted;
}

bool OutputOptionsDialog::setupPreview(reports::ReportSystem& settings, QWidget* parent) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("PreviewSetup"));
    dialog.setWindowTitle(QStringLiteral("Configurar visualização"));
    auto* zoom = new QSpinBox(&dialog);
    // Zoom is limited to 10 to 400 percent; a stored zoom outside that range is clamped when
    // shown, and saved clamped on OK.
    zoom->setRange(10, 400);
    zoom->setSuffix(QStringLiteral(" %"));
    zoom->setValue(settings.previewZoom);
    auto* maximized = new QCheckBox(QStringLiteral("&Maximizada"), &dialog);
    maximized->setChecked(settings.previewMaximized);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QFormLayout(&dialog);
    layout->addRow(QStringLiteral("Zoom:"), zoom);
    layout->addRow(QString(), maximized);
    layout->addRow(buttons);
    // On Cancel, settings stay as they were; the spin box, check box and buttons are children of
    // the local dialog and are destroyed with it.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    settings.previewZoom = zoom->value();
    settings.previewMaximized = maximized->isChecked();
    return true;
}

} // namespace app

#pragma once

#include "reports/layoutengine.h"
#include "reports/projectreader.h"

#include <QBuffer>
#include <QString>

namespace reports_testing {

/// A project read from text, as if from `name`.
inline reports::ReportProject project(const QString& xml,
                                      const QString& name = QStringLiteral("teste.rav")) {
    QByteArray bytes = xml.toUtf8();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return reports::readProject(buffer, name);
}

/// One report wrapped in a project with the usual fonts.
inline QString wrapReport(const QString& reportXml) {
    return QStringLiteral("<ReportProject version=\"1\">\n"
                          "<Font id=\"default\" family=\"DejaVu Sans\" size=\"9\"/>\n"
                          "<Font id=\"bold\" family=\"DejaVu Sans\" size=\"9\" bold=\"true\"/>\n") +
           reportXml + QStringLiteral("\n</ReportProject>\n");
}

/// Text of pdftotext -layout for a PDF file.
QString pdfText(const QString& pdf);
/// Page count of a PDF file.
int pdfPages(const QString& pdf);

} // namespace reports_testing

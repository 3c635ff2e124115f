#pragma once

#include <QDate>
#include <QString>

namespace platform {

/// What builders ask of the report module: projects are named "rvpj1",
/// "RvPj2" and "RvPjPS"; reports by their name inside a project.
class ReportOutput {
public:
    virtual ~ReportOutput() = default;
    /// Unloads a project, so the next run reads its file again.
    virtual void closeProject(const QString& project) = 0;
    /// Points a project at a file; a path without "." gets ".rav".
    virtual void setProjectFile(const QString& project, const QString& path) = 0;
    /// Runs a named report of a project (a name the project lacks does nothing).
    virtual void executeReport(const QString& project, const QString& report) = 0;
    /// The period the next reports were asked for, for layouts whose rows do
    /// not carry it (the delivery lines); by default nobody prints it.
    virtual void setRequestedPeriod(const QDate& first, const QDate& last) {
        (void)first;
        (void)last;
    }
};

} // namespace platform

#pragma once

#include "reports/renderedreport.h"

#include <QString>
#include <QStringList>

namespace reports {

/// Lines of fixed-width text as pages for the printer or a PDF: a monospaced
/// font sized so the longest line fits the paper's width (on landscape paper
/// when portrait would need too small a font), the page number at the foot
/// of each page. Lines are never cut or wrapped: the columns stay aligned.
/// `heading` (the column heading, already among the first page's lines) is
/// printed again at the top of every further page.
RenderedReport layoutTextListing(const QString& name, const QStringList& lines,
                                 const QStringList& heading = {});

} // namespace reports

#pragma once

#include "reports/renderedreport.h"

#include <QString>
#include <QStringList>

namespace reports {

/// Lines of fixed-width text as pages for the printer or a PDF: a monospaced
/// font sized so the longest line fits the paper's width (on landscape paper
/// when portrait would need too small a font), the page number at the foot
/// of each page. Lines are never cut or wrapped: the columns stay aligned.
RenderedReport layoutTextListing(const QString& name, const QStringList& lines);

} // namespace reports

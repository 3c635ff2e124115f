#pragma once

#include <QString>
#include <functional>

class QPainter;
class QPixmap;

namespace charts {

/// Writes a chart into `arquivo`, whole or not at all: a landscape A4 PDF
/// page painted by `pintaPdf` when the name ends in ".pdf", otherwise the
/// PNG picture `imagem` gives. Throws when the file cannot be written.
void gravaArquivoGrafico(const QString& arquivo, const QString& titulo,
                         const std::function<void(QPainter&)>& pintaPdf,
                         const std::function<QPixmap()>& imagem);

} // namespace charts

#include "charts/arquivografico.h"

#include "platform/saidainteira.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <stdexcept>

namespace charts {

void gravaArquivoGrafico(const QString& arquivo, const QString& titulo,
                         const std::function<void(QPainter&)>& pintaPdf,
                         const std::function<QPixmap()>& imagem) {
    const auto falha = [&] {
        throw std::runtime_error(
            (QStringLiteral("Não foi possível gravar o gráfico em ") + arquivo).toStdString());
    };
    platform::SaidaInteira saida(arquivo);
    if (arquivo.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        QPdfWriter pdf(&saida.dispositivo());
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(QPageLayout::Landscape);
        pdf.setTitle(titulo);
        QPainter p;
        if (!p.begin(&pdf))
            falha();
        pintaPdf(p);
        if (!p.end())
            falha();
    } else if (!imagem().save(&saida.dispositivo(), "PNG")) {
        falha();
    }
    saida.commit();
}

} // namespace charts

#include "app/caixamensagem.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>

namespace app {

namespace {

// Room the window manager takes beside the title: the box's icon and its
// close button, with some margin (measured with the usual themes).
constexpr int kMolduraDoTitulo = 130;

} // namespace

void ajustaAoTitulo(QMessageBox& caixa) {
    // The title bar's font is the window manager's; a bold face of the
    // program's font is a little wider than most, so the title fits.
    QFont fonte = QApplication::font();
    fonte.setBold(true);
    const int largura =
        QFontMetrics(fonte).horizontalAdvance(caixa.windowTitle()) + kMolduraDoTitulo;
    // QMessageBox sets its own size from its layout: a spacer is what it honours.
    if (auto* grade = qobject_cast<QGridLayout*>(caixa.layout()))
        grade->addItem(new QSpacerItem(largura, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                       grade->rowCount(), 0, 1, grade->columnCount());
}

QMessageBox::StandardButton caixaDeMensagem(QMessageBox::Icon icone, const QString& titulo,
                                            const QString& texto,
                                            QMessageBox::StandardButtons botoes) {
    QMessageBox caixa(icone, titulo, texto, botoes);
    ajustaAoTitulo(caixa);
    return static_cast<QMessageBox::StandardButton>(caixa.exec());
}

} // namespace app

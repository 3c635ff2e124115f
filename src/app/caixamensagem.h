#pragma once

#include <QMessageBox>
#include <QString>

namespace app {

/// Widens the box, when its text is short ("Pronto"), until its title bar
/// can show the whole title next to the window's own buttons.
void ajustaAoTitulo(QMessageBox& caixa);

/// A message box sized by ajustaAoTitulo(), waited on; the button pressed.
QMessageBox::StandardButton caixaDeMensagem(QMessageBox::Icon icone, const QString& titulo,
                                            const QString& texto,
                                            QMessageBox::StandardButtons botoes = QMessageBox::Ok);

} // namespace app

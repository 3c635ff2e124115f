#pragma once

#include <QLineEdit>
#include <QString>

namespace charts {

/// A one-line edit whose whole text is selected when it is entered from the
/// keyboard or given the focus by the program, so the first key typed
/// replaces it: a full masked date would otherwise drop every digit typed at
/// its end. A click still places the cursor where it falls.
class CaixaAutoSelecao : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* event) override;
};

/// A quantity box of a chart panel. It takes any text: one it cannot read is
/// refused with a message when used, never cut down silently ("1,5" must not
/// become 15).
CaixaAutoSelecao* caixaDeQuantidade(QWidget* pai, const char* nome, const QString& texto);

} // namespace charts

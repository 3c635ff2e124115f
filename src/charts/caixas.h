#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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

/// Breaks a bar's label into two lines of about the same width, centred in
/// the bar's height: for a bar too full for it on one line.
void emDuasLinhas(QLabel* rotulo, int alturaDaBarra);
/// Puts a label broken by emDuasLinhas() back on one line, its top at `topo`.
void emUmaLinha(QLabel* rotulo, int topo);

/// Gives a bar's button bold `cor` text of `pixels` pixels, grey while it is
/// disabled (during a build), so that it does not look as if it could be pressed.
void estiloDeBotao(QPushButton* botao, const QString& cor, int pixels);
/// A bar's button named `nome`, in estiloDeBotao's style, at `onde` when given.
QPushButton* botaoDaBarra(QWidget* pai, const char* nome, const QString& texto, const char* cor,
                          int pixels, const QRect& onde = QRect());

/// Narrows a bar's button to what `texto` (its own text when empty) needs,
/// never widening it: for a bar too narrow for the buttons' usual sizes.
void estreitaAoTexto(QPushButton* botao, const QString& texto = {});

/// Opens the list of `lista` as wide as its longest item, also when the list
/// is narrower than its names, and keeps it so as the items change.
void listaInteira(QComboBox* lista);

/// Places a bar chart's panel from `canto` to the far edges of the area it
/// lies in, so that it covers whatever panel is left open beneath it. Its old
/// size, the window's outer size less a frame of fixed width, left the pie
/// panels showing at the edges under window managers with thinner frames.
void cobreOPai(QWidget* painel, QPoint canto);

} // namespace charts

/*
 * Builds and sizes the widgets of a chart panel's bar: styled buttons, a quantity edit that
 * selects itself, labels broken into two balanced lines or put back on one, a panel stretched over
 * its parent, and a combo box whose list opens as wide as its widest item. Each helper acts only
 * on the widgets passed to it and keeps no state. listaInteira alone connects to a model, so that
 * its width follows later changes to the items.
 */
#include "charts/caixas.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QScrollBar>

namespace charts {

void CaixaAutoSelecao::focusInEvent(QFocusEvent* event) {
    // The base handler runs first; the selection made afterwards replaces the cursor placement it
    // leaves.
    QLineEdit::focusInEvent(event);
    if (event->reason() != Qt::MouseFocusReason)
        selectAll();
}

void estiloDeBotao(QPushButton* botao, const QString& cor, int pixels) {
    // The colour fills %1 and the pixel size %2, in the order of the arg calls.
    botao->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; font-weight: bold; "
                       "font-size: %2px; } QPushButton:disabled { color: #8c8c8c; }")
            .arg(cor)
            .arg(pixels));
}

QPushButton* botaoDaBarra(QWidget* pai, const char* nome, const QString& texto, const char* cor,
                          int pixels, const QRect& onde) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    estiloDeBotao(b, QString::fromLatin1(cor), pixels);
    // The default QRect() is invalid, so the button keeps the geometry it would otherwise get.
    if (onde.isValid())
        b->setGeometry(onde);
    return b;
}

void estreitaAoTexto(QPushButton* botao, const QString& texto) {
    // The style sheet gives the button its font when it is polished.
    botao->ensurePolished();
    const int largura =
        botao->fontMetrics().horizontalAdvance(texto.isEmpty() ? botao->text() : texto) + 20;
    botao->resize(std::min(botao->width(), largura), botao->height());
}

CaixaAutoSelecao* caixaDeQuantidade(QWidget* pai, const char* nome, const QString& texto) {
    auto* e = new CaixaAutoSelecao(texto, pai);
    e->setObjectName(QString::fromLatin1(nome));
    return e;
}

void emDuasLinhas(QLabel* rotulo, int alturaDaBarra) {
    const QString texto = rotulo->text().trimmed();
    const QFontMetrics fm(rotulo->font());
    // The break between words that leaves the longer line shortest.
    int largura = fm.horizontalAdvance(texto);
    // Every space after the first character is tried as the break, and the smallest of the longer
    // halves is kept. Text with no space keeps its full width, so the label stays on one line.
    for (qsizetype i = texto.indexOf(u' '); i > 0; i = texto.indexOf(u' ', i + 1))
        largura = std::min(largura, std::max(fm.horizontalAdvance(texto.left(i)),
                                             fm.horizontalAdvance(texto.mid(i + 1))));
    rotulo->setWordWrap(true);
    // One pixel more than the measured line, so the longer half fits without wrapping again.
    rotulo->resize(largura + 1, rotulo->heightForWidth(largura + 1));
    // A label taller than the bar is placed at the top instead of above it.
    rotulo->move(rotulo->x(), std::max(0, (alturaDaBarra - rotulo->height()) / 2));
}

void emUmaLinha(QLabel* rotulo, int topo) {
    rotulo->setWordWrap(false);
    rotulo->adjustSize();
    rotulo->move(rotulo->x(), topo);
}

void cobreOPai(QWidget* painel, QPoint canto) {
    // Without a window around it (batch mode) the panel keeps its size.
    if (const QWidget* pai = painel->parentWidget())
        painel->setGeometry(QRect(canto, pai->rect().bottomRight()));
}

void listaInteira(QComboBox* lista) {
    // The list's items give no width for their texts: they are measured
    // here, with room for an item's margins.
    constexpr int kMargens = 24;
    const auto ajusta = [lista] {
        QAbstractItemView* v = lista->view();
        const QFontMetrics fm(v->font());
        int texto = 0;
        for (int i = 0; i < lista->count(); ++i)
            texto = std::max(texto, fm.horizontalAdvance(lista->itemText(i)));
        // The width is the widest item text plus item margins, the scroll bar's width and the
        // frame on both sides.
        v->setMinimumWidth(texto + kMargens + v->verticalScrollBar()->sizeHint().width() +
                           2 * v->frameWidth());
    };
    QAbstractItemModel* m = lista->model();
    // The width is measured again on inserts, removals, resets and edits of the items.
    QObject::connect(m, &QAbstractItemModel::rowsInserted, lista, ajusta);
    QObject::connect(m, &QAbstractItemModel::rowsRemoved, lista, ajusta);
    QObject::connect(m, &QAbstractItemModel::modelReset, lista, ajusta);
    QObject::connect(m, &QAbstractItemModel::dataChanged, lista, ajusta);
    ajusta();
}

} // namespace charts

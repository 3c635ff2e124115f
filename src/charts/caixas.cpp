#include "charts/caixas.h"

#include <QFocusEvent>

namespace charts {

void CaixaAutoSelecao::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (event->reason() != Qt::MouseFocusReason)
        selectAll();
}

CaixaAutoSelecao* caixaDeQuantidade(QWidget* pai, const char* nome, const QString& texto) {
    auto* e = new CaixaAutoSelecao(texto, pai);
    e->setObjectName(QString::fromLatin1(nome));
    return e;
}

} // namespace charts

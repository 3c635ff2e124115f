#pragma once

#include <QFrame>
#include <QLabel>
#include <QString>

namespace app {

/// A child widget with its name, so tests and style sheets find it.
template <typename W> W* cria(const char* nome, QWidget* pai) {
    auto* w = new W(pai);
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}

/// A sunken panel, hidden until its menu entry opens it.
inline QFrame* painel(const char* nome, QWidget* pai) {
    auto* p = cria<QFrame>(nome, pai);
    p->setFrameShape(QFrame::StyledPanel);
    p->setFrameShadow(QFrame::Sunken);
    p->setAutoFillBackground(true);
    p->hide();
    return p;
}

/// The navy caption bar at the top of a panel.
inline QLabel* barraTitulo(const char* nome, const QString& texto, QWidget* pai) {
    auto* l = cria<QLabel>(nome, pai);
    l->setText(texto);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("background-color: navy; color: white; font-family: Arial; "
                                    "font-weight: bold; padding: 3px;"));
    return l;
}

} // namespace app

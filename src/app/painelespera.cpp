#include "app/painelespera.h"

#include "app/componentes.h"

#include <QApplication>

namespace app {

void PainelEspera::cria(QWidget* PainelLivro) {
    PainelTermLivro = painel("PainelTermLivro", PainelLivro);
    PainelTermLivro->setStyleSheet(
        QStringLiteral("QFrame#PainelTermLivro { background-color: #f0f0f0; }"));
    PainelCabTerm = barraTitulo("PainelCabTerm", QStringLiteral(" "), PainelTermLivro);
    PainelCabTerm->setGeometry(1, 1, 405, 24);
    Label194 = app::cria<QLabel>("Label194", PainelTermLivro);
    Label194->setText(QStringLiteral("Aguarde..."));
    Label194->setAlignment(Qt::AlignCenter);
    Label194->setStyleSheet(QStringLiteral(
        "color: maroon; font-family: 'Arial Narrow'; font-weight: bold; font-size: 16px;"));
    Label194->setGeometry(1, 36, 405, 26);
    TermLivro = app::cria<QProgressBar>("TermLivro", PainelTermLivro);
    TermLivro->setGeometry(20, 72, 367, 24);
    TermLivro->setValue(0);
    TermLivro->setStyleSheet(QStringLiteral(
        "QProgressBar { background: white; border: 1px solid gray; text-align: center; }"
        " QProgressBar::chunk { background: green; }"));
    Label366 = app::cria<QLabel>("Label366", PainelTermLivro);
    Label366->setText(QStringLiteral("................"));
    Label366->setGeometry(20, 104, 367, 20);
    Label366->hide();
}

void PainelEspera::start(const QString& caption, int maximum) {
    PainelCabTerm->setText(caption);
    PainelTermLivro->setGeometry(182, 153, 407, 137);
    PainelTermLivro->show();
    PainelTermLivro->raise();
    TermLivro->setMinimum(0);
    TermLivro->setMaximum(std::max(maximum, 0));
    TermLivro->setValue(0);
    QApplication::processEvents();
}

void PainelEspera::step(int position, const QString& text) {
    if (position > TermLivro->maximum())
        TermLivro->setMaximum(position);
    TermLivro->setValue(position);
    if (!text.isEmpty())
        Label366->setText(text);
    QApplication::processEvents();
}

void PainelEspera::finish() {
    PainelTermLivro->hide();
}

} // namespace app

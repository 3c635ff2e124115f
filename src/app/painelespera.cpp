/*
 * Implements the progress interface as a wait panel laid over the main panel, with a bar, a step
 * text and a cancel button. start shows and resets the panel, step advances it and finish hides
 * it. Both start and step end in atende, which pumps events so the window repaints and a Cancelar
 * click can run. A click only records the request through platform::cancelamento. The exception
 * that stops the build is thrown later from atende, inside the builder's own call to start or
 * step.
 */
#include "app/painelespera.h"

#include "app/componentes.h"
#include "data/naborda.h"
#include "platform/cancelamento.h"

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
    Label194->setGeometry(1, 32, 405, 26);
    TermLivro = app::cria<QProgressBar>("TermLivro", PainelTermLivro);
    TermLivro->setGeometry(20, 62, 367, 24);
    TermLivro->setValue(0);
    TermLivro->setStyleSheet(QStringLiteral(
        "QProgressBar { background: white; border: 1px solid gray; text-align: center; }"
        " QProgressBar::chunk { background: green; }"));
    Label366 = app::cria<QLabel>("Label366", PainelTermLivro);
    Label366->setText(QStringLiteral("................"));
    Label366->setGeometry(20, 104, 367, 20);
    Label366->hide();
    BotCancelaConstrucao = app::cria<QPushButton>("BotCancelaConstrucao", PainelTermLivro);
    BotCancelaConstrucao->setText(QStringLiteral("Cancelar"));
    BotCancelaConstrucao->setGeometry(153, 97, 100, 30);
    // Clicks outside a running build are ignored. The button then disables itself so the request
    // is made once.
    QObject::connect(BotCancelaConstrucao, &QPushButton::clicked, PainelTermLivro, [this] {
        if (!m_construcao.emCurso())
            return;
        platform::cancelamento::pede();
        BotCancelaConstrucao->setEnabled(false);
    });
}

void PainelEspera::start(const QString& caption, int maximum) {
    PainelCabTerm->setText(caption);
    PainelTermLivro->setGeometry(182, 153, 407, 137);
    // The button is enabled only while a build runs and no cancel is already pending.
    BotCancelaConstrucao->setEnabled(m_construcao.emCurso() && !platform::cancelamento::pedido());
    PainelTermLivro->show();
    PainelTermLivro->raise();
    TermLivro->setMinimum(0);
    // A negative maximum becomes 0; with minimum and maximum both 0, QProgressBar shows a busy
    // indicator.
    TermLivro->setMaximum(std::max(maximum, 0));
    TermLivro->setValue(0);
    atende();
}

void PainelEspera::step(int position, const QString& text) {
    // A position past the maximum raises the maximum instead of being clamped: with maximum 10 and
    // position 12, the bar shows 12 of 12, full.
    if (position > TermLivro->maximum())
        TermLivro->setMaximum(position);
    TermLivro->setValue(position);
    if (!text.isEmpty())
        Label366->setText(text);
    atende();
}

void PainelEspera::atende() {
    // Events are handled before the check, so a click queued since the last step is seen on this
    // same call.
    QApplication::processEvents();
    if (m_construcao.emCurso() && platform::cancelamento::pedido())
        throw data::construcaoCancelada();
}

void PainelEspera::finish() {
    PainelTermLivro->hide();
}

} // namespace app

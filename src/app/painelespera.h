#pragma once

#include "interfaces/progress.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>

namespace app {

/// The wait panel, as the builders see it while they run.
class PainelEspera : public platform::Progress {
public:
    /// Builds the hidden panel inside the main panel.
    void cria(QWidget* PainelLivro);

    void start(const QString& caption, int maximum) override;
    void step(int position, const QString& text) override;
    void finish() override;

    QFrame* PainelTermLivro = nullptr;
    QLabel* PainelCabTerm = nullptr;
    QLabel* Label194 = nullptr;
    QProgressBar* TermLivro = nullptr;
    QLabel* Label366 = nullptr;
};

} // namespace app

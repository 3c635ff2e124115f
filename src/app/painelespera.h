#pragma once

#include "interfaces/progress.h"
#include "platform/construcaounica.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace app {

/// The wait panel, as the builders see it while they run. Its "Cancelar"
/// stops the build: the builder's next step throws a cancelled error, so its
/// transaction rolls back as the error unwinds.
class PainelEspera : public platform::Progress {
public:
    explicit PainelEspera(platform::ConstrucaoUnica& construcao) : m_construcao(construcao) {}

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
    QPushButton* BotCancelaConstrucao = nullptr;

private:
    /// Lets the window paint and take clicks, then stops if one cancelled.
    void atende();

    platform::ConstrucaoUnica& m_construcao;
};

} // namespace app

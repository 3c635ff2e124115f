#pragma once

#include <functional>

namespace platform {

/// The program runs one build at a time: a build lets the window process its
/// events (the gauge repaints), and a second build started from them would
/// empty and fill the same work tables meanwhile. Whatever the user starts
/// that builds runs through here; the window listens, to disable the
/// controls that start builds while one runs.
class ConstrucaoUnica {
public:
    bool emCurso() const { return m_emCurso; }

    /// Runs `construcao`, unless a build runs already: then nothing runs and
    /// the answer is false. `aoMudar` hears true before the build and false
    /// after it, also when it throws.
    bool executa(const std::function<void()>& construcao);

    std::function<void(bool emCurso)> aoMudar;

private:
    bool m_emCurso = false;
};

} // namespace platform

#pragma once

#include <QString>

namespace platform {

/// The wait panel with its gauge, as the builders drive it.
class Progress {
public:
    virtual ~Progress() = default;
    virtual void start(const QString& caption, int maximum) = 0;
    virtual void step(int position, const QString& text = {}) = 0;
    virtual void finish() = 0;
};

/// For callers that show no progress.
class NoProgress final : public Progress {
public:
    void start(const QString&, int) override {}
    void step(int, const QString&) override {}
    void finish() override {}
};

} // namespace platform

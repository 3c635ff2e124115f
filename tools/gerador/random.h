#pragma once

#include <QtGlobal>

#include <cstdint>
#include <vector>

namespace gerador {

/// splitmix64: a few lines, and the same numbers from every compiler and
/// standard library, which the standard distributions do not promise.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    /// 0 <= result < limit (limit > 0).
    int below(int limit) {
        return static_cast<int>(((next() >> 32) * static_cast<std::uint64_t>(limit)) >> 32);
    }
    /// a <= result <= b.
    int between(int a, int b) { return a + below(b - a + 1); }
    /// True with a probability of perMille / 1000.
    bool chance(int perMille) { return below(1000) < perMille; }
    /// 0 <= result < 1.
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

    template <typename Container> const auto& pick(const Container& items) {
        Q_ASSERT(!items.empty());
        using Size = typename Container::size_type;
        return items[static_cast<Size>(below(static_cast<int>(items.size())))];
    }

private:
    std::uint64_t m_state;
};

/// Integer weights; pick() returns an index in proportion to its weight.
class Weights {
public:
    Weights() = default;
    explicit Weights(const std::vector<int>& weights) {
        for (const int w : weights)
            add(w);
    }
    void add(int weight) {
        m_total += weight;
        m_cumulative.push_back(m_total);
    }
    int size() const { return static_cast<int>(m_cumulative.size()); }
    int pick(Random& random) const {
        const int target = random.below(m_total);
        int lo = 0;
        int hi = size() - 1;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (m_cumulative[static_cast<size_t>(mid)] > target)
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    }

private:
    std::vector<int> m_cumulative;
    int m_total = 0;
};

} // namespace gerador

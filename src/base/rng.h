#pragma once
// The one source of randomness. Every draw goes through here so a fixed seed replays a run exactly.
// Never take two draws in one expression or argument list: C++ leaves their order unspecified
// (tests/test_one_draw_rule.cpp reads the sources for it).
#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace brakka {

class Rng {
public:
    explicit Rng(std::uint64_t seed = 0x9e3779b97f4a7c15ULL) : gen_(seed) {}
    void seed(std::uint64_t s) { gen_.seed(s); }

    // Uniform real in [0, 1), 53 random bits, never 1.0.
    double random() { return static_cast<double>(gen_() >> 11) * 0x1.0p-53; }
    // Uniform real between a and b.
    double uniform(double a, double b) { return a + (b - a) * random(); }
    // Uniform integer in [a, b], both ends included; an empty range collapses to a.
    long long randint(long long a, long long b) {
        if (b <= a) return a;
        std::uint64_t span = static_cast<std::uint64_t>(b - a) + 1;
        // Rejection keeps every value equally likely.
        std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
        std::uint64_t v;
        do { v = gen_(); } while (v >= limit);
        return a + static_cast<long long>(v % span);
    }
    // Uniform index into a list of n entries (n > 0).
    std::size_t index(std::size_t n) { return static_cast<std::size_t>(randint(0, static_cast<long long>(n) - 1)); }
    template <class T>
    const T& choice(std::span<const T> list) { return list[index(list.size())]; }
    template <class T>
    const T& choice(const std::vector<T>& list) { return list[index(list.size())]; }

    std::uint64_t draws_digest() const;  // for determinism checks

private:
    std::mt19937_64 gen_;
};

}  // namespace brakka

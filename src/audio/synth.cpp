#include "audio/synth.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "base/numbers.h"
#include "base/pmath.h"

namespace brakka {

namespace {

// Samples in a note of the given length; each note is cut to a whole count on its own.
std::size_t sample_count(double ms) {
    const long long n = trunc_to_int(static_cast<double>(SAMPLE_RATE) * ms / 1000.0);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

// A melody volume above 1 gives samples beyond 16 bits; they clip instead of wrapping around.
std::int16_t to_sample(double v) {
    const long long s = trunc_to_int(v);
    constexpr long long lo = std::numeric_limits<std::int16_t>::min();
    constexpr long long hi = std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(std::clamp(s, lo, hi));
}

// Appends one sine note starting at phase 0; a frequency of 0 or below is a rest.
void append_note(std::vector<std::int16_t>& out, double freq, std::size_t n, long long amp) {
    if (!(freq > 0)) {
        out.insert(out.end(), n, std::int16_t{0});
        return;
    }
    const double a = static_cast<double>(amp);
    for (std::size_t i = 0; i < n; ++i) {
        // Kept in this order (2π, × freq, × i, / rate) so every sample is reproducible.
        const double arg = 2.0 * std::numbers::pi * freq * static_cast<double>(i) / static_cast<double>(SAMPLE_RATE);
        out.push_back(to_sample(a * pmath::sin(arg)));
    }
}

}  // namespace

std::vector<std::int16_t> make_tone(double freq, double ms, double volume) {
    const std::size_t n = sample_count(ms);
    const long long amp = trunc_to_int(32767.0 * std::clamp(volume, 0.0, 1.0));
    std::vector<std::int16_t> out;
    out.reserve(n);
    append_note(out, freq, n, amp);
    return out;
}

std::vector<std::int16_t> make_melody(const std::vector<std::pair<double, double>>& pattern, double vol) {
    const long long amp = trunc_to_int(32767.0 * vol);
    std::size_t total = 0;
    for (const auto& [f, ms] : pattern) total += sample_count(ms);
    std::vector<std::int16_t> out;
    out.reserve(total);
    for (const auto& [f, ms] : pattern) append_note(out, f, sample_count(ms), amp);
    return out;
}

}  // namespace brakka

/*
 * Pairs one epoch reading with a steady start point; now() adds the steady time elapsed since to
 * that reading.
 */
#include "base/clock.h"

namespace brakka {

SystemClock::SystemClock()
    : epoch_at_start_(std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count()),
      start_(std::chrono::steady_clock::now()) {}

double SystemClock::now() {
    return epoch_at_start_ + std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

}  // namespace brakka

#pragma once
// The 60 fps pacer: it sleeps until each frame's absolute deadline on the monotonic clock
// (FrameDeadline keeps the deadlines one period apart), never spins, and keeps going through a
// clock that jumps and a sleep that returns early.
#include <cstdint>

#include "platform/pacing.h"

namespace brakka {

// The pacer's view of time, in nanoseconds: a seam, so tests can jump the clock and cut sleeps.
class PacerClock {
public:
    virtual ~PacerClock() = default;
    virtual std::uint64_t now_ns() = 0;
    // Sleeps until now_ns() reaches `deadline`; may return before it (a signal).
    virtual void sleep_until_ns(std::uint64_t deadline) = 0;
};

// CLOCK_MONOTONIC, slept on with clock_nanosleep(TIMER_ABSTIME).
class MonotonicPacerClock final : public PacerClock {
public:
    std::uint64_t now_ns() override;
    void sleep_until_ns(std::uint64_t deadline) override;
};

// Clock ticks per frame, rounded up so the cap is never exceeded.
std::uint64_t frame_period_ticks(std::uint64_t freq, double fps);

class Pacer {
public:
    explicit Pacer(PacerClock& clock, double fps = 60.0);
    // Waits until the next frame's deadline. A late frame, or a wake more than half a period
    // late, moves the deadlines on instead of letting frames burst through; a clock that went
    // back waits one period, not the jump.
    void wait();
    std::uint64_t period_ns() const { return period_; }
    // How late the last wait woke after its deadline (0 when it did not wait).
    std::uint64_t last_wake_error_ns() const { return wake_error_; }

private:
    PacerClock& clock_;
    std::uint64_t period_;
    FrameDeadline deadline_;
    std::uint64_t wake_error_ = 0;
};

}  // namespace brakka

#pragma once
// The 60 fps pacer: it sleeps until each frame's absolute deadline on the monotonic clock
// (FrameDeadline keeps the deadlines one period apart), never spins, and keeps going through a
// clock that jumps and a sleep that returns early. A heavy frame's work starts a little before
// its deadline (wait_to_begin), so the frame is ready when the deadline comes and is shown on
// it: how long the work takes no longer shifts when the frame reaches the screen. A light
// frame begins on its deadline, with one wake a frame.
#include <array>
#include <cstdint>

#include "platform/timing/pacing.h"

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
    // Waits until the coming frame's work should begin: its deadline less the lead (with no
    // lead, the deadline itself, and wait() then has nothing left to wait for). Returns at once
    // when that moment has passed.
    void wait_to_begin();
    // Waits until the next frame's deadline. A late frame, or a wake more than half a period
    // late, moves the deadlines on instead of letting frames burst through; a clock that went
    // back waits one period, not the jump.
    void wait();
    // The frame's pacing as the shared frame asks for it (platform/front_end/frame.h).
    bool begin_frame() {
        wait_to_begin();
        return true;
    }
    void before_present() { wait(); }
    std::uint64_t period_ns() const { return period_; }
    // How late the last wait woke after its deadline (0 when it did not wait).
    std::uint64_t last_wake_error_ns() const { return wake_error_; }
    // How long before its deadline a frame's work begins: none while the last WORK_FRAMES
    // frames' work took under EARLY_FROM at the median (a second wake would cost more than
    // their jitter; a lone slow frame on a busy machine does not count), else the longest of
    // them and a margin for a late wake, within [LEAD_MIN, half a period].
    std::uint64_t lead_ns() const;

    static constexpr std::size_t WORK_FRAMES = 60;
    static constexpr std::uint64_t EARLY_FROM_NS = 1'000'000;
    static constexpr std::uint64_t LEAD_MARGIN_NS = 1'000'000;
    static constexpr std::uint64_t LEAD_MIN_NS = 2'000'000;

private:
    void sleep_until(std::uint64_t until, std::uint64_t& now);
    void wait_for_deadline();

    PacerClock& clock_;
    std::uint64_t period_;
    FrameDeadline deadline_;
    std::uint64_t wake_error_ = 0;
    std::array<std::uint64_t, WORK_FRAMES> work_{};  // the last frames' work, oldest overwritten
    std::size_t next_work_ = 0;
    std::uint64_t begun_ = 0;  // when this frame's work began
    bool begun_set_ = false;   // the frame went through wait_to_begin
    bool waited_ = false;      // ... which already waited for the deadline
    bool was_early_ = false;   // the last frame began before its deadline
    std::uint64_t last_end_ = 0;  // when the last wait() returned: the frame went to the screen
    bool ended_ = false;
};

}  // namespace brakka

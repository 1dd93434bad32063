#include "platform/pacer.h"

#include <time.h>

#include <cerrno>
#include <cmath>

namespace brakka {

std::uint64_t MonotonicPacerClock::now_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1'000'000'000u + static_cast<std::uint64_t>(ts.tv_nsec);
}

void MonotonicPacerClock::sleep_until_ns(std::uint64_t deadline) {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(deadline / 1'000'000'000u);
    ts.tv_nsec = static_cast<long>(deadline % 1'000'000'000u);
    // An interruption (EINTR) returns early; the pacer asks again.
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr);
}

std::uint64_t frame_period_ticks(std::uint64_t freq, double fps) {
    return static_cast<std::uint64_t>(std::ceil(static_cast<double>(freq) / fps));
}

Pacer::Pacer(PacerClock& clock, double fps)
    : clock_(clock), period_(frame_period_ticks(1'000'000'000u, fps)), deadline_(clock.now_ns(), period_) {}

void Pacer::wait() {
    std::uint64_t now = clock_.now_ns();
    const std::uint64_t wait = deadline_.wait_ticks(now);
    wake_error_ = 0;
    if (wait == 0) return;
    std::uint64_t until = now + wait;
    for (;;) {
        if (until - now > period_) {
            // No deadline lies more than a period ahead unless the clock went back: wait one
            // period from here rather than the whole jump.
            until = now + period_;
            deadline_ = FrameDeadline(until, period_);
        }
        clock_.sleep_until_ns(until);
        now = clock_.now_ns();
        if (now >= until) break;
    }
    wake_error_ = now - until;
    // Woken so late that the next deadline is under half a period away: the deadlines start
    // afresh from here, or the next frame would follow this one almost at once.
    if (wake_error_ > period_ / 2) deadline_ = FrameDeadline(now, period_);
}

}  // namespace brakka

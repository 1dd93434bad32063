#include "platform/timing/pacer.h"

#include <time.h>

#include <algorithm>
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

std::uint64_t Pacer::lead_ns() const {
    std::array<std::uint64_t, WORK_FRAMES> sorted = work_;
    std::nth_element(sorted.begin(), sorted.begin() + WORK_FRAMES / 2, sorted.end());
    if (sorted[WORK_FRAMES / 2] < EARLY_FROM_NS) return 0;
    const std::uint64_t longest = *std::max_element(work_.begin(), work_.end());
    return std::clamp(longest + LEAD_MARGIN_NS, LEAD_MIN_NS, std::max(LEAD_MIN_NS, period_ / 2));
}

void Pacer::sleep_until(std::uint64_t until, std::uint64_t& now) {
    // An interrupted sleep (EINTR) sleeps again to the same moment, unless the clock went back
    // meanwhile: then the frame begins at once and wait() deals with the jump.
    while (now < until && until - now <= period_) {
        clock_.sleep_until_ns(until);
        now = clock_.now_ns();
    }
}

void Pacer::wait_to_begin() {
    const std::uint64_t lead = lead_ns();
    waited_ = lead == 0;
    if (waited_) {
        wait_for_deadline();
    } else {
        std::uint64_t now = clock_.now_ns();
        // Frames that began on their deadline were shown after their work; the first frame
        // begun early keeps a whole period after the last one shown, not a period less its work.
        if (!was_early_ && ended_ && deadline_.next() < last_end_ + period_) deadline_ = FrameDeadline(last_end_, period_);
        const std::uint64_t deadline = deadline_.next();
        // Past the moment, or the clock went back (wait() deals with that): begin now.
        if (deadline > now + lead) sleep_until(deadline - lead, now);
    }
    was_early_ = !waited_;
    begun_ = clock_.now_ns();
    begun_set_ = true;
}

void Pacer::wait() {
    if (begun_set_) {
        const std::uint64_t now = clock_.now_ns();
        work_[next_work_] = now >= begun_ ? now - begun_ : 0;
        next_work_ = (next_work_ + 1) % WORK_FRAMES;
        begun_set_ = false;
    }
    if (waited_) {
        waited_ = false;
    } else {
        wait_for_deadline();
    }
    last_end_ = clock_.now_ns();
    ended_ = true;
}

void Pacer::wait_for_deadline() {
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

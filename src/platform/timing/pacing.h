#pragma once
// The frame pacer's arithmetic: absolute deadlines one period apart, so waits do not drift; a
// frame that ran late moves the next deadline instead of letting several frames burst through.
#include <cstdint>

namespace brakka {

class FrameDeadline {
public:
    FrameDeadline(std::uint64_t start, std::uint64_t period) : period_(period), next_(start + period) {}

    // Ticks to wait from `now` until the frame's deadline (0 when it has passed already).
    std::uint64_t wait_ticks(std::uint64_t now) {
        if (now >= next_) {
            next_ = now + period_;
            return 0;
        }
        const std::uint64_t wait = next_ - now;
        next_ += period_;
        return wait;
    }
    std::uint64_t next() const { return next_; }

private:
    std::uint64_t period_;
    std::uint64_t next_;
};

// The same cap for a loop that is called rather than sleeps: a browser calls once per screen
// refresh, so on a 120 or 144 Hz screen most calls must be let by. due() says whether a call
// begins a frame. Deadlines are one period apart, so on average the frames come exactly a period
// apart; a call up to `slack` early still counts, since the calls jitter around the refresh they
// stand for. A loop that fell more than a period behind (a hidden page gets no calls) starts
// afresh rather than bursting through the frames it missed.
class FrameGate {
public:
    FrameGate(std::uint64_t period, std::uint64_t slack) : period_(period), slack_(slack) {}

    bool due(std::uint64_t now) {
        if (started_ && now + slack_ < next_) return false;
        next_ = started_ ? next_ + period_ : now + period_;
        started_ = true;
        if (next_ + slack_ <= now) next_ = now + period_;
        return true;
    }
    std::uint64_t next() const { return next_; }

private:
    std::uint64_t period_;
    std::uint64_t slack_;
    std::uint64_t next_ = 0;
    bool started_ = false;
};

}  // namespace brakka

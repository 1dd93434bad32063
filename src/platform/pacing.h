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

}  // namespace brakka

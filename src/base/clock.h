#pragma once
// Wall-clock seconds since the epoch. The real clock reads the system clock once and then adds a
// monotonic clock, so deadlines keep their epoch meaning while a system clock jump can never give
// a negative or huge frame time.
#include <chrono>

namespace brakka {

class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() = 0;
};

class SystemClock final : public Clock {
public:
    SystemClock();
    double now() override;

private:
    double epoch_at_start_;
    std::chrono::steady_clock::time_point start_;
};

// A clock that moves only when told to: tests and benchmarks.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double t = 1'000'000.0) : t_(t) {}
    double now() override { return t_; }
    void set(double t) { t_ = t; }
    void advance(double dt) { t_ += dt; }

private:
    double t_;
};

}  // namespace brakka

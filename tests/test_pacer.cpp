// The frame pacer against a clock of our own: it sleeps to absolute deadlines without spinning,
// begins heavy frames early enough to be ready on their deadline,
// asks again when a sleep returns early, lets no frames burst through after a late frame or a
// clock that jumped ahead, and waits one period, not the jump, when the clock went back.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/timing/pacer.h"
#include "platform/timing/pacing.h"

using namespace brakka;

namespace {

constexpr std::uint64_t MS = 1'000'000;
constexpr std::uint64_t START = 100'000'000 * MS;  // 100,000 s: room for the clock to go back

// A clock that moves only when the pacer sleeps or the test says so. Each sleep takes the next
// planned outcome, if any: woken early (short of the deadline by some ns), or the clock set
// somewhere else while asleep; otherwise it wakes right at the deadline plus `late`.
class ScriptedClock final : public PacerClock {
public:
    struct Outcome {
        enum Kind { early, jump_to } kind;
        std::uint64_t value;
    };
    std::uint64_t t = START;
    std::uint64_t late = 0;
    std::deque<Outcome> plan;
    std::vector<std::uint64_t> asked;  // every deadline slept for

    std::uint64_t now_ns() override { return t; }
    void sleep_until_ns(std::uint64_t deadline) override {
        asked.push_back(deadline);
        if (!plan.empty()) {
            const Outcome o = plan.front();
            plan.pop_front();
            if (o.kind == Outcome::early) {
                t = std::max(t, deadline - o.value);
            } else {
                t = o.value;
            }
            return;
        }
        t = std::max(t, deadline + late);
    }
};

constexpr std::uint64_t P = 16'666'667;  // ns per frame at 60 fps, rounded up

}  // namespace

TEST(PlatformPacing, EachWaitSleepsOnceToTheNextAbsoluteDeadline) {
    // Whatever the frame's own work took (under a period), the frame ends on its deadline,
    // with one sleep and no drift.
    for (std::uint64_t work : {std::uint64_t{0}, 1 * MS, 9 * MS, 16 * MS}) {
        ScriptedClock clock;
        Pacer pacer(clock);
        ASSERT_EQ(pacer.period_ns(), P);
        for (std::uint64_t k = 1; k <= 120; ++k) {
            clock.t += work;
            const std::size_t sleeps = clock.asked.size();
            pacer.wait();
            ASSERT_EQ(clock.t, START + k * P) << "work " << work << " frame " << k;
            ASSERT_EQ(clock.asked.size(), sleeps + 1) << "work " << work << " frame " << k;
        }
    }
}

TEST(PlatformPacing, ASleepCutShortIsResumedToTheSameDeadline) {
    // Interrupted sleeps (EINTR) return early, by a little or by most of the wait; the pacer
    // sleeps again for the very same deadline and the frame still ends on it.
    struct Case { int interruptions; std::uint64_t short_by; };
    for (auto c : {Case{1, 1000}, Case{3, 5 * MS}, Case{12, 1}, Case{2, 16 * MS}}) {
        ScriptedClock clock;
        Pacer pacer(clock);
        pacer.wait();
        for (int i = 0; i < c.interruptions; ++i) clock.plan.push_back({ScriptedClock::Outcome::early, c.short_by});
        clock.asked.clear();
        pacer.wait();
        EXPECT_EQ(clock.t, START + 2 * P) << c.interruptions;
        ASSERT_EQ(clock.asked.size(), static_cast<std::size_t>(c.interruptions) + 1);
        for (std::uint64_t d : clock.asked) EXPECT_EQ(d, START + 2 * P) << c.interruptions;
        EXPECT_EQ(pacer.last_wake_error_ns(), 0u);
    }
}

TEST(PlatformPacing, ALateWakeDoesNotShiftLaterDeadlines) {
    // Waking 0.4 ms late each time (timer slack, a busy machine) leaves the deadlines where they
    // were, and the lateness is reported.
    ScriptedClock clock;
    clock.late = 400'000;
    Pacer pacer(clock);
    for (std::uint64_t k = 1; k <= 60; ++k) {
        pacer.wait();
        ASSERT_EQ(clock.asked.back(), START + k * P);
        ASSERT_EQ(pacer.last_wake_error_ns(), clock.late);
    }
}

TEST(PlatformPacing, NoFramesBurstThroughAfterALateFrameOrAClockJumpAhead) {
    // A frame that overran (or a clock that leapt forward while it ran) is not made up for: the
    // next frame waits a whole period from there, and every later one a period after that.
    for (std::uint64_t overrun : {20 * MS, 50 * MS, 10'000 * MS}) {
        ScriptedClock clock;
        Pacer pacer(clock);
        pacer.wait();
        clock.t += overrun;
        const std::size_t sleeps = clock.asked.size();
        pacer.wait();
        EXPECT_EQ(clock.asked.size(), sleeps) << "a late frame does not sleep, " << overrun;
        std::uint64_t last = clock.t;
        for (int k = 0; k < 120; ++k) {
            clock.t += 2 * MS;
            pacer.wait();
            ASSERT_EQ(clock.t - last, P) << overrun << " frame " << k;
            last = clock.t;
        }
    }
}

TEST(PlatformPacing, AWakeMoreThanHalfAPeriodLateStartsTheDeadlinesAfresh) {
    // A sleep that overslept badly (a busy or descheduled machine) must not be followed by a
    // frame at once: from half a period late on, the next frame waits a whole period; below it,
    // the deadlines stay where they were.
    struct Case { std::uint64_t late; bool afresh; };
    for (auto c : {Case{1 * MS, false}, Case{P / 2, false}, Case{P / 2 + 1, true}, Case{30 * MS, true},
                   Case{200 * MS, true}}) {
        ScriptedClock clock;
        Pacer pacer(clock);
        pacer.wait();
        clock.late = c.late;
        pacer.wait();
        clock.late = 0;
        const std::uint64_t woke = clock.t;
        ASSERT_EQ(woke, START + 2 * P + c.late);
        const std::size_t sleeps = clock.asked.size();
        pacer.wait();
        EXPECT_EQ(clock.asked.size(), sleeps + 1) << "the next frame sleeps, " << c.late;
        EXPECT_EQ(clock.t, c.afresh ? woke + P : START + 3 * P) << c.late;
        pacer.wait();
        EXPECT_EQ(clock.t, c.afresh ? woke + 2 * P : START + 4 * P) << c.late;
    }
}

TEST(PlatformPacing, AClockThatWentBackWaitsOnePeriodNotTheJump) {
    // Back during the frame's work, or back while asleep: either way the frame ends one period
    // after the pacer noticed, and the frames after it follow a period apart.
    struct Case { bool while_asleep; std::uint64_t back; };
    for (auto c : {Case{false, 10'000 * MS}, Case{false, 40 * MS}, Case{true, 10'000 * MS}, Case{true, 40 * MS}}) {
        ScriptedClock clock;
        Pacer pacer(clock);
        pacer.wait();
        const std::uint64_t noticed = clock.t - c.back;
        if (c.while_asleep) {
            clock.plan.push_back({ScriptedClock::Outcome::jump_to, noticed});
        } else {
            clock.t = noticed;
        }
        pacer.wait();
        EXPECT_EQ(clock.t, noticed + P) << c.while_asleep << " " << c.back;
        for (std::uint64_t k = 2; k <= 5; ++k) {
            pacer.wait();
            EXPECT_EQ(clock.t, noticed + k * P) << c.while_asleep << " " << c.back;
        }
    }
}

TEST(PlatformPacing, TheMonotonicClockNeverWakesBeforeTheDeadline) {
    // The real clock and sleep: the k-th wait cannot end before k periods have passed.
    MonotonicPacerClock clock;
    const std::uint64_t t0 = clock.now_ns();
    Pacer pacer(clock, 500.0);  // 2 ms frames: a short test
    for (std::uint64_t k = 1; k <= 5; ++k) {
        pacer.wait();
        EXPECT_GE(clock.now_ns(), t0 + k * pacer.period_ns()) << k;
    }
    const std::uint64_t deadline = clock.now_ns() + 3 * MS;
    clock.sleep_until_ns(deadline);
    EXPECT_GE(clock.now_ns(), deadline);
}

// A frame of work `work` through the game's order: begin, work, wait for the deadline.
void frame(Pacer& pacer, ScriptedClock& clock, std::uint64_t work) {
    pacer.wait_to_begin();
    clock.t += work;
    pacer.wait();
}

TEST(PlatformPacing, HeavyFramesBeginEarlyAndEndOnTheirDeadline) {
    // Frames whose work takes a few milliseconds begin that long before their deadline, plus a
    // margin, so each is ready on its deadline: two sleeps a frame, the second to the deadline.
    struct Case { std::uint64_t work, lead; };
    for (auto c : {Case{1 * MS, Pacer::LEAD_MIN_NS}, Case{3 * MS, 3 * MS + Pacer::LEAD_MARGIN_NS},
                   Case{12 * MS, P / 2}}) {
        ScriptedClock clock;
        Pacer pacer(clock);
        // Until most of the frames known are heavy, they begin on their deadline.
        for (std::size_t k = 0; k < Pacer::WORK_FRAMES / 2; ++k) {
            ASSERT_EQ(pacer.lead_ns(), 0u) << c.work << " frame " << k;
            frame(pacer, clock, c.work);
        }
        ASSERT_EQ(pacer.lead_ns(), c.lead) << c.work;
        frame(pacer, clock, c.work);
        std::uint64_t deadline = clock.t + P;
        for (int k = 0; k < 30 && c.work + Pacer::LEAD_MARGIN_NS <= P / 2; ++k) {
            clock.asked.clear();
            frame(pacer, clock, c.work);
            ASSERT_EQ(clock.asked.size(), 2u) << c.work << " frame " << k;
            EXPECT_EQ(clock.asked[0], deadline - c.lead) << c.work << " frame " << k;
            EXPECT_EQ(clock.asked[1], deadline) << c.work << " frame " << k;
            ASSERT_EQ(clock.t, deadline) << c.work << " frame " << k;
            deadline += P;
        }
    }
}

TEST(PlatformPacing, WorkLongerThanHalfAPeriodStillKeepsTheFrameRate) {
    // The lead stops at half a period: work of 12 ms overruns it, and the deadlines move on
    // from the late frame instead of letting the next ones burst through; nor does the first
    // frame begun early follow the last one begun on its deadline by less than a period.
    ScriptedClock clock;
    Pacer pacer(clock);
    frame(pacer, clock, 12 * MS);
    std::uint64_t last = clock.t;
    for (std::size_t k = 0; k < 2 * Pacer::WORK_FRAMES; ++k) {  // through the change to early starts
        frame(pacer, clock, 12 * MS);
        ASSERT_GE(clock.t - last, P) << k;
        last = clock.t;
    }
}

TEST(PlatformPacing, LightFramesWakeOnceOnTheirDeadline) {
    // Work under a millisecond is not worth a second wake: the frame begins on its deadline and
    // its wait() sleeps no more.
    ScriptedClock clock;
    Pacer pacer(clock);
    for (std::uint64_t k = 1; k <= 60; ++k) {
        clock.asked.clear();
        frame(pacer, clock, 200'000);
        ASSERT_EQ(clock.asked.size(), 1u) << k;
        ASSERT_EQ(clock.asked[0], START + k * P) << k;
    }
    EXPECT_EQ(pacer.lead_ns(), 0u);
    // A lone slow frame (a busy machine) changes nothing; once most frames are heavy, they
    // begin early, by the longest work seen.
    frame(pacer, clock, 4 * MS);
    EXPECT_EQ(pacer.lead_ns(), 0u);
    for (std::size_t k = 0; k < Pacer::WORK_FRAMES / 2; ++k) frame(pacer, clock, 1500'000);
    EXPECT_EQ(pacer.lead_ns(), 4 * MS + Pacer::LEAD_MARGIN_NS);
    clock.asked.clear();
    frame(pacer, clock, 200'000);
    EXPECT_EQ(clock.asked.size(), 2u);
}

TEST(PlatformPacing, AnEarlyStartSurvivesInterruptionsAndAClockThatWentBack) {
    ScriptedClock clock;
    Pacer pacer(clock);
    for (std::size_t k = 0; k < Pacer::WORK_FRAMES; ++k) frame(pacer, clock, 5 * MS);
    const std::uint64_t deadline = clock.t + P, begin = deadline - pacer.lead_ns();
    // Two interruptions: slept again to the same moment, then the deadline.
    clock.plan = {{ScriptedClock::Outcome::early, 3 * MS}, {ScriptedClock::Outcome::early, 1}};
    clock.asked.clear();
    frame(pacer, clock, 5 * MS);
    EXPECT_EQ(clock.asked, (std::vector<std::uint64_t>{begin, begin, begin, deadline}));
    EXPECT_EQ(clock.t, deadline);
    // The clock set back a minute while asleep before the work: no minute-long sleep follows.
    clock.plan = {{ScriptedClock::Outcome::jump_to, clock.t - 60'000 * MS}};
    const std::uint64_t back = clock.t - 60'000 * MS;
    frame(pacer, clock, 5 * MS);
    EXPECT_LE(clock.t - back, 2 * P);
}

// ---- the period and the deadline arithmetic beneath the pacer ----

TEST(PlatformPacing, AFramePeriodIsNeverShorterThanASixtiethOfASecond) {
    // A period rounded down would let a little more than 60 frames through each second.
    struct Case { std::uint64_t freq; std::uint64_t period; };
    for (auto c : {Case{1'000'000'000, 16'666'667}, Case{1'000'000, 16'667}, Case{600, 10}, Case{10'000'000, 166'667}}) {
        const std::uint64_t p = frame_period_ticks(c.freq, 60.0);
        EXPECT_EQ(p, c.period) << c.freq;
        EXPECT_GE(60 * p, c.freq) << c.freq;
    }
}

TEST(Pacing, DeadlinesStayOnTheirGridWithoutDrift) {
    FrameDeadline d(0, 1000);
    std::uint64_t now = 0;
    for (int frame = 1; frame <= 600; ++frame) {
        now += 37;  // the frame's own work
        now += d.wait_ticks(now);
        ASSERT_EQ(now, static_cast<std::uint64_t>(frame) * 1000) << "frame " << frame;
    }
}

TEST(Pacing, ALateFrameMovesTheDeadlineInsteadOfBursting) {
    FrameDeadline d(0, 1000);
    EXPECT_EQ(d.wait_ticks(100), 900u);   // deadline 1000
    EXPECT_EQ(d.wait_ticks(2500), 0u);    // deadline 2000 missed: next is 3500, not 3000
    EXPECT_EQ(d.next(), 3500u);
    EXPECT_EQ(d.wait_ticks(2600), 900u);  // the frame after a late one still waits a whole period
    // Never more than one frame per period, however short the frames are.
    std::uint64_t now = 5000, frames = 0;
    FrameDeadline e(now, 1000);
    while (now < 65'000) {
        now += 1 + e.wait_ticks(now + 1);
        ++frames;
    }
    EXPECT_LE(frames, 60u);
}

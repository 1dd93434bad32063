#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "base/numbers.h"
#include "base/pmath.h"

using namespace brakka;

namespace {

constexpr double PI = std::numbers::pi;
constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NAN_ = std::numeric_limits<double>::quiet_NaN();
constexpr double DENORM_MIN = std::numeric_limits<double>::denorm_min();
constexpr double DBL_MAX_ = std::numeric_limits<double>::max();
// Where sin and cos stay exact: n * pi/2 with |n| < 2^20.
constexpr double EXACT_ANGLE_LIMIT = 0x1.0p20 * (PI / 2);

// Units in the last place between two results: doubles in order as integers (-0 and +0 meet).
// Two NaNs agree; a NaN and a number are as far apart as can be.
std::uint64_t ulps(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) ? 0 : UINT64_MAX;
    auto ordered = [](double x) {
        const auto i = std::bit_cast<std::int64_t>(x);
        return i < 0 ? std::numeric_limits<std::int64_t>::min() - i : i;
    };
    const std::int64_t d = ordered(a) - ordered(b);
    return d < 0 ? static_cast<std::uint64_t>(-d) : static_cast<std::uint64_t>(d);
}

struct Args {
    double y, x;
};

// A double of random sign, mantissa and a binary exponent in [lo, hi].
double random_double(std::mt19937_64& gen, int lo, int hi) {
    std::uniform_int_distribution<int> e(lo, hi);
    const double m = 1.0 + static_cast<double>(gen() >> 12) * 0x1.0p-52;
    return (gen() & 1 ? -1.0 : 1.0) * std::ldexp(m, e(gen));
}

// Angles as the game makes them and far beyond: both directions around the circle, the
// pattern tables' degrees, an hour of timers, far multiples of pi and pi/2 and their neighbours,
// random magnitudes, tiny ones, zeros, infinities and NaN.
std::vector<Args> angles() {
    std::vector<Args> v;
    constexpr int GRID = 100000;
    for (int i = 0; i <= GRID; ++i) v.push_back({-8 * PI + i * (16 * PI / GRID), 0});
    for (int deg = -720; deg <= 720; ++deg) {
        v.push_back({to_radians(deg), 0});
        v.push_back({to_radians(deg + 0.5), 0});
    }
    for (int frame = 0; frame < 60 * 3600; frame += 7) {
        const double t = frame / 60.0;
        for (double rate : {1.5, 2.0, 3.0}) v.push_back({rate * t, 0});
    }
    std::mt19937_64 gen(30);
    for (int i = 0; i < 20000; ++i) {
        const double n = static_cast<double>(static_cast<std::int64_t>(gen() % (1u << 20)) - (1 << 19));
        for (double m : {n * (PI / 2), n * PI}) {
            if (std::fabs(m) >= EXACT_ANGLE_LIMIT) continue;
            v.push_back({m, 0});
            v.push_back({std::nextafter(m, INF), 0});
            v.push_back({std::nextafter(m, -INF), 0});
        }
    }
    for (int i = 0; i < 50000; ++i) v.push_back({random_double(gen, -60, 20), 0});
    for (double x : {0x1.0p-26, 0x1.0p-27, 0x1.0p-28, 0x1.0p-500, 1e-300, DENORM_MIN, 0.0, INF, NAN_}) {
        v.push_back({x, 0});
        v.push_back({-x, 0});
    }
    return v;
}

// Pairs of random magnitudes from the smallest subnormal to the largest double, each side drawn
// apart (so one may be tiny next to the other), and pairs within a few orders of one.
void add_magnitude_pairs(std::vector<Args>& v, std::mt19937_64& gen) {
    for (int i = 0; i < 100000; ++i) {
        const double y = random_double(gen, -1074, 1023);
        const double x = random_double(gen, -1074, 1023);
        v.push_back({y, x});
        const double near_y = random_double(gen, -40, 40);
        const double near_x = random_double(gen, -40, 40);
        v.push_back({near_y, near_x});
    }
}

// Pairs for atan2: every direction at radii from tiny to huge, the game's offsets in pixels,
// random magnitudes each way (tiny and huge ratios), zeros, infinities and NaN in each place.
std::vector<Args> directions() {
    std::vector<Args> v;
    for (int i = 0; i < 20000; ++i) {
        const double a = -PI + i * (2 * PI / 20000);
        for (double r : {1e-300, 1e-5, 1.0, 640.0, 1e6, 1e300}) v.push_back({r * std::sin(a), r * std::cos(a)});
    }
    std::mt19937_64 gen(31);
    std::uniform_int_distribution<int> pixels(-1000, 1000);
    std::uniform_real_distribution<double> offset(-2000.0, 2000.0);
    for (int i = 0; i < 50000; ++i) {
        const double y = pixels(gen);
        const double x = pixels(gen);
        v.push_back({y, x});
        const double fy = offset(gen);
        const double fx = offset(gen);
        v.push_back({fy, fx});
    }
    add_magnitude_pairs(v, gen);
    const double special[] = {0.0, -0.0, 1.0, -1.0, DENORM_MIN, -DENORM_MIN, DBL_MAX_, -DBL_MAX_, INF, -INF, NAN_, 1e-300, 1e300};
    for (double y : special)
        for (double x : special) v.push_back({y, x});
    return v;
}

// Pairs for hypot: distances on the play field, random magnitudes each way (one side tiny next
// to the other too), subnormals, the largest doubles, zeros, infinities and NaN.
std::vector<Args> lengths() {
    std::vector<Args> v;
    std::mt19937_64 gen(32);
    std::uniform_real_distribution<double> offset(-2000.0, 2000.0);
    std::uniform_int_distribution<int> pixels(-2000, 2000);
    for (int i = 0; i < 100000; ++i) {
        const double y = offset(gen);
        const double x = offset(gen);
        v.push_back({y, x});
        const double py = pixels(gen);
        const double px = pixels(gen);
        v.push_back({py, px});
    }
    add_magnitude_pairs(v, gen);
    const double special[] = {0.0, -0.0, 3.0, -4.0, DENORM_MIN, 0x1.0p-1022, DBL_MAX_, -DBL_MAX_, INF, -INF, NAN_, 1e-300, 1e300};
    for (double y : special)
        for (double x : special) v.push_back({y, x});
    return v;
}

}  // namespace

// The largest distance from the C library's result over each sweep, and how often the two differ
// at all. The figures in the table are what was measured against glibc 2.36 on x86-64: at most
// 1 ulp for each of the four, on under 1 % of the arguments. The bound is one unit in the last
// place; the share guards against an error that is there for every argument.
TEST(PortableMath, WithinOneUlpOfTheCLibrary) {
    struct Case {
        const char* name;
        double (*ours)(Args);
        double (*theirs)(Args);
        std::vector<Args> (*sweep)();
        std::uint64_t measured_worst_ulps;
        double measured_share_differing;
    };
    const Case cases[] = {
        {"sin", [](Args a) { return pmath::sin(a.y); }, [](Args a) { return std::sin(a.y); }, angles, 1, 0.0085},
        {"cos", [](Args a) { return pmath::cos(a.y); }, [](Args a) { return std::cos(a.y); }, angles, 1, 0.0087},
        {"atan2", [](Args a) { return pmath::atan2(a.y, a.x); }, [](Args a) { return std::atan2(a.y, a.x); }, directions, 1, 0.0023},
        {"hypot", [](Args a) { return pmath::hypot(a.y, a.x); }, [](Args a) { return std::hypot(a.y, a.x); }, lengths, 1, 0.0032},
    };
    for (const Case& c : cases) {
        std::uint64_t worst = 0;
        Args worst_at{0, 0};
        std::size_t differing = 0;
        const std::vector<Args> args = c.sweep();
        for (const Args& a : args) {
            const double ours = c.ours(a);
            const double theirs = c.theirs(a);
            const std::uint64_t d = ulps(ours, theirs);
            if (d != 0) ++differing;
            if (d > worst) {
                worst = d;
                worst_at = a;
            }
        }
        const double share = static_cast<double>(differing) / static_cast<double>(args.size());
        std::printf("%-6s %zu arguments: worst %llu ulp, %.4f %% differ\n", c.name, args.size(),
                    static_cast<unsigned long long>(worst), 100 * share);
        EXPECT_LE(worst, 1u) << c.name << " at (" << worst_at.y << ", " << worst_at.x << ")";
        EXPECT_LE(worst, c.measured_worst_ulps) << c.name;
        EXPECT_LE(share, 2 * c.measured_share_differing + 0.001) << c.name;
    }
}

// What IEEE 754 prescribes exactly: signed zeros, infinities, NaN, the quadrants of atan2.
TEST(PortableMath, SpecialValuesExactly) {
    struct Case {
        const char* what;
        double got, want;
    };
    const Case cases[] = {
        {"sin(+0)", pmath::sin(0.0), 0.0},
        {"sin(-0)", pmath::sin(-0.0), -0.0},
        {"cos(-0)", pmath::cos(-0.0), 1.0},
        {"sin(tiny)", pmath::sin(1e-300), 1e-300},
        {"sin(inf)", pmath::sin(INF), NAN_},
        {"cos(-inf)", pmath::cos(-INF), NAN_},
        {"sin(NaN)", pmath::sin(NAN_), NAN_},
        {"atan2(+0, +0)", pmath::atan2(0.0, 0.0), 0.0},
        {"atan2(-0, +0)", pmath::atan2(-0.0, 0.0), -0.0},
        {"atan2(+0, -0)", pmath::atan2(0.0, -0.0), PI},
        {"atan2(-0, -1)", pmath::atan2(-0.0, -1.0), -PI},
        {"atan2(1, 0)", pmath::atan2(1.0, 0.0), PI / 2},
        {"atan2(-1, -0)", pmath::atan2(-1.0, -0.0), -PI / 2},
        {"atan2(1, 1)", pmath::atan2(1.0, 1.0), PI / 4},
        {"atan2(-1, -1)", pmath::atan2(-1.0, -1.0), -3 * PI / 4},
        {"atan2(inf, inf)", pmath::atan2(INF, INF), PI / 4},
        {"atan2(inf, -inf)", pmath::atan2(INF, -INF), 3 * PI / 4},
        {"atan2(1, -inf)", pmath::atan2(1.0, -INF), PI},
        {"atan2(-1, inf)", pmath::atan2(-1.0, INF), -0.0},
        {"atan2(-inf, 5)", pmath::atan2(-INF, 5.0), -PI / 2},
        {"atan2(NaN, 1)", pmath::atan2(NAN_, 1.0), NAN_},
        {"atan2(1, NaN)", pmath::atan2(1.0, NAN_), NAN_},
        {"hypot(3, -4)", pmath::hypot(3.0, -4.0), 5.0},
        {"hypot(-0, 0)", pmath::hypot(-0.0, 0.0), 0.0},
        {"hypot(max, max)", pmath::hypot(DBL_MAX_, DBL_MAX_), INF},
        {"hypot(NaN, inf)", pmath::hypot(NAN_, INF), INF},
        {"hypot(-inf, NaN)", pmath::hypot(-INF, NAN_), INF},
        {"hypot(NaN, 1)", pmath::hypot(NAN_, 1.0), NAN_},
        {"hypot(min, 0)", pmath::hypot(DENORM_MIN, 0.0), DENORM_MIN},
    };
    for (const Case& c : cases) {
        if (std::isnan(c.want)) {
            EXPECT_TRUE(std::isnan(c.got)) << c.what << " = " << c.got;
            continue;
        }
        EXPECT_EQ(c.got, c.want) << c.what;
        EXPECT_EQ(std::signbit(c.got), std::signbit(c.want)) << c.what << ": the sign of zero";
    }
}

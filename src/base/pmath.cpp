#include "base/pmath.h"

#include <cmath>

// From the C++ library only std::sqrt (correctly rounded by IEEE 754), std::floor, std::fabs,
// std::copysign and the classifications (isnan, isinf, isfinite, signbit), which are exact.
namespace brakka::pmath {
namespace {

// ---- exact pieces: a sum and a product as two doubles, without a fused multiply-add ----

struct Pair {
    double hi, lo;
};

// a + b exactly, as the rounded sum and its error (Knuth's two-sum: any order of magnitudes).
Pair two_sum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// a * b exactly (Dekker's product: each factor cut into two halves of 26 bits).
constexpr double SPLITTER = 134217729.0;  // 2^27 + 1
Pair two_product(double a, double b) {
    const double ca = SPLITTER * a;
    const double ah = ca - (ca - a);
    const double al = a - ah;
    const double cb = SPLITTER * b;
    const double bh = cb - (cb - b);
    const double bl = b - bh;
    const double p = a * b;
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

// ---- sin and cos: reduce by pi/2, then a polynomial on [-pi/4, pi/4] ----

// pi/2 in three parts of 33 bits and the rest: n * part is exact for |n| < 2^20.
constexpr double PIO2_1 = 0x1.921fb54400000p+0;
constexpr double PIO2_2 = 0x1.0b4611a600000p-34;
constexpr double PIO2_3 = 0x1.3198a2e000000p-69;
constexpr double PIO2_3T = 0x1.b839a252049c1p-104;
constexpr double TWO_OVER_PI = 0x1.45f306dc9c883p-1;
constexpr double ROUNDER = 0x1.8p52;  // adding and taking it away rounds to a whole number
constexpr double TINY_ANGLE = 0x1.0p-27;  // below it sin x rounds to x and cos x to 1

struct Reduced {
    int quadrant;  // x = r + quadrant * pi/2, modulo 4
    double r, r_lo;
};

// x - n * pi/2 as a sum r + r_lo, for the nearest whole n.
Reduced reduce_half_pi(double x) {
    const double n = (x * TWO_OVER_PI + ROUNDER) - ROUNDER;
    // Each step takes away a further part of n * pi/2 and keeps what the subtraction rounded off.
    double r = x - n * PIO2_1;  // exact: n * PIO2_1 is, and it is close to x
    double w = n * PIO2_2;
    double t = r;
    r = t - w;
    w = ((t - r) - w);  // what t - w lost
    double lo = w;
    w = n * PIO2_3;
    t = r;
    r = t - w;
    lo += (t - r) - w;
    lo -= n * PIO2_3T;
    const double hi = r + lo;
    // n modulo 4, without a cast of a huge n to an integer type.
    const double quadrant = n - 4.0 * std::floor(n * 0.25);
    return {static_cast<int>(quadrant), hi, (r - hi) + lo};
}

// Taylor coefficients of sin and cos; on |x| <= pi/4 the first terms left out are below 2^-62 of
// the result.
constexpr double S3 = -1.0 / 6.0;
constexpr double S5 = 1.0 / 120.0;
constexpr double S7 = -1.0 / 5040.0;
constexpr double S9 = 1.0 / 362880.0;
constexpr double S11 = -1.0 / 39916800.0;
constexpr double S13 = 1.0 / 6227020800.0;
constexpr double S15 = -1.0 / 1307674368000.0;
constexpr double S17 = 1.0 / 355687428096000.0;
constexpr double C4 = 1.0 / 24.0;
constexpr double C6 = -1.0 / 720.0;
constexpr double C8 = 1.0 / 40320.0;
constexpr double C10 = -1.0 / 3628800.0;
constexpr double C12 = 1.0 / 479001600.0;
constexpr double C14 = -1.0 / 87178291200.0;
constexpr double C16 = 1.0 / 20922789888000.0;
constexpr double C18 = -1.0 / 6402373705728000.0;

// sin(x + y) for |x| <= pi/4 and |y| tiny next to x: sin(x) + y cos(x), cos(x) ~ 1 - x^2/2.
double sin_kernel(double x, double y) {
    const double z = x * x;
    const double v = z * x;
    const double p = S5 + z * (S7 + z * (S9 + z * (S11 + z * (S13 + z * (S15 + z * S17)))));
    const double small = (y - 0.5 * z * y) + v * (S3 + z * p);
    return x + small;
}

// cos(x + y) for |x| <= pi/4: cos(x) - y sin(x), sin(x) ~ x.
double cos_kernel(double x, double y) {
    // x^2 exactly, so 1 - x^2/2, the bulk of the result, is rounded once.
    const Pair z = two_product(x, x);
    const double zz = z.hi * z.hi;
    const double p = C4 + z.hi * (C6 + z.hi * (C8 + z.hi * (C10 + z.hi * (C12 + z.hi * (C14 + z.hi * (C16 + z.hi * C18))))));
    const double half_z = 0.5 * z.hi;  // exact
    const double w = 1.0 - half_z;
    const double lost = (1.0 - w) - half_z;  // exact, what 1 - z/2 rounded off
    return w + (lost + ((zz * p - 0.5 * z.lo) - x * y));
}

// ---- atan2: atan on [0, 1] from a table of atan(i/32) and a short series ----

// atan(i/32) as a rounded value and the rest, i = 0 .. 32.
constexpr Pair ATAN_OF_32THS[33] = {
    {0x0.0p+0, 0x0.0p+0},  // atan(0/32)
    {0x1.ffd55bba97625p-6, -0x1.5ec431444912cp-60},  // atan(1/32)
    {0x1.ff55bb72cfdeap-5, -0x1.c934d86d23f1dp-60},  // atan(2/32)
    {0x1.7ee182602f10fp-4, -0x1.cfb654c0c3d98p-58},  // atan(3/32)
    {0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59},  // atan(4/32)
    {0x1.3d6eee8c6626cp-3, 0x1.61a3b0ce9281bp-57},  // atan(5/32)
    {0x1.7b97b4bce5b02p-3, 0x1.347b0b4f881cap-58},  // atan(6/32)
    {0x1.b90d7529260a2p-3, 0x1.17b10d2e0e5abp-61},  // atan(7/32)
    {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},  // atan(8/32)
    {0x1.18bf5a30bf178p-2, 0x1.30ca4748b1bf9p-57},  // atan(9/32)
    {0x1.362773707ebccp-2, -0x1.963a544b672d8p-57},  // atan(10/32)
    {0x1.530ad9951cd4ap-2, -0x1.2566480884082p-57},  // atan(11/32)
    {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},  // atan(12/32)
    {0x1.8b24d394a1b25p-2, 0x1.b6d0ba3748fa8p-56},  // atan(13/32)
    {0x1.a64eec3cc23fdp-2, -0x1.24dec1b50b7ffp-56},  // atan(14/32)
    {0x1.c0db4c94ec9f0p-2, -0x1.cc1ce70934c34p-56},  // atan(15/32)
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},  // atan(16/32)
    {0x1.f40dd0b541418p-2, -0x1.a3992dc382a23p-57},  // atan(17/32)
    {0x1.0657e94db30d0p-1, -0x1.d5b495f6349e6p-56},  // atan(18/32)
    {0x1.1255d9bfbd2a9p-1, -0x1.2bdaee1c0ee35p-58},  // atan(19/32)
    {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},  // atan(20/32)
    {0x1.2958e59308e31p-1, -0x1.09e73b0c6c087p-56},  // atan(21/32)
    {0x1.345f01cce37bbp-1, 0x1.1021137c71102p-55},  // atan(22/32)
    {0x1.3f13fb89e96f4p-1, 0x1.ecf8b492644f0p-56},  // atan(23/32)
    {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},  // atan(24/32)
    {0x1.538f57b89061fp-1, -0x1.1bb74abda520cp-55},  // atan(25/32)
    {0x1.5d58987169b18p-1, 0x1.0028e4bc5e7cap-57},  // atan(26/32)
    {0x1.66d663923e087p-1, -0x1.6ea6febe8bbbap-56},  // atan(27/32)
    {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},  // atan(28/32)
    {0x1.78f6bbd5d315ep-1, 0x1.406a089803740p-55},  // atan(29/32)
    {0x1.819d0b7158a4dp-1, -0x1.bf76229d3b917p-56},  // atan(30/32)
    {0x1.89ff5ff57f1f8p-1, -0x1.55b9a5e177a1bp-55},  // atan(31/32)
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},  // atan(32/32)
};
constexpr double STEPS = 32.0;
constexpr double T3 = -1.0 / 3.0;
constexpr double T5 = 1.0 / 5.0;
constexpr double T7 = -1.0 / 7.0;
constexpr double T9 = 1.0 / 9.0;
constexpr double T11 = -1.0 / 11.0;
constexpr double T13 = 1.0 / 13.0;

// atan(u) - u for |u| <= 3/64: the series to u^13 leaves out less than 2^-64 of the result.
double atan_series_rest(double u) {
    const double z = u * u;
    return u * z * (T3 + z * (T5 + z * (T7 + z * (T9 + z * (T11 + z * T13)))));
}

// atan(t + t_lo) for t in [0, 1], as a rounded value and its error. Near i/32,
// atan(t) = atan(i/32) + atan(u) with u = (t - i/32) / (1 + t i/32), |u| <= 1/64.
Pair atan_unit(double t, double t_lo) {
    const int i = static_cast<int>(t * STEPS + 0.5);
    if (i <= 1) {
        const double rest = t_lo + atan_series_rest(t);
        const double s = t + rest;
        return {s, (t - s) + rest};
    }
    const double c = i / STEPS;
    const double d = 1.0 + t * c;
    const double u = ((t - c) + t_lo) / d;  // t - c is exact: t lies within 1/64 of c >= 1/16
    const Pair& a = ATAN_OF_32THS[i];
    const double rest = u + (a.lo + atan_series_rest(u));
    const double s = a.hi + rest;
    return {s, (a.hi - s) + rest};
}

constexpr double PI_HI = 0x1.921fb54442d18p+1;
constexpr double PI_LO = 0x1.1a62633145c07p-53;
constexpr double PIO2_HI = 0x1.921fb54442d18p+0;
constexpr double PIO2_LO = 0x1.1a62633145c07p-54;
constexpr double PIO4 = 0x1.921fb54442d18p-1;
constexpr double TINY_RATIO = 0x1.0p-60;  // below it atan(t) is t to the last bit
// atan2 scales its operands by these powers of two (exactly) when they are far from 1.
constexpr double BIG = 0x1.0p+900;
constexpr double SMALL = 0x1.0p-900;
// hypot's, such that the squares neither overflow nor lose bits.
constexpr double HYPOT_BIG = 0x1.0p+500;
constexpr double HYPOT_SMALL = 0x1.0p-500;
constexpr double HYPOT_DOWN = 0x1.0p-600;
constexpr double HYPOT_UP = 0x1.0p+600;

// offset + sign * a, rounded once.
double add_angle(double off_hi, double off_lo, double sign, Pair a) {
    const Pair s = two_sum(off_hi, sign * a.hi);
    return s.hi + (s.lo + (off_lo + sign * a.lo));
}

}  // namespace

double sin(double x) {
    if (!std::isfinite(x)) return x - x;  // NaN
    if (std::fabs(x) < TINY_ANGLE) return x;  // keeps the sign of -0
    const Reduced r = reduce_half_pi(x);
    switch (r.quadrant) {
        case 0: return sin_kernel(r.r, r.r_lo);
        case 1: return cos_kernel(r.r, r.r_lo);
        case 2: return -sin_kernel(r.r, r.r_lo);
        default: return -cos_kernel(r.r, r.r_lo);
    }
}

double cos(double x) {
    if (!std::isfinite(x)) return x - x;
    if (std::fabs(x) < TINY_ANGLE) return 1.0;
    const Reduced r = reduce_half_pi(x);
    switch (r.quadrant) {
        case 0: return cos_kernel(r.r, r.r_lo);
        case 1: return -sin_kernel(r.r, r.r_lo);
        case 2: return -cos_kernel(r.r, r.r_lo);
        default: return sin_kernel(r.r, r.r_lo);
    }
}

double atan2(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return x + y;
    const double ay = std::fabs(y);
    const double ax = std::fabs(x);
    const bool left = std::signbit(x);
    if (ay == 0.0) return left ? std::copysign(PI_HI, y) : y;
    if (ax == 0.0) return std::copysign(PIO2_HI, y);
    if (std::isinf(ax) || std::isinf(ay)) {
        double a = 0.0;
        if (std::isinf(ax) && std::isinf(ay)) a = left ? 3.0 * PIO4 : PIO4;
        else if (std::isinf(ay)) a = PIO2_HI;
        else a = left ? PI_HI : 0.0;
        return std::copysign(a, y);
    }
    // t = smaller / larger in [0, 1], with the quotient's rounding error kept beside it.
    const bool steep = ay > ax;
    double num = steep ? ax : ay;
    double den = steep ? ay : ax;
    Pair t{num / den, 0.0};
    if (num >= den * TINY_RATIO) {
        // Powers of two scale exactly; they keep the product below from overflowing or losing bits.
        if (den > BIG) {
            num *= SMALL;
            den *= SMALL;
        } else if (den < SMALL) {
            num *= BIG;
            den *= BIG;
        }
        const Pair back = two_product(t.hi, den);
        t.lo = ((num - back.hi) - back.lo) / den;
    }
    const Pair a = atan_unit(t.hi, t.lo);
    double angle = a.hi;
    if (steep) angle = left ? add_angle(PIO2_HI, PIO2_LO, 1.0, a) : add_angle(PIO2_HI, PIO2_LO, -1.0, a);
    else if (left) angle = add_angle(PI_HI, PI_LO, -1.0, a);
    return std::copysign(angle, y);
}

double hypot(double x, double y) {
    double a = std::fabs(x);
    double b = std::fabs(y);
    if (std::isinf(a) || std::isinf(b)) return INFINITY;  // even beside a NaN
    if (std::isnan(a) || std::isnan(b)) return a + b;
    if (a < b) {
        const double t = a;
        a = b;
        b = t;
    }
    if (b == 0.0 || b < a * TINY_RATIO) return a + b;
    double scale = 1.0;
    if (a > HYPOT_BIG) {
        a *= HYPOT_DOWN;
        b *= HYPOT_DOWN;
        scale = HYPOT_UP;
    } else if (b < HYPOT_SMALL) {
        a *= HYPOT_UP;
        b *= HYPOT_UP;
        scale = HYPOT_DOWN;
    }
    // a^2 + b^2 to twice the precision, then one Newton step on its square root.
    const Pair a2 = two_product(a, a);
    const Pair b2 = two_product(b, b);
    const double s = a2.hi + b2.hi;
    const double s_lo = ((a2.hi - s) + b2.hi) + a2.lo + b2.lo;  // a2.hi >= b2.hi
    const double r = std::sqrt(s);
    const Pair rr = two_product(r, r);
    const double fix = (((s - rr.hi) - rr.lo) + s_lo) / (2.0 * r);
    return (r + fix) * scale;
}

}  // namespace brakka::pmath

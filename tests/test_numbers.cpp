/*
 * Checks the small helpers under base/: integer and real arithmetic, number formatting, UTF-8
 * length, the insertion-ordered map, the random generator and the named colours. The tests share
 * no state, and most walk a table of inputs with expected results, concentrating on negatives,
 * ties, overflow and other inputs where the built-in C++ operators would answer differently.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/colour.h"
#include "base/numbers.h"
#include "base/ordered_map.h"
#include "base/rng.h"
#include "base/utf8.h"

using namespace brakka;

// Built-in division truncates toward zero and would give -3 for -7 / 2; here the quotient goes
// down to -4. The two agree when the exact quotient is not negative.
TEST(Numbers, FloorDivisionRoundsDown) {
    struct Case { long long a, b, q; };
    for (auto c : {Case{7, 2, 3}, Case{-7, 2, -4}, Case{7, -2, -4}, Case{-7, -2, 3}, Case{960, 2, 480}, Case{-1, 2, -1}, Case{0, 5, 0}})
        EXPECT_EQ(floor_div(c.a, c.b), c.q) << c.a << " // " << c.b;
}

TEST(Numbers, RemainderTakesTheDivisorsSign) {
    EXPECT_EQ(py_mod(-1LL, 5LL), 4);
    EXPECT_EQ(py_mod(5LL, 5LL), 0);
    EXPECT_EQ(py_mod(7LL, -3LL), -2);
    // This is the wrapped difference of the angles -170 and 170: the sum is -160, the remainder
    // 200, and taking off 180 leaves the 20 degrees between them. The built-in remainder would
    // stay at -160.
    EXPECT_DOUBLE_EQ(py_mod(-170.0 - 170.0 + 180.0, 360.0), 200.0);
    EXPECT_DOUBLE_EQ(py_mod(-0.5, 360.0), 359.5);
}

// Only exact halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Values such as
// 1.6500000000000001 are no ties and go to the nearest integer.
TEST(Numbers, RoundsHalfToEven) {
    struct Case { double x; long long r; };
    for (auto c : {Case{2.5, 2}, Case{3.5, 4}, Case{12.5, 12}, Case{5.5, 6}, Case{-2.5, -2}, Case{2.0999999999999996, 2},
                   Case{1.6500000000000001, 2}, Case{0.5, 0}, Case{1.5, 2}})
        EXPECT_EQ(round_half_even(c.x), c.r) << c.x;
}

TEST(Numbers, TruncatesTowardZeroAndSaturates) {
    EXPECT_EQ(trunc_to_int(5.9), 5);
    EXPECT_EQ(trunc_to_int(-3.7), -3);
    // On paper the product is 8176, but the double nearest 2.8 lies slightly below it, so the
    // product falls just short and truncation gives 8175. Rounding here would change the result.
    EXPECT_EQ(trunc_to_int(2920 * 2.8), 8175);
    EXPECT_EQ(trunc_to_int(1e30), INT64_MAX);
    EXPECT_EQ(trunc_to_int(std::nan("")), 0);
    EXPECT_EQ(to_pixel(10.9), 10);
    EXPECT_EQ(to_pixel(-3.7), -3);
    EXPECT_EQ(to_pixel(1e300), 1'000'000'000);
}

// The text is the shortest that reads back as the same double, so accumulated error stays visible,
// as in 16.799999999999997, and whole numbers keep their ".0".
TEST(Numbers, RealsPrintShortestWithADecimalPoint) {
    struct Case { double x; const char* text; };
    for (auto c : {Case{1.0, "1.0"}, Case{0.55, "0.55"}, Case{16.0 * (1.15 - 0.1 * 1), "16.799999999999997"},
                   Case{19.0, "19.0"}, Case{0.7, "0.7"}, Case{1.25, "1.25"}, Case{-2.0, "-2.0"}, Case{0.0, "0.0"},
                   Case{1.2000000000000002, "1.2000000000000002"}})
        EXPECT_EQ(format_real(c.x), c.text);
    EXPECT_EQ(format_fixed1(1.2000000000000002), "1.2");
    EXPECT_EQ(format_fixed1(3.0), "3.0");
}

TEST(Utf8, CountsCharactersNotBytes) {
    struct Case { std::string_view text; long long chars; };
    const Case cases[] = {
        {"", 0},
        {"GOD", 3},
        {"Achievement unlocked: Blade Master", 34},
        {"R \u2014 restart", 11},       // the em dash is three bytes
        {"\u00e9t\u00e9", 3},           // two-byte letters
        {"\U0001F480 x", 3},            // a four-byte character
        {"\u2014\u2014\u2014", 3},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8_length(c.text), c.chars) << c.text;
}

TEST(OrderedMapTest, KeepsInsertionOrderAndReplacesInPlace) {
    OrderedMap<std::string, int> m;
    m.set("b", 1);
    m.set("a", 2);
    m.set("c", 3);
    // Setting an existing key changes its value but not its place, so "a" stays between "b" and
    // "c".
    m.set("a", 20);
    EXPECT_EQ(m.keys(), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(m.at("a"), 20);
    EXPECT_EQ(m.find("zz"), nullptr);
    m.clear();
    EXPECT_TRUE(m.empty());
    EXPECT_FALSE(m.contains("a"));
}

TEST(RngTest, DrawsStayInTheirRanges) {
    Rng r(7);
    for (int i = 0; i < 20000; ++i) {
        double u = r.random();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        // Both bounds of randint can be drawn, whereas random stops short of 1.
        long long k = r.randint(50, 52);
        ASSERT_GE(k, 50);
        ASSERT_LE(k, 52);
        double v = r.uniform(2.0, 4.0);
        ASSERT_GE(v, 2.0);
        ASSERT_LE(v, 4.0);
    }
    EXPECT_EQ(r.randint(50, 10), 50);  // an empty range collapses to its lower bound
}

TEST(RngTest, SameSeedSameSequence) {
    Rng a(99), b(99), c(100);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        // The draw is kept in x because it is compared twice; a second call would advance the
        // generator and put it out of step with b.
        double x = a.random();
        EXPECT_EQ(x, b.random());
        if (x != c.random()) differs = true;
    }
    EXPECT_TRUE(differs);
}

TEST(Palette, NamedColoursHoldTheirValues) {
    struct Case { const char* name; Colour got, want; };
    for (auto c : {Case{"WHITE", WHITE, {255, 255, 255}}, Case{"GRAY", GRAY, {150, 150, 150}},
                   Case{"CYAN", CYAN, {90, 210, 255}}, Case{"YELLOW", YELLOW, {255, 220, 60}}}) {
        EXPECT_EQ(c.got, c.want) << c.name;
    }
}

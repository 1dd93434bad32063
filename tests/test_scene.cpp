/*
 * Draws single frames of the game onto a canvas that records its draw calls, then checks the kind,
 * place, colour and order of those calls. The fixture holds one game with a clock set by hand: a
 * test puts objects straight into the game's lists, calls draw_at for a chosen moment, and looks
 * up the recorded calls by kind, colour or text. Drawing also changes the game, since rings take
 * hit points, the black hole pulls enemies, and finished rings and holes are dropped, so many
 * tests check the game's state after a draw as well. A few tests play through start, pause and
 * resume with step and press instead, to see how drawing and the game's own step share that work.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "render/scene.h"
#include "run/run_state.h"
#include "test_game.h"

using namespace brakka;
using brakka::testing::TestGame;
using Kind = DrawCall::Kind;

namespace {

constexpr double T0 = 1'000'000.0;  // the manual clock's start

// GoogleTest builds a new fixture for each test, so tests share no game. The lookups below return
// pointers into the canvas's list of calls, which hold only until the next draw_at clears it.
struct SceneFixture : ::testing::Test {
    TestGame t;
    Player& p() { return t.g.player; }
    // GoogleTest calls this before each test. Tests that loop over a table call it again for each
    // row, because a draw leaves behind changed hit points and rings that would spoil the next
    // row. The player stands at 480, 460, which the glyph, shield and turret checks rely on.
    void SetUp() override {
        reset(t.g);
        t.clock.set(T0);
        brakka::testing::empty_field_at(t.g, 480, 460);
    }
    // Draws without stepping the game, so whatever changes between two calls is the work of
    // draw_game alone. Clearing the canvas first leaves the calls of just one frame, which is what
    // lets tests count them.
    void draw_at(double now) {
        t.clock.set(now);
        t.canvas.clear();
        draw_game(t.g);
    }
    // The reference leads into the game's own list. Adding another enemy may move the list's
    // contents, so use the reference only while no further enemy is added.
    Enemy& add_enemy(double x, double y, int hp = 5, int max_hp = 5) {
        Enemy e;
        e.x = x;
        e.y = y;
        e.hp = hp;
        e.max_hp = max_hp;
        e.char_ = "E";
        e.color = {0, 255, 0};
        t.g.enemies.push_back(e);
        return t.g.enemies.back();
    }
    // As with add_enemy, the reference is good only until the list of bosses grows.
    Boss& add_boss(double x, double y, int hp, int max_hp) {
        Boss b;
        b.x = x;
        b.y = y;
        b.hp = hp;
        b.max_hp = max_hp;
        b.name = "Lich King";
        b.char_ = "L";
        b.color = {200, 0, 200};
        t.g.bosses.push_back(b);
        return t.g.bosses.back();
    }
    std::vector<const DrawCall*> of(Kind k) const {
        std::vector<const DrawCall*> out;
        for (const auto& c : t.canvas.calls)
            if (c.kind == k) out.push_back(&c);
        return out;
    }
    // The colour must match exactly. Tests use it to tell apart things drawn with the same kind of
    // call, such as the shield and the black hole, both circles.
    std::vector<const DrawCall*> of(Kind k, Colour col) const {
        std::vector<const DrawCall*> out;
        for (const auto& c : t.canvas.calls)
            if (c.kind == k && c.colour == col) out.push_back(&c);
        return out;
    }
    // Position of a call in the frame's drawing order, -1 when absent.
    long index_of(const DrawCall* c) const { return c ? static_cast<long>(c - t.canvas.calls.data()) : -1; }
    // Text alone is not enough for some glyphs: the player and its decoys are both "@" and differ
    // only in colour. Gives null when there is no match, which index_of turns into -1.
    const DrawCall* text_in(std::string_view s, Colour col) const {
        for (const auto& c : t.canvas.calls)
            if (c.kind == Kind::Text && c.text == s && c.colour == col) return &c;
        return nullptr;
    }
};

constexpr Colour PLAYER{0, 255, 255};
constexpr Colour RING{200, 200, 255};

}  // namespace

// ---------------------------------------------------------------- shockwaves

TEST_F(SceneFixture, RingRadiusAlphaAndDamageWindows) {
    struct Case { double t, duration; int r, alpha; bool hurts; };
    // The rows fit a radius of 30 + 120 * t / duration, truncated, and an alpha of 180 less the
    // truncated 180 * t / duration. At 0.35 s of 2.2 s that is 49.09 -> 49 and 180 - 28 = 152.
    // Damage comes and goes with time: 0.05 s hurts, 0.15 s does not, 0.35 s hurts again.
    const Case cases[] = {
        {0.0, 2.2, 30, 180, true},
        {0.05, 2.2, 32, 176, true},
        {0.15, 2.2, 38, 168, false},
        {0.35, 2.2, 49, 152, true},
        {0.65, 2.0, 69, 122, true},
        {0.93, 2.0, 85, 97, true},
        {1.04, 2.0, 92, 87, false},
        {2.0, 2.0, 150, 0, false},  // exactly at its end: still drawn, and kept
    };
    for (const Case& c : cases) {
        SetUp();
        // The checks below read enemies[0], so the enemy added for this row must be the first in
        // the list.
        t.g.enemies.clear();
        p().shockwaves.push_back({300, 200, T0, c.duration});
        add_enemy(300 + c.r, 200);  // right on the ring
        draw_at(T0 + c.t);
        SCOPED_TRACE(::testing::Message() << "t = " << c.t);
        const auto rings = of(Kind::BlendRing);
        ASSERT_EQ(rings.size(), 1u);
        EXPECT_EQ(rings[0]->x, 300);
        EXPECT_EQ(rings[0]->y, 200);
        // For rings and circles the call's w holds the radius.
        EXPECT_EQ(rings[0]->w, c.r);
        EXPECT_EQ(rings[0]->h, 2);
        EXPECT_EQ(rings[0]->alpha, c.alpha);
        EXPECT_EQ(rings[0]->colour, RING);
        EXPECT_EQ(t.g.enemies[0].hp, c.hurts ? 4 : 5);
        EXPECT_EQ(p().shockwaves.size(), 1u);
    }
}

TEST_F(SceneFixture, RingLayerCornerIsTruncatedAsAWhole) {
    // The layer's corner is (x - r - 1, y - r - 1) truncated toward zero; near the top-left edge
    // that differs from truncating the centre first. The canvas takes the centre of that layer.
    struct Case { double x, y; int cx, cy; };
    // The expected centre is the truncated corner plus r + 1 = 31. In the first row -10 + 31 = 21
    // and -15 + 31 = 16, where truncating the centre itself would give 20 and 15.
    const Case cases[] = {
        {20.5, 15.5, 21, 16},    // corner (-10.5, -15.5) -> (-10, -15)
        {300.5, 200.5, 300, 200},
        {-4.5, 40.0, -4, 40},    // corner (-35.5, 9.0) -> (-35, 9)
    };
    for (const Case& c : cases) {
        SetUp();
        p().shockwaves.push_back({c.x, c.y, T0, 2.0});
        draw_at(T0);  // radius 30
        SCOPED_TRACE(::testing::Message() << "at " << c.x << ", " << c.y);
        const auto rings = of(Kind::BlendRing);
        ASSERT_EQ(rings.size(), 1u);
        EXPECT_EQ(rings[0]->w, 30);
        EXPECT_EQ(rings[0]->x, c.cx);
        EXPECT_EQ(rings[0]->y, c.cy);
    }
}

TEST_F(SceneFixture, RingHurtsOnlyEnemiesWithinTenPixelsOfItsEdge) {
    // 0.05 s into 2.2 s: radius 32, so distances strictly between 22 and 42 hurt.
    p().shockwaves.push_back({300, 200, T0, 2.2});
    // Both limits are left out: 22.0 and 42.0 are exactly 10 from the edge and go unhurt. The edge
    // is the truncated radius 32, not 32.7; measured from 32.7, 22.1 would be too far away and
    // 42.0 would be hit.
    const double dists[] = {21.9, 22.0, 22.1, 32.0, 41.9, 42.0, 60.0};
    const bool hurt[] = {false, false, true, true, true, false, false};
    for (double d : dists) add_enemy(300, 200 + d);
    // Placed right on the ring's edge, so only its being a boss can spare it.
    Boss& boss = add_boss(300 + 32, 200, 50, 50);
    draw_at(T0 + 0.05);
    for (std::size_t i = 0; i < std::size(dists); ++i)
        EXPECT_EQ(t.g.enemies[i].hp, hurt[i] ? 4 : 5) << "distance " << dists[i];
    EXPECT_EQ(boss.hp, 50);
}

TEST_F(SceneFixture, RingDamagesOnceInEveryFrameDrawnDuringAWindow) {
    // Damage goes by drawn frame, not by window: two draws within the same window take two points,
    // 10 -> 8. The radius is 30 and then 31, so the enemy 30 px away stays in reach.
    p().shockwaves.push_back({300, 200, T0, 2.2});
    Enemy& e = add_enemy(330, 200, 10, 10);
    draw_at(T0 + 0.01);
    draw_at(T0 + 0.02);
    EXPECT_EQ(e.hp, 8);
    // Brought to 0 it stays on the field, drawn in the lowest health colour.
    e.hp = 1;
    draw_at(T0 + 0.03);
    // Drawing takes the hit point but does not remove the enemy; the size check below holds that.
    EXPECT_EQ(e.hp, 0);
    ASSERT_EQ(t.g.enemies.size(), 1u);
    const DrawCall* glyph = t.canvas.find_text("E");
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->colour, (Colour{255, 60, 60}));
}

TEST_F(SceneFixture, RingsLifecycle) {
    p().shockwaves.push_back({100, 100, T0 + 0.4, 1.0});  // not begun
    p().shockwaves.push_back({200, 100, T0 - 2.0, 1.0});  // over
    p().shockwaves.push_back({300, 100, T0 - 0.5, 1.0});  // running
    add_enemy(130, 100);                                  // on the first ring's radius at its start
    // Of the three rings only the finished one is dropped. The waiting one is kept but neither
    // drawn nor able to hurt, which is why the enemy on its starting radius still has 5 hit
    // points.
    draw_at(T0);
    ASSERT_EQ(of(Kind::BlendRing).size(), 1u);
    EXPECT_EQ(of(Kind::BlendRing)[0]->x, 300);
    ASSERT_EQ(p().shockwaves.size(), 2u);
    EXPECT_EQ(p().shockwaves[0].x, 100);  // order kept
    EXPECT_EQ(p().shockwaves[1].x, 300);
    EXPECT_EQ(t.g.enemies[0].hp, 5);

    draw_at(T0 + 0.4);  // the waiting ring begins
    EXPECT_EQ(of(Kind::BlendRing).size(), 2u);
    // The lost point is the waiting ring's, which starts at radius 30 right on the enemy. The
    // other ring has reached radius 138, while the enemy is 170 px from its centre, well over 10
    // px off.
    EXPECT_EQ(t.g.enemies[0].hp, 4);

    draw_at(T0 + 0.6);  // the running one is over
    ASSERT_EQ(p().shockwaves.size(), 1u);
    EXPECT_EQ(p().shockwaves[0].x, 100);
}

TEST_F(SceneFixture, RingKeepsHurtingUnderThePauseOverlay) {
    t.start_run();
    t.g.enemies.clear();
    t.g.bosses.clear();
    add_enemy(330, 200, 10, 10);
    t.press({Key::Escape});
    ASSERT_EQ(t.g.state, GS::PAUSE);
    // The start is read from the clock rather than set to T0, because steps of the game move the
    // clock on and the ring has to begin now to be in its first window.
    p().shockwaves.push_back({300, 200, t.clock.now(), 2.2});
    t.step();  // +1/60 s: inside the first window
    t.step();
    EXPECT_EQ(t.g.enemies.at(0).hp, 8);
}

TEST_F(SceneFixture, RingKillUnderThePauseOverlayCountsOnlyOnceResumed) {
    t.start_run();
    t.g.enemies.clear();
    t.g.bosses.clear();
    // The unusual glyph marks this enemy, so it can be told from others in the list once play goes
    // on.
    add_enemy(330, 200, 2, 10).char_ = "Q";
    t.press({Key::Escape});
    ASSERT_EQ(t.g.state, GS::PAUSE);
    const long long score = p().score;
    p().shockwaves.push_back({300, 200, t.clock.now(), 2.2});
    for (int i = 0; i < 4; ++i) t.step();  // four drawn frames, all inside the first window
    ASSERT_EQ(t.g.enemies.size(), 1u);
    // Four hits on 2 hit points give -2: the ring goes on hurting an enemy already at 0, as
    // nothing removes it during the pause.
    EXPECT_EQ(t.g.enemies[0].hp, -2);
    EXPECT_EQ(p().score, score);
    EXPECT_FALSE(t.g.ACHIEVEMENTS.at("FIRST_BLOOD").unlocked);
    EXPECT_NE(t.canvas.find_text("Q"), nullptr);

    t.press({Key::Escape});  // back in play: the next frame step removes and counts it
    ASSERT_EQ(t.g.state, GS::GAME);
    // The kill scores once, although the enemy was hit twice more after reaching 0. Counting
    // belongs to the step of the game in play, not to drawing.
    EXPECT_EQ(p().score, score + 1);
    for (const Enemy& e : t.g.enemies) EXPECT_NE(e.char_, "Q");
    EXPECT_TRUE(t.g.ACHIEVEMENTS.at("FIRST_BLOOD").unlocked);
}

// ---------------------------------------------------------------- black hole

TEST_F(SceneFixture, BlackHolePullsEnemiesButNotBosses) {
    // The third value is the time the hole ends, not how long it lasts.
    p().bhole = BlackHole{100, 100, T0 + 1};
    add_enemy(100.5, 100);
    add_enemy(100, 300);
    add_boss(200, 100, 10, 10);
    draw_at(T0);
    const Enemy& near = t.g.enemies[0];
    const Enemy& far = t.g.enemies[1];
    const Boss& boss = t.g.bosses[0];
    // The pull is 0.6 px a frame times the offset over the distance d. Here that is 0.6 * 0.5 / 1
    // = 0.3, so the enemy closes in without jumping past the centre. The far enemy, 200 px away,
    // moves the full 0.6.
    EXPECT_DOUBLE_EQ(near.x, 100.2);  // 0.5 px away moves 0.3 px: d is floored at 1
    EXPECT_DOUBLE_EQ(far.y, 299.4);
    EXPECT_DOUBLE_EQ(far.x, 100);
    EXPECT_EQ(boss.x, 200);
    const auto circles = of(Kind::Circle, {120, 80, 180});
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_EQ(circles[0]->w, 10);
    EXPECT_EQ(circles[0]->h, 1);
    EXPECT_EQ(circles[0]->x, 100);
}

TEST_F(SceneFixture, BlackHoleLastsUntilItsDeadlineInclusive) {
    p().bhole = BlackHole{100, 100, T0 + 1};
    Enemy& e = add_enemy(100, 200);
    draw_at(T0 + 1);
    EXPECT_TRUE(p().bhole.has_value());
    EXPECT_DOUBLE_EQ(e.y, 199.4);
    // Just past the deadline the draw drops the hole before it can pull, so the enemy stays at
    // 199.4.
    draw_at(T0 + 1.001);
    EXPECT_FALSE(p().bhole.has_value());
    EXPECT_DOUBLE_EQ(e.y, 199.4);
    EXPECT_TRUE(of(Kind::Circle, {120, 80, 180}).empty());
}

// ---------------------------------------------------------------- bullets

TEST_F(SceneFixture, BulletsAreFilledCircles) {
    Bullet b;
    // Coordinates are truncated toward zero: 10.9 -> 10, and -3.7 -> -3, where rounding down would
    // give -4.
    b.x = 10.9;
    b.y = -3.7;
    t.g.bullets.push_back(b);
    struct Case { int size; int r; };
    // The radius is a third of the size in whole numbers, but at least 2: 8 gives 2, 9 gives 3,
    // and 1 would give 0 and is raised to 2.
    const Case sizes[] = {{7, 2}, {8, 2}, {9, 3}, {12, 4}, {1, 2}};
    for (const Case& c : sizes) {
        EnemyBullet eb;
        eb.x = 50.5;
        eb.y = 60.5;
        eb.size = c.size;
        // The size doubles as the blue value, giving each bullet a colour of its own by which the
        // loop below finds it. The sizes must therefore stay distinct.
        eb.color = {10, 20, c.size};
        t.g.ebullets.push_back(eb);
    }
    draw_at(T0);
    const auto mine = of(Kind::FilledCircle, {255, 255, 0});
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0]->x, 10);
    EXPECT_EQ(mine[0]->y, -3);
    EXPECT_EQ(mine[0]->w, 2);
    for (const Case& c : sizes) {
        const auto theirs = of(Kind::FilledCircle, {10, 20, c.size});
        ASSERT_EQ(theirs.size(), 1u);
        EXPECT_EQ(theirs[0]->w, c.r) << "size " << c.size;
        EXPECT_EQ(theirs[0]->x, 50);
        EXPECT_EQ(theirs[0]->y, 60);
    }
}

// ---------------------------------------------------------------- enemies and bosses

TEST_F(SceneFixture, EnemyColourFollowsItsHealth) {
    struct Case { int hp, max_hp; Colour c; };
    const Colour own{0, 255, 0}, hurt{255, 150, 0}, low{255, 60, 60};
    // The rows of 100 pin the limits: an enemy keeps its own colour at 66 and loses it at 65, and
    // the middle colour lasts down to 33. With 3 hit points, 2 is 66.7% and 1 is 33.3%, so each
    // hit shows. Zero and below take the lowest colour.
    const Case cases[] = {
        {3, 3, own}, {2, 3, own}, {1, 3, hurt}, {0, 3, low}, {-2, 3, low},
        {66, 100, own}, {65, 100, hurt}, {33, 100, hurt}, {32, 100, low},
    };
    for (const Case& c : cases) {
        SetUp();
        t.g.enemies.clear();
        add_enemy(200.5, 100.5, c.hp, c.max_hp);
        draw_at(T0);
        const DrawCall* d = t.canvas.find_text("E");
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->colour, c.c) << c.hp << "/" << c.max_hp;
        // Glyphs keep their fractions, unlike bullets and rings: 200.5 - 7 = 193.5.
        EXPECT_EQ(d->tx, 193.5);
        EXPECT_EQ(d->ty, 90.5);
        EXPECT_EQ(d->font, FontId::FONT);
    }
}

TEST_F(SceneFixture, TwoCharacterGlyphsUseTheSameOffset) {
    Enemy& e = add_enemy(200, 100);
    e.char_ = "H+";
    draw_at(T0);
    const DrawCall* d = t.canvas.find_text("H+");
    ASSERT_NE(d, nullptr);
    // The offset is a fixed 7 px left and 10 px up whatever the length of the text, so a longer
    // glyph reaches further to the right.
    EXPECT_EQ(d->tx, 193);
    EXPECT_EQ(d->ty, 90);
}

TEST_F(SceneFixture, BossGlyphBarAndName) {
    struct Case { int hp, max_hp; Colour c; int green; };
    const Colour own{200, 0, 200};
    // The green width is 104 * hp / max_hp, truncated: 66 of 100 gives 68.64 -> 68, and 1 of 100
    // gives 1. A boss below zero counts as empty, so the width does not go negative.
    const Case cases[] = {
        {100, 100, own, 104}, {66, 100, own, 68}, {50, 100, {255, 160, 60}, 52},
        {33, 100, {255, 160, 60}, 34}, {1, 100, {255, 80, 80}, 1}, {0, 100, {255, 80, 80}, 0},
        {-5, 100, {255, 80, 80}, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        t.g.bosses.clear();
        add_boss(400.7, 200.2, c.hp, c.max_hp);
        draw_at(T0);
        SCOPED_TRACE(::testing::Message() << c.hp << "/" << c.max_hp);
        const DrawCall* glyph = t.canvas.find_text("L");
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph->colour, c.c);
        EXPECT_DOUBLE_EQ(glyph->tx, 400.7 - 9);
        EXPECT_DOUBLE_EQ(glyph->ty, 200.2 - 12);
        const auto back = of(Kind::Rect, {80, 0, 0});
        ASSERT_EQ(back.size(), 1u);
        // The bar starts half its width to the left of the boss, then is truncated: 400.7 - 52 =
        // 348.7 -> 348.
        EXPECT_EQ(back[0]->x, 348);
        EXPECT_EQ(back[0]->y, 176);
        EXPECT_EQ(back[0]->w, 104);
        EXPECT_EQ(back[0]->h, 6);
        const auto bar = of(Kind::Rect, {0, 200, 0});
        if (c.green > 0) {
            ASSERT_EQ(bar.size(), 1u);
            EXPECT_EQ(bar[0]->w, c.green);
            EXPECT_EQ(bar[0]->x, 348);
            EXPECT_EQ(bar[0]->h, 6);
            // The green part shares its corner with the dark one, so it has to be drawn later or
            // it would be covered.
            EXPECT_GT(index_of(bar[0]), index_of(back[0]));
        } else {
            // An empty bar makes no call at all, rather than one of zero width.
            EXPECT_TRUE(bar.empty());
        }
        const DrawCall* name = t.canvas.find_text("Lich King");
        ASSERT_NE(name, nullptr);
        // The name is shifted left by 3 px a character: nine characters, the space included, give
        // 27.
        EXPECT_DOUBLE_EQ(name->tx, 400.7 - 27);
        EXPECT_DOUBLE_EQ(name->ty, 200.2 - 44);
        EXPECT_EQ(name->colour, WHITE);
        EXPECT_EQ(name->font, FontId::FONT_XS);
    }
}

TEST_F(SceneFixture, BossNameIsCentredByCharactersNotBytes) {
    Boss& b = add_boss(400, 200, 1, 1);
    b.name = "\u00c6on";  // three characters, four bytes
    draw_at(T0);
    const DrawCall* name = t.canvas.find_text("\u00c6on");
    ASSERT_NE(name, nullptr);
    // Three characters give 400 - 9 = 391; counting the four bytes would give 388.
    EXPECT_EQ(name->tx, 391);
}

// ---------------------------------------------------------------- pickups, hearts, decoys, swings

TEST_F(SceneFixture, PickupsShowTheirRegistryGlyph) {
    PassiveDef pd;
    pd.char_ = "*";
    pd.color = {1, 2, 3};
    t.g.powerups.set("TEST_PASSIVE", pd);
    ActiveDef ad;
    ad.char_ = "%";
    ad.color = {4, 5, 6};
    t.g.actives.set("TEST_ACTIVE", ad);
    // The pickup itself carries "?", so finding "%" in the registry's colour proves that the glyph
    // is looked up by name.
    t.g.ppick.push_back({100.5, 50.5, "TEST_PASSIVE", "?", {}, false});
    t.g.apick.push_back({200, 60, "TEST_ACTIVE", "?", {}, false});
    t.g.hearts.push_back({300, 70, "", "", {}, false});
    draw_at(T0);
    const DrawCall* pp = t.canvas.find_text("*");
    ASSERT_NE(pp, nullptr);
    EXPECT_EQ(pp->colour, (Colour{1, 2, 3}));
    EXPECT_EQ(pp->tx, 95.5);
    EXPECT_EQ(pp->ty, 41.5);
    EXPECT_EQ(pp->font, FontId::FONT_S);
    const DrawCall* ap = t.canvas.find_text("%");
    ASSERT_NE(ap, nullptr);
    EXPECT_EQ(ap->colour, (Colour{4, 5, 6}));
    EXPECT_EQ(ap->tx, 195);
    EXPECT_EQ(ap->ty, 51);
    const DrawCall* heart = text_in("+", {255, 70, 70});
    ASSERT_NE(heart, nullptr);
    EXPECT_EQ(heart->tx, 295);
    EXPECT_EQ(heart->ty, 61);
    EXPECT_EQ(heart->font, FontId::FONT_S);
    // Where pickups overlap, active ones cover passive ones and hearts cover both.
    EXPECT_LT(index_of(pp), index_of(ap));
    EXPECT_LT(index_of(ap), index_of(heart));
}

TEST_F(SceneFixture, DecoysShowWhileTheyLast) {
    const Colour grey{140, 140, 170};
    p().decoys.push_back({200, 300, T0 + 1});
    p().decoys.push_back({250, 300, T0 - 1});
    // The heart and the swing are here for the order checks: decoys are drawn after hearts and
    // before swings.
    t.g.hearts.push_back({300, 70, "", "", {}, false});
    MeleeSwing s;
    s.x = 50;
    s.y = 50;
    s.arc = 60;
    s.range = 40;
    t.g.melee_swings.push_back(s);
    draw_at(T0);
    std::vector<const DrawCall*> decoys;
    for (const auto& c : t.canvas.calls)
        if (c.kind == Kind::Text && c.text == "@" && c.colour == grey) decoys.push_back(&c);
    ASSERT_EQ(decoys.size(), 1u);
    EXPECT_EQ(decoys[0]->tx, 194);
    EXPECT_EQ(decoys[0]->ty, 291);
    EXPECT_EQ(decoys[0]->font, FontId::FONT);
    EXPECT_GT(index_of(decoys[0]), index_of(text_in("+", {255, 70, 70})));
    EXPECT_LT(index_of(decoys[0]), index_of(of(Kind::Polygon).at(0)));

    // The end time is exclusive for decoys, while the black hole is still there in the frame of
    // its deadline.
    draw_at(T0 + 1);  // at its end it is gone
    EXPECT_EQ(text_in("@", grey), nullptr);
}

TEST_F(SceneFixture, MeleeSwingIsATriangleOutline) {
    MeleeSwing s;
    s.x = 100.5;
    s.y = 100.5;
    s.ang = 90;
    s.arc = 60;
    s.range = 40;
    t.g.melee_swings.push_back(s);
    draw_at(T0);
    const auto polys = of(Kind::Polygon);
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(polys[0]->colour, (Colour{120, 120, 255}));
    // Corners: the player's spot, then the two ends of the arc at 60 and 120 degrees.
    EXPECT_EQ(polys[0]->points, (std::vector<Point>{{100, 100}, {120, 135}, {80, 135}}));
}

// ---------------------------------------------------------------- player

TEST_F(SceneFixture, PlayerBlinksByTheWallClockWhileInvulnerable) {
    struct Case { double inv; double frac; bool shown; };
    // While inv is above zero the player is shown and hidden in turns of 0.1 s. T0 is a whole
    // number of seconds, so the fraction alone picks the turn: 0.15 falls in the second, hidden
    // one.
    const Case cases[] = {
        {0.0, 0.05, true}, {0.0, 0.15, true},
        {0.5, 0.05, true}, {0.5, 0.15, false}, {0.5, 0.25, true}, {0.5, 0.35, false},
    };
    for (const Case& c : cases) {
        SetUp();
        p().inv = c.inv;
        // The shield is on in each row to show that it blinks together with the glyph.
        p().shield_active = true;
        draw_at(T0 + c.frac);
        SCOPED_TRACE(::testing::Message() << "inv " << c.inv << " at +" << c.frac);
        const DrawCall* glyph = text_in("@", PLAYER);
        const auto shield = of(Kind::Circle, {0, 120, 255});
        if (c.shown) {
            ASSERT_NE(glyph, nullptr);
            EXPECT_EQ(glyph->tx, 474);
            EXPECT_EQ(glyph->ty, 451);
            EXPECT_EQ(glyph->font, FontId::FONT);
            ASSERT_EQ(shield.size(), 1u);
            EXPECT_EQ(shield[0]->x, 480);
            EXPECT_EQ(shield[0]->y, 460);
            EXPECT_EQ(shield[0]->w, 16);
            EXPECT_EQ(shield[0]->h, 1);
        } else {
            EXPECT_EQ(glyph, nullptr);
            EXPECT_TRUE(shield.empty());
        }
    }
}

TEST_F(SceneFixture, NoShieldRingWithoutTheShield) {
    draw_at(T0);
    EXPECT_NE(text_in("@", PLAYER), nullptr);
    EXPECT_TRUE(of(Kind::Circle, {0, 120, 255}).empty());
}

TEST_F(SceneFixture, TurretsOrbitThePlayerEvenWhileItBlinks) {
    const Colour tc{180, 200, 255};
    p().effects.insert(Effect::turret);
    draw_at(T0);
    // The effect alone draws nothing; the orbs come from the player's list of turrets, still empty
    // here.
    EXPECT_TRUE(of(Kind::FilledCircle, tc).empty());  // none made yet

    p().turrets.assign(3, Turret{});
    p().inv = 1.0;
    const double now = T0 + 0.15;  // the player glyph is hidden
    draw_at(now);
    EXPECT_EQ(text_in("@", PLAYER), nullptr);
    const auto orbs = of(Kind::FilledCircle, tc);
    ASSERT_EQ(orbs.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // The angle grows by 2 radians a second and the three orbs are a third of a turn apart, on
        // a circle of radius 22 around the player.
        const double a = now * 2.0 + i * (2 * std::numbers::pi / 3);
        EXPECT_EQ(orbs[i]->w, 3);
        EXPECT_EQ(orbs[i]->x, static_cast<int>(480 + std::cos(a) * 22));
        EXPECT_EQ(orbs[i]->y, static_cast<int>(460 + std::sin(a) * 22));
        // Truncation shifts each coordinate by less than 1 px, so the distance is off by at most
        // about 1.41, within the 1.5 allowed.
        EXPECT_NEAR(std::hypot(orbs[i]->x - 480, orbs[i]->y - 460), 22, 1.5);
    }
    // They turn with the clock.
    const int first_x = orbs[0]->x;
    // This draw clears the calls that orbs points into, which is why first_x was copied
    // beforehand.
    draw_at(now + 0.5);
    EXPECT_NE(of(Kind::FilledCircle, tc).at(0)->x, first_x);
}

TEST_F(SceneFixture, NoTurretsWithoutTheEffect) {
    // The reverse of the case above: turrets are in the list, but without the effect they are not
    // drawn.
    p().turrets.assign(3, Turret{});
    draw_at(T0);
    EXPECT_TRUE(of(Kind::FilledCircle, {180, 200, 255}).empty());
}

// ---------------------------------------------------------------- layering

TEST_F(SceneFixture, LayersAreDrawnInOrder) {
    p().shockwaves.push_back({600, 100, T0, 2.0});
    p().bhole = BlackHole{700, 100, T0 + 5};
    Bullet b;
    b.x = 10;
    b.y = 10;
    t.g.bullets.push_back(b);
    EnemyBullet eb;
    eb.color = {9, 9, 9};
    t.g.ebullets.push_back(eb);
    add_enemy(50, 300);
    add_boss(400, 100, 10, 10);
    t.g.hearts.push_back({300, 70, "", "", {}, false});
    MeleeSwing s;
    t.g.melee_swings.push_back(s);
    draw_at(T0);

    ASSERT_FALSE(t.canvas.calls.empty());
    EXPECT_EQ(t.canvas.calls[0].kind, Kind::Fill);
    EXPECT_EQ(t.canvas.calls[0].colour, (Colour{0, 0, 0}));
    // A text that was not drawn gives -1, which is below any earlier index, so a missing layer
    // fails the comparison too. Shapes looked up with at(0) throw instead when absent.
    const long order[] = {
        index_of(of(Kind::BlendRing).at(0)),
        index_of(of(Kind::Circle, {120, 80, 180}).at(0)),
        index_of(of(Kind::FilledCircle, {255, 255, 0}).at(0)),
        index_of(of(Kind::FilledCircle, {9, 9, 9}).at(0)),
        index_of(t.canvas.find_text("E")),
        index_of(t.canvas.find_text("L")),
        index_of(text_in("+", {255, 70, 70})),
        index_of(of(Kind::Polygon).at(0)),
        index_of(text_in("@", PLAYER)),
    };
    for (std::size_t i = 1; i < std::size(order); ++i) EXPECT_LT(order[i - 1], order[i]) << "layer " << i;
}

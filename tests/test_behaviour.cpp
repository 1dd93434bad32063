/*
 * Drives enemy and boss updates on a prepared field and checks movement, behaviour switches,
 * firing, phases, deaths and the return of stranded movers. Most tests build a FieldGame, place
 * movers with a chosen state, run an update with a chosen time step and read the game's lists
 * afterwards. update_enemy_ai and update_boss_ai handle one mover, while update_enemies and
 * update_bosses walk the lists and add volleys and removal. Random results are checked by seeding
 * the game's generator and a second Rng alike and repeating the draws, so the order of draws in
 * the game is part of what these tests fix.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "combat/collisions.h"
#include "enemies/behaviour.h"
#include "enemies/waves.h"
#include "items/pickups.h"
#include "test_game.h"

using namespace brakka;
using brakka::testing::DT;
using brakka::testing::TestGame;

namespace {

// A started game with an empty field and the player at (480, 400).
struct FieldGame : TestGame {
    explicit FieldGame(int w = 960) : TestGame(12345, w) { clear_field(); }
    void clear_field() {
        // Also called between seeds to reuse one game, so it has to undo whatever a pass may leave
        // behind: decoys or an aura would change the next pass's movement, and an old score or
        // recorded sound would spoil the counts.
        brakka::testing::empty_field_at(g, 480, 400);
        g.player.shockwaves.clear();
        g.player.decoys.clear();
        g.player.aura_slow = 0.0;
        g.player.aura_r = 0;
        g.player.score = 0;
        g.wave = 1;
        sound.clear();
    }
    // A quiet enemy: it never fires unless its timer is set past its delay.
    Enemy& enemy(AI ai, double x, double y, double spd = 2.0, std::string type = "E", PAT pat = PAT::SINGLE) {
        Enemy e;
        e.x = x;
        e.y = y;
        e.type = std::move(type);
        e.name = "test";
        e.char_ = "E";
        e.color = {1, 2, 3};
        e.hp = 5;
        e.max_hp = 5;
        e.pat = pat;
        // With the timer starting well below this delay, a single short step cannot trigger a
        // volley. Tests that want one set the timer to the delay, or lower the delay.
        e.delay = 100.0;
        e.spd = spd;
        e.ai = ai;
        // The target starts at the enemy's own place, so a PATTERN enemy stands still until a test
        // or a switch gives it another.
        e.tx = static_cast<int>(x);
        e.ty = static_cast<int>(y);
        g.enemies.push_back(e);
        // The reference points into the list, so use it before adding another enemy, which may
        // move the elements.
        return g.enemies.back();
    }
    Boss& boss_of_wave(int wave) {
        g.wave = wave;
        // The boss comes from the game's own spawn code, so it has the real hit points, phases and
        // starting behaviour of that wave; tests then override only what they need.
        spawn_boss(g, wave);
        return g.bosses.back();
    }
};

struct Step { double dx, dy; };
// Gives the displacement of one update, with v in pixels per call and no time step in it. The
// distance is held at 1 or more, which avoids a division by zero on the target and shortens the
// last step: 0.5 px away with v = 2 moves 1 px.
Step toward(double fx, double fy, double tx, double ty, double v) {
    const double dx = tx - fx, dy = ty - fy;
    const double d = std::max(1.0, std::hypot(dx, dy));
    return {dx / d * v, dy / d * v};
}

double moved(const Enemy& e, double x0, double y0) { return std::hypot(e.x - x0, e.y - y0); }

}  // namespace

TEST(Behaviour, EnemiesMoveByTheirBehaviour) {
    // The want field is a displacement, not a position. Fleeing is written as a step from the
    // player to the enemy, which points away from the player. The circling enemy heads for a point
    // 100 px from the player, at an angle that has grown to 2.0 * DT after one step.
    struct Case { AI ai; double x, y; int tx, ty; Step want; };
    const double s = 2.0;
    const Step still{0, 0};
    const Case cases[] = {
        {AI::CHASE, 100, 100, 0, 0, toward(100, 100, 480, 400, s)},
        {AI::FLEE, 100, 100, 0, 0, toward(480, 400, 100, 100, 0.8 * s)},
        {AI::CIRCLE, 100, 100, 0, 0, toward(100, 100, 480 + 100 * std::cos(2.0 * DT), 400 + 100 * std::sin(2.0 * DT), 0.85 * s)},
        {AI::PATTERN, 100, 100, 300, 250, toward(100, 100, 300, 250, 0.6 * s)},
        {AI::PATTERN, 100, 100, 130, 125, still},  // within 40 px: it stays
        {AI::SPECIAL, 100, 100, 500, 500, still},
        {AI::CHASE, 480.5, 400, 0, 0, {-0.5 * s, 0}},  // within 1 px the step is shorter
    };
    for (const auto& c : cases) {
        FieldGame t;
        Enemy& e = t.enemy(c.ai, c.x, c.y, s);
        e.tx = c.tx;
        e.ty = c.ty;
        update_enemy_ai(t.g, e, DT);
        EXPECT_NEAR(e.x - c.x, c.want.dx, 1e-12) << name_of(c.ai);
        EXPECT_NEAR(e.y - c.y, c.want.dy, 1e-12) << name_of(c.ai);
        // One DT is far below the 2 s a switch needs at least, so the behaviour must still be the
        // one set.
        EXPECT_EQ(e.ai, c.ai);
    }
}

TEST(Behaviour, ASpeedOfZeroNeverMoves) {
    for (AI ai : {AI::CHASE, AI::FLEE, AI::CIRCLE, AI::PATTERN}) {
        FieldGame t;
        Enemy& e = t.enemy(ai, 100, 100, 0.0);
        // The distant target gives PATTERN a reason to move, so standing still can only come from
        // the speed.
        e.tx = 700;
        update_enemy_ai(t.g, e, DT);
        EXPECT_EQ(e.x, 100);
        EXPECT_EQ(e.y, 100);
    }
}

TEST(Behaviour, AuraAndFreezeSlowEnemies) {
    // The factor is what remains of the speed. A radius of 0 still slows at 30 px but not at 50,
    // so a built-in reach applies. A strong aura is capped: 0.7 leaves 0.45, not 0.3. Freezing
    // halves the speed and multiplies with the aura, so 0.8 becomes 0.4.
    struct Case { double aura; int r; double dist; bool frozen; double factor; };
    const Case cases[] = {
        {0.2, 0, 30, false, 0.8},   {0.2, 0, 50, false, 1.0},  {0.3, 120, 100, false, 0.7}, {0.7, 120, 100, false, 0.45},
        {0.0, 500, 30, false, 1.0}, {0.0, 0, 300, true, 0.5},  {0.2, 0, 30, true, 0.4},     {0.3, 120, 130, false, 1.0},
    };
    for (const auto& c : cases) {
        FieldGame t;
        t.g.player.aura_slow = c.aura;
        t.g.player.aura_r = c.r;
        Enemy& e = t.enemy(AI::CHASE, 480 - c.dist, 400, 2.0);
        if (c.frozen) e.slow_until = t.clock.now() + 0.5;
        update_enemy_ai(t.g, e, DT);
        EXPECT_NEAR(moved(e, 480 - c.dist, 400), 2.0 * c.factor, 1e-12) << c.aura << " r " << c.r << " at " << c.dist;
    }
    // A freeze that has run out leaves the speed alone.
    FieldGame t;
    Enemy& e = t.enemy(AI::CHASE, 100, 400, 2.0);
    // An end time equal to now already counts as over.
    e.slow_until = t.clock.now();
    update_enemy_ai(t.g, e, DT);
    EXPECT_NEAR(moved(e, 100, 400), 2.0, 1e-12);
}

TEST(Behaviour, FrozenEnemiesKeepFiring) {
    FieldGame t;
    Enemy& e = t.enemy(AI::SPECIAL, 100, 100);
    e.slow_until = t.clock.now() + 5;
    e.delay = 1.0;
    // The timer stands at its delay, so this step takes it past and one bullet must appear despite
    // the freeze.
    e.timer = 1.0;
    update_enemies(t.g, DT);
    EXPECT_EQ(t.g.ebullets.size(), 1u);
    EXPECT_EQ(t.g.enemies[0].timer, 0.0);
}

TEST(Behaviour, ChasersGoForTheNewestLiveDecoy) {
    FieldGame t;
    const double now = t.clock.now();
    // The last decoy is the newest but has run out, so the second one is expected. It lies to the
    // right of the movers and the player to the left, which lets the sign of the x step tell which
    // was followed.
    t.g.player.decoys = {{100, 400, now + 3}, {800, 100, now + 3}, {480, 0, now - 1}};
    t.enemy(AI::CHASE, 500, 300);
    t.enemy(AI::FLEE, 500, 300);
    Boss& b = t.boss_of_wave(5);
    b.ai = AI::CHASE;
    b.x = 500;
    b.y = 300;
    update_enemies(t.g, DT);
    update_bosses(t.g, DT);
    const Step c = toward(500, 300, 800, 100, 2.0);
    EXPECT_NEAR(t.g.enemies[0].x - 500, c.dx, 1e-12);
    EXPECT_NEAR(t.g.enemies[0].y - 300, c.dy, 1e-12);
    const Step f = toward(480, 400, 500, 300, 0.8 * 2.0);
    EXPECT_NEAR(t.g.enemies[1].x - 500, f.dx, 1e-12) << "fleeing still runs from the player";
    EXPECT_LT(t.g.bosses[0].x, 500) << "bosses ignore decoys";

    // Once every decoy has run out, chasers go back to the player.
    t.g.player.decoys = {{800, 100, now}};
    Enemy& again = t.enemy(AI::CHASE, 500, 300);
    update_enemy_ai(t.g, again, DT);
    EXPECT_LT(again.x, 500);
    EXPECT_GT(again.y, 300);
}

// A chaser aims at the decoy's place held inside the window: a decoy inside (its edges included)
// is aimed at exactly, one outside at the nearest point of the window.
TEST(Behaviour, ChasersAimAtTheDecoyHeldInsideTheWindow) {
    struct Case { double dx, dy, aim_x, aim_y; };
    for (auto c : {Case{800, 100, 800, 100}, Case{0, 540, 0, 540}, Case{960, 0, 960, 0}, Case{480, -150, 480, 0},
                   Case{-30, 300, 0, 300}, Case{1100, 700, 960, 540}, Case{200, 560.5, 200, 540}}) {
        FieldGame t;
        t.g.player.decoys = {{c.dx, c.dy, t.clock.now() + 3}};
        Enemy& e = t.enemy(AI::CHASE, 500, 300);
        update_enemy_ai(t.g, e, DT);
        // Each coordinate is held to the window on its own: (1100, 700) becomes (960, 540), and
        // (200, 560.5) becomes (200, 540).
        const Step want = toward(500, 300, c.aim_x, c.aim_y, 2.0);
        EXPECT_NEAR(e.x - 500, want.dx, 1e-12) << c.dx << "," << c.dy;
        EXPECT_NEAR(e.y - 300, want.dy, 1e-12) << c.dx << "," << c.dy;
        EXPECT_EQ(t.g.player.decoys[0].y, c.dy) << "the decoy itself stays where it was dropped";
    }
}

// Icarus Dash and Decoy in one E press drop the decoy above the top edge; through the real frame
// step a chaser following it for the decoy's whole life stays within a bullet's reach.
TEST(Behaviour, ADecoyDroppedAboveTheWindowKeepsChasersOnTheField) {
    TestGame t;
    t.start_run();
    Game& g = t.g;
    // Starting only 100 px below the top lets the dash carry the player past the edge before the
    // decoy is dropped.
    brakka::testing::empty_field_at(g, 480, 100);
    g.player.golem = 100000;  // hits do not matter here
    pick_active(g, "IC1");
    pick_active(g, "DQ4");
    Enemy e;
    e.x = 300;
    e.y = 200;
    e.hp = e.max_hp = 1000;
    e.type = "E";
    e.pat = PAT::SINGLE;
    e.delay = 1000;
    e.spd = 3.0;
    e.ai = AI::CHASE;
    e.ai_t = -1000;  // keeps chasing for the whole test
    g.enemies.push_back(e);
    t.press({Key::E});
    ASSERT_EQ(g.player.decoys.size(), 1u);
    ASSERT_LT(g.player.decoys[0].y, 0) << "the decoy lies above the window";
    double highest = g.enemies[0].y;
    // The loop follows the decoy until it runs out; the frame limit keeps the test finite if it
    // never does.
    for (int frame = 0; frame < 420 && g.player.decoys.size() == 1; ++frame) {
        t.step();
        ASSERT_EQ(g.enemies.size(), 1u);
        highest = std::min(highest, g.enemies[0].y);
    }
    // A bullet inside the window hits an enemy whose centre is less than 17 px away, so staying
    // above -17 keeps the chaser within reach. The limit of 3 below is one step at its speed of 3,
    // which shows that it did get to the edge.
    EXPECT_GT(highest, -17.0);
    EXPECT_LT(highest, 3.0) << "the chaser reached the decoy's place on the top edge";
}

TEST(Behaviour, EnemiesSwitchByTheirTableAndPickANewTarget) {
    struct Case { AI from; std::vector<AI> opts; };
    const Case cases[] = {
        {AI::CHASE, {AI::FLEE, AI::CIRCLE, AI::PATTERN}},
        {AI::FLEE, {AI::CHASE, AI::CIRCLE}},
        {AI::CIRCLE, {AI::CHASE, AI::FLEE}},
        {AI::PATTERN, {AI::CHASE, AI::FLEE}},
        {AI::SPECIAL, {}},
    };
    for (const auto& c : cases) {
        std::set<AI> seen;
        FieldGame t;
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            t.clear_field();
            Enemy& e = t.enemy(c.from, 480, 400, 0.0);
            // The threshold is drawn between 2 and 4, so 4.0 plus one DT passes it for each seed
            // and the switch is certain.
            e.ai_t = 4.0;
            t.g.rng.seed(seed);
            update_enemy_ai(t.g, e, DT);
            Rng replay(seed);
            // The replay follows the game's order: threshold, then an index into the options, then
            // the target's x and y. SPECIAL has no options, so no index is drawn for it, yet its
            // target is.
            replay.uniform(2, 4);
            const AI want = c.opts.empty() ? c.from : c.opts[replay.index(c.opts.size())];
            EXPECT_EQ(e.ai, want);
            EXPECT_EQ(e.tx, replay.randint(50, 910)) << "target drawn after the behaviour, also when it stays";
            EXPECT_EQ(e.ty, replay.randint(50, 300));
            EXPECT_EQ(e.ai_t, 0.0);
            // Equal digests show that the game made the same draws and no extra one, which equal
            // results alone would not.
            EXPECT_EQ(t.g.rng.draws_digest(), replay.draws_digest());
            seen.insert(e.ai);
        }
        // Across the 40 seeds each option must have come up at least once, so an entry that can
        // never be chosen is caught.
        EXPECT_EQ(seen.size(), c.opts.empty() ? 1u : c.opts.size()) << name_of(c.from);
    }
}

TEST(Behaviour, TheSwitchThresholdIsDrawnEveryFrame) {
    int switched = 0;
    FieldGame t;
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        t.clear_field();
        Enemy& e = t.enemy(AI::CHASE, 480, 400, 0.0);
        // One step brings the clock to 3.0, the middle of the 2 to 4 range, so about 100 of the
        // 200 seeds should switch. The limits of 60 and 140 below leave room for chance.
        e.ai_t = 3.0 - DT;
        t.g.rng.seed(seed);
        update_enemy_ai(t.g, e, DT);
        Rng replay(seed);
        // The sum is spelled out so that it rounds as the game's own addition does.
        const bool want = 3.0 - DT + DT > replay.uniform(2, 4);
        EXPECT_EQ(e.ai_t == 0.0, want) << seed;
        switched += want;
        if (!want) {
            EXPECT_EQ(t.g.rng.draws_digest(), replay.draws_digest()) << "only the threshold is drawn";
        }
    }
    EXPECT_GT(switched, 60);
    EXPECT_LT(switched, 140);
    // Below 2 s no switch can happen, yet the threshold is still drawn.
    t.clear_field();
    Enemy& e = t.enemy(AI::CHASE, 480, 400, 0.0);
    t.g.rng.seed(3);
    update_enemy_ai(t.g, e, 1.9);
    Rng replay(3);
    replay.uniform(2, 4);
    EXPECT_EQ(e.ai, AI::CHASE);
    EXPECT_EQ(t.g.rng.draws_digest(), replay.draws_digest());
}

TEST(Behaviour, NarrowWindowsCollapseTheTargetRange) {
    FieldGame t(90);
    Enemy& e = t.enemy(AI::PATTERN, 10, 10, 0.0);
    Boss& b = t.boss_of_wave(5);
    for (int i = 0; i < 20; ++i) {
        // Both clocks are pushed past their largest thresholds, 4 and 7, so each pass draws new
        // targets.
        e.ai_t = 5.0;
        b.ai_t = 8.0;
        update_enemy_ai(t.g, e, DT);
        update_boss_ai(t.g, b, DT);
        // The upper end of the range is the width less the margin: 90 - 50 = 40 for enemies and 90
        // - 120 = -30 for bosses. Both fall below the lower end, which is then used alone.
        EXPECT_EQ(e.tx, 50);
        EXPECT_EQ(b.tx, 120);
        EXPECT_GE(e.ty, 50);
        EXPECT_LE(e.ty, 300);
        EXPECT_GE(b.ty, 80);
        EXPECT_LE(b.ty, 260);
    }
}

TEST(Behaviour, PhantomsJumpInsteadOfFiring) {
    // Jumping takes both a type of the F family and the HOMING pattern; the last two cases each
    // break one of the conditions.
    struct Case { const char* type; PAT pat; bool jumps; };
    for (auto c : {Case{"F", PAT::HOMING, true}, Case{"F+", PAT::HOMING, true}, Case{"F++", PAT::HOMING, true},
                   Case{"F++", PAT::SPREAD, false}, Case{"E++", PAT::HOMING, false}}) {
        FieldGame t;
        Enemy& e = t.enemy(AI::SPECIAL, 480, 390, 0.0, c.type, c.pat);
        e.delay = 2.0;
        e.timer = 2.0;
        t.g.rng.seed(4);
        update_enemies(t.g, DT);
        const Enemy& after = t.g.enemies[0];
        EXPECT_EQ(after.timer, 0.0) << c.type;
        if (c.jumps) {
            Rng replay(4);
            // The behaviour threshold is drawn first even though SPECIAL never switches. Leaving
            // it out would shift the two position draws after it.
            replay.uniform(2, 4);
            const double x = static_cast<double>(replay.randint(50, 910));
            const double y = static_cast<double>(replay.randint(50, 300));
            EXPECT_EQ(after.x, x) << c.type;
            EXPECT_EQ(after.y, y) << c.type;
            EXPECT_TRUE(t.g.ebullets.empty()) << c.type << " never fires";
        } else {
            EXPECT_EQ(after.x, 480) << c.type;
            EXPECT_FALSE(t.g.ebullets.empty()) << c.type << " fires normally";
        }
    }
}

TEST(Behaviour, EnemiesFireWhenTheirTimerPassesTheDelay) {
    struct Case { double timer; double delay; double dt; bool fires; };
    for (auto c : {Case{1.0, 1.0, DT, true}, Case{0.99, 1.0, DT, true}, Case{0.5, 1.0, DT, false}, Case{0.9, 1.0, DT, false},
                   Case{1.0, 1.0, 0.0, false}}) {  // a timer just at its delay waits one more frame
        FieldGame t;
        Enemy& e = t.enemy(AI::SPECIAL, 100, 100, 0.0, "E", PAT::EIGHT);
        e.timer = c.timer;
        e.delay = c.delay;
        update_enemies(t.g, c.dt);
        // The EIGHT pattern gives eight bullets per volley, so a count of 8 also rules out two
        // volleys in one step. After firing the timer goes back to 0 and does not keep the excess.
        EXPECT_EQ(t.g.ebullets.size(), c.fires ? 8u : 0u) << c.timer << " + " << c.dt;
        EXPECT_EQ(t.g.enemies[0].timer, c.fires ? 0.0 : c.timer + c.dt) << c.timer << " + " << c.dt;
    }
    // The same strict test holds for a boss.
    for (double dt : {0.0, DT}) {
        FieldGame t;
        Boss& b = t.boss_of_wave(5);
        b.ai = AI::SPECIAL;
        b.timer = b.delay;
        update_bosses(t.g, dt);
        // At dt 0 the timer equals the delay and nothing is fired; one DT more takes it past.
        EXPECT_EQ(t.g.ebullets.empty(), dt == 0.0) << dt;
    }
}

TEST(Behaviour, BurnAndPoisonAreRolledEachFrameAfterTheThreshold) {
    struct Case { bool burn; bool poison; };
    for (auto c : {Case{true, false}, Case{false, true}, Case{true, true}, Case{false, false}}) {
        FieldGame t;
        Enemy& e = t.enemy(AI::SPECIAL, 100, 100, 0.0);
        e.hp = 1000;
        const double now = t.clock.now();
        // Setting the end to now makes the burn inactive, so this also covers the boundary.
        e.burn_until = c.burn ? now + 10 : now;
        e.poison_until = c.poison ? now + 10 : now - 5;
        t.g.rng.seed(11);
        Rng replay(11);
        int hp = 1000;
        for (int f = 0; f < 300; ++f) {
            // A zero step keeps the behaviour clock from advancing, so no switch adds draws of its
            // own during the 300 passes.
            update_enemies(t.g, 0.0);
            replay.uniform(2, 4);
            // Burn is rolled before poison, and an effect that is not active takes no draw. The &&
            // in the replay keeps to that, which the digest check depends on.
            if (c.burn && replay.random() < 0.1) --hp;
            if (c.poison && replay.random() < 0.06) --hp;
        }
        EXPECT_EQ(t.g.enemies[0].hp, hp);
        EXPECT_EQ(t.g.rng.draws_digest(), replay.draws_digest());
        if (c.burn || c.poison) {
            EXPECT_LT(hp, 1000);
        }
    }
}

TEST(Behaviour, EnemiesFoundDeadStillActThenLeaveWithTheirScore) {
    FieldGame t;
    t.enemy(AI::CHASE, 100, 100);
    Enemy& dying = t.enemy(AI::CHASE, 200, 100, 2.0, "E", PAT::SINGLE);
    dying.hp = 0;
    // The timer equals the enemy's delay of 100, so a volley is due in the very update that
    // removes it.
    dying.timer = 100.0;
    t.enemy(AI::CHASE, 300, 100);
    update_enemies(t.g, DT);
    ASSERT_EQ(t.g.enemies.size(), 2u);
    // The survivors started at 100 and 300 and each moved a little to the right, so these bounds
    // show which enemy was removed.
    EXPECT_LT(t.g.enemies[0].x, 200) << "list order kept";
    EXPECT_GT(t.g.enemies[1].x, 300);
    EXPECT_EQ(t.g.player.score, 1);
    ASSERT_EQ(t.g.ebullets.size(), 1u) << "the last volley is fired before removal";
    EXPECT_GT(t.g.ebullets[0].x, 200) << "it moved first";
}

TEST(Behaviour, BurningToDeathScoresAndLeavesTheKillDrop) {
    FieldGame t;
    t.g.ppick.clear();
    t.g.apick.clear();
    // Without certain loot the count of one item below would depend on the seed.
    t.g.player.luck = 100.0;  // every kill drop yields an item
    EXPECT_FALSE(t.g.ACHIEVEMENTS.at("FIRST_BLOOD").unlocked);
    Enemy& e = t.enemy(AI::SPECIAL, 100, 120, 0.0);
    e.hp = 2;
    e.burn_until = t.clock.now() + 1000;
    int frames = 0;
    // Each pass takes a hit point with a chance of one in ten, so two points last some 20 passes
    // on average. The limit stops a burn that does no damage from looping forever.
    while (!t.g.enemies.empty() && frames < 1000) {
        update_enemies(t.g, 0.0);
        ++frames;
    }
    EXPECT_TRUE(t.g.enemies.empty());
    EXPECT_EQ(t.g.player.score, 1);
    EXPECT_TRUE(t.g.ACHIEVEMENTS.at("FIRST_BLOOD").unlocked);
    ASSERT_EQ(t.g.ppick.size() + t.g.apick.size(), 1u);
    // The kill may leave either kind of item, so take whichever list got it.
    const Pickup& loot = t.g.ppick.empty() ? t.g.apick[0] : t.g.ppick[0];
    EXPECT_EQ(loot.x, 100);
    EXPECT_EQ(loot.y, 120);
}

TEST(Behaviour, BossesMoveByTheirBehaviour) {
    struct Case { AI ai; int tx, ty; Step want; };
    const double s = 2.0;
    const double x = 300, y = 100;
    // The vertical part of a boss's chase is cut to 0.6. From (300, 100) the player is 180 px
    // across and 300 px down, about 350 px away, so both parts of the step come to about 1.03 px.
    const double d = std::hypot(480 - x, 400 - y);
    const Case cases[] = {
        {AI::CHASE, 0, 0, {(480 - x) / d * s, (400 - y) / d * s * 0.6}},
        {AI::CIRCLE, 0, 0, toward(x, y, 480 + 150 * std::cos(1.5 * DT), 400 + 150 * std::sin(1.5 * DT), 0.9 * s)},
        {AI::PATTERN, 600, 300, toward(x, y, 600, 300, 0.8 * s)},
        {AI::PATTERN, 360, 140, {0, 0}},  // within 80 px
        {AI::SPECIAL, 600, 300, {0, 0}},
        {AI::FLEE, 600, 300, {0, 0}},
    };
    for (const auto& c : cases) {
        FieldGame t;
        Boss& b = t.boss_of_wave(5);
        b.ai = c.ai;
        b.spd = s;
        b.x = x;
        b.y = y;
        b.tx = c.tx;
        b.ty = c.ty;
        // FLEE has no movement of its own for bosses, and a PATTERN target at (360, 140) is about
        // 72 px away, inside the 80 px at which a boss stops.
        update_boss_ai(t.g, b, DT);
        EXPECT_NEAR(b.x - x, c.want.dx, 1e-12) << name_of(c.ai);
        EXPECT_NEAR(b.y - y, c.want.dy, 1e-12) << name_of(c.ai);
    }
}

TEST(Behaviour, BossesSwitchByTheirTable) {
    struct Case { AI from; std::vector<AI> opts; };
    const Case cases[] = {
        {AI::CHASE, {AI::CIRCLE, AI::PATTERN}},
        {AI::CIRCLE, {AI::CHASE, AI::PATTERN}},
        {AI::PATTERN, {AI::CHASE, AI::CIRCLE}},
        {AI::SPECIAL, {}},
        {AI::FLEE, {}},
    };
    for (const auto& c : cases) {
        std::set<AI> seen;
        FieldGame t;
        for (std::uint64_t seed = 1; seed <= 30; ++seed) {
            t.clear_field();
            Boss& b = t.boss_of_wave(5);
            b.ai = c.from;
            b.ai_t = 7.0;
            t.g.rng.seed(seed);
            update_boss_ai(t.g, b, DT);
            Rng replay(seed);
            // The draw order is that of the enemies, but the threshold lies between 4 and 7 and
            // the target keeps 120 px from the sides, hence 120 to 840 in a window 960 wide.
            replay.uniform(4, 7);
            const AI want = c.opts.empty() ? c.from : c.opts[replay.index(c.opts.size())];
            EXPECT_EQ(b.ai, want);
            EXPECT_EQ(b.tx, replay.randint(120, 840));
            EXPECT_EQ(b.ty, replay.randint(80, 260));
            EXPECT_EQ(b.ai_t, 0.0);
            seen.insert(b.ai);
        }
        EXPECT_EQ(seen.size(), c.opts.empty() ? 1u : c.opts.size()) << name_of(c.from);
    }
    // Below 4 s a boss never switches.
    FieldGame t;
    Boss& b = t.boss_of_wave(5);
    b.ai_t = 3.9;
    update_boss_ai(t.g, b, 0.0);
    EXPECT_EQ(b.ai, AI::CIRCLE);
    EXPECT_EQ(b.ai_t, 3.9);
}

TEST(Behaviour, BossesStepThroughTheirPhasesAsHitPointsFall) {
    struct Case { int wave; int hp; int phase; };
    // The pairs straddle the first threshold by one hit point. Reaching it is enough: 7000 steps
    // on while 7001 does not, and likewise 146 and 147.
    for (auto c : {Case{100, 7001, 0}, Case{100, 7000, 1}, Case{5, 147, 0}, Case{5, 146, 1}}) {
        FieldGame t;
        Boss& b = t.boss_of_wave(c.wave);
        b.hp = c.hp;
        b.timer = 0.0;
        b.ai_t = 1.0;
        b.tx = 333;
        b.ty = 222;
        // With no time passing, nothing but the phase step can change the fields checked below.
        update_bosses(t.g, 0.0);
        const Boss& after = t.g.bosses[0];
        EXPECT_EQ(after.phase, c.phase) << after.name << " at " << c.hp;
        EXPECT_EQ(t.sound.plays("phase"), c.phase) << after.name;
        // Pattern, delay, speed and behaviour are all taken from the new phase's entry, so the
        // mover must match the table after a step and before one.
        const BossPhase& ph = (*after.phases)[static_cast<std::size_t>(c.phase)];
        EXPECT_EQ(after.pat, ph.pat);
        EXPECT_EQ(after.delay, ph.delay);
        EXPECT_EQ(after.spd, ph.spd);
        EXPECT_EQ(after.ai, ph.ai);
        EXPECT_EQ(after.ai_t, 1.0) << "a phase step keeps the behaviour clock";
        EXPECT_EQ(after.tx, 333);
        EXPECT_EQ(after.ty, 222);
    }
}

TEST(Behaviour, BossTakesOnePhaseStepPerFrame) {
    FieldGame t;
    Boss& b = t.boss_of_wave(5);
    // Even far below both thresholds the boss goes from phase 0 to 1 in one update and to 2 in the
    // next, with one sound for each.
    b.hp = 70;  // below both thresholds
    update_bosses(t.g, 0.0);
    EXPECT_EQ(t.g.bosses[0].phase, 1);
    EXPECT_EQ(t.sound.plays("phase"), 1);
    update_bosses(t.g, 0.0);
    EXPECT_EQ(t.g.bosses[0].phase, 2);
    EXPECT_EQ(t.g.bosses[0].pat, t.g.BOSSES.at(5).ph[2].pat);
    EXPECT_EQ(t.sound.plays("phase"), 2);
    t.g.bosses[0].hp = 1;
    update_bosses(t.g, 0.0);
    EXPECT_EQ(t.g.bosses[0].phase, 2) << "there is no fourth phase";
    EXPECT_EQ(t.sound.plays("phase"), 2);
}

TEST(Behaviour, QuakeBossesLeaveAShockwaveWithEachVolley) {
    struct Case { int wave; bool quake; };
    for (auto c : {Case{25, true}, Case{50, true}, Case{5, false}}) {
        FieldGame t;
        Boss& b = t.boss_of_wave(c.wave);
        // SPECIAL keeps the boss in place, so the shockwave's origin can be compared exactly with
        // its position and the height of 110.
        b.ai = AI::SPECIAL;
        b.timer = b.delay;
        update_bosses(t.g, DT);
        EXPECT_FALSE(t.g.ebullets.empty());
        if (c.quake) {
            ASSERT_EQ(t.g.player.shockwaves.size(), 1u);
            const Shockwave& s = t.g.player.shockwaves[0];
            EXPECT_EQ(s.x, t.g.bosses[0].x);
            EXPECT_EQ(s.y, 110);
            EXPECT_EQ(s.start, t.clock.now());
            EXPECT_EQ(s.duration, 2.2);
        } else {
            EXPECT_TRUE(t.g.player.shockwaves.empty());
        }
        EXPECT_EQ(t.g.bosses[0].timer, 0.0);
    }
}

TEST(Behaviour, DeadBossFiresItsLastVolleyThenLeaves) {
    FieldGame t;
    t.boss_of_wave(25);
    Boss& b = t.g.bosses[0];
    b.hp = 0;
    b.timer = b.delay;
    t.g.player.score = 10;
    // Emptied so that the counts below show only what this boss leaves.
    t.g.ppick.clear();
    t.g.hearts.clear();
    // Copied now because the update removes the boss, after which b must not be used.
    const double x = b.x, y = b.y;
    update_bosses(t.g, DT);
    EXPECT_TRUE(t.g.bosses.empty());
    // The 10 points set above plus 50 for the boss.
    EXPECT_EQ(t.g.player.score, 60);
    EXPECT_TRUE(t.g.ACHIEVEMENTS.at("BOSS_CRUSHER").unlocked);
    ASSERT_EQ(t.g.ppick.size(), 1u) << "a boss always leaves a passive item";
    ASSERT_EQ(t.g.hearts.size(), 1u) << "and a heart";
    EXPECT_EQ(t.g.ppick[0].x, x);
    EXPECT_EQ(t.g.ppick[0].y, y);
    EXPECT_EQ(t.g.hearts[0].x, x);
    EXPECT_EQ(t.g.hearts[0].y, y);
    EXPECT_FALSE(t.g.ebullets.empty());
    EXPECT_EQ(t.g.player.shockwaves.size(), 1u);
    EXPECT_EQ(t.sound.plays("phase"), 1) << "one phase step still happens on the way out";
}

// A mover that cannot walk back is left where it is while a bullet inside the window could still
// hit it (centre closer than 17 px to the window, 26 for a boss), and is otherwise set straight
// back toward the window to 1 px within that reach.
TEST(Behaviour, AStrandedStillEnemyIsSetBackOnlyWhenOutOfReach) {
    // Distance is measured to the nearest point of the window. At y = -17 the enemy is exactly 17
    // px out, no longer closer than that, and goes to -16, while -16.99 stays. At a corner both
    // axes count: (-12, -12) is 16.97 px out and stays, but 13 px on each axis makes 18.4 and is
    // set back.
    struct Case { const char* why; AI ai; double spd, x, y, want_x, want_y; };
    const double c13 = std::sqrt(0.5) * 16;  // 16 px out along a diagonal
    const Case cases[] = {
        {"knocked off the top, far", AI::SPECIAL, 0.0, 428, -58, 428, -16},
        {"just out of reach", AI::SPECIAL, 0.0, 428, -17, 428, -16},
        {"just in reach", AI::SPECIAL, 0.0, 428, -16.99, 428, -16.99},
        {"a few pixels out", AI::SPECIAL, 0.0, -5, 200, -5, 200},
        {"left behind by a narrower window", AI::SPECIAL, 0.0, 1200, 300, 976, 300},
        {"below the bottom, in reach", AI::SPECIAL, 0.0, 300, 556.5, 300, 556.5},
        {"below the bottom, out of reach", AI::SPECIAL, 0.0, 300, 600, 300, 556},
        {"a Skeleton has no speed to walk back", AI::PATTERN, 0.0, -40, -40, -c13, -c13},
        {"corner, in reach", AI::PATTERN, 0.0, -12, -12, -12, -12},
        {"corner, out of reach", AI::SPECIAL, 0.0, 973, -13, 960 + c13, -c13},
        {"on the edge is inside", AI::SPECIAL, 0.0, 0, 540, 0, 540},
    };
    for (const Case& c : cases) {
        FieldGame t;
        t.enemy(c.ai, c.x, c.y, c.spd);
        update_enemies(t.g, DT);
        ASSERT_EQ(t.g.enemies.size(), 1u);
        EXPECT_NEAR(t.g.enemies[0].x, c.want_x, 1e-9) << c.why;
        EXPECT_NEAR(t.g.enemies[0].y, c.want_y, 1e-9) << c.why;
    }
}

// Where a stranded enemy is set back, a bullet on the window's edge next to it hits it: the
// reach is real, not only arithmetic.
TEST(Behaviour, ASetBackEnemyCanBeHitFromTheEdge) {
    struct Case { double x, y, bx, by; };
    for (auto c : {Case{-300, 200, 0, 200}, Case{480, -90, 480, 0}, Case{2000, 100, 960, 100}, Case{480, 900, 480, 540},
                   Case{-50, -50, 0, 0}}) {
        FieldGame t;
        t.enemy(AI::SPECIAL, c.x, c.y, 0.0);
        update_enemies(t.g, DT);
        // The bullet is placed 16 px from where the enemy should now stand. One point of damage
        // takes its 5 hit points to 4, and the bullet must be used up.
        Bullet b;
        b.x = c.bx;
        b.y = c.by;
        b.dmg = 1;
        t.g.bullets = {b};
        collisions(t.g);
        EXPECT_EQ(t.g.enemies[0].hp, 4) << c.x << "," << c.y;
        EXPECT_TRUE(t.g.bullets.empty());
    }
}

// A Phantom's jump lands at y up to 300; in a window 250 px high the landings a bullet at the
// bottom edge can still reach stay where they fell, the rest are set back to 266.
TEST(Behaviour, PhantomJumpsBelowALowWindowStayWhileInReach) {
    FieldGame t;
    t.g.canvas->resize(960, 250);
    std::set<double> ys;
    for (int i = 0; i < 300; ++i) {
        // The generator is left to run on between passes, so the 300 jumps differ and cover much
        // of the 50 to 300 range.
        t.clear_field();
        Enemy& e = t.enemy(AI::SPECIAL, 480, 100, 0.0, "F", PAT::HOMING);
        e.delay = 1.0;
        e.timer = 1.0;
        update_enemies(t.g, DT);
        ys.insert(t.g.enemies[0].y);
    }
    for (double y : ys) {
        EXPECT_GE(y, 50);
        EXPECT_LE(y, 266);
    }
    // A bullet on the bottom edge reaches less than 17 px, so landings from 267 on come back to
    // 250 + 16 = 266. The strict bounds of the next check leave out that value and so count only
    // landings that were not moved.
    EXPECT_EQ(ys.count(266.0), 1u) << "landings out of reach are set back to 1 px within it";
    EXPECT_TRUE(std::any_of(ys.begin(), ys.end(), [](double y) { return y > 250 && y < 266; }))
        << "landings outside the window but in reach stay";
}

TEST(Behaviour, MoversThatCanWalkBackAreLeftWhereTheyAre) {
    FieldGame t;
    t.enemy(AI::FLEE, -300, 200, 2.0);
    update_enemies(t.g, DT);
    EXPECT_LT(t.g.enemies[0].x, -300);  // a fleeing enemy may roam off screen and turn back later
}

TEST(Behaviour, AStillBossLeftOutsideASmallerWindowComesBackWithinItsReach) {
    struct Case { double x, want_x; };
    // Here the window is 400 wide and a boss's reach is 26 px. At 426 the boss is exactly 26 px
    // out and is set back to 425, whereas 425.5 is still within reach and stays.
    for (auto c : {Case{900, 425}, Case{426, 425}, Case{425.5, 425.5}, Case{410, 410}}) {
        FieldGame t;
        Boss& b = t.boss_of_wave(5);
        b.ai = AI::SPECIAL;
        b.x = c.x;
        b.y = 110;
        // Resized only after the boss is placed, as when the player shrinks the window during a
        // fight.
        t.g.canvas->resize(400, 300);
        update_bosses(t.g, DT);
        EXPECT_EQ(t.g.bosses[0].x, c.want_x) << c.x;
        EXPECT_EQ(t.g.bosses[0].y, 110);
    }
}

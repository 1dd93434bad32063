/*
 * Checks the weapon table, the making of bullets, firing, reloading, rate of fire and Triple Shot.
 * A trigger press goes through handle_input to fire_weapon, which makes bullets through
 * make_bullet or, with an empty magazine, starts a reload; handle_reload_tick later fills the
 * magazine from the reserve. One WeaponState with a single magazine, reserve and cooldown is
 * shared by all weapons, so switching carries these values over. Tests call the functions directly
 * or run the frame helper, and the clock moves just when a test advances it or steps the whole
 * game.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "combat/weapons.h"
#include "run/controls.h"
#include "run/run_state.h"
#include "test_game.h"

using namespace brakka;
using brakka::testing::held_of;
using brakka::testing::DT;
using brakka::testing::TestGame;

namespace {

// A fresh run with the player at a fixed spot, no frame step played.
struct WeaponFixture : ::testing::Test {
    // The player and weapon are reached through accessors into this game, so they show the current
    // state even after SetUp runs again in the middle of a test.
    TestGame t;
    Player& p() { return t.g.player; }
    WeaponState& w() { return t.g.player.weapon; }
    // Also called by hand inside loops over cases, to give the next case a fresh run. Changes to
    // the player or weapon must come after it, or the reset wipes them. The sound record is
    // cleared last, so nothing from the setup is counted.
    void SetUp() override {
        reset(t.g);
        brakka::testing::empty_field_at(t.g, 400, 300);
        t.sound.clear();
    }
    // The two sub-steps of a frame that own firing: controls, then the reload tick.
    void frame(std::initializer_list<Key> keys) {
        t.g.held = held_of(keys);
        handle_input(t.g);
        // Has to follow the input: a reload without a duration, such as the pistol's, is started
        // by the input and completed by this tick in the same frame.
        handle_reload_tick(t.g);
    }
};

double radians(double deg) { return deg * (std::numbers::pi / 180.0); }

}  // namespace

TEST_F(WeaponFixture, TableHoldsTheFourWeaponsInOrder) {
    struct Row { const char* name; double dmg; int fire_cd, mag; double reload_s; int pellets; double spread; const char* sfx; };
    const Row rows[] = {
        {"pistol", 1.0, 10, 40, 0.0, 1, 0.0, "shoot_pistol"},
        {"shotgun", 0.7, 22, 6, 1.1, 7, 10.0, "shoot_shotgun"},
        {"minigun", 0.55, 2, 150, 1.8, 1, 4.0, "shoot_minigun"},
        {"laser", 1.25, 8, 20, 1.2, 1, 0.0, "shoot_laser"},
    };
    ASSERT_EQ(t.g.WEAPONS.size(), 4u);
    ASSERT_EQ(WEAPON_ORDER.size(), 4u);
    // The index ties three lists together: the weapon table, WEAPON_ORDER and the expected rows.
    // Moving a weapon in one of them fails here.
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& [name, d] = t.g.WEAPONS.entry(i);
        const Row& r = rows[i];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(name, r.name);
        EXPECT_EQ(WEAPON_ORDER[i], r.name) << "the number keys' order";
        EXPECT_EQ(d.dmg, r.dmg);
        EXPECT_EQ(d.fire_cd, r.fire_cd);
        EXPECT_EQ(d.mag, r.mag);
        EXPECT_EQ(d.reload_s, r.reload_s);
        EXPECT_EQ(d.pellets, r.pellets);
        EXPECT_EQ(d.spread, r.spread);
        EXPECT_EQ(d.sfx, r.sfx);
    }
}

// ---------------------------------------------------------------- make_bullet

TEST_F(WeaponFixture, DamageRoundsHalfToEvenAndNeverFallsBelowOne) {
    // The products are rounded to the nearest integer, with halves going to the even one. 10 ×
    // 1.25 = 12.5 gives 12 and 2 × 1.25 = 2.5 gives 2, while 5 × 0.7 = 3.5 gives 4.
    const double mults[] = {1.0, 0.7, 0.55, 1.25, 0.6};
    struct Row { int player_dmg; int expect[5]; };
    const Row rows[] = {
        {1, {1, 1, 1, 1, 1}},  {2, {2, 1, 1, 2, 1}},  {3, {3, 2, 2, 4, 2}},
        {4, {4, 3, 2, 5, 2}},  {5, {5, 4, 3, 6, 3}},  {10, {10, 7, 6, 12, 6}},
    };
    for (bool laser : {false, true}) {
        for (const Row& r : rows) {
            for (int k = 0; k < 5; ++k) {
                t.g.bullets.clear();
                p().dmg = r.player_dmg;
                // Effects are emptied first, so each combination starts from the same state and
                // Laser Boost is present just where the case asks for it.
                p().effects = {};
                if (laser) p().effects.insert(Effect::laser);
                make_bullet(t.g, 1.0, 0.0, mults[k]);
                ASSERT_EQ(t.g.bullets.size(), 1u);
                // The extra point of Laser Boost is added after rounding. For damage 10 at 1.25
                // that is 12 + 1 = 13; adding it before would give 13.5, which rounds to 14.
                EXPECT_EQ(t.g.bullets[0].dmg, r.expect[k] + (laser ? 1 : 0))
                    << "player dmg " << r.player_dmg << " x " << mults[k] << (laser ? " with Laser Boost" : "");
            }
        }
    }
}

TEST_F(WeaponFixture, BulletTakesThePlayersStateAndEffects) {
    p().ricochet = 2;
    for (Effect e : {Effect::pierce, Effect::burn, Effect::ice, Effect::poison, Effect::lightning, Effect::gravity})
        p().effects.insert(e);
    // The last two arguments are the damage and speed multipliers. The direction 0.6, -0.8 has
    // length 1, so the bullet's speed is 9.2 × 1.1.
    make_bullet(t.g, 0.6, -0.8, 0.6, 1.1);
    ASSERT_EQ(t.g.bullets.size(), 1u);
    const Bullet& b = t.g.bullets[0];
    EXPECT_EQ(b.x, 400);
    EXPECT_EQ(b.y, 300);
    // Compared exactly, so the factors are multiplied in the same order as in the game; another
    // order could differ in the last bit.
    EXPECT_EQ(b.dx, 0.6 * 9.2 * 1.1);
    EXPECT_EQ(b.dy, -0.8 * 9.2 * 1.1);
    // Damage 1 × 0.6 rounds up to 1.
    EXPECT_EQ(b.dmg, 1);
    EXPECT_EQ(b.ric, 2);
    // Some flags have other names than their effects: ice sets freeze, lightning sets chain and
    // gravity sets grav.
    EXPECT_TRUE(b.pierce && b.burn && b.freeze && b.poison && b.chain && b.grav);
    EXPECT_FALSE(b.laser);
    EXPECT_EQ(b.ttl, 2.0);
    EXPECT_FALSE(b.returned);

    // Effects gained later leave bullets in flight as they were.
    p().effects.insert(Effect::laser);
    EXPECT_FALSE(t.g.bullets[0].laser);
}

TEST_F(WeaponFixture, BulletWithoutEffectsCarriesNoFlags) {
    make_bullet(t.g, 0.0, 1.0);
    const Bullet& b = t.g.bullets.at(0);
    EXPECT_FALSE(b.pierce || b.burn || b.freeze || b.poison || b.chain || b.grav || b.laser);
    EXPECT_EQ(b.ric, 0);
    // Leaving out both multipliers counts as 1, so the bullet flies at the base speed of 9.2.
    EXPECT_EQ(b.dy, 9.2);
}

TEST_F(WeaponFixture, LaserBoostSpeedsTheBulletUp) {
    p().effects.insert(Effect::laser);
    make_bullet(t.g, 1.0, 0.0, 1.0, 1.1);
    const Bullet& b = t.g.bullets.at(0);
    EXPECT_TRUE(b.laser);
    // Laser Boost multiplies the speed by 1.35 on top of the multiplier passed in, so the two
    // stack.
    EXPECT_EQ(b.dx, 1.0 * 9.2 * 1.1 * 1.35);
    EXPECT_EQ(b.dmg, 2);
}

TEST_F(WeaponFixture, MirrorShotFliesTheOtherWayWithEverythingElseEqual) {
    p().effects.insert(Effect::clone);
    p().effects.insert(Effect::burn);
    p().effects.insert(Effect::laser);
    // The draw is less than 1, so a chance of 1.0 mirrors the bullet for certain and the test
    // needs no particular seed.
    p().clone_ch = 1.0;
    p().dmg = 4;
    make_bullet(t.g, 0.6, 0.8, 0.7);
    ASSERT_EQ(t.g.bullets.size(), 2u);
    const Bullet& a = t.g.bullets[0];
    const Bullet& m = t.g.bullets[1];
    // The mirror shot comes second in the list, after the original, and has both direction
    // components negated. The check that dx is not 0 keeps this from passing on a bullet that
    // stands still.
    EXPECT_EQ(m.dx, -a.dx);
    EXPECT_EQ(m.dy, -a.dy);
    EXPECT_NE(a.dx, 0);
    EXPECT_EQ(m.x, a.x);
    EXPECT_EQ(m.y, a.y);
    EXPECT_EQ(m.dmg, a.dmg);
    EXPECT_EQ(m.dmg, 4);  // 2.8 rounds to 3, + 1 for Laser Boost
    EXPECT_EQ(m.ttl, a.ttl);
    EXPECT_TRUE(m.burn && m.laser);
}

TEST_F(WeaponFixture, MirrorShotRollsOncePerBulletOnlyWithTheEffect) {
    // Without the effect no draw is taken, whatever the chance says.
    p().clone_ch = 1.0;
    // A copy of the generator from before the shot. If both give the same next value afterwards,
    // the shot took no draw.
    Rng before = t.g.rng;
    make_bullet(t.g, 1, 0);
    EXPECT_EQ(t.g.bullets.size(), 1u);
    EXPECT_EQ(before.random(), t.g.rng.random());

    // With it, one draw per bullet; the bullet mirrors only when the draw is below the chance.
    t.g.bullets.clear();
    p().effects.insert(Effect::clone);
    p().clone_ch = 0.16;
    // Copied after the comparison above, which itself took a draw from the game's generator.
    Rng replay = t.g.rng;
    std::size_t expected = 0;
    for (int i = 0; i < 200; ++i) {
        make_bullet(t.g, 1, 0);
        // One draw stands for one call of make_bullet. If the mirror shot rolled as well, the
        // replay would fall out of step with the game.
        expected += replay.random() < 0.16 ? 2 : 1;
    }
    EXPECT_EQ(t.g.bullets.size(), expected);
    // Together with the next check this proves that both outcomes occurred, so the comparison
    // covers mirrored and plain shots.
    EXPECT_GT(expected, 200u);
    EXPECT_LT(expected, 400u);
    EXPECT_EQ(replay.random(), t.g.rng.random());
}

// ---------------------------------------------------------------- fire_weapon

TEST_F(WeaponFixture, PistolShotSpendsARoundSetsTheCooldownAndPlaysItsSound) {
    fire_weapon(t.g, 0, -1);
    ASSERT_EQ(t.g.bullets.size(), 1u);
    // Needs a tolerance because the direction passes through an angle: the cosine of a quarter
    // turn comes out as a tiny number instead of 0.
    EXPECT_NEAR(t.g.bullets[0].dx, 0.0, 1e-12);
    EXPECT_EQ(t.g.bullets[0].dy, -9.2);
    EXPECT_EQ(w().mag, 39);
    EXPECT_EQ(w().fire_t, 10);
    EXPECT_EQ(t.sound.plays("shoot_pistol"), 1);
}

TEST_F(WeaponFixture, ShotgunSpreadsSevenPelletsFromOneRound) {
    w().name = "shotgun";
    p().dmg = 5;
    // Copied before the shot, so it yields the same spread angles the seven pellets are about to
    // draw.
    Rng replay = t.g.rng;
    fire_weapon(t.g, 1, 0);
    ASSERT_EQ(t.g.bullets.size(), 7u);
    for (const Bullet& b : t.g.bullets) {
        // Each pellet takes its own angle between -10 and 10 degrees, added to the aim. The aim
        // here is straight right, which is angle 0.
        const double expect_ang = std::atan2(0.0, 1.0) + radians(replay.uniform(-10.0, 10.0));
        EXPECT_DOUBLE_EQ(b.dx, std::cos(expect_ang) * 9.2);
        EXPECT_DOUBLE_EQ(b.dy, std::sin(expect_ang) * 9.2);
        EXPECT_LE(std::abs(std::atan2(b.dy, b.dx)), radians(10.0) + 1e-12);
        EXPECT_EQ(b.dmg, 4);  // 3.5 -> 4
    }
    EXPECT_EQ(w().mag, 39);  // the shared magazine still counts the pistol's 40
    EXPECT_EQ(w().fire_t, 22);
    EXPECT_EQ(t.sound.plays("shoot_shotgun"), 1);
}

TEST_F(WeaponFixture, NoShotWhileReloading) {
    w().reloading = true;
    // The deadline lies in the future, so the reload is still running when the trigger is pulled;
    // the shot is dropped without spending a round or making a sound.
    w().reload_until = t.clock.now() + 5;
    fire_weapon(t.g, 1, 0);
    EXPECT_TRUE(t.g.bullets.empty());
    EXPECT_EQ(w().mag, 40);
    EXPECT_TRUE(t.sound.played().empty());
}

TEST_F(WeaponFixture, EmptyMagazineStartsAReloadInsteadOfFiring) {
    w().name = "laser";
    w().mag = 0;
    fire_weapon(t.g, 1, 0);
    EXPECT_TRUE(t.g.bullets.empty());
    EXPECT_TRUE(w().reloading);
    // The deadline is a point in time, taken from the clock at the start plus the 1.2 s of the
    // weapon held.
    EXPECT_EQ(w().reload_until, t.clock.now() + 1.2);
    EXPECT_EQ(t.sound.plays("reload"), 1);
    EXPECT_EQ(t.sound.plays("shoot_laser"), 0);
}

// ---------------------------------------------------------------- reloading

TEST_F(WeaponFixture, ReloadStartsOnlyBelowCapacityWithAReserve) {
    struct Case { const char* weapon; int mag, reserve; bool starts; };
    // A reload needs both a magazine below the held weapon's capacity and at least one round in
    // reserve. Since the magazine is shared, the shotgun can hold the pistol's 40 rounds, far
    // above its own 6, and then has nothing to fill.
    const Case cases[] = {
        {"pistol", 40, 9999, false},  // full
        {"shotgun", 40, 9999, false}, // above the shotgun's capacity
        {"shotgun", 6, 9999, false},
        {"shotgun", 5, 9999, true},
        {"minigun", 0, 0, false},     // reserve spent
        {"minigun", 0, 1, true},
    };
    for (const Case& c : cases) {
        SetUp();
        w().name = c.weapon;
        w().mag = c.mag;
        w().reserve = c.reserve;
        start_reload(t.g);
        SCOPED_TRACE(std::string(c.weapon) + " " + std::to_string(c.mag) + "/" + std::to_string(c.reserve));
        EXPECT_EQ(w().reloading, c.starts);
        EXPECT_EQ(t.sound.plays("reload"), c.starts ? 1 : 0);
    }
}

TEST_F(WeaponFixture, ReloadFillsFromTheReserveOnceTheDeadlinePasses) {
    w().name = "minigun";
    w().mag = 10;
    start_reload(t.g);
    ASSERT_TRUE(w().reloading);
    start_reload(t.g);  // already running: no second sound
    EXPECT_EQ(t.sound.plays("reload"), 1);

    // Still 0.1 s short of the minigun's 1.8 s, so the tick changes nothing.
    t.clock.advance(1.7);
    handle_reload_tick(t.g);
    EXPECT_TRUE(w().reloading);
    EXPECT_EQ(w().mag, 10);

    // Sets the clock to the stored deadline itself, which shows that a reload ends at that moment
    // and not just after it. Adding the remaining 0.1 s could miss it through rounding.
    t.clock.set(w().reload_until);
    handle_reload_tick(t.g);
    EXPECT_FALSE(w().reloading);
    EXPECT_EQ(w().mag, 150);
    // Just the missing rounds leave the reserve: 150 - 10 = 140.
    EXPECT_EQ(w().reserve, 9999 - 140);
}

TEST_F(WeaponFixture, ReloadFillsToTheWeaponHeldWhenItEnds) {
    // Laser at 15 of 20, then the shotgun before the 1.2 s are up: the surplus goes back.
    w().name = "laser";
    w().mag = 15;
    start_reload(t.g);
    w().name = "shotgun";
    t.clock.advance(1.2);
    handle_reload_tick(t.g);
    EXPECT_FALSE(w().reloading);
    EXPECT_EQ(w().mag, 6);
    // The amount to fill is the held weapon's capacity minus the magazine: 6 - 15 = -9. Being
    // negative, it takes rounds out of the magazine and puts them back in the reserve, so the
    // total stays the same.
    EXPECT_EQ(w().reserve, 9999 + 9);
}

TEST_F(WeaponFixture, LastRoundsOfTheReserveAndThenNothing) {
    w().name = "minigun";
    w().mag = 0;
    w().reserve = 5;
    frame({Key::R});
    t.clock.advance(1.8);
    frame({});
    // The reserve of 5 is smaller than the 150 missing rounds, so all of it moves over and the
    // magazine stays partly filled.
    EXPECT_EQ(w().mag, 5);
    EXPECT_EQ(w().reserve, 0);

    // R now does nothing at all.
    t.sound.clear();
    // The magazine holds 5 of 150, so it's the empty reserve that stops this reload.
    frame({Key::R});
    EXPECT_FALSE(w().reloading);
    EXPECT_TRUE(t.sound.played().empty());

    // Five shots, then the trigger stays silent.
    for (int i = 0; i < 40; ++i) frame({Key::Up});
    EXPECT_EQ(t.g.bullets.size(), 5u);
    EXPECT_EQ(w().mag, 0);
    EXPECT_FALSE(w().reloading);
    EXPECT_EQ(t.sound.plays("shoot_minigun"), 5);
    EXPECT_EQ(t.sound.plays("reload"), 0);
}

TEST_F(WeaponFixture, PistolReloadsWithinTheSameFrame) {
    w().mag = 0;
    frame({Key::Up});
    EXPECT_TRUE(t.g.bullets.empty());
    // The pistol's reload lasts 0 s, so its deadline is the current time. The input step starts it
    // and the reload tick of the same frame ends it, without moving the clock.
    EXPECT_EQ(t.sound.plays("reload"), 1);
    EXPECT_FALSE(w().reloading);
    EXPECT_EQ(w().mag, 40);
    EXPECT_EQ(w().reserve, 9999 - 40);

    frame({Key::Up});
    // The next frame fires at once, so pulling the trigger on the empty magazine left no cooldown
    // behind.
    EXPECT_EQ(t.g.bullets.size(), 1u);
    EXPECT_EQ(w().mag, 39);
}

// Uses the whole game loop instead of the frame helper, because the point is which steps run while
// paused. The clock goes on during the pause, but the reload tick does not run.
TEST_F(WeaponFixture, ReloadDeadlinePassedDuringAPauseCompletesOnResume) {
    t.start_run();
    w().name = "minigun";
    w().mag = 20;
    start_reload(t.g);
    t.press({Key::Escape});
    ASSERT_EQ(t.g.state, GS::PAUSE);
    // The 2.5 s are longer than the minigun's 1.8 s, so the deadline has passed while the reload
    // still counts as running.
    for (int i = 0; i < 150; ++i) t.step();  // 2.5 s paused
    EXPECT_TRUE(w().reloading);
    t.press({Key::Escape});
    ASSERT_EQ(t.g.state, GS::GAME);
    // The reload ends as soon as play resumes, without waiting out the time spent in the pause.
    EXPECT_FALSE(w().reloading);
    EXPECT_EQ(w().mag, 150);
}

// ---------------------------------------------------------------- rate of fire

TEST_F(WeaponFixture, HeldTriggerFiresEveryFireCdFramesWithPadWithoutAutofire) {
    struct Case { const char* weapon; bool autofire; int spacing; };
    // With auto-fire the spacing is the weapon's own cooldown. Without it there are at least six
    // frames between shots, which changes just the minigun, from 2 to 6; the others are slower
    // than that already.
    const Case cases[] = {
        {"pistol", true, 10},  {"shotgun", true, 22},  {"minigun", true, 2},  {"laser", true, 8},
        {"pistol", false, 10}, {"shotgun", false, 22}, {"minigun", false, 6}, {"laser", false, 8},
    };
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(std::string(c.weapon) + (c.autofire ? " auto-fire" : " no auto-fire"));
        t.g.settings.autofire = c.autofire;
        p().owned_weapons.insert(c.weapon);
        w().name = c.weapon;
        w().mag = 100000;  // no reload in the way
        std::vector<int> shot_frames;
        for (int f = 0; f < 100; ++f) {
            // A shot shows up as a smaller magazine, whatever number of pellets it has.
            const int before = w().mag;
            frame({Key::Right});
            if (w().mag != before) shot_frames.push_back(f);
        }
        // Makes sure there are gaps to measure. The slowest weapon, at 22 frames, fires in frames
        // 0, 22, 44, 66 and 88.
        ASSERT_GE(shot_frames.size(), 4u);
        EXPECT_EQ(shot_frames.front(), 0);
        for (std::size_t i = 1; i < shot_frames.size(); ++i)
            EXPECT_EQ(shot_frames[i] - shot_frames[i - 1], c.spacing);
    }
}

TEST_F(WeaponFixture, FireCooldownCarriesOverASwitch) {
    p().owned_weapons.insert("shotgun");
    w().name = "shotgun";
    frame({Key::Right});
    ASSERT_EQ(t.g.bullets.size(), 7u);
    // The pistol, picked right away, waits out the rest of the shotgun's 22 frames.
    int f = 1;
    // The loop adds 1 to f after the frame that fired, so f - 1 is the number of that frame, with
    // the shotgun's shot in frame 0. With the pistol's own cooldown it would be 10.
    for (; f < 40 && t.g.bullets.size() == 7u; ++f) frame({Key::Num1, Key::Right});
    EXPECT_EQ(f - 1, 22);
    EXPECT_EQ(w().name, "pistol");
}

// ---------------------------------------------------------------- Triple Shot

TEST_F(WeaponFixture, TripleShotFiresThreeTurnedShots) {
    p().effects.insert(Effect::triple);
    frame({Key::Up});
    ASSERT_EQ(t.g.bullets.size(), 3u);
    // One trigger press makes three separate shots, so it costs three rounds and plays the sound
    // three times. The cooldown set by the first does not hold back the other two.
    EXPECT_EQ(w().mag, 37);
    EXPECT_EQ(t.sound.plays("shoot_pistol"), 3);
    // -15 deg, 0, +15 deg from straight up; a positive angle turns clockwise on screen.
    const double s15 = std::sin(radians(15)), c15 = std::cos(radians(15));
    EXPECT_NEAR(t.g.bullets[0].dx, -s15 * 9.2, 1e-9);
    EXPECT_NEAR(t.g.bullets[0].dy, -c15 * 9.2, 1e-9);
    EXPECT_NEAR(t.g.bullets[1].dx, 0.0, 1e-9);
    EXPECT_NEAR(t.g.bullets[1].dy, -9.2, 1e-9);
    EXPECT_NEAR(t.g.bullets[2].dx, s15 * 9.2, 1e-9);
    EXPECT_NEAR(t.g.bullets[2].dy, -c15 * 9.2, 1e-9);
}

TEST_F(WeaponFixture, TripleShotWithOneRoundLeft) {
    p().effects.insert(Effect::triple);
    p().owned_weapons.insert("laser");
    w().name = "laser";
    w().mag = 1;
    t.g.held = held_of({Key::Left});
    // Runs the input step without the reload tick, to look at the state right after the three
    // calls.
    handle_input(t.g);
    // First call fires, second starts the reload, third finds it running.
    EXPECT_EQ(t.g.bullets.size(), 1u);
    EXPECT_EQ(w().mag, 0);
    EXPECT_TRUE(w().reloading);
    EXPECT_EQ(t.sound.plays("shoot_laser"), 1);
    EXPECT_EQ(t.sound.plays("reload"), 1);
    // Five frames left after the frame of the shot fits the six-frame spacing seen without
    // auto-fire.
    EXPECT_EQ(p().fire_cd_pad, 5);
}

TEST_F(WeaponFixture, TripleShotgunSpendsThreeRoundsForTwentyOnePellets) {
    p().effects.insert(Effect::triple);
    p().owned_weapons.insert("shotgun");
    w().mag = 6;
    // Both keys are down in one frame, and the result is a shotgun shot, so the weapon switch
    // takes effect before the trigger is handled. Three shots of 7 pellets make 21 bullets.
    frame({Key::Num2, Key::Down});
    EXPECT_EQ(t.g.bullets.size(), 21u);
    EXPECT_EQ(w().mag, 3);
    EXPECT_EQ(t.sound.plays("shoot_shotgun"), 3);
}

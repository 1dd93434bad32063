/*
 * Checks what a pass of collisions() does to bullets, enemies, bosses and the player, and how
 * damage_player() settles a hit. The tests place objects at chosen distances on an emptied field,
 * run the pass and read the results from the game state. They also fix the order inside a pass:
 * player bullets meet enemies before bosses, and shot enemies are gone before contact is judged.
 * Random draws are checked by comparing the game's generator with a copy or an equally seeded one.
 * Loops over cases reuse one game, so they must undo whatever an earlier case left behind.
 */
#include <gtest/gtest.h>

#include "combat/collisions.h"
#include "combat_fixture.h"
#include "test_game.h"

using namespace brakka;

namespace {

// The player stands at (100, 400); the enemies and bosses of the bullet tests stand far from it.
struct Collisions : ::testing::Test {
    brakka::testing::TestGame t;
    Game& g = t.g;

    // Gives the player full health, three lives and no invulnerability, so the first hit of a test
    // counts. The sound record is cleared after the field is set up, so plays() counts only what
    // the test itself causes.
    void SetUp() override {
        brakka::testing::empty_field_at(g, 100, 400);
        Player& p = g.player;
        p.hp = 6;
        p.max_hp = 6;
        p.lives = 3;
        p.inv = 0;
        p.score = 0;
        t.sound.clear();
        g.took_damage_this_wave = false;
    }
    // The tests read these references after further pushes and after collisions(), so they rely on
    // the elements staying where they are. A reference to an enemy that the pass removes must not
    // be read; tests with kills look in g.enemies instead.
    Enemy& enemy_at(double x, double y, int hp = 100) { return brakka::testing::push_enemy(g, x, y, hp); }
    Boss& boss_at(double x, double y, int hp = 100) { return brakka::testing::push_boss(g, x, y, hp); }
    // The defaults make a plain bullet of one damage; tests set burn, chain and other flags
    // through the returned reference before the pass runs.
    Bullet& bullet_at(double x, double y, int dmg = 1, bool pierce = false) {
        Bullet b;
        b.x = x;
        b.y = y;
        b.dmg = dmg;
        b.pierce = pierce;
        g.bullets.push_back(b);
        return g.bullets.back();
    }
    void ebullet_at(double x, double y) {
        EnemyBullet eb;
        eb.x = x;
        eb.y = y;
        g.ebullets.push_back(eb);
    }
};

// ---- player bullets against enemies ----

TEST_F(Collisions, BulletHitsStrictlyInsideSeventeenPixelsOfAnEnemyAndTwentySixOfABoss) {
    // The misses lie exactly on the circle: 8, 15 gives 64 + 225 = 289 = 17 squared, and 10, 24
    // gives 100 + 576 = 676 = 26 squared. The diagonal hits fall just inside, with 12, 12 at 288
    // and 18, 18 at 648.
    struct Case { bool boss; double dx, dy; bool hit; };
    for (auto c : {Case{false, 17, 0, false}, Case{false, 0, -17, false}, Case{false, 8, 15, false},
                   Case{false, 16.99, 0, true}, Case{false, 12, 12, true}, Case{false, 0, 0, true},
                   Case{true, 26, 0, false}, Case{true, 10, 24, false}, Case{true, 25.9, 0, true},
                   Case{true, 18, 18, true}}) {
        // The fixture is set up once per test, not per case, and a bullet that missed is still in
        // its list, so all three lists are emptied here.
        g.enemies.clear();
        g.bosses.clear();
        g.bullets.clear();
        int& hp = c.boss ? boss_at(500, 100).hp : enemy_at(500, 100).hp;
        bullet_at(500 + c.dx, 100 + c.dy, 3);
        collisions(g);
        EXPECT_EQ(hp, c.hit ? 97 : 100) << (c.boss ? "boss " : "enemy ") << c.dx << "," << c.dy;
        EXPECT_EQ(g.bullets.size(), c.hit ? 0u : 1u) << (c.boss ? "boss " : "enemy ") << c.dx << "," << c.dy;
    }
}

TEST_F(Collisions, PlainBulletHitsOnlyTheFirstOfOverlappingTargetsAPiercingOneHitsAll) {
    struct Case { bool boss, pierce; int second_hp; std::size_t bullets_left; };
    // Both targets are 5 pixels from the bullet, one on either side, so distance cannot decide
    // which is hit; the one pushed first is.
    for (auto c : {Case{false, false, 100, 0}, Case{false, true, 98, 1}, Case{true, false, 100, 0}, Case{true, true, 98, 1}}) {
        g.enemies.clear();
        g.bosses.clear();
        g.bullets.clear();
        int& first = c.boss ? boss_at(505, 100).hp : enemy_at(505, 100).hp;
        int& second = c.boss ? boss_at(495, 100).hp : enemy_at(495, 100).hp;
        bullet_at(500, 100, 2, c.pierce);
        collisions(g);
        SCOPED_TRACE(::testing::Message() << (c.boss ? "bosses" : "enemies") << (c.pierce ? ", piercing" : ", plain"));
        EXPECT_EQ(first, 98);
        EXPECT_EQ(second, c.second_hp);
        EXPECT_EQ(g.bullets.size(), c.bullets_left);
    }
}

TEST_F(Collisions, BulletKillScoresAndRemovesEnemyAndBullet) {
    enemy_at(500, 100, 2);
    enemy_at(700, 100, 5);
    bullet_at(500, 100, 2);
    bullet_at(300, 300);  // a miss stays
    collisions(g);
    ASSERT_EQ(g.enemies.size(), 1u);
    // max_hp tells which enemy is left: the survivor was pushed with 5 and the dead one with 2.
    EXPECT_EQ(g.enemies[0].max_hp, 5);
    EXPECT_EQ(g.player.score, 1);
    ASSERT_EQ(g.bullets.size(), 1u);
    EXPECT_EQ(g.bullets[0].x, 300);
    EXPECT_TRUE(g.ACHIEVEMENTS.at("FIRST_BLOOD").unlocked);
}

TEST_F(Collisions, KilledEnemyIsNotHitAgainByLaterBulletsOfThePass) {
    enemy_at(500, 100, 1);
    // Stands 5 pixels from both bullets, so the second one can reach it once the first enemy is
    // gone.
    enemy_at(505, 100, 10);
    bullet_at(500, 100);
    bullet_at(500, 100);
    collisions(g);
    EXPECT_EQ(g.player.score, 1);
    ASSERT_EQ(g.enemies.size(), 1u);
    EXPECT_EQ(g.enemies[0].max_hp, 10);
    EXPECT_EQ(g.enemies[0].hp, 9);  // the second bullet found the dead one gone and hit the next
    EXPECT_TRUE(g.bullets.empty());
}

// A hit may extend an effect but not shorten it: the burn already running to now + 5 is kept,
// while the unset slow and poison deadlines move to now + 1.6 and now + 4.
TEST_F(Collisions, StatusDeadlinesOnlyMoveLater) {
    const double now = 2'000'000.0;
    t.clock.set(now);
    Enemy& e = enemy_at(500, 100);
    e.burn_until = now + 5.0;  // already later than a fresh burn
    Bullet& b = bullet_at(500, 100);
    b.burn = b.freeze = b.poison = true;
    collisions(g);
    EXPECT_EQ(e.burn_until, now + 5.0);
    EXPECT_EQ(e.slow_until, now + 1.6);
    EXPECT_EQ(e.poison_until, now + 4.0);

    // A bullet without effects must leave the deadlines at zero. This enemy stands 200 pixels from
    // the first one, so neither is touched by the other's bullet.
    Enemy& plain = enemy_at(500, 300);
    bullet_at(500, 300);
    collisions(g);
    EXPECT_EQ(plain.burn_until, 0.0);
    EXPECT_EQ(plain.slow_until, 0.0);
    EXPECT_EQ(plain.poison_until, 0.0);
}

TEST_F(Collisions, ChainDamageIsHalfTheBulletRoundedDownAtLeastOne) {
    struct Case { int dmg, chain; };
    // Integer halves: 1 / 2 is 0 and is raised to 1, 3 gives 1, 4 gives 2 and 5 gives 2.
    for (auto c : {Case{1, 1}, Case{3, 1}, Case{4, 2}, Case{5, 2}}) {
        g.enemies.clear();
        Enemy& hit = enemy_at(500, 100);
        // The farther enemy, 60 pixels away, is pushed before the one at 40, so a chain that took
        // the first in the list instead of the nearest would fail here.
        Enemy& far = enemy_at(500, 160);
        Enemy& near = enemy_at(540, 100);
        Bullet& b = bullet_at(500, 100, c.dmg);
        b.chain = true;
        collisions(g);
        EXPECT_EQ(hit.hp, 100 - c.dmg) << c.dmg;
        EXPECT_EQ(near.hp, 100 - c.chain) << c.dmg;
        EXPECT_EQ(far.hp, 100) << c.dmg;
    }
}

TEST_F(Collisions, ChainTiesGoToTheFirstInListOrder) {
    // This enemy and the last one are both 60 pixels from the target; being earlier in the list is
    // all that makes this one the victim.
    Enemy& a = enemy_at(560, 100);
    Enemy& hit = enemy_at(500, 100);
    Enemy& b = enemy_at(440, 100);
    Bullet& bl = bullet_at(500, 100);
    bl.chain = true;
    collisions(g);
    EXPECT_EQ(hit.hp, 99);
    EXPECT_EQ(a.hp, 99);
    EXPECT_EQ(b.hp, 100);
}

TEST_F(Collisions, ChainSkipsEnemiesAlreadyRemovedAndLeavesItsVictimsInPlace) {
    // The first bullet kills the enemy right next to the second target; the chain of the
    // second bullet must then jump to the next nearest one, which it brings to 0 hp.
    enemy_at(500, 100, 1);
    // The dead enemy was 30 pixels from this one and the last is 70 away. A chain that still saw
    // the dead one would waste its jump, and the last would keep its 1 hp.
    enemy_at(500, 130);
    enemy_at(500, 200, 1);
    bullet_at(500, 100);
    Bullet& b = bullet_at(500, 130);
    b.chain = true;
    collisions(g);
    EXPECT_EQ(g.player.score, 1);
    ASSERT_EQ(g.enemies.size(), 2u);
    EXPECT_EQ(g.enemies[0].hp, 99);
    EXPECT_EQ(g.enemies[1].hp, 0);  // killed by lightning, yet still listed and not scored
}

// The first bullet is 20 pixels from the second enemy, too far for a direct hit, so only its
// lightning brings that enemy to 0. The later bullet can still hit it there, and that hit scores
// and removes it.
TEST_F(Collisions, ChainVictimIsTakenByALaterBulletOfThePass) {
    enemy_at(500, 100);
    enemy_at(520, 100, 1);
    Bullet& b = bullet_at(500, 100);
    b.chain = true;
    bullet_at(530, 100);  // reaches only the second enemy
    collisions(g);
    EXPECT_EQ(g.player.score, 1);
    ASSERT_EQ(g.enemies.size(), 1u);
    EXPECT_EQ(g.enemies[0].hp, 99);
}

TEST_F(Collisions, VampirismDrawsOncePerHitAndHealsAtLeastATenth) {
    struct Case { int dmg; double vamp, hp, healed; };
    // The heal is damage times vamp, at least 0.1 and capped at max_hp: 1 x 0.05 is raised to 0.1,
    // 2 x 0.5 gives 1, and 4 x 0.8 = 3.2 on 5 hp stops at 6.
    for (auto c : {Case{1, 0.05, 3.0, 3.1}, Case{2, 0.5, 3.0, 4.0}, Case{4, 0.8, 5.0, 6.0}, Case{1, 0.05, 6.0, 6.0}}) {
        // Pick a seed whose next draw grants the heal, then one whose draw refuses it.
        for (bool want_heal : {true, false}) {
            std::uint64_t seed = 1;
            // Tries seeds in turn until the first draw falls on the wanted side of 0.6, which
            // makes the chance in the game certain for this case.
            for (;; ++seed) {
                Rng probe(seed);
                if ((probe.random() < 0.6) == want_heal) break;
            }
            g.rng.seed(seed);
            g.enemies.clear();
            g.bullets.clear();
            enemy_at(500, 100);
            bullet_at(500, 100, c.dmg);
            g.player.vamp = c.vamp;
            g.player.hp = c.hp;
            collisions(g);
            EXPECT_NEAR(g.player.hp, want_heal ? c.healed : c.hp, 1e-12) << c.dmg << " " << c.vamp << " " << want_heal;
            // A second generator with the same seed skips one draw; if its next number equals the
            // game's, the pass took one draw, whether or not it healed.
            Rng after(seed);
            after.random();
            EXPECT_EQ(g.rng.random(), after.random()) << "exactly one draw";
        }
    }
}

TEST_F(Collisions, NoVampirismNoDraw) {
    // A copy taken before the pass. Its next number matches the game's only if the pass drew
    // nothing, so an extra draw would show even when the health is unchanged.
    Rng before = g.rng;
    enemy_at(500, 100);
    bullet_at(500, 100);
    g.player.vamp = 0;
    g.player.hp = 3;
    collisions(g);
    EXPECT_EQ(g.player.hp, 3);
    EXPECT_EQ(g.rng.random(), before.random());
}

// ---- player bullets against bosses ----

TEST_F(Collisions, BossAtZeroStaysAndScoresNothing) {
    Boss& b = boss_at(700, 100, 1);
    Bullet& bl = bullet_at(700, 100, 3);
    bl.chain = bl.burn = true;
    g.player.vamp = 0.5;
    g.player.hp = 3;
    Rng before = g.rng;
    collisions(g);
    ASSERT_EQ(g.bosses.size(), 1u);
    EXPECT_EQ(b.hp, -2);
    EXPECT_EQ(g.player.score, 0);
    EXPECT_FALSE(g.ACHIEVEMENTS.at("FIRST_BLOOD").unlocked);
    EXPECT_EQ(g.player.hp, 3);                      // no life steal from bosses
    EXPECT_EQ(g.rng.random(), before.random());  // nor a draw for it
}

TEST_F(Collisions, PlainBulletThatHitAnEnemyNeverHurtsABoss) {
    Enemy& e = enemy_at(700, 100);
    // Within a boss's 26 pixels, so only the bullet having been spent on the enemy keeps this one
    // unhurt.
    Boss& b = boss_at(705, 100);
    bullet_at(700, 100);
    collisions(g);
    EXPECT_EQ(e.hp, 99);
    EXPECT_EQ(b.hp, 100);
}

TEST_F(Collisions, PiercingBulletHitsEnemyAndBossesInTheSameFrame) {
    Enemy& e = enemy_at(700, 100);
    Boss& b1 = boss_at(705, 100);
    Boss& b2 = boss_at(695, 100);
    bullet_at(700, 100, 2, true);
    collisions(g);
    EXPECT_EQ(e.hp, 98);
    EXPECT_EQ(b1.hp, 98);
    EXPECT_EQ(b2.hp, 98);
    EXPECT_EQ(g.bullets.size(), 1u);
}

// ---- contact and enemy bullets ----

TEST_F(Collisions, ContactHurtsStrictlyInsideEighteenPixels) {
    struct Case { double dx, dy; bool hurt; };
    // Contact is strict as well: 18 exactly is a miss, while -12, 12 gives 288, below 18 squared =
    // 324.
    for (auto c : {Case{18, 0, false}, Case{0, 18, false}, Case{17.9, 0, true}, Case{-12, 12, true}}) {
        g.enemies.clear();
        g.player.hp = 6;
        // Without this reset the invulnerability from one hurting case would hide the contact of
        // the next.
        g.player.inv = 0;
        enemy_at(100 + c.dx, 400 + c.dy);
        collisions(g);
        EXPECT_EQ(g.player.hp, c.hurt ? 5 : 6) << c.dx << "," << c.dy;
    }
}

TEST_F(Collisions, BossesDealNoContactDamage) {
    // Placed right on the player, so distance cannot be the reason that nothing happens.
    boss_at(100, 400);
    collisions(g);
    EXPECT_EQ(g.player.hp, 6);
}

TEST_F(Collisions, EnemyShotDeadBeforeItsContactCounts) {
    // Only 5 pixels from the player, so it would hurt if contact were judged before the bullet
    // removed it.
    enemy_at(105, 400, 1);
    bullet_at(105, 400);
    collisions(g);
    EXPECT_TRUE(g.enemies.empty());
    EXPECT_EQ(g.player.hp, 6);
}

TEST_F(Collisions, EnemyBulletsHitStrictlyInsideFifteenPixelsAndVanish) {
    ebullet_at(115, 400);   // exactly 15: stays
    ebullet_at(100, 385);   // exactly 15: stays
    // 100 + 100 = 200 is below 15 squared = 225, so the diagonal shot lands.
    ebullet_at(110, 410);   // hits
    ebullet_at(100, 401);   // also touches: spent, but inside the fresh invulnerability
    ebullet_at(300, 300);
    collisions(g);
    EXPECT_EQ(g.player.hp, 5);
    // The three misses keep their order after the two spent bullets are taken out from between
    // them.
    ASSERT_EQ(g.ebullets.size(), 3u);
    EXPECT_EQ(g.ebullets[0].x, 115);
    EXPECT_EQ(g.ebullets[1].y, 385);
    EXPECT_EQ(g.ebullets[2].x, 300);
}

TEST_F(Collisions, ShieldSwallowsEnemyBulletsAndContact) {
    g.player.shield_active = true;
    ebullet_at(100, 400);
    ebullet_at(104, 404);
    enemy_at(100, 410);
    collisions(g);
    EXPECT_TRUE(g.ebullets.empty());
    EXPECT_EQ(g.player.hp, 6);
    EXPECT_FALSE(g.took_damage_this_wave);
}

// ---- damage to the player ----

TEST_F(Collisions, CountedHitCostsOnePointAndGrantsInvulnerability) {
    // Armour does not soften a counted hit: the loss is one whole point at every value tried.
    for (double armor : {0.0, 0.5, 0.8}) {
        g.player.hp = 6;
        g.player.inv = 0;
        g.player.armor = armor;
        g.took_damage_this_wave = false;
        damage_player(g, 1);
        EXPECT_EQ(g.player.hp, 5) << armor;
        EXPECT_DOUBLE_EQ(g.player.inv, 0.55);
        EXPECT_TRUE(g.took_damage_this_wave);
        damage_player(g, 1);  // inside the invulnerability
        EXPECT_EQ(g.player.hp, 5) << armor;
    }
}

TEST_F(Collisions, FractionalHitPointsSurviveAHit) {
    // 1.1 - 1 leaves a little health, so no life is spent and no death sounds. The result is not
    // exactly 0.1 in binary, hence the tolerance below.
    g.player.hp = 1.1;
    damage_player(g, 1);
    EXPECT_NEAR(g.player.hp, 0.1, 1e-9);
    EXPECT_EQ(g.player.lives, 3);
    EXPECT_EQ(t.sound.plays("death"), 0);
}

// The charge goes even when a shield or invulnerability would have stopped the hit anyway. A
// blocked hit changes neither health nor inv and does not count as damage taken in the wave.
TEST_F(Collisions, BlockChargeIsSpentBeforeShieldOrInvulnerability) {
    struct Case { bool shield; double inv; };
    for (auto c : {Case{false, 0}, Case{true, 0}, Case{false, 0.3}}) {
        g.player.golem = 2;
        g.player.shield_active = c.shield;
        g.player.inv = c.inv;
        g.player.hp = 6;
        g.took_damage_this_wave = false;
        damage_player(g, 1);
        EXPECT_EQ(g.player.golem, 1);
        EXPECT_EQ(g.player.hp, 6);
        EXPECT_EQ(g.player.inv, c.inv);
        EXPECT_FALSE(g.took_damage_this_wave);
    }
}

// Blocking grants no invulnerability, so the first contact uses up the charge and the second, in
// the same pass, costs a point.
TEST_F(Collisions, OneBlockChargeAndTwoEnemiesInContact) {
    g.player.golem = 1;
    enemy_at(100, 405);
    enemy_at(105, 400);
    collisions(g);
    EXPECT_EQ(g.player.golem, 0);
    EXPECT_EQ(g.player.hp, 5);
    EXPECT_DOUBLE_EQ(g.player.inv, 0.55);
}

// A deadly hit uses the phoenix first, refilling health to max_hp with 2.0 of invulnerability and
// leaving the lives alone. Only the next deadly hit spends a life, which also refills health but
// grants 1.6.
TEST_F(Collisions, PhoenixComesBeforeLives) {
    g.player.hp = 1;
    g.player.phoenix = true;
    damage_player(g, 1);
    EXPECT_FALSE(g.player.phoenix);
    EXPECT_EQ(g.player.hp, 6);
    EXPECT_EQ(g.player.lives, 3);
    EXPECT_DOUBLE_EQ(g.player.inv, 2.0);
    EXPECT_TRUE(g.took_damage_this_wave);
    EXPECT_TRUE(g.ACHIEVEMENTS.at("PHOENIX").unlocked);

    g.player.hp = 1;
    // The 2.0 left by the phoenix would swallow the second hit, so it is taken away first.
    g.player.inv = 0;
    damage_player(g, 1);
    EXPECT_EQ(g.player.hp, 6);
    EXPECT_EQ(g.player.lives, 2);
    EXPECT_DOUBLE_EQ(g.player.inv, 1.6);
    EXPECT_EQ(t.sound.plays("death"), 0);
}

TEST_F(Collisions, SpendingALifeIsNoPhoenixRevival) {
    g.player.hp = 1;
    damage_player(g, 1);
    EXPECT_EQ(g.player.lives, 2);
    EXPECT_FALSE(g.ACHIEVEMENTS.at("PHOENIX").unlocked);
}

// Three things touch the player at 1 hp with no lives left. Health stops at 0, the death sound
// plays once in spite of the further contacts, and the enemy bullet is still used up.
TEST_F(Collisions, DeathSoundsOnceWhenNothingIsLeft) {
    g.player.hp = 1;
    g.player.lives = 0;
    enemy_at(100, 405);
    enemy_at(95, 400);
    ebullet_at(100, 400);
    collisions(g);
    EXPECT_EQ(g.player.hp, 0);
    EXPECT_EQ(g.player.lives, 0);
    EXPECT_EQ(t.sound.plays("death"), 1);
    EXPECT_TRUE(g.ebullets.empty());
}

}  // namespace

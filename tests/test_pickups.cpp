/*
 * Checks what a kill can drop, how items on the field are pulled in and taken, and what a passive
 * item changes on the player. Loot lies in three lists of the game, ppick, apick and hearts; the
 * drop functions fill them and pick_powerups empties them, one call standing for one frame. The
 * drop tests let the game's generator decide, and one of them replays its draws on a copy, which
 * makes the order of draws part of the contract. The pickup and magnet tests mostly place items by
 * hand at offsets from the player. The passive tests call apply_passive directly, bypassing reach,
 * sound and the pickup hook.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "items/pickups.h"
#include "test_game.h"

using namespace brakka;
using brakka::testing::TestGame;

namespace {

constexpr double PX = 300, PY = 200;

// A started game with the player standing at (PX, PY) and an empty field.
struct Field {
    TestGame t;
    // g refers into t, so t must be declared first. Don't copy a Field: the copy's g would still
    // refer to the source's game.
    Game& g = t.g;
    Field() {
        brakka::testing::empty_field_at(g, PX, PY);
        // Setup may have played sounds; clearing them lets the tests compare exact counts and
        // sequences.
        t.sound.clear();
    }
    // The glyph and colour come from the registry, as they do for a real drop, so the key must be
    // one that g.powerups holds.
    Pickup& passive_at(const char* key, double x, double y) {
        const PassiveDef& d = g.powerups.at(key);
        return g.ppick.emplace_back(Pickup{x, y, key, d.char_, d.color});
    }
    Pickup& active_at(const char* key, double x, double y) {
        const ActiveDef& d = g.actives.at(key);
        return g.apick.emplace_back(Pickup{x, y, key, d.char_, d.color});
    }
    bool unlocked(const char* ach) const { return g.ACHIEVEMENTS.at(ach).unlocked; }
};

// Searching backwards from position 0 can only match at the start, so this is a prefix test.
bool is_unlock_key(const std::string& k) { return k.rfind("W_", 0) == 0 || k.rfind("M_", 0) == 0; }

// What one kill drop must do, worked out by replaying its draws on a copy of the generator.
struct Predicted {
    // Without an item the other fields keep their defaults; in particular, a heart is never
    // predicted alone.
    bool item = false, passive = false, heart = false;
    std::string key;
};

// The generator is taken by value, so the replay leaves the game's own untouched. Draws must be
// made, and skipped, exactly as kill_drop does it: one too many or too few shifts every later
// value.
Predicted predict_kill_drop(Rng r, const Game& g) {
    Predicted p;
    // Luck scales the chance: at 0.6 it is 0.065 * 1.6 = 0.104. A miss uses up just this one draw.
    if (!(r.random() < 0.065 * (1 + g.player.luck))) return p;
    p.item = true;
    p.passive = r.random() < 0.6;
    if (p.passive) {
        std::vector<std::string> unlocks;
        // The index drawn below counts unlocks in registry order, so the list has to be built in
        // that order.
        for (const auto& [k, d] : g.powerups)
            if (is_unlock_key(k)) unlocks.push_back(k);
        bool chosen = false;
        // The wave is tested first on purpose: from wave 20 on, no draw is made for the favoured
        // pool. Swapping the two conditions would use up a value and upset the rest of the replay.
        if (g.wave < 20 && r.random() < 0.15) {
            p.key = unlocks[r.index(unlocks.size())];
            chosen = true;
        }
        // The general pool contains the unlocks too, so one can also come from here, at any wave.
        if (!chosen) p.key = g.powerups.entry(r.index(g.powerups.size())).first;
    } else {
        p.key = g.actives.entry(r.index(g.actives.size())).first;
    }
    // The heart is drawn last, after the key, and only when an item dropped.
    p.heart = r.random() < 0.25;
    return p;
}

}  // namespace

// ---------------------------------------------------------------- drops

TEST(Drops, KillDropDrawsChanceThenKindThenHeart) {
    // Waves 19 and 20 sit on either side of the limit for favoured unlocks, where the number of
    // draws changes.
    for (int wave : {3, 19, 20, 60}) {
        for (double luck : {0.0, 0.6}) {
            Field f;
            f.g.wave = wave;
            f.g.player.luck = luck;
            int items = 0, hearts = 0;
            for (int i = 0; i < 1500; ++i) {
                // The prediction has to be made before kill_drop runs, because that call advances
                // the generator being copied.
                const Predicted want = predict_kill_drop(f.g.rng, f.g);
                const std::size_t pp = f.g.ppick.size(), ap = f.g.apick.size(), hp = f.g.hearts.size();
                kill_drop(f.g, i, 2.0 * i);
                ASSERT_EQ(f.g.ppick.size(), pp + (want.item && want.passive)) << "wave " << wave << " drop " << i;
                ASSERT_EQ(f.g.apick.size(), ap + (want.item && !want.passive)) << "wave " << wave << " drop " << i;
                ASSERT_EQ(f.g.hearts.size(), hp + (want.item && want.heart)) << "wave " << wave << " drop " << i;
                if (want.item) {
                    const Pickup& it = want.passive ? f.g.ppick.back() : f.g.apick.back();
                    EXPECT_EQ(it.key, want.key);
                    ++items;
                }
                hearts += want.item && want.heart;
            }
            // Even without luck, 1500 kills should give about 97 items and 24 hearts. Zero would
            // mean the checks above had only compared misses.
            EXPECT_GT(items, 0);
            EXPECT_GT(hearts, 0);
        }
    }
}

TEST(Drops, HeartComesOnlyWithAnItemAtTheSamePlace) {
    Field f;
    f.g.player.luck = 0.6;
    // Each kill has its own position, so a heart and an item with equal coordinates must come from
    // the same kill.
    for (int i = 0; i < 4000; ++i) kill_drop(f.g, i, 1000.0 + i);
    ASSERT_FALSE(f.g.hearts.empty());
    for (const Pickup& h : f.g.hearts) {
        EXPECT_EQ(h.char_, "+");
        EXPECT_EQ(h.color, (Colour{255, 70, 70}));
        EXPECT_TRUE(h.key.empty());
        bool with_item = false;
        for (const auto* list : {&f.g.ppick, &f.g.apick})
            for (const Pickup& it : *list) with_item |= it.x == h.x && it.y == h.y;
        EXPECT_TRUE(with_item) << "heart at " << h.x;
    }
}

TEST(Drops, LuckRaisesTheDropChance) {
    // Hearts are left out of the count, as they come on top of an item. The expected shares are
    // 0.065 and 0.065 * 1.6 = 0.104, with tolerances of more than four standard deviations for
    // 20000 kills.
    auto items_at = [](double luck) {
        Field f;
        f.g.player.luck = luck;
        for (int i = 0; i < 20000; ++i) kill_drop(f.g, 0, 0);
        return static_cast<double>(f.g.ppick.size() + f.g.apick.size()) / 20000;
    };
    EXPECT_NEAR(items_at(0.0), 0.065, 0.008);
    EXPECT_NEAR(items_at(0.6), 0.104, 0.01);
}

TEST(Drops, UnlocksAreFavouredBelowWave20) {
    auto unlock_share = [](int wave) {
        Field f;
        f.g.wave = wave;
        for (int i = 0; i < 6000; ++i) drop_passive(f.g, 0, 0);
        int n = 0;
        for (const Pickup& it : f.g.ppick) n += is_unlock_key(it.key);
        return static_cast<double>(n) / 6000;
    };
    // 9 of the 47 passives are unlocks. Below wave 20, 15% of drops come from the unlocks alone
    // and the other 85% from the whole pool: 0.15 + 0.85 * 9 / 47 is about 0.313, against 0.191
    // from wave 20. Adding a passive to the registry changes these figures.
    EXPECT_NEAR(unlock_share(19), 0.15 + 0.85 * 9 / 47, 0.025);
    EXPECT_NEAR(unlock_share(20), 9.0 / 47, 0.025);
}

TEST(Drops, PickupsCarryTheRegistryGlyphAndColour) {
    Field f;
    for (int i = 0; i < 60; ++i) {
        drop_passive(f.g, 10, 20);
        drop_active(f.g, 30, 40);
    }
    for (const Pickup& it : f.g.ppick) {
        const PassiveDef& d = f.g.powerups.at(it.key);
        EXPECT_EQ(it.char_, d.char_);
        EXPECT_EQ(it.color, d.color);
        EXPECT_EQ(it.x, 10);
        EXPECT_EQ(it.y, 20);
    }
    for (const Pickup& it : f.g.apick) {
        const ActiveDef& d = f.g.actives.at(it.key);
        EXPECT_EQ(it.char_, d.char_);
        EXPECT_EQ(it.color, d.color);
        EXPECT_EQ(it.x, 30);
    }
}

// ---------------------------------------------------------------- taking pickups

TEST(Pickups, ReachIsStrictlyUnder16Pixels) {
    struct Case { double dx, dy; bool taken; };
    // Reach is a straight-line distance, not a limit per axis: (11.3, 11.3) is 15.98 away and
    // taken, (11.32, 11.32) is 16.01 away and left.
    for (const Case c : {Case{16, 0, false}, Case{15.9, 0, true}, Case{0, -16, false}, Case{0, 15.99, true},
                         Case{11.3, 11.3, true}, Case{11.32, 11.32, false}, Case{0, 0, true}}) {
        Field f;
        f.passive_at("DMG1", PX + c.dx, PY + c.dy);
        f.active_at("IC1", PX + c.dx, PY + c.dy);
        f.g.hearts.push_back(Pickup{PX + c.dx, PY + c.dy, "", "+", {255, 70, 70}});
        pick_powerups(f.g);
        EXPECT_EQ(f.g.ppick.empty(), c.taken) << c.dx << "," << c.dy;
        EXPECT_EQ(f.g.apick.empty(), c.taken) << c.dx << "," << c.dy;
        EXPECT_EQ(f.g.hearts.empty(), c.taken) << c.dx << "," << c.dy;
        EXPECT_EQ(f.g.player.dmg, c.taken ? 2 : 1);
        // The passive, the active and the heart each play the sound once.
        EXPECT_EQ(f.t.sound.plays("pickup"), c.taken ? 3 : 0);
    }
}

TEST(Pickups, TakingAppliesAndReportsTheItem) {
    Field f;
    f.passive_at("MHP1", PX + 3, PY);
    f.passive_at("DMG1", PX + 400, PY);  // out of reach: stays, in place
    f.active_at("SN2", PX, PY - 4);
    pick_powerups(f.g);
    EXPECT_EQ(f.g.player.max_hp, 7);
    ASSERT_EQ(f.g.ppick.size(), 1u);
    EXPECT_EQ(f.g.ppick[0].key, "DMG1");
    EXPECT_TRUE(f.g.apick.empty());
    // find gives null for a key the player lacks, so the assertion must come before cd is read.
    const ActiveCooldown* cd = f.g.player.actives.find("SN2");
    ASSERT_NE(cd, nullptr);
    EXPECT_EQ(cd->last_t, 0.0);
    EXPECT_EQ(cd->last_w, -999);
    EXPECT_EQ(f.t.sound.plays("pickup"), 2);
    EXPECT_TRUE(f.unlocked("NEW_TOY"));
}

TEST(Pickups, HeartHealsOneUpToMaxAndReportsNothing) {
    Field f;
    // A heart touched at full health is still used up and still plays its sound; only the healing
    // is lost.
    f.g.player.hp = 6;  // full
    f.g.hearts.push_back(Pickup{PX, PY, "", "+", {255, 70, 70}});
    f.g.hearts.push_back(Pickup{PX + 1, PY, "", "+", {255, 70, 70}});
    pick_powerups(f.g);
    EXPECT_TRUE(f.g.hearts.empty());
    EXPECT_EQ(f.g.player.hp, 6);
    EXPECT_EQ(f.t.sound.plays("pickup"), 2);
    EXPECT_FALSE(f.unlocked("NEW_TOY"));

    // Health can be fractional, and a heart adds a whole point: 4.5 becomes 5.5.
    f.g.player.hp = 4.5;
    f.g.hearts.push_back(Pickup{PX, PY, "", "+", {255, 70, 70}});
    pick_powerups(f.g);
    EXPECT_EQ(f.g.player.hp, 5.5);
}

TEST(Pickups, OwnedActiveIsConsumedButKeepsItsCooldown) {
    Field f;
    pick_active(f.g, "DQ3");
    pick_active(f.g, "BH1");
    // These values differ from the 0 and -999 of a newly taken active, so a reset on the second
    // pickup would show.
    f.g.player.actives.at("DQ3") = ActiveCooldown{123.5, 7};
    f.active_at("DQ3", PX, PY);
    pick_powerups(f.g);
    EXPECT_TRUE(f.g.apick.empty());
    EXPECT_EQ(f.g.player.actives.size(), 2u);
    // Removing and adding the entry again would put it behind BH1.
    EXPECT_EQ(f.g.player.actives.entry(0).first, "DQ3");  // acquisition order stays
    EXPECT_EQ(f.g.player.actives.at("DQ3").last_t, 123.5);
    EXPECT_EQ(f.g.player.actives.at("DQ3").last_w, 7);
    EXPECT_EQ(f.t.sound.plays("pickup"), 1);
    EXPECT_TRUE(f.unlocked("NEW_TOY"));
}

TEST(Pickups, HooksThenSoundInTheOrderTheyFire) {
    // The toast order shows which hook ran first: the weapon hook unlocks "armed" before the pickup
    // hook unlocks "new toy"; the pickup sound comes after both.
    struct Case {
        const char* passive;
        const char* active;
        std::vector<const char*> owned;  // besides the pistol
        std::vector<std::string> toasts;
        std::vector<std::string> sounds;
    };
    // In the first case the three weapons go straight into the set, which runs no hook, so the
    // achievement is still locked when W_PST is taken. That pickup fires the weapon hook although
    // the pistol is already owned. An active fires the pickup hook alone, hence the single toast
    // in the second case.
    const Case cases[] = {
        {"W_PST", nullptr, {"shotgun", "minigun", "laser"},
         {"Achievement: Armed to the Teeth", "Achievement: New Toy"}, {"ach", "ach", "pickup"}},
        {nullptr, "EQ2", {}, {"Achievement: New Toy"}, {"ach", "pickup"}},
    };
    for (const Case& c : cases) {
        Field f;
        for (const char* w : c.owned) f.g.player.owned_weapons.insert(w);
        const Player before = f.g.player;
        if (c.passive) f.passive_at(c.passive, PX + 2, PY);
        if (c.active) f.active_at(c.active, PX, PY + 2);
        pick_powerups(f.g);
        EXPECT_TRUE(f.g.ppick.empty());
        EXPECT_TRUE(f.g.apick.empty());
        std::vector<std::string> toasts;
        for (const Toast& t : f.g.ach_toasts) toasts.push_back(t.text);
        EXPECT_EQ(toasts, c.toasts);
        EXPECT_EQ(f.t.sound.played(), c.sounds);
        // An unlock of a weapon already owned changes nothing else.
        const Player& p = f.g.player;
        EXPECT_EQ(p.owned_weapons.size(), 1 + c.owned.size());
        EXPECT_EQ(p.effects, before.effects);
        EXPECT_EQ(p.dmg, before.dmg);
        EXPECT_EQ(p.hp, before.hp);
        EXPECT_EQ(p.weapon.name, before.weapon.name);
    }
}

TEST(Pickups, LootNotTakenStaysWhereItFell) {
    Field f;
    for (int i = 0; i < 400; ++i) {
        drop_passive(f.g, 20.0 + i, 500);
        drop_active(f.g, 20.0 + i, 520);
        drop_heart(f.g, 20.0 + i, 540);
    }
    // The loot lies at least 300 pixels below the player, far out of reach, and no magnet is set.
    // The clock stands still, so this shows that repeated calls neither drop, move nor reorder
    // anything.
    for (int frame = 0; frame < 600; ++frame) pick_powerups(f.g);
    for (const auto* list : {&f.g.ppick, &f.g.apick, &f.g.hearts}) {
        ASSERT_EQ(list->size(), 400u);
        for (std::size_t i = 0; i < list->size(); ++i) EXPECT_EQ((*list)[i].x, 20.0 + static_cast<double>(i));
    }
}

// ---------------------------------------------------------------- magnet

TEST(Magnet, PullsOnlyStrictlyInsideTheRadius) {
    struct Case { double d; double moved; };
    // The radius itself is outside: 119 is pulled, 120 is not. An item at 16.5 ends up at 14.3,
    // within reach, yet must still be in the list, because reach is judged before the pull.
    for (const Case c : {Case{119, 2.2}, Case{120, 0}, Case{200, 0}, Case{16.5, 2.2}}) {
        Field f;
        f.g.player.magnet = 120;
        f.passive_at("DMG1", PX + c.d, PY);
        f.active_at("IC1", PX, PY - c.d);
        f.g.hearts.push_back(Pickup{PX - c.d, PY, "", "+", {255, 70, 70}});
        pick_powerups(f.g);
        ASSERT_EQ(f.g.ppick.size(), 1u) << c.d;
        // The three kinds lie to the right, above and to the left of the player, so a wrong sign
        // on either axis would be caught.
        EXPECT_DOUBLE_EQ(f.g.ppick[0].x, PX + c.d - c.moved) << c.d;
        EXPECT_EQ(f.g.ppick[0].y, PY);
        EXPECT_DOUBLE_EQ(f.g.apick[0].y, PY - c.d + c.moved) << c.d;
        EXPECT_DOUBLE_EQ(f.g.hearts[0].x, PX - c.d + c.moved) << c.d;
    }
}

TEST(Magnet, NoMagnetNoPull) {
    Field f;
    f.passive_at("DMG1", PX + 50, PY + 50);
    pick_powerups(f.g);
    EXPECT_EQ(f.g.ppick[0].x, PX + 50);
    EXPECT_EQ(f.g.ppick[0].y, PY + 50);
}

TEST(Magnet, PullsAlongTheLineToThePlayer) {
    Field f;
    f.g.player.magnet = 240;
    f.passive_at("DMG1", PX + 60, PY + 80);  // 100 px away
    pick_powerups(f.g);
    // The offset (60, 80) has length 100, so its direction is (0.6, 0.8). The step is 2.2 along
    // that line, not 2.2 on each axis.
    EXPECT_DOUBLE_EQ(f.g.ppick[0].x, PX + 60 - 0.6 * 2.2);
    EXPECT_DOUBLE_EQ(f.g.ppick[0].y, PY + 80 - 0.8 * 2.2);
}

TEST(Magnet, PulledIntoReachIsTakenNextFrame) {
    Field f;
    f.g.player.magnet = 120;
    f.passive_at("DMG1", PX + 17, PY);
    pick_powerups(f.g);
    ASSERT_EQ(f.g.ppick.size(), 1u);
    // The first call finds the item at 17, out of reach, and moves it to 14.8. Only the second
    // call sees it within 16 and applies it.
    EXPECT_DOUBLE_EQ(f.g.ppick[0].x, PX + 17 - 2.2);
    EXPECT_EQ(f.g.player.dmg, 1);
    pick_powerups(f.g);
    EXPECT_TRUE(f.g.ppick.empty());
    EXPECT_EQ(f.g.player.dmg, 2);
}

TEST(Magnet, OnePixelOrCloserStaysPut) {
    struct Case { double dx, dy; bool moves; };
    // At distance 0 there is no direction, and normalising would divide by zero, which is why NaN
    // is checked for. The diagonal (0.5, 0.5) is 0.71 away and stays put too.
    for (const Case c : {Case{0, 0, false}, Case{1, 0, false}, Case{0, -1, false}, Case{0.5, 0.5, false},
                         Case{1.001, 0, true}, Case{0, -3, true}}) {
        Pickup it{PX + c.dx, PY + c.dy, "DMG1", "+", {}};
        // Called directly, since pick_powerups would take items this close instead of pulling
        // them.
        pull_toward(it, PX, PY, 120);
        EXPECT_FALSE(std::isnan(it.x));
        EXPECT_EQ(it.x != PX + c.dx || it.y != PY + c.dy, c.moves) << c.dx << "," << c.dy;
    }
}

// ---------------------------------------------------------------- passive effects

TEST(Passives, NumbersAddCapOrKeepTheBest) {
    struct Case {
        std::vector<const char*> keys;
        std::function<double(const Player&)> field;
        double want;
    };
    // Rows with repeated keys show how each number combines. Damage adds up from 1 to 4. An ARM1
    // and ARM2 pair gives 0.2 armour, so four pairs reach 0.8 and the ninth item must not pass it.
    // Magnet, aura and reflect keep the better value even when the weaker item comes last: MGN3
    // then MGN1 stays at 240.
    const Case cases[] = {
        {{"DMG1", "DMG2", "DMG3"}, [](const Player& p) { return p.dmg; }, 4},
        {{"DMG2", "DMG2", "DMG2"}, [](const Player& p) { return p.dmg; }, 4},
        {{"SPD1", "SPD3"}, [](const Player& p) { return p.speed_mult; }, 1.0 + 0.15 + 0.15},
        {{"MHP1", "MHP2"}, [](const Player& p) { return p.max_hp; }, 8},
        {{"ARM1", "ARM2", "ARM1", "ARM2", "ARM1", "ARM2", "ARM1", "ARM2", "ARM1"}, [](const Player& p) { return p.armor; }, 0.8},
        {{"ARM1", "ARM2"}, [](const Player& p) { return p.armor; }, 0.2},
        {std::vector<const char*>(17, "VMP1"), [](const Player& p) { return p.vamp; }, 0.8},
        {std::vector<const char*>(11, "LCK2"), [](const Player& p) { return p.luck; }, 0.6},
        {{"LCK1"}, [](const Player& p) { return p.luck; }, 0.06},
        {{"RCH2", "RCH2"}, [](const Player& p) { return p.ricochet; }, 2},
        {{"MGN3", "MGN1"}, [](const Player& p) { return p.magnet; }, 240},
        {{"MGN1", "MGN2"}, [](const Player& p) { return p.magnet; }, 180},
        {{"AUR2", "AUR1"}, [](const Player& p) { return p.aura_slow; }, 0.3},
        {{"AUR2", "AUR1"}, [](const Player& p) { return p.aura_r; }, 160},
        {{"AUR1"}, [](const Player& p) { return p.aura_r; }, 120},
        {{"RFL2", "RFL1"}, [](const Player& p) { return p.reflect; }, 0.18},
        {{"REG", "REG"}, [](const Player& p) { return p.regen; }, 0.1},
        {{"BONE", "BONE"}, [](const Player& p) { return p.golem; }, 4},
        {{"PHX"}, [](const Player& p) { return p.phoenix; }, 1},
        {{"CLN", "CLN"}, [](const Player& p) { return p.clone_ch; }, 0.16},
        {{"DMG1"}, [](const Player& p) { return p.clone_ch; }, 0},
    };
    for (const Case& c : cases) {
        Field f;
        for (const char* k : c.keys) apply_passive(f.g, k);
        // Sums of decimal fractions such as 1.0 + 0.15 + 0.15 carry rounding errors, so the
        // comparison allows a few units in the last place.
        EXPECT_DOUBLE_EQ(c.field(f.g.player), c.want) << c.keys.front() << " x" << c.keys.size();
    }
}

TEST(Passives, MaxHpAlsoHealsOne) {
    Field f;
    // Starting well below the maximum shows the healing apart from the raised limit: health goes
    // from 3 to 4 while the maximum goes from 6 to 7.
    f.g.player.hp = 3;
    apply_passive(f.g, "MHP3");
    EXPECT_EQ(f.g.player.max_hp, 7);
    EXPECT_EQ(f.g.player.hp, 4);
}

TEST(Passives, EachFlagItemSwitchesOnItsEffect) {
    struct Case { const char* key; Effect e; };
    for (const Case c : {Case{"TRI", Effect::triple}, Case{"PIE", Effect::pierce}, Case{"LAS", Effect::laser},
                         Case{"BOO", Effect::boomer}, Case{"GRV", Effect::gravity}, Case{"FIR", Effect::burn},
                         Case{"ICE", Effect::ice}, Case{"POI", Effect::poison}, Case{"LGT", Effect::lightning},
                         Case{"MSH", Effect::manual_shield}, Case{"CLN", Effect::clone}, Case{"TUR", Effect::turret}}) {
        Field f;
        apply_passive(f.g, c.key);
        EXPECT_TRUE(f.g.player.effects.contains(c.e)) << c.key;
        // A size of 1 rules out an item switching on a second effect besides its own.
        EXPECT_EQ(f.g.player.effects.size(), 1) << c.key;
    }
    // These items only change numbers. They are applied to one player in turn, so a flag set by
    // any of them would remain and be seen at the end.
    Field f;
    for (const char* k : {"DMG1", "ARM1", "MGN1", "AUR1", "REG", "PHX", "BONE", "RCH2"}) apply_passive(f.g, k);
    EXPECT_TRUE(f.g.player.effects.empty());
}

TEST(Passives, UnlockAddsTheWeaponAndNothingElse) {
    Field f;
    const Player before = f.g.player;
    apply_passive(f.g, "W_SGN");
    apply_passive(f.g, "M_SPR");
    const Player& p = f.g.player;
    EXPECT_TRUE(p.owned_weapons.contains("shotgun"));
    EXPECT_TRUE(p.owned_melee.contains("spear"));
    EXPECT_FALSE(p.owned_melee.contains("shotgun"));
    // Each set holds the starting weapon plus the one just unlocked, so a ranged unlock must not
    // land among the melee weapons or the other way round.
    EXPECT_EQ(p.owned_weapons.size(), 2u);
    EXPECT_EQ(p.owned_melee.size(), 2u);
    EXPECT_EQ(p.weapon.name, before.weapon.name);  // not selected
    EXPECT_EQ(p.melee.name, before.melee.name);
    EXPECT_EQ(p.effects, before.effects);
    EXPECT_EQ(p.dmg, before.dmg);
    EXPECT_EQ(p.max_hp, before.max_hp);

    apply_passive(f.g, "W_PST");  // already owned
    EXPECT_EQ(f.g.player.owned_weapons.size(), 2u);
}

TEST(Passives, UnlockOfAnOwnedWeaponStillReportsIt) {
    // Only the weapon hook can unlock this one through apply_passive; it checks owned_weapons.
    for (const char* key : {"W_PST", "M_KNF"}) {
        Field f;
        // Inserting into the set directly runs no hook, so the achievement stays locked until
        // apply_passive is called; the assertion below confirms that starting point.
        for (const char* w : {"shotgun", "minigun", "laser"}) f.g.player.owned_weapons.insert(w);
        ASSERT_FALSE(f.unlocked("ARMED_TO_TEETH"));
        apply_passive(f.g, key);
        EXPECT_TRUE(f.unlocked("ARMED_TO_TEETH")) << key;
        EXPECT_FALSE(f.unlocked("NEW_TOY")) << key;  // event_pickup belongs to the pickup step
    }
}

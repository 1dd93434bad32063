// Thirteen fixed frames of the real program, shown in its real window one after another, for
// comparing what a player sees before and after a change (scripts/shots.sh takes the pictures).
//   brakka_shots
// For each frame it prints "shot NAME" once the frame is presented and waits for a line on stdin.
// Every frame comes from a fixed seed, a manual clock and scripted keys, so two builds that
// should not differ show the very same pixels.
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/sound.h"
#include "platform/desktop/window.h"
#include "scenarios.h"
#include "shell/shell.h"

namespace {

using namespace brakka;

struct Shots {
    Platform& platform;
    std::vector<Event> events;

    // Waits until the window has settled, then shows the frame and hands it to the script.
    void take(const char* name) {
        platform.draw();
        platform.present();
        std::printf("shot %s\n", name);
        std::fflush(stdout);
        std::string line;
        std::getline(std::cin, line);
    }
};

// Frames of the game with the clock moved 1/60 s each, keys held as given.
void frames(Game& g, ManualClock& clock, int n, const HeldKeys& held = {}, std::vector<Event> first = {}) {
    for (int i = 0; i < n; ++i) {
        clock.advance(bench::FRAME_DT);
        iterate(g, i == 0 ? first : std::vector<Event>{}, held);
    }
}

std::vector<Event> press(Key k) { return {Event::key_down(k)}; }

}  // namespace

int main() {
    Platform platform;
    if (!platform.init()) {
        std::fprintf(stderr, "cannot open a window: %s\n", platform.error().c_str());
        return 1;
    }
    Shots shots{platform, {}};
    // Let the window map and its first resize arrive before anything is drawn.
    for (int i = 0; i < 20; ++i) {
        platform.poll(shots.events);
        SDL_Delay(10);
    }
    ManualClock clock;
    SilentSound sound;
    {
        Game g(clock, platform.canvas(), sound, bench::SEED);
        startup(g);
        frames(g, clock, 30);
        shots.take("01-menu");
        frames(g, clock, 10, {}, press(Key::Down));
        shots.take("02-menu-settings");
        frames(g, clock, 10, {}, press(Key::Return));
        shots.take("03-settings");
        frames(g, clock, 5, {}, press(Key::Escape));
        frames(g, clock, 5, {}, press(Key::Down));
        frames(g, clock, 10, {}, press(Key::Return));
        shots.take("04-bestiary-1");
        for (int tab = 2; tab <= 5; ++tab) {
            frames(g, clock, 10, {}, press(digit_key(tab)));
            const std::string name = "0" + std::to_string(3 + tab) + "-bestiary-" + std::to_string(tab);
            shots.take(name.c_str());
        }
        frames(g, clock, 5, {}, press(Key::Escape));
        frames(g, clock, 5, {}, press(Key::Down));
        frames(g, clock, 10, {}, press(Key::Return));
        shots.take("09-achievements");
        frames(g, clock, 5, {}, press(Key::Escape));
        frames(g, clock, 5, {}, press(Key::Up));
        frames(g, clock, 5, {}, press(Key::Up));
        frames(g, clock, 5, {}, press(Key::Up));
        frames(g, clock, 5, {}, press(Key::Return));
        HeldKeys held;
        held.set(Key::Up);
        held.set(letter_key('A'));
        frames(g, clock, 90, held);
        shots.take("10-wave1");
        frames(g, clock, 5, {}, press(Key::Escape));
        shots.take("11-paused");
    }
    {
        bench::World world(bench::Scenario::peak, platform.canvas());
        world.warm_up(120);
        world.step();
        shots.take("12-peak");
    }
    {
        bench::World world(bench::Scenario::boss100, platform.canvas());
        world.warm_up(120);
        world.step();
        shots.take("13-god");
    }
    return 0;
}

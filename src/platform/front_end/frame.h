#pragma once
// One frame of the game on a front end, the same on the desktop and in the page:
// poll → iterate → draw → present, paced by a policy the front end passes in.
#include <concepts>
#include <vector>

#include "game/game.h"
#include "platform/front_end/front_end.h"
#include "shell/shell.h"

namespace brakka {

// begin_frame() says whether a frame begins now: the desktop's Pacer sleeps until it should and
// says yes, the page's gate declines the browser's calls that come too soon. before_present()
// waits for the frame's deadline, where there is one to wait for.
template <typename P>
concept FramePacing = requires(P p) {
    { p.begin_frame() } -> std::same_as<bool>;
    p.before_present();
};

// Plays one frame; false when the pacing began none. A quit request still finishes its frame:
// it is drawn and presented first.
template <FramePacing P>
bool play_frame(FrontEnd& front, Game& g, std::vector<Event>& events, P& pacing) {
    if (!pacing.begin_frame()) return false;
    front.poll(events, pad_view(g));
    iterate(g, events, front.held());
    front.draw();
    pacing.before_present();
    front.present();
    return true;
}

}  // namespace brakka

#pragma once
// Which rectangles of a frame a web page puts on its canvas. A put (putImageData) costs a fixed
// amount per call and an amount per pixel, and engines differ by orders of magnitude in the
// ratio: Chromium and Firefox spend a few microseconds on a call, WebKit a tenth of a
// millisecond or more. So the changed places are merged into fewer, larger rectangles as far as
// a call's measured cost pays for the pixels a merge adds, up to the whole frame in one put.
#include <SDL.h>

#include <vector>

namespace brakka {

// What one more put costs, learnt from the puts the page times. The engines differ by orders of
// magnitude in what a call costs (a few microseconds in Chromium and Firefox, a tenth of a
// millisecond or more in WebKit), and by about two in what a pixel costs, within which a plan
// barely changes. So a pixel's put is taken at PUT_PX_MS, a pixel a merge adds at MERGED_PX_MS
// (its copy into the canvas's bytes and its put, about 1 ns on this machine), and a call's cost
// is measured: over the recent
// frames (older ones weigh less and less), the time of their second and later puts less their
// pixels' part, per put. The first put of a frame is left out: it carries the engine's own price
// of a frame that touches the canvas at all, which no plan avoids. Only sums are kept, so a
// browser clock that ticks in steps of 0.1 ms or 1 ms (with a random offset, as Chromium's and
// Firefox's do) still gives the right mean over enough frames.
class PutCostMeter {
public:
    // A call's cost in pixels' worth, kept within [MIN_CALL_PX, MAX_CALL_PX]. Until puts are
    // measured, the prior's: about what a call costs in Chromium.
    double call_px() const;
    // One frame's puts after its first: how many, their pixels, and how long they took in all.
    void observe(int puts, double pixels, double ms);
    long observed() const { return observed_; }
    // Whether this present should put its places unmerged: a plan of one put teaches nothing,
    // so now and then (one changed frame in EXPLORE_EVERY) the places go as they came.
    bool explore();

    static constexpr double PUT_PX_MS = 0.3e-6;   // 0.3 ns a pixel put
    static constexpr double MERGED_PX_MS = 1e-6;  // 1 ns a pixel copied and put
    static constexpr double PRIOR_CALL_PX = 4096;
    static constexpr double PRIOR_PUTS = 64;  // the prior weighs as much as this many puts
    static constexpr double MIN_CALL_PX = 256;
    static constexpr double MAX_CALL_PX = 1 << 24;
    // Each new frame's weight against all before it: the mean follows an engine whose costs
    // change (a tab moved to another screen) within a few hundred frames.
    static constexpr double FORGET = 0.995;
    static constexpr int EXPLORE_EVERY = 64;

private:
    double puts_ = 0, call_ms_ = 0;  // weighted sums of puts and of their time less their pixels'
    long observed_ = 0;
    int until_explore_ = EXPLORE_EVERY;
};

// Merges `rects` (places inside a w x h frame) into fewer, larger rectangles where a call's cost
// (`call_px`, in pixels) pays for the pixels a merge adds: two become their bounding box when
// call_px + its area is below what the two cost apart, and any place the box covers goes with
// them. True when one put of the whole frame costs no more than the plan, and then `rects` holds
// the whole frame.
bool merge_puts(std::vector<SDL_Rect>& rects, int w, int h, double call_px);

// More places than this are not merged pairwise (a frame of scattered dots in a late wave): the
// plan is then only the places as they are, or the whole frame, whichever costs less.
inline constexpr std::size_t MAX_MERGED_PLACES = 48;

}  // namespace brakka

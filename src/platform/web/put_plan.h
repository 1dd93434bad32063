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
// barely changes. So a pixel's put is taken at PUT_PX_MS and its copy into the canvas's bytes at
// COPY_PX_MS, both scaled by how much slower than that this machine copies (a phone, a throttled
// tab: its calls and its pixels are dearer alike; the copy is timed), and a call's cost is
// measured: over the recent frames (older ones weigh less and less), the time of their second
// and later puts less their pixels' part, per put. The first put of a frame is left out: it
// carries the engine's own price of a frame that touches the canvas at all, which no plan
// avoids. Only sums are kept, so a browser clock that ticks in steps of 0.1 ms or 1 ms (with a
// random offset, as Chromium's and Firefox's do) still gives the right mean over enough frames.
class PutCostMeter {
public:
    // A call's cost in pixels' worth, kept within [MIN_CALL_PX, MAX_CALL_PX]. Until puts are
    // measured, the prior's: about what a call costs in Chromium.
    double call_px() const;
    // One frame's puts after its first: how many, their pixels, and how long they took in all.
    void observe(int puts, double pixels, double ms);
    // One frame's copy of pixels into the canvas's bytes: how many, and how long it took.
    void observe_copy(double pixels, double ms);
    // How many times slower than COPY_PX_MS this machine copies a pixel, within
    // [MIN_PX_SCALE, MAX_PX_SCALE]; until copies are measured, the prior's 1.
    double pixel_scale() const;
    // What a pixel a merge adds costs here: its copy and its put.
    double merged_px_ms() const { return pixel_scale() * (COPY_PX_MS + PUT_PX_MS); }
    long observed() const { return observed_; }
    // Whether this present should put its places unmerged: a plan of one put teaches nothing,
    // so now and then (one changed frame in EXPLORE_EVERY) the places go as they came.
    bool explore();

    static constexpr double PUT_PX_MS = 0.3e-6;   // 0.3 ns a pixel put
    static constexpr double COPY_PX_MS = 2.3e-6;  // 2.3 ns a pixel copied (Chromium, a desktop)
    static constexpr double PRIOR_COPY_PX = 1 << 18;  // the prior weighs as much as 256 Kpx copied
    static constexpr double MIN_PX_SCALE = 1.0 / 16, MAX_PX_SCALE = 64;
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
    double copy_px_ = 0, copy_ms_ = 0;  // weighted sums of pixels copied and of the copies' time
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

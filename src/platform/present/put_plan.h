#pragma once
// Which rectangles of a frame a web page puts on its canvas. A put (putImageData) costs a fixed
// amount per call and an amount per pixel, and engines differ by orders of magnitude in the
// ratio: Chromium and Firefox spend a few microseconds on a call, WebKit a tenth of a
// millisecond or more. So the changed places are merged into fewer, larger rectangles as far as
// a call's measured cost pays for the pixels a merge adds, up to the whole frame in one put.
#include <SDL.h>

#include <vector>

namespace brakka {

// What one put costs, learnt from the puts the page times: ms = per_call + per_px * pixels, fitted
// by least squares over the recent puts (older ones weigh less and less) and a prior that never
// fades, worth PRIOR_PUTS puts, for the frames before any are measured. A browser's clock may
// tick in steps of 0.1 ms, far coarser than one put, so the fit keeps thousands. Only a frame's
// second and later puts are fed in: the first carries the engine's own price of a frame that
// touches the canvas at all, which no plan avoids.
class PutCostMeter {
public:
    // A call's cost in pixels' worth: per_call / per_px, kept within [MIN_CALL_PX, MAX_CALL_PX].
    // Until puts are measured, the prior's: about what a call costs in Chromium.
    double call_px() const;
    void observe(double pixels, double ms);
    long observed() const { return observed_; }
    // Whether this present should put its places unmerged: a plan of one put teaches nothing,
    // so now and then (one changed frame in EXPLORE_EVERY) the places go as they came.
    bool explore();

    static constexpr double PRIOR_CALL_PX = 8192;
    static constexpr double PRIOR_PX_MS = 0.3e-6;  // 0.3 ns a pixel
    static constexpr double PRIOR_PUTS = 8;
    static constexpr double MIN_CALL_PX = 256;
    static constexpr double MAX_CALL_PX = 1 << 24;
    // Each new put's weight against all before it: the fit follows an engine whose costs change
    // (a tab moved to another screen) within a few thousand puts.
    static constexpr double FORGET = 0.999;
    static constexpr int EXPLORE_EVERY = 64;

private:
    // Weighted sums of 1, x, x², t and x·t over the puts seen.
    double s0_ = 0, sx_ = 0, sxx_ = 0, st_ = 0, sxt_ = 0;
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

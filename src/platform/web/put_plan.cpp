/*
 * Learns what a canvas put costs and uses it to group changed rectangles. Timed copies show how
 * fast this machine handles a pixel; observe takes the pixels' share out of the timed puts, which
 * leaves the price of the calls. call_px states that price in pixels, and merge_puts weighs it
 * against the extra area a larger box covers.
 */
#include "platform/web/put_plan.h"

#include <algorithm>

namespace brakka {

namespace {

double area(const SDL_Rect& r) { return static_cast<double>(r.w) * static_cast<double>(r.h); }

SDL_Rect box(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

bool inside(const SDL_Rect& r, const SDL_Rect& outer) {
    return r.x >= outer.x && r.y >= outer.y && r.x + r.w <= outer.x + outer.w && r.y + r.h <= outer.y + outer.h;
}

}  // namespace

void PutCostMeter::observe(int puts, double pixels, double ms) {
    // Written as negations so that a NaN is dropped too.
    if (puts <= 0 || !(pixels >= 0) || !(ms >= 0)) return;
    puts_ = FORGET * puts_ + puts;
    // This can be negative when a coarse clock reads 0 ms; it is summed as it is to keep the mean
    // true, and call_px clamps the result.
    call_ms_ = FORGET * call_ms_ + (ms - PUT_PX_MS * pixel_scale() * pixels);
    ++observed_;
}

void PutCostMeter::observe_copy(double pixels, double ms) {
    if (!(pixels > 0) || !(ms >= 0)) return;
    copy_px_ = FORGET * copy_px_ + pixels;
    copy_ms_ = FORGET * copy_ms_ + ms;
}

double PutCostMeter::pixel_scale() const {
    const double per_px = (copy_ms_ + PRIOR_COPY_PX * COPY_PX_MS) / (copy_px_ + PRIOR_COPY_PX);
    return std::clamp(per_px / COPY_PX_MS, MIN_PX_SCALE, MAX_PX_SCALE);
}

bool PutCostMeter::explore() {
    if (--until_explore_ > 0) return false;
    until_explore_ = EXPLORE_EVERY;
    return true;
}

double PutCostMeter::call_px() const {
    const double prior_ms = PRIOR_CALL_PX * (COPY_PX_MS + PUT_PX_MS);
    const double per_call = (call_ms_ + PRIOR_PUTS * prior_ms) / (puts_ + PRIOR_PUTS);
    return std::clamp(per_call / merged_px_ms(), MIN_CALL_PX, MAX_CALL_PX);
}

bool merge_puts(std::vector<SDL_Rect>& rects, int w, int h, double call_px) {
    if (rects.empty() || w <= 0 || h <= 0) return false;
    if (rects.size() <= MAX_MERGED_PLACES) {
        // Greedy: the pair whose box saves the most, until no box saves anything.
        while (rects.size() > 1) {
            double best = 0;
            std::size_t bi = 0, bj = 0;
            for (std::size_t i = 0; i < rects.size(); ++i)
                for (std::size_t j = i + 1; j < rects.size(); ++j) {
                    // Two 16 x 16 places side by side with a 16-pixel gap have a 48 x 16 box: at
                    // call_px 4096 the saving is 4096 + 512 - 768 = 3840, at 0 it is -256 and they
                    // stay apart.
                    const double saving = call_px + area(rects[i]) + area(rects[j]) - area(box(rects[i], rects[j]));
                    if (saving > best) {
                        best = saving;
                        bi = i;
                        bj = j;
                    }
                }
            if (best <= 0) break;
            const SDL_Rect u = box(rects[bi], rects[bj]);
            rects[bi] = u;
            // The box takes the pair's place, and any other place it covers goes.
            std::size_t kept = 0;
            // kept never passes k, so this compacts in place; bj always goes, so each round
            // shortens the list and the loop ends.
            for (std::size_t k = 0; k < rects.size(); ++k)
                if (k == bi || (k != bj && !inside(rects[k], u))) rects[kept++] = rects[k];
            rects.resize(kept);
        }
    }
    double plan = 0;
    for (const SDL_Rect& r : rects) plan += call_px + area(r);
    const double whole = call_px + static_cast<double>(w) * static_cast<double>(h);
    // A tie goes to the whole frame.
    if (whole > plan) return false;
    rects.assign(1, SDL_Rect{0, 0, w, h});
    return true;
}

}  // namespace brakka

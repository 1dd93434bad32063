#pragma once
// Where the frame changed since it was last presented, kept on a grid of tiles so that any
// number of drawn places turns into a few rectangles to send.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace brakka {

class ChangedTiles {
public:
    static constexpr int TILE = 32;

    // A frame of a new size: all of it counts as changed.
    void reset(int w, int h);
    // A changed place, in frame coordinates (clipped here).
    void add(long long x, long long y, long long w, long long h);
    void add_all() { all_ = true; }
    // After a present: nothing changed since.
    void clear();

    bool all() const { return all_; }
    bool empty() const { return !all_ && marked_ == 0; }
    // The changed tiles as rectangles, runs in a row of tiles joined across rows where they line
    // up. False (and `out` left empty) when the whole frame is the better thing to send: all of
    // it changed, or more than half of its tiles did.
    bool rects(std::vector<SDL_Rect>& out) const;
    // The same rectangles however many tiles changed; false (and `out` empty) only when all did.
    bool all_rects(std::vector<SDL_Rect>& out) const;
    // More than half of the tiles changed: sending the whole frame is cheaper than the places.
    bool mostly() const { return all_ || 2 * marked_ > tiles_.size(); }

private:
    int w_ = 0, h_ = 0, cols_ = 0, rows_ = 0;
    std::vector<std::uint8_t> tiles_;
    std::size_t marked_ = 0;
    bool all_ = true;
    mutable std::vector<std::size_t> open_, next_open_;  // scratch for rects()
};

}  // namespace brakka

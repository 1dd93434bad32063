/*
 * Collects changed places as marks on a grid of tiles and turns the marked tiles into rectangles
 * to send. reset() sizes the grid and counts the whole frame as changed; until clear() ends that
 * state, add() records nothing. After that add() marks the tiles a place touches, and rects() or
 * all_rects() reads the marks without clearing them.
 */
#include "platform/draw/changed_tiles.h"

#include <algorithm>

namespace brakka {

void ChangedTiles::reset(int w, int h) {
    w_ = std::max(w, 0);
    h_ = std::max(h, 0);
    // Rounded up so that a partial tile at the edge counts: a width of 970 gives 31 columns, the
    // last 10 pixels wide.
    cols_ = (w_ + TILE - 1) / TILE;
    rows_ = (h_ + TILE - 1) / TILE;
    tiles_.assign(static_cast<std::size_t>(cols_) * static_cast<std::size_t>(rows_), 0);
    // Room for the most rectangles a frame can give, made once per size.
    open_.reserve(static_cast<std::size_t>(cols_));
    next_open_.reserve(static_cast<std::size_t>(cols_));
    marked_ = 0;
    all_ = true;
}

void ChangedTiles::add(long long x, long long y, long long w, long long h) {
    if (all_) return;
    const long long x0 = std::max(x, 0LL), y0 = std::max(y, 0LL);
    const long long x1 = std::min(x + w, static_cast<long long>(w_));
    const long long y1 = std::min(y + h, static_cast<long long>(h_));
    if (x0 >= x1 || y0 >= y1) return;
    // x1 and y1 are exclusive, hence the - 1: x 30 with w 2 stays in column 0, w 3 reaches column
    // 1.
    const int tx0 = static_cast<int>(x0 / TILE), tx1 = static_cast<int>((x1 - 1) / TILE);
    const int ty0 = static_cast<int>(y0 / TILE), ty1 = static_cast<int>((y1 - 1) / TILE);
    for (int ty = ty0; ty <= ty1; ++ty) {
        std::uint8_t* row = tiles_.data() + static_cast<std::size_t>(ty) * static_cast<std::size_t>(cols_);
        for (int tx = tx0; tx <= tx1; ++tx) {
            // Counts a tile only on its first mark, so overlapping places do not push mostly()
            // over the half.
            marked_ += row[tx] == 0;
            row[tx] = 1;
        }
    }
}

void ChangedTiles::clear() {
    if (all_ || marked_ > 0) std::fill(tiles_.begin(), tiles_.end(), std::uint8_t{0});
    marked_ = 0;
    all_ = false;
}

bool ChangedTiles::rects(std::vector<SDL_Rect>& out) const {
    out.clear();
    if (mostly()) return false;
    return all_rects(out);
}

bool ChangedTiles::all_rects(std::vector<SDL_Rect>& out) const {
    out.clear();
    if (all_) return false;
    if (marked_ == 0) return true;
    // open_: rectangles (indices into out) that end at the row above, in order of x.
    open_.clear();
    for (int ty = 0; ty < rows_; ++ty) {
        const std::uint8_t* row = tiles_.data() + static_cast<std::size_t>(ty) * static_cast<std::size_t>(cols_);
        const int y = ty * TILE, h = std::min(TILE, h_ - y);
        next_open_.clear();
        std::size_t o = 0;
        for (int tx = 0; tx < cols_;) {
            if (!row[tx]) {
                ++tx;
                continue;
            }
            const int start = tx;
            while (tx < cols_ && row[tx]) ++tx;
            const int x = start * TILE, w = std::min(tx * TILE, w_) - x;
            while (o < open_.size() && out[open_[o]].x < x) ++o;
            // Both x and width must be equal: columns 2 to 4 marked in two full rows give one
            // rectangle at x 64, 96 wide and 64 high. Runs come in order of x, so o never goes
            // back.
            if (o < open_.size() && out[open_[o]].x == x && out[open_[o]].w == w) {
                out[open_[o]].h += h;  // the same run as the row above: one taller rectangle
                next_open_.push_back(open_[o]);
            } else {
                next_open_.push_back(out.size());
                out.push_back(SDL_Rect{x, y, w, h});
            }
        }
        open_.swap(next_open_);
    }
    return true;
}

}  // namespace brakka

#pragma once
// A frame's draw calls, recorded from its fill on and drawn together later. Menus and still
// overlays draw the very same calls every frame: a frame that repeats the last one in full
// need not be drawn at all, since a frame begun with a fill depends on its calls alone.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "base/canvas.h"

namespace brakka {

class FrameRecorder {
public:
    // One recorded draw call. Text bytes and polygon points live in the frame's arenas at
    // [at, at + len); the text position is kept bit for bit.
    enum class OpKind : std::uint8_t { fill, fill_rect, fill_circle, circle, polygon, blend_ring, dim, text };
    struct Op {
        OpKind kind = OpKind::fill;
        std::uint8_t font = 0;
        int a = 0, b = 0, c = 0, d = 0, e = 0;
        Colour col{};
        std::uint64_t x = 0, y = 0;
        std::uint32_t at = 0, len = 0;
        friend bool operator==(const Op&, const Op&) = default;
    };

    // Room for a frame's calls, made once: a frame with more is not recorded to its end.
    static constexpr std::size_t OPS = 16384;
    static constexpr std::size_t CHARS = 65536;
    static constexpr std::size_t POINTS = 4096;

    FrameRecorder();

    // A fill in colour c begins a frame. What the frame's pixels hold is what the new frame is
    // compared with: none of the last frame drawn, they still hold the frame before it; part
    // of it drawn, they hold that part, and the rest, which this fill wipes, is never drawn.
    void begin(Colour c);
    // A frame is being recorded (begun, and not given up).
    bool recording() const { return cur_.whole; }
    // Records a call of the frame being recorded; false, with nothing recorded, when it does
    // not fit.
    bool record(Op& op, std::string_view t = {}, const Point* pts = nullptr, int n = 0);
    // The frame is too long to record: the rest of it is drawn call by call, and it is never
    // taken for a repeat.
    void give_up() {
        cur_.whole = false;
        matching_ = false;
    }

    // The calls still to be drawn, [first, second), which count as drawn from here: none when
    // the frame repeats the last one and the pixels hold that one.
    std::pair<std::size_t, std::size_t> take_pending();
    const Op& op(std::size_t i) const { return cur_.ops[i]; }
    std::string_view text_of(const Op& op) const { return {cur_.chars.data() + op.at, op.len}; }
    const Point* points_of(const Op& op) const { return cur_.points.data() + op.at; }

    // Whether drawing a frame's fill made the pixels hold the calls drawn since.
    void filled(bool drawn) { synced_ = drawn; }
    // The pixels no longer hold what was recorded (a resize, writing by other means).
    void forget() { synced_ = false; }

private:
    // A frame's calls from its fill on, in storage made once; whole = false for a frame that
    // did not fit.
    struct Stream {
        std::vector<Op> ops;
        std::vector<char> chars;
        std::vector<Point> points;
        bool whole = false;
        void reserve();
        void clear();
    };

    Stream cur_, prev_;      // this frame's calls so far; the last whole frame's
    bool synced_ = false;    // the pixels hold what cur_[0, drawn_) draws (what prev_ draws
                             // while none of cur_ is drawn)
    std::size_t drawn_ = 0;  // cur_'s calls drawn so far; the rest wait for take_pending()
    bool matching_ = false;  // cur_ so far repeats prev_[0, pos_)
    std::size_t pos_ = 0;
};

// Every draw call goes through here: inline, as it was when it sat beside the drawing.
inline bool FrameRecorder::record(Op& op, std::string_view t, const Point* pts, int n) {
    const std::size_t len = op.kind == OpKind::text      ? t.size()
                            : op.kind == OpKind::polygon ? static_cast<std::size_t>(std::max(n, 0))
                                                         : 0;
    const bool room = cur_.ops.size() < OPS && (op.kind != OpKind::text || cur_.chars.size() + len <= CHARS) &&
                      (op.kind != OpKind::polygon || cur_.points.size() + len <= POINTS);
    if (!room) return false;
    if (op.kind == OpKind::text) {
        op.at = static_cast<std::uint32_t>(cur_.chars.size());
        cur_.chars.insert(cur_.chars.end(), t.begin(), t.end());
    } else if (op.kind == OpKind::polygon) {
        op.at = static_cast<std::uint32_t>(cur_.points.size());
        cur_.points.insert(cur_.points.end(), pts, pts + len);
    }
    op.len = static_cast<std::uint32_t>(len);
    cur_.ops.push_back(op);
    if (matching_) {
        matching_ = pos_ < prev_.ops.size() && prev_.ops[pos_] == op &&
                    (op.kind == OpKind::text      ? std::equal(t.begin(), t.end(), prev_.chars.begin() + op.at)
                     : op.kind == OpKind::polygon ? std::equal(pts, pts + len, prev_.points.begin() + op.at)
                                                  : true);
        ++pos_;
    }
    return true;
}

}  // namespace brakka

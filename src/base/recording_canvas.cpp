/*
 * Turns each drawing call into a DrawCall record that can be read back as data. The drawing
 * methods set the fields their kind uses, leave the rest at their defaults and pass the record to
 * add, which counts it and may store it in calls. The text lookups scan calls in drawing order, so
 * they miss whatever was drawn with keep off.
 */
#include "base/recording_canvas.h"

#include "base/numbers.h"

namespace brakka {

void RecordingCanvas::add(DrawCall&& c) {
    // Counted before the keep test, so count can exceed calls.size().
    ++count;
    if (keep) calls.push_back(std::move(c));
}

void RecordingCanvas::fill(Colour c) {
    DrawCall d;
    d.kind = DrawCall::Kind::Fill;
    // The size at the time of the call; a later resize leaves this record as it was.
    d.w = w_;
    d.h = h_;
    d.colour = c;
    add(std::move(d));
}

void RecordingCanvas::fill_rect(int x, int y, int w, int h, Colour c) {
    DrawCall d;
    d.kind = DrawCall::Kind::Rect;
    d.x = x; d.y = y; d.w = w; d.h = h;
    d.colour = c;
    add(std::move(d));
}

void RecordingCanvas::fill_circle(int cx, int cy, int r, Colour c) {
    DrawCall d;
    d.kind = DrawCall::Kind::FilledCircle;
    d.x = cx; d.y = cy; d.w = r;
    d.colour = c;
    add(std::move(d));
}

void RecordingCanvas::circle(int cx, int cy, int r, int width, Colour c) {
    DrawCall d;
    d.kind = DrawCall::Kind::Circle;
    d.x = cx; d.y = cy; d.w = r; d.h = width;
    d.colour = c;
    add(std::move(d));
}

void RecordingCanvas::polygon(const Point* pts, int n, Colour c) {
    DrawCall d;
    d.kind = DrawCall::Kind::Polygon;
    // Copied because the record outlives the call; skipped with keep off, when add would drop the
    // copy anyway.
    if (keep) d.points.assign(pts, pts + n);
    d.colour = c;
    add(std::move(d));
}

void RecordingCanvas::blend_ring(int cx, int cy, int r, int width, Colour c, int alpha) {
    DrawCall d;
    d.kind = DrawCall::Kind::BlendRing;
    d.x = cx; d.y = cy; d.w = r; d.h = width;
    d.colour = c;
    d.alpha = alpha;
    add(std::move(d));
}

void RecordingCanvas::dim(Colour c, int alpha) {
    DrawCall d;
    d.kind = DrawCall::Kind::Dim;
    d.w = w_; d.h = h_;
    d.colour = c;
    d.alpha = alpha;
    add(std::move(d));
}

void RecordingCanvas::text(std::string_view t, double x, double y, Colour c, FontId f) {
    DrawCall d;
    d.kind = DrawCall::Kind::Text;
    if (keep) d.text.assign(t);
    d.tx = x; d.ty = y;
    d.x = to_pixel(x);  // truncated toward zero, as drawn
    d.y = to_pixel(y);
    d.colour = c;
    d.font = f;
    add(std::move(d));
}

// The pointers lead into calls, so clear() or another kept drawing call can leave them dangling.
std::vector<const DrawCall*> RecordingCanvas::texts() const {
    std::vector<const DrawCall*> out;
    for (const auto& c : calls)
        if (c.kind == DrawCall::Kind::Text) out.push_back(&c);
    return out;
}

const DrawCall* RecordingCanvas::find_text(std::string_view t) const {
    for (const auto& c : calls)
        if (c.kind == DrawCall::Kind::Text && c.text == t) return &c;
    return nullptr;
}

// compare stops at the end of a shorter text, so "HP" does not match the prefix "HP:"; an empty
// prefix matches the first text call.
const DrawCall* RecordingCanvas::find_text_prefix(std::string_view prefix) const {
    for (const auto& c : calls)
        if (c.kind == DrawCall::Kind::Text && c.text.compare(0, prefix.size(), prefix) == 0) return &c;
    return nullptr;
}

}  // namespace brakka

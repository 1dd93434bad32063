#pragma once
// A canvas that keeps every call, so layouts are asserted as data instead of pixels.
#include <string>
#include <vector>

#include "base/canvas.h"

namespace brakka {

struct DrawCall {
    enum class Kind { Fill, Rect, FilledCircle, Circle, Polygon, BlendRing, Dim, Text };
    Kind kind{};
    int x = 0, y = 0, w = 0, h = 0;  // rect: x,y,w,h; circles: x,y = centre, w = radius, h = width
    Colour colour{};
    int alpha = 255;
    std::vector<Point> points;
    std::string text;
    double tx = 0, ty = 0;  // text position as passed
    FontId font = FontId::FONT;
};

class RecordingCanvas final : public Canvas {
public:
    RecordingCanvas(int w = 960, int h = 540) : w_(w), h_(h) {}
    int width() const override { return w_; }
    int height() const override { return h_; }
    void resize(int w, int h) override { w_ = w; h_ = h; }

    void fill(Colour c) override;
    void fill_rect(int x, int y, int w, int h, Colour c) override;
    void fill_circle(int cx, int cy, int r, Colour c) override;
    void circle(int cx, int cy, int r, int width, Colour c) override;
    void polygon(const Point* pts, int n, Colour c) override;
    void blend_ring(int cx, int cy, int r, int width, Colour c, int alpha) override;
    void dim(Colour c, int alpha) override;
    void text(std::string_view t, double x, double y, Colour c, FontId f) override;

    // When off, calls are counted but not kept (long soaks, fuzzing, benchmarks).
    bool keep = true;
    std::size_t count = 0;
    std::vector<DrawCall> calls;
    void clear() { calls.clear(); count = 0; }

    // Helpers for tests.
    std::vector<const DrawCall*> texts() const;
    const DrawCall* find_text(std::string_view t) const;  // first text call with exactly this text
    const DrawCall* find_text_prefix(std::string_view prefix) const;

private:
    void add(DrawCall&& c);
    int w_, h_;
};

}  // namespace brakka

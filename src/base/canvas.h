#pragma once
// The drawing seam. Opaque primitives write their colour straight into the frame (no blending);
// only the translucent ring and the full-frame dimming layer blend.
#include <string_view>

#include "base/colour.h"

namespace brakka {

enum class FontId { FONT_XS, FONT_S, FONT, FONT_L };

struct Point {
    int x = 0, y = 0;
    friend constexpr bool operator==(const Point&, const Point&) = default;
};

class Canvas {
public:
    virtual ~Canvas() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // The window was resized: the frame is recreated at the new size.
    virtual void resize(int w, int h) = 0;

    virtual void fill(Colour c) = 0;
    virtual void fill_rect(int x, int y, int w, int h, Colour c) = 0;
    virtual void fill_circle(int cx, int cy, int r, Colour c) = 0;
    virtual void circle(int cx, int cy, int r, int width, Colour c) = 0;
    virtual void polygon(const Point* pts, int n, Colour c) = 0;  // closed outline, 1 px
    // A (2r + 2)-square transparent layer holding a ring of the given width and alpha,
    // blended onto the frame with its top-left corner at (cx - r - 1, cy - r - 1).
    virtual void blend_ring(int cx, int cy, int r, int width, Colour c, int alpha) = 0;
    // A frame-sized layer of one colour and alpha blended over everything drawn so far.
    virtual void dim(Colour c, int alpha) = 0;
    // One line of text with its top-left corner at (x, y), each truncated toward zero.
    virtual void text(std::string_view t, double x, double y, Colour c, FontId f) = 0;
};

}  // namespace brakka

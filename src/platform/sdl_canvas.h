#pragma once
// The canvas on a 32-bit SDL surface: the window's frame, or an offscreen surface of our own.
#include <SDL.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/canvas.h"
#include "platform/damage.h"
#include "platform/fonts.h"

namespace brakka {

class SdlCanvas final : public Canvas {
public:
    // Draws into the window's surface, fetched again after every resize.
    SdlCanvas(SDL_Window* window, FontSet& fonts);
    // Draws into an offscreen ARGB surface of its own (tests, benchmarks).
    SdlCanvas(int w, int h, FontSet& fonts);
    // Draws for a frame surface the caller owns and keeps alive (tests); what is still to be
    // drawn is drawn when the canvas goes.
    SdlCanvas(SDL_Surface* frame, FontSet& fonts);
    ~SdlCanvas() override;
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    int width() const override { return surface_ ? surface_->w : 0; }
    int height() const override { return surface_ ? surface_->h : 0; }
    void resize(int w, int h) override;

    void fill(Colour c) override;
    void fill_rect(int x, int y, int w, int h, Colour c) override;
    void fill_circle(int cx, int cy, int r, Colour c) override;
    void circle(int cx, int cy, int r, int width, Colour c) override;
    void polygon(const Point* pts, int n, Colour c) override;
    void blend_ring(int cx, int cy, int r, int width, Colour c, int alpha) override;
    void dim(Colour c, int alpha) override;
    void text(std::string_view t, double x, double y, Colour c, FontId f) override;

    // Puts what was drawn onto the frame; call before presenting it, and before reading the
    // frame's pixels or damage() by other means than pixel().
    void flush();

    SDL_Surface* surface() const { return surface_; }
    // Not const: a frame's calls may still be waiting to be drawn (see set_skip_identical).
    Uint32 pixel(int x, int y);  // for tests
    Colour pixel_colour(int x, int y);

    // Everything drawn on the frame goes through this canvas, which remembers where it drew
    // since the last fill: a fill in the same colour then clears only those places, which
    // leaves the same pixels as clearing the whole frame. Call invalidate() after writing to
    // surface() by any other means.
    void invalidate() {
        dirty_all_ = true;
        damage_.add_all();
        forget_frame();
    }
    // Off: every fill clears the whole frame (the reference the partial clear is tested against).
    void set_partial_clear(bool on) {
        partial_clear_ = on;
        dirty_all_ = true;
        damage_.add_all();
        forget_frame();
    }
    // Each frame's calls, from its fill on, are recorded and drawn together at flush() (or
    // when the frame's pixels are read). Menus and still overlays draw the very same calls
    // every frame: a frame that repeats the last one in full leaves the frame's pixels as they
    // are, since a frame begun with a fill depends on its calls alone.
    // Off: every call draws at once (the reference in tests).
    void set_skip_identical(bool on) {
        settle();
        skip_identical_ = on;
        forget_frame();
    }

    // Where the frame changed since it was last presented: every place drawn, cleared or dimmed.
    const Damage& damage() const { return damage_; }
    // The frame was presented: changes count from here.
    void presented() {
        settle();
        damage_.clear();
    }
    // The window lost what it showed (uncovered, say): the next present sends all of it.
    void damage_all() { damage_.add_all(); }
    // Off: text goes through SDL_BlitSurface (the reference the own text blit is tested against).
    void set_fast_text(bool on) {
        settle();
        fast_text_allowed_ = on;
        forget_frame();
    }
    bool fast_text_active() const { return fast_text_; }

    // SDL's blend of a layer pixel (c, alpha) over every level 0-255 of the red, green and blue
    // channels of one frame format.
    struct LayerBlend {
        Uint32 format = 0;
        Colour c{};
        int alpha = 0;
        Uint8 level[3][256] = {};
        bool shift_formula = false;  // every entry is (c * alpha >> 8) + (d * (255 - alpha) >> 8)
    };

private:
    // One recorded draw call. Text bytes and polygon points live in the stream's arenas at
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
    // A frame's calls from its fill on, in storage made once: a frame with more calls than fit
    // is not recorded (whole = false) and is never taken for a repeat.
    struct Stream {
        std::vector<Op> ops;
        std::vector<char> chars;
        std::vector<Point> points;
        bool whole = false;
        void reserve();
        void clear();
    };

    // Records a call; true when it is left to settle(), false when the caller draws it now.
    bool defer(Op& op, std::string_view t = {}, const Point* pts = nullptr, int n = 0);
    void settle();  // the frame's pixels made true
    void forget_frame() {
        settle();
        synced_ = false;
    }
    void replay(const Op& op);

    bool draw_fill(Colour c);
    void draw_fill_rect(int x, int y, int w, int h, Colour c);
    void draw_fill_circle(int cx, int cy, int r, Colour c);
    void draw_circle(int cx, int cy, int r, int width, Colour c);
    void draw_polygon(const Point* pts, int n, Colour c);
    void draw_blend_ring(int cx, int cy, int r, int width, Colour c, int alpha);
    void draw_dim(Colour c, int alpha);
    void draw_text(std::string_view t, double x, double y, Colour c, FontId f);

    Uint32 map(Colour c) const;
    void mark(long long x, long long y, long long w, long long h);  // drawn since the last fill
    void clear_all(Uint32 px);
    bool text_blit_matches_sdl();
    const LayerBlend* layer_blend(Colour c, int alpha);
    void span(int y, int x0, int x1, Uint32 px);  // clipped horizontal run
    void put(int x, int y, Uint32 px);
    void line(int x0, int y0, int x1, int y1, Uint32 px);
    bool lock();
    void unlock();
    void attach(SDL_Surface* frame);
    void damage_dimmed();

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // what we draw on
    bool owns_surface_ = false;
    SDL_Surface* frame_ = nullptr;    // a frame not 32 bits deep, fed from the stand-in below
    SDL_Surface* stand_in_ = nullptr;
    FontSet& fonts_;

    std::vector<SDL_Rect> dirty_;  // capacity fixed at construction
    long long dirty_cost_ = 0;     // pixels to clear, plus a per-row charge
    bool dirty_all_ = true;        // nothing known: the next fill clears the whole frame
    bool partial_clear_ = true;
    Uint32 clear_px_ = 0;
    std::vector<int> row_lo_, row_hi_;  // per row: the span of the places drawn (dimming)
    const SDL_Surface* cleared_ = nullptr;
    int cleared_w_ = 0, cleared_h_ = 0;

    Damage damage_;

    bool skip_identical_ = true;
    Stream cur_, prev_;      // this frame's calls so far; the last whole frame's
    bool synced_ = false;    // the frame holds what cur_[0, drawn_) draws (what prev_ draws
                             // while none of cur_ is drawn)
    std::size_t drawn_ = 0;  // cur_'s calls drawn so far; the rest wait for settle()
    bool matching_ = false;  // cur_ so far repeats prev_[0, pos_)
    std::size_t pos_ = 0;

    bool fast_text_allowed_ = true;
    bool fast_text_ = false;      // SDL's blend gives the very pixels of our own loop
    Uint32 probed_format_ = 0;    // destination format that answer was found for

    // The blends asked of SDL so far: the pause layer and each alpha a fading ring passes through.
    static constexpr std::size_t BLEND_CACHE = 256;
    std::vector<LayerBlend> blends_;
    std::size_t next_blend_ = 0;  // the entry a full cache replaces next
};

}  // namespace brakka

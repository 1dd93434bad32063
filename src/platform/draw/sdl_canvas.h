#pragma once
// The canvas on a 32-bit SDL surface: the primitives, written straight into the frame, and the
// clear that wipes only the places drawn since the last fill. The surface, the blends that give
// SDL's pixels, the recording of a frame's calls and the changed tiles each have a file of
// their own.
#include <SDL.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/canvas.h"
#include "base/frame_recorder.h"
#include "platform/draw/changed_tiles.h"
#include "platform/text/fonts.h"
#include "platform/draw/frame_surface.h"
#include "platform/draw/sdl_blend.h"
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

    int width() const override { return surf() ? surf()->w : 0; }
    int height() const override { return surf() ? surf()->h : 0; }
    void resize(int w, int h) override;
    // A window's canvas at display scale s: a frame of 1/s of the window's size (see
    // FrameSurface::set_scale), all of it to be drawn and sent anew.
    void set_scale(int s);
    int scale() const { return frame_.scale(); }
    // Zoomed frames drawn in memory `m` lends (see FrameMemory; null: in surfaces of our own).
    // The canvas must go, or borrow elsewhere, before the lender does.
    void borrow_frames(FrameMemory* m);
    // Draws on another frame the caller owns and keeps alive (a page's frame of a new size): all
    // of it to be drawn and sent anew. What is still to be drawn goes to the old frame first.
    void use_frame(SDL_Surface* frame);

    void fill(Colour c) override;
    void fill_rect(int x, int y, int w, int h, Colour c) override;
    void fill_circle(int cx, int cy, int r, Colour c) override;
    void circle(int cx, int cy, int r, int width, Colour c) override;
    void polygon(const Point* pts, int n, Colour c) override;
    void blend_ring(int cx, int cy, int r, int width, Colour c, int alpha) override;
    void dim(Colour c, int alpha) override;
    void text(std::string_view t, double x, double y, Colour c, FontId f) override;

    // Puts what was drawn onto the frame; call before presenting it, and before reading the
    // frame's pixels or changed_tiles() by other means than pixel().
    void flush();

    SDL_Surface* surface() const { return surf(); }
    // Not const: a frame's calls may still be waiting to be drawn (see set_skip_identical).
    Uint32 pixel(int x, int y);  // for tests
    Colour pixel_colour(int x, int y);

    // Everything drawn on the frame goes through this canvas, which remembers where it drew
    // since the last fill: a fill in the same colour then clears only those places, which
    // leaves the same pixels as clearing the whole frame. Call invalidate() after writing to
    // surface() by any other means.
    void invalidate() {
        dirty_all_ = true;
        changed_.add_all();
        forget_frame();
    }
    // Off: every fill clears the whole frame (the reference the partial clear is tested against).
    void set_partial_clear(bool on) {
        partial_clear_ = on;
        dirty_all_ = true;
        changed_.add_all();
        forget_frame();
    }
    // Each frame's calls, from its fill on, are recorded and drawn together at flush() (or
    // when the frame's pixels are read); a frame that repeats the last one in full leaves the
    // frame's pixels as they are (see FrameRecorder).
    // Off: every call draws at once (the reference in tests).
    void set_skip_identical(bool on) {
        settle();
        skip_identical_ = on;
        forget_frame();
    }

    // Where the frame changed since it was last presented: every place drawn, cleared or dimmed.
    const ChangedTiles& changed_tiles() const { return changed_; }
    // The frame was presented: changes count from here.
    void presented() {
        settle();
        changed_.clear();
    }
    // The window lost what it showed (uncovered, say): the next present sends all of it.
    void resend_all() { changed_.add_all(); }
    // Off: text goes through SDL_BlitSurface (the reference the own text blit is tested against).
    void set_fast_text(bool on) {
        settle();
        fast_text_allowed_ = on;
        forget_frame();
    }
    bool fast_text_active() const { return text_blit_.matched(); }

private:
    using Op = FrameRecorder::Op;
    using OpKind = FrameRecorder::OpKind;

    SDL_Surface* surf() const { return frame_.get(); }
    // The frame, ready to be drawn on: each draw_ call starts with it.
    SDL_Surface* target() { return frame_.for_writing(); }

    // Records a call; true when it is left to settle(), false when the caller draws it now.
    bool defer(Op& op, std::string_view t = {}, const Point* pts = nullptr, int n = 0);
    void settle();  // the frame's pixels made true
    void forget_frame() {
        settle();
        calls_.forget();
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
    void span(int y, int x0, int x1, Uint32 px);  // clipped horizontal run
    void put(int x, int y, Uint32 px);
    void line(int x0, int y0, int x1, int y1, Uint32 px);
    bool lock() { return frame_.lock(); }
    void unlock() { frame_.unlock(); }
    void reserve();
    void changed_anew(const SDL_Surface* frame);  // a new frame: all of it counts as changed
    void dimmed_changed();

    FrameSurface frame_;
    FontSet& fonts_;

    std::vector<SDL_Rect> dirty_;  // capacity fixed at construction
    long long dirty_cost_ = 0;     // pixels to clear, plus a per-row charge
    bool dirty_all_ = true;        // nothing known: the next fill clears the whole frame
    bool partial_clear_ = true;
    Uint32 clear_px_ = 0;
    std::vector<int> row_lo_, row_hi_;  // per row: the span of the places drawn (dimming)
    const SDL_Surface* cleared_ = nullptr;
    int cleared_w_ = 0, cleared_h_ = 0;

    ChangedTiles changed_;

    bool skip_identical_ = true;
    FrameRecorder calls_;

    bool fast_text_allowed_ = true;
    TextBlit text_blit_;
    LayerBlends blends_;
};

}  // namespace brakka

#pragma once
// The platform in a web page: the page is the window. SDL (built for WebAssembly) gives the
// canvas element, the keys, the pads and the sound; everything drawn, heard and translated is the
// desktop's own code (SdlCanvas, FontSet, SdlSound, the keyboard and pad tables, the zoom).
// What differs, and all this front end holds: the frame follows the page's size, the zoom comes
// from the page's pixel ratio and is done by the browser (PagePresenter), the mixer opens after
// the first frame, a hidden page counts as looking away, the browser's own keys stay the
// browser's, and the browser, not a sleep, paces the frames.
#include <SDL.h>

#include "platform/front_end/front_end.h"
#include "platform/web/page_presenter.h"

namespace brakka {

// The page's safe rectangle in CSS pixels (the viewport less the insets a notch, rounded corners
// or a home indicator take: env(safe-area-inset-*)), and its device pixel ratio.
struct PageSize {
    double css_w = 0, css_h = 0;
    double ratio = 1;
    bool touch = false;  // a phone or tablet: its main pointer is a finger
    double css_x = 0, css_y = 0;  // where the safe rectangle begins
};
// The safe rectangle's whole device pixels: each CSS pixel is `ratio` of them (at least 1 × 1).
// The frame is 1/s of it at zoom s (page_frame), and everything drawn stays inside it.
void device_size(const PageSize& page, int& w, int& h);
// The frame at zoom `scale` for the page, placed at the safe rectangle's first whole device
// pixel, so each frame pixel still covers exactly s × s of them.
PageFrame page_frame_for(const PageSize& page, int scale);
// The start-up zoom for a pixel ratio, by the desktop's density rule (a ratio of 1 is 96 dpi).
int page_start_scale(double ratio);
// The zoom for a page: on a touch device the largest whose frame is still 640 wide and as tall
// as the screens are laid out for, so a phone's small screen shows the smallest text as large as
// it can and every screen whole (a frame 360 high cuts the title menu after Bestiary, and a tap
// cannot reach a line that is not shown); elsewhere the density rule's.
inline constexpr int PHONE_FRAME_H = 540;
int page_scale(const PageSize& page);

class WebPlatform final : public FrontEnd {
public:
    WebPlatform() = default;
    ~WebPlatform() override;

    // SDL, the canvas at the page's size and the fonts; the sound waits for open_sound(). False
    // with error() set when the canvas cannot be drawn on.
    bool init();
    // The mixer and the page's audio context, which init leaves for after the first frame (the
    // page's first audio context takes a browser hundreds of milliseconds to make, and nothing is
    // heard before the player's first key press, click or tap anyway).
    void open_sound();
    // How long init's parts and open_sound took, in milliseconds (the page reports its start-up
    // by phase).
    struct InitTimes {
        double sdl = 0, sound = 0, fonts = 0;
    };
    const InitTimes& init_times() const { return init_times_; }
    int scale() const override { return zoom_.scale(); }
    // A put's call in pixels' worth, as the presenter has measured it.
    double put_call_px() const { return presenter_.call_px(); }
    double put_pixel_scale() const { return presenter_.pixel_scale(); }
    long changed_places() const { return presenter_.places(); }

    // Reads the page again when its size, safe area or pixel ratio may have changed, and follows
    // it: a new size or pixel ratio gives a new frame (the game hears of it at the next poll as a
    // resize). Called as each frame begins.
    void follow_page();
    // Sends what changed to the page's canvas (see PagePresenter).
    void present() override;

private:
    bool own_event(const SDL_Event& e, std::vector<Event>& out) override;
    bool looks_away(const SDL_Event& e) const override { return page_looked_away(e); }
    void vibrate(const Rumble& r) override;
    // The frame for the page's size and the zoom in force: a new one when its size changed.
    bool fit_frame();
    void follow(const PageSize& page);

    PagePresenter presenter_;  // owns the frame the canvas draws on
    PageSize page_;
    InitTimes init_times_;
};

}  // namespace brakka

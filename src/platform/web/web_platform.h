#pragma once
// The platform in a web page: the page is the window. SDL (built for WebAssembly) gives the
// canvas element, the keys, the pads and the sound; everything drawn, heard and translated is the
// desktop's own code (SdlCanvas, FontSet, SdlSound, the keyboard and pad tables, the zoom).
// What differs, and all this front end holds: the canvas follows the page's size, the zoom comes
// from the page's pixel ratio, a hidden page counts as looking away, the browser's own keys stay
// the browser's, and the browser, not a sleep, paces the frames.
#include <SDL.h>

#include "platform/front_end/front_end.h"

namespace brakka {

// The page's size in CSS pixels and its device pixel ratio.
struct PageSize {
    double css_w = 0, css_h = 0;
    double ratio = 1;
    bool touch = false;  // a phone or tablet: its main pointer is a finger
};
// The canvas's size in device pixels for the page: each CSS pixel is `ratio` of them, so one
// frame pixel lands on one screen pixel (at least 1 × 1).
void device_size(const PageSize& page, int& w, int& h);
// The start-up zoom for a pixel ratio, by the desktop's density rule (a ratio of 1 is 96 dpi).
int page_start_scale(double ratio);
// The zoom for a page: on a touch device the largest whose frame is still 640 × 360, so a
// phone's small screen shows the smallest text as large as it can; elsewhere the density rule's.
int page_scale(const PageSize& page);

class WebPlatform final : public FrontEnd {
public:
    WebPlatform() = default;

    // SDL, the sound (silent until the page's first key press or click: the browsers' rule), the
    // canvas at the page's size and the fonts. False with error() set when the canvas cannot be
    // drawn on.
    bool init(const PageSize& page);

    // The page as it is now: a new size or pixel ratio resizes the canvas (the game hears of it
    // at the next poll as a resize).
    void follow(const PageSize& page);
    // Sends what changed to the page's canvas. When the surface went stale (a resize the canvas
    // has not heard of yet) the next frame fetches it anew.
    void present() override;

private:
    bool own_event(const SDL_Event& e, std::vector<Event>& out) override;
    bool looks_away(const SDL_Event& e) const override { return page_looked_away(e); }
    void vibrate(const Rumble& r) override;

    PageSize page_;
};

}  // namespace brakka

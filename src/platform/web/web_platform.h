#pragma once
// The platform in a web page: the page is the window. SDL (built for WebAssembly) gives the
// canvas element, the keys, the pads and the sound; everything drawn, heard and translated is the
// desktop's own code (SdlCanvas, FontSet, SdlSound, the keyboard and pad tables, the zoom).
// What differs: the frame follows the page's size, the zoom comes from the page's pixel ratio and
// is done by the browser (PagePresenter), a hidden page counts as looking away, and the browser,
// not a sleep, paces the frames.
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "base/keys.h"
#include "platform/fonts.h"
#include "platform/gamepad.h"
#include "platform/keyboard.h"
#include "platform/present.h"
#include "platform/sdl_canvas.h"
#include "platform/sdl_sound.h"
#include "platform/web/page_presenter.h"
#include "platform/zoom.h"

namespace brakka {

// The page's size in CSS pixels and its device pixel ratio.
struct PageSize {
    double css_w = 0, css_h = 0;
    double ratio = 1;
};
// The page's size in device pixels: each CSS pixel is `ratio` of them (at least 1 × 1). The
// frame is 1/s of it at zoom s (page_frame).
void device_size(const PageSize& page, int& w, int& h);
// The start-up zoom for a pixel ratio, by the desktop's density rule (a ratio of 1 is 96 dpi).
int page_start_scale(double ratio);

class WebPlatform {
public:
    WebPlatform() = default;
    ~WebPlatform();
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    // SDL, the sound (silent until the page's first key press or click: the browsers' rule), the
    // canvas at the page's size and the fonts. False with error() set when the canvas cannot be
    // drawn on.
    bool init(const PageSize& page);
    const std::string& error() const { return error_; }
    // The mixer and the page's audio context, which init leaves for after the first frame.
    void open_sound();
    // How long init's parts and open_sound took, in milliseconds (the page reports its start-up
    // by phase).
    struct InitTimes {
        double sdl = 0, sound = 0, fonts = 0;
    };
    const InitTimes& init_times() const { return init_times_; }

    SdlCanvas& canvas() { return *canvas_; }
    SdlSound& sound() { return *sound_; }
    int scale() const { return zoom_.scale(); }

    // The page as it is now: a new size or pixel ratio resizes the canvas (the game hears of it
    // at the next poll as a resize).
    void follow(const PageSize& page);
    void poll(std::vector<Event>& out, const PadView& view = {});
    HeldKeys held();
    void draw() {
        if (canvas_) canvas_->flush();
    }
    // Sends what changed to the page's canvas (see PagePresenter).
    bool present();

private:
    // The frame for the page's size and the zoom in force: a new one when its size changed,
    // which the game hears of at the next poll.
    bool fit_frame();

    std::string error_;
    InitTimes init_times_;
    bool sdl_up_ = false, ttf_up_ = false;
    SDL_Window* window_ = nullptr;
    Gamepads pads_;
    HeldKeyboard keyboard_;
    std::vector<SDL_Event> waiting_;
    std::unique_ptr<SdlSound> sound_;
    std::unique_ptr<FontSet> fonts_;
    PagePresenter presenter_;  // owns the frame the canvas draws on: declared before it
    std::unique_ptr<SdlCanvas> canvas_;
    PageSize page_;
    Zoom zoom_;
    bool resize_due_ = false;
};

}  // namespace brakka

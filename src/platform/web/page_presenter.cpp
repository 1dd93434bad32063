#include "platform/web/page_presenter.h"

#include <emscripten/emscripten.h>

#include <algorithm>

namespace brakka {

namespace {

// clang-format off
// The canvas element holds the frame's pixels; its CSS size makes each of them s × s device
// pixels. Setting the width clears the canvas, to opaque black since its context has no alpha,
// so a new size is always followed by a put of all that is not black.
EM_JS(void, page_canvas_size, (int w, int h, double css_x, double css_y, double css_w, double css_h), {
    var c = Module['canvas'];
    c.width = w;
    c.height = h;
    c.style.left = css_x + 'px';
    c.style.top = css_y + 'px';
    c.style.width = css_w + 'px';
    c.style.height = css_h + 'px';
});
// Puts the rectangles (x, y, w, h as four ints each; none: the whole frame) of the frame at
// `pixels` onto the canvas, and writes how long the first put took and the rest together (ms,
// two doubles). The ImageData views the module's memory in place; memory growth replaces that
// buffer, and a new frame moves the pixels, so the view is made again then. The context is asked
// to be read often: it then lives in memory rather than on the GPU, where WebKit spends
// milliseconds on every put (docs/performance.md), and the other engines keep it there anyway
// without a GPU.
EM_JS(void, page_put, (const void* pixels, int w, int h, const int* rects, int n, double* ms), {
    var p = Module['brakkaPresent'] || (Module['brakkaPresent'] = {calls: 0, ms: 0});
    if (!p.ctx) p.ctx = Module['canvas'].getContext('2d', {alpha: false, willReadFrequently: true});
    if (!p.image || p.image.data.buffer !== HEAPU8.buffer || p.pixels !== pixels || p.image.width !== w ||
        p.image.height !== h) {
        p.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, w * h * 4), w, h);
        p.pixels = pixels;
    }
    var start = performance.now(), first;
    if (n === 0) {
        p.ctx.putImageData(p.image, 0, 0);
        first = performance.now();
    }
    for (var i = 0, r = rects >> 2; i < n; i++, r += 4) {
        p.ctx.putImageData(p.image, 0, 0, HEAP32[r], HEAP32[r + 1], HEAP32[r + 2], HEAP32[r + 3]);
        if (i === 0) first = performance.now();
    }
    var end = performance.now();
    HEAPF64[ms >> 3] = first - start;
    HEAPF64[(ms >> 3) + 1] = end - first;
    p.calls += n > 0 ? n : 1;
    p.ms += end - start;
});
// clang-format on

}  // namespace

PageFrame page_frame(int device_w, int device_h, int scale, double ratio) {
    const int s = std::max(1, scale);
    const double r = ratio > 0 ? ratio : 1;
    PageFrame f;
    f.w = std::max(1, device_w / s);
    f.h = std::max(1, device_h / s);
    f.scale = s;
    f.css_w = f.w * s / r;
    f.css_h = f.h * s / r;
    return f;
}

PagePresenter::PagePresenter() { bytes_.time_copies_by(emscripten_get_now); }

PagePresenter::~PagePresenter() {
    if (old_) SDL_FreeSurface(old_);
    if (frame_) SDL_FreeSurface(frame_);
}

SDL_Surface* PagePresenter::frame_for(const PageFrame& f) {
    if (frame_ && frame_->w == f.w && frame_->h == f.h) {
        wanted_ = f;
        return frame_;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, f.w, f.h, 32, PAGE_FRAME_FORMAT);
    if (!s) return nullptr;
    drop_old();
    old_ = frame_;
    frame_ = s;
    wanted_ = f;
    return s;
}

void PagePresenter::drop_old() {
    if (old_) SDL_FreeSurface(old_);
    old_ = nullptr;
}

void PagePresenter::present(SdlCanvas& canvas) {
    if (canvas.surface() != frame_) {
        canvas.presented();
        return;
    }
    // The element is sized anew when the frame, zoom or pixel ratio changed (which clears it):
    // all of the frame that is not black goes then.
    const bool fresh = wanted_.w != shown_.w || wanted_.h != shown_.h || wanted_.css_w != shown_.css_w ||
                       wanted_.css_h != shown_.css_h || wanted_.css_x != shown_.css_x || wanted_.css_y != shown_.css_y;
    if (fresh) {
        page_canvas_size(wanted_.w, wanted_.h, wanted_.css_x, wanted_.css_y, wanted_.css_w, wanted_.css_h);
        shown_ = wanted_;
    }
    // A canvas just sized is opaque black, so only what is not black needs putting on it.
    // A frame with changes now and then goes unmerged, so the meter keeps learning.
    canvas.flush();
    const bool changed = fresh || !canvas.changed_tiles().empty();
    const double call_px = changed && meter_.explore() ? 0 : meter_.call_px();
    const FrameUpdate u = fresh ? bytes_.update_on_black(canvas, call_px) : bytes_.update(canvas, call_px);
    meter_.observe_copy(bytes_.copied_px(), bytes_.copy_ms());
    places_ += static_cast<long>(bytes_.places());
    const int w = bytes_.width(), h = bytes_.height();
    switch (u.kind) {
        case FrameUpdate::Kind::nothing: break;
        case FrameUpdate::Kind::places: {
            const int n = static_cast<int>(u.places.size());
            double ms[2] = {0, 0};
            page_put(bytes_.data(), w, h, &u.places.data()->x, n, ms);
            // The first put carries what the engine asks for any frame that touches the canvas;
            // the rest tell what one more call costs.
            double later_px = 0;
            for (int i = 1; i < n; ++i) later_px += static_cast<double>(u.places[i].w) * u.places[i].h;
            meter_.observe(n - 1, later_px, ms[1]);
            break;
        }
        case FrameUpdate::Kind::whole: {
            double ms[2] = {0, 0};
            page_put(bytes_.data(), w, h, nullptr, 0, ms);
            break;
        }
    }
}

}  // namespace brakka

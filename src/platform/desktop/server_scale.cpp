#include "platform/desktop/server_scale.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/draw/frame_surface.h"
#include "platform/present/present.h"

#if BRAKKA_HAVE_SERVER_SCALE
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#endif

namespace brakka {

#if BRAKKA_HAVE_SERVER_SCALE

namespace {

// During set-up a refusal is read from the failing call's own result, checked right after it;
// Xlib's default handler would end the program instead. What the server says of resources we
// let go changes nothing either.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

// Where a display's ServerScales are found by the error trap below: Xlib's table of data by
// display, so the trap needs no variable of ours.
XContext trap_context() { return XStringToContext("brakka server scale"); }

int trap_x_error(Display* dpy, XErrorEvent* e);

// Shared memory reaches only a server on this machine (the test SDL makes too).
bool local_display(const char* name) {
    const std::string_view n = name ? name : "";
    return n.starts_with(':') || n.starts_with("unix:");
}

}  // namespace

struct ServerScale::Parts {
    Display* dpy = nullptr;
    Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    XRenderPictFormat* format = nullptr;
    Picture target = 0;  // the window
    GC gc = nullptr;
    // The frame's copy on the server and the shared memory it goes through.
    int w = 0, h = 0, scale = 0;
    Pixmap pixmap = 0;
    Picture source = 0;
    XImage* image = nullptr;
    XShmSegmentInfo shm{};
    bool attached = false;
    SDL_Surface* surface = nullptr;  // the shared image as the canvas draws on it
    // Requests sent by presents and not yet synced: their serials, from and past the end.
    bool in_flight = false;
    unsigned long sent_from = 0, sent_to = 0;
    bool refused = false;  // the server answered one of them with an error
    // The error trap: the display's ServerScale opened before this one, and the handler that
    // was in place before the first of them.
    Parts* outer = nullptr;
    XErrorHandler handler_before = nullptr;

    bool sent(unsigned long serial) const { return in_flight && serial >= sent_from && serial < sent_to; }

    Parts() = default;
    Parts(const Parts&) = delete;
    Parts& operator=(const Parts&) = delete;
    ~Parts() {
        if (!dpy) return;
        drop_frame();
        auto* before = XSetErrorHandler(ignore_x_error);
        if (target) XRenderFreePicture(dpy, target);
        if (gc) XFreeGC(dpy, gc);
        XSync(dpy, False);
        XSetErrorHandler(before);
        untrap();
    }

    // X errors come back a round trip after the request that caused them, from whichever Xlib
    // call next reads the connection: SDL's event pump as often as our own sync. So while a
    // ServerScale lives, every error on its display goes through trap_x_error, which marks the
    // presents refused for errors about their requests and hands the rest on.
    void trap() {
        XPointer head = nullptr;
        if (XFindContext(dpy, 0, trap_context(), &head) == 0) {
            outer = reinterpret_cast<Parts*>(head);
        } else {
            handler_before = XSetErrorHandler(trap_x_error);
            // Installed already for another display: the errors it does not own are dropped.
            if (handler_before == trap_x_error) handler_before = nullptr;
        }
        XSaveContext(dpy, 0, trap_context(), reinterpret_cast<XPointer>(this));
    }
    void untrap() {
        XPointer head = nullptr;
        if (XFindContext(dpy, 0, trap_context(), &head) != 0) return;
        if (head == reinterpret_cast<XPointer>(this)) {
            if (outer) {
                XSaveContext(dpy, 0, trap_context(), reinterpret_cast<XPointer>(outer));
            } else {
                XDeleteContext(dpy, 0, trap_context());
                XSetErrorHandler(handler_before);
            }
            return;
        }
        for (auto* p = reinterpret_cast<Parts*>(head); p; p = p->outer)
            if (p->outer == this) {
                p->outer = outer;
                if (!outer) p->handler_before = handler_before;
                return;
            }
    }

    void drop_frame() {
        auto* before = XSetErrorHandler(ignore_x_error);
        if (surface) SDL_FreeSurface(surface);
        surface = nullptr;
        if (source) XRenderFreePicture(dpy, source);
        if (pixmap) XFreePixmap(dpy, pixmap);
        if (attached) XShmDetach(dpy, &shm);
        XSync(dpy, False);  // the server has let go of the segment before it goes
        XSetErrorHandler(before);
        if (image) {
            image->data = nullptr;  // the segment's, not Xlib's to free
            XDestroyImage(image);
        }
        if (shm.shmaddr) shmdt(shm.shmaddr);
        source = 0;
        pixmap = 0;
        image = nullptr;
        attached = false;
        shm = {};
        w = h = scale = 0;
        in_flight = false;
    }

    // A pixmap and a shared image of w × h; false (and nothing kept) when the server refuses.
    bool make_frame(int fw, int fh) {
        drop_frame();
        image = XShmCreateImage(dpy, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &shm,
                                static_cast<unsigned>(fw), static_cast<unsigned>(fh));
        if (!image || image->bits_per_pixel != 32) {
            if (image) XDestroyImage(image);
            image = nullptr;
            return false;
        }
        shm.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(fh),
                           IPC_CREAT | 0600);
        void* at = shm.shmid < 0 ? reinterpret_cast<void*>(-1) : shmat(shm.shmid, nullptr, 0);
        if (at == reinterpret_cast<void*>(-1)) {
            if (shm.shmid >= 0) shmctl(shm.shmid, IPC_RMID, nullptr);
            shm = {};
            drop_frame();
            return false;
        }
        shm.shmaddr = image->data = static_cast<char*>(at);
        shm.readOnly = False;
        pixmap = XCreatePixmap(dpy, window, static_cast<unsigned>(fw), static_cast<unsigned>(fh),
                               static_cast<unsigned>(depth));
        auto* before = XSetErrorHandler(ignore_x_error);
        attached = XShmAttach(dpy, &shm) != 0;
        XSync(dpy, False);
        // An attach the server refused shows only as an error; a read through the segment
        // fails then.
        const bool works = attached && XShmGetImage(dpy, pixmap, image, 0, 0, AllPlanes) != 0;
        shmctl(shm.shmid, IPC_RMID, nullptr);  // freed once both sides have let go
        if (!works) drop_frame();  // its detach of a segment never attached is refused too
        XSetErrorHandler(before);
        if (!works) return false;
        source = XRenderCreatePicture(dpy, pixmap, format, 0, nullptr);
        XRenderSetPictureFilter(dpy, source, const_cast<char*>(FilterNearest), nullptr, 0);
        w = fw;
        h = fh;
        return true;
    }

    // Each frame pixel an s × s block: the window's pixel centre (x + ½) maps to (x + ½)/s,
    // whose whole part is x / s for every s up to 4 even where 1/s is not exact in 16.16.
    void set_scale(int s) {
        const XFixed inv = XDoubleToFixed(1.0 / s);
        XTransform t{{{inv, 0, 0}, {0, inv, 0}, {0, 0, XDoubleToFixed(1)}}};
        XRenderSetPictureTransform(dpy, source, &t);
        scale = s;
    }

    // The frame's place r, copied into the shared image unless drawn there, and scaled onto
    // the window.
    void send(const SDL_Surface* frame, SDL_Rect r, int s) {
        const std::size_t bytes = static_cast<std::size_t>(r.w) * sizeof(Uint32);
        if (frame->pixels != image->data)
            for (int y = r.y; y < r.y + r.h; ++y)
            std::memcpy(image->data + static_cast<long>(y) * image->bytes_per_line + r.x * 4,
                        static_cast<const Uint8*>(frame->pixels) + static_cast<long>(y) * frame->pitch + r.x * 4, bytes);
        XShmPutImage(dpy, pixmap, gc, image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w), static_cast<unsigned>(r.h),
                     False);
        XRenderComposite(dpy, PictOpSrc, source, 0, target, r.x * s, r.y * s, 0, 0, r.x * s, r.y * s,
                         static_cast<unsigned>(r.w * s), static_cast<unsigned>(r.h * s));
    }

    void black(int x, int y, int bw, int bh) {
        if (bw <= 0 || bh <= 0) return;
        const XRenderColor c{0, 0, 0, 0xffff};
        XRenderFillRectangle(dpy, PictOpSrc, target, &c, x, y, static_cast<unsigned>(bw), static_cast<unsigned>(bh));
    }
};

namespace {

int trap_x_error(Display* dpy, XErrorEvent* e) {
    XPointer head = nullptr;
    if (XFindContext(dpy, 0, trap_context(), &head) != 0) return 0;
    XErrorHandler before = nullptr;
    for (auto* p = reinterpret_cast<ServerScale::Parts*>(head); p; p = p->outer) {
        if (p->sent(e->serial)) {
            p->refused = true;
            return 0;
        }
        if (!p->outer) before = p->handler_before;
    }
    return before ? before(dpy, e) : 0;
}

}  // namespace

std::unique_ptr<ServerScale> ServerScale::open(SDL_Window* window) {
    if (const char* v = std::getenv("BRAKKA_SERVER_SCALE"); v && std::string_view(v) == "0") return nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    Display* dpy = info.info.x11.display;
    const Window win = info.info.x11.window;
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!dpy || !local_display(DisplayString(dpy)) || !XShmQueryExtension(dpy)) return nullptr;
    // Transforms and filters came with RENDER 0.6.
    if (!XRenderQueryExtension(dpy, &event_base, &error_base) || !XRenderQueryVersion(dpy, &major, &minor) ||
        (major == 0 && minor < 6))
        return nullptr;
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, win, &a)) return nullptr;

    // A window with an alpha channel would take the text's spare byte as its opacity.
    XRenderPictFormat* format = XRenderFindVisualFormat(dpy, a.visual);
    if (!format || format->type != PictTypeDirect || format->direct.alphaMask != 0) return nullptr;
    auto x = std::make_unique<Parts>();
    x->dpy = dpy;
    x->window = win;
    x->visual = a.visual;
    x->depth = a.depth;
    x->format = format;
    x->target = XRenderCreatePicture(dpy, win, format, 0, nullptr);
    x->gc = XCreateGC(dpy, win, 0, nullptr);
    x->trap();
    return std::unique_ptr<ServerScale>(new ServerScale(std::move(x)));
}

ServerScale::ServerScale(std::unique_ptr<Parts> parts) : x_(std::move(parts)) {}
ServerScale::~ServerScale() = default;

bool ServerScale::fit(int frame_w, int frame_h) {
    if (x_->w == frame_w && x_->h == frame_h) return true;
    // The last presents' errors are heard before the frame they went to is let go.
    wait_until_read();
    return !x_->refused && x_->make_frame(frame_w, frame_h);
}

// The frame's pixels go to the server as they are: their layout must be the window's.
bool ServerScale::same_layout(Uint32 format) const {
    int bpp = 0;
    Uint32 r = 0, g = 0, b = 0, a = 0;
    if (!SDL_PixelFormatEnumToMasks(format, &bpp, &r, &g, &b, &a) || bpp != 32) return false;
    const Visual* v = x_->visual;
    return v->red_mask == r && v->green_mask == g && v->blue_mask == b;
}

SDL_Surface* ServerScale::lend_frame(int w, int h, Uint32 format) {
    if (!same_layout(format) || !fit(w, h)) return nullptr;
    if (!x_->surface)
        x_->surface = SDL_CreateRGBSurfaceWithFormatFrom(x_->image->data, w, h, 32, x_->image->bytes_per_line, format);
    return x_->surface;
}

void ServerScale::wait_until_read() {
    if (!x_->in_flight) return;
    XSync(x_->dpy, False);
    x_->in_flight = false;
}

void ServerScale::lose_server_copy() {
    if (x_->pixmap) XFreePixmap(x_->dpy, x_->pixmap);
}

bool ServerScale::present(SDL_Window* window, SdlCanvas& canvas, std::vector<SDL_Rect>& scratch) {
    canvas.flush();
    const SDL_Surface* frame = canvas.surface();
    const int s = canvas.scale();
    if (x_->refused || !frame || frame->format->BytesPerPixel != 4 || !same_layout(frame->format->format) ||
        !fit(frame->w, frame->h))
        return false;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    // A window, frame or scale not seen before holds nothing of this frame.
    const bool fresh = ww != shown_w_ || wh != shown_h_ || frame->w != shown_frame_w_ || frame->h != shown_frame_h_ ||
                       s != shown_scale_;
    const SDL_Rect all{0, 0, frame->w, frame->h};
    const ChangedTiles& changed = canvas.changed_tiles();
    if (fresh || !changed.all_rects(scratch)) scratch.assign(1, all);
    // A frame drawn elsewhere is copied into the shared image: not before the server has read
    // what the last present sent from there. Asked a frame later, the answer is almost always in.
    if (frame->pixels != x_->image->data && !scratch.empty()) wait_until_read();
    if (!scratch.empty() || fresh) {
        if (!x_->in_flight) x_->sent_from = NextRequest(x_->dpy);
        if (s != x_->scale) x_->set_scale(s);  // a new scale: a fresh frame, sent whole
        for (const SDL_Rect& r : scratch) x_->send(frame, r, s);
        if (fresh) {
            x_->black(frame->w * s, 0, ww - frame->w * s, wh);
            x_->black(0, frame->h * s, frame->w * s, wh - frame->h * s);
        }
        x_->sent_to = NextRequest(x_->dpy);
        x_->in_flight = true;
        XFlush(x_->dpy);
    }
    shown_w_ = ww;
    shown_h_ = wh;
    shown_frame_w_ = frame->w;
    shown_frame_h_ = frame->h;
    shown_scale_ = s;
    canvas.presented();
    return true;
}

std::vector<Uint32> shown_pixels(SDL_Window* window, int& w, int& h) {
    w = h = 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
    Display* dpy = info.info.x11.display;
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, info.info.x11.window, &a)) return {};
    XImage* img = XGetImage(dpy, info.info.x11.window, 0, 0, static_cast<unsigned>(a.width),
                            static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    if (!img) return {};
    std::vector<Uint32> px;
    if (img->bits_per_pixel == 32) {
        const Uint32 colour = static_cast<Uint32>(a.visual->red_mask | a.visual->green_mask | a.visual->blue_mask);
        px.reserve(static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height));
        for (int y = 0; y < a.height; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(img->data + static_cast<long>(y) * img->bytes_per_line);
            for (int x = 0; x < a.width; ++x) px.push_back(row[x] & colour);
        }
        w = a.width;
        h = a.height;
    }
    XDestroyImage(img);
    return px;
}

#else  // built without X11's RENDER and MIT-SHM headers: presenting copies the blocks itself

struct ServerScale::Parts {};
std::unique_ptr<ServerScale> ServerScale::open(SDL_Window*) { return nullptr; }
ServerScale::ServerScale(std::unique_ptr<Parts> parts) : x_(std::move(parts)) {}
ServerScale::~ServerScale() = default;
bool ServerScale::fit(int, int) { return false; }
bool ServerScale::same_layout(Uint32) const { return false; }
SDL_Surface* ServerScale::lend_frame(int, int, Uint32) { return nullptr; }
void ServerScale::wait_until_read() {}
void ServerScale::lose_server_copy() {}
bool ServerScale::present(SDL_Window*, SdlCanvas&, std::vector<SDL_Rect>&) { return false; }
std::vector<Uint32> shown_pixels(SDL_Window*, int& w, int& h) {
    w = h = 0;
    return {};
}

#endif

}  // namespace brakka

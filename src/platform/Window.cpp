#include "platform/Window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/Text.h"

namespace platform {

bool displayNamed() {
#if defined(__linux__)
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
#else
    return true;
#endif
}

namespace {

// SDL falls back to drivers that draw nowhere when there is no display; a
// window there would be a game nobody sees. Asked for by name, they are fine.
bool onRealDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    const std::string name = driver;
    if (name == "offscreen" || name == "dummy" || name == "evdev") return std::getenv("SDL_VIDEODRIVER") != nullptr;
    return true;
}

std::string noDisplay(const std::string& why) {
    if (const char* d = std::getenv("DISPLAY"); d && *d)
        return eng::trf(eng::tr("no display to open the game window on (%s; DISPLAY=%s does not answer)"), why.c_str(), d);
    return eng::trf(eng::tr("no display to open the game window on (%s)"), why.c_str());
}

// The game's names for the keys it listens to: letters as capitals, and the
// keyboard cursor's keys by the names runner scripts use.
std::string keyName(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return std::string(1, static_cast<char>('A' + (k - SDLK_a)));
    switch (k) {
        case SDLK_LEFT: return "Left";
        case SDLK_RIGHT: return "Right";
        case SDLK_UP: return "Up";
        case SDLK_DOWN: return "Down";
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return "Return";
        case SDLK_SPACE: return "Space";
        case SDLK_TAB: return "Tab";
        default: return {};
    }
}

}  // namespace

std::unique_ptr<Window> Window::open(const std::string& title, int width, int height, std::string* error,
                                     const WindowPlace* start) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return nullptr;
    };
    if (!displayNamed()) return fail(noDisplay(eng::tr("no X11 or Wayland display was found")));
    std::unique_ptr<Window> w(new Window());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail(noDisplay(SDL_GetError()));
    w->videoStarted_ = true;
    if (!onRealDisplay()) return fail(noDisplay(eng::tr("no X11 or Wayland display was found")));
    // Touches reach us as touches; the mouse events SDL would make of them too would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // On X11 the window's framebuffer is shared memory with the display; SDL would
    // rather put a GPU texture behind it, which costs a whole GL start-up and an
    // upload a frame for pixels that are ready as they are. Elsewhere SDL's own
    // choice stands (it falls back to a texture where there is no other way).
    if (const char* driver = SDL_GetCurrentVideoDriver(); driver && std::string(driver) == "x11")
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    const Uint32 fullscreen = start ? w->startAt(*start, width, height, x, y) : 0;
    w->window_ = SDL_CreateWindow(title.c_str(), x, y, width, height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | fullscreen);
    if (!w->window_) return fail(eng::trf(eng::tr("the window did not open: %s"), SDL_GetError()));
    if (!SDL_GetWindowSurface(w->window_)) return fail(eng::trf(eng::tr("no framebuffer for the window: %s"), SDL_GetError()));
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(w->window_, &info) && info.subsystem == SDL_SYSWM_X11) w->x11_ = info.info.x11.display;
#endif
    std::string why;
    if (!w->fitCanvas(why) || !w->canvas_) return fail(why.empty() ? "the window has no drawing size" : why);
    return w;
}

Window::~Window() {
    canvas_.reset();
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::drawingSize(int& w, int& h) const {
    w = h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
}

bool Window::fitCanvas(std::string& error) {
    int w = 0, h = 0;
    drawingSize(w, h);
    if (w <= 0 || h <= 0) return canvas_ != nullptr;  // minimised
    if (canvas_ && canvas_->width() == w && canvas_->height() == h && (onScreen_ || !canDrawOnScreen(w, h)))
        return true;
    if (drawOnScreen(w, h, error)) return true;
    std::unique_ptr<Canvas> next = Canvas::offscreen(w, h, {}, &error);
    if (!next) return false;
    // Font trouble costs only the text; the window still opens.
    if (!next->lastError().empty()) error = next->lastError();
    canvas_ = std::move(next);
    return true;
}

// The window's framebuffer at the drawing size, when frames can be drawn
// straight into it (no letterbox, pixels the canvas fills as they are).
SDL_Surface* Window::screenFor(int w, int h) const {
    SDL_Surface* screen = SDL_GetWindowSurface(window_);
    if (!screen || screen->w != w || screen->h != h) return nullptr;
    const SDL_PixelFormat* f = screen->format;
    const bool packed = f->BytesPerPixel == 4 && f->Rmask == 0x00ff0000u && f->Gmask == 0x0000ff00u &&
                        f->Bmask == 0x000000ffu;
    return packed ? screen : nullptr;
}

bool Window::canDrawOnScreen(int w, int h) const { return screenFor(w, h) != nullptr; }

bool Window::drawOnScreen(int w, int h, std::string& error) {
    SDL_Surface* screen = screenFor(w, h);
    if (!screen) return false;
    std::string why;
    std::unique_ptr<Canvas> next = Canvas::onto(screen, {}, &why);
    if (!next) return false;  // drawn off screen and copied, as before
    if (!next->lastError().empty()) error = next->lastError();
    canvas_ = std::move(next);
    onScreen_ = true;
    return true;
}

void Window::leaveScreen() {
    // The framebuffer goes with the resize: its last frame moves into a canvas
    // of its own, shown letterboxed until the canvas fits again.
    if (!onScreen_) return;
    std::string error;
    std::unique_ptr<Canvas> kept = canvas_->copy(&error);
    onScreen_ = false;
    if (kept) canvas_ = std::move(kept);
    else canvas_ = Canvas::offscreen(std::max(1, canvas_->width()), std::max(1, canvas_->height()), {}, &error);
}

void Window::showSystemCursor(bool shown) { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

Window::Box Window::shownBox() const {
    int ow = 0, oh = 0;
    drawingSize(ow, oh);
    const float cw = float(canvas_->width()), ch = float(canvas_->height());
    const float scale = std::min(float(ow) / cw, float(oh) / ch);
    return {(float(ow) - cw * scale) / 2, (float(oh) - ch * scale) / 2, cw * scale, ch * scale};
}

eng::Vec2 Window::fromDrawing(float x, float y) const {
    const Box r = shownBox();
    if (r.w <= 0 || r.h <= 0) return {x, y};
    return {(x - r.x) * float(canvas_->width()) / r.w, (y - r.y) * float(canvas_->height()) / r.h};
}

eng::Vec2 Window::toCanvas(float windowX, float windowY) const {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    drawingSize(ow, oh);
    if (ww <= 0 || wh <= 0) return {windowX, windowY};
    return fromDrawing(windowX * float(ow) / float(ww), windowY * float(oh) / float(wh));
}

void Window::hand(eng::Input& input, InputEvent event) {
    if (onInput) onInput(event);
    switch (event.kind) {
        case InputEvent::Kind::Press: input.press(event.at); break;
        case InputEvent::Kind::Release: input.release(event.at); break;
        case InputEvent::Kind::Move: input.movePointer(event.at); break;
        case InputEvent::Kind::Key: input.pressKey(event.key); break;
    }
}

void Window::translate(const SDL_Event& e, eng::Input& input, WindowEvents& out) {
    using Kind = InputEvent::Kind;
    out.any = true;
    switch (e.type) {
        case SDL_QUIT:
            out.quit = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                leaveScreen();
                out.resized = true;
            }
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED) out.exposed = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
            const eng::Vec2 p = toCanvas(float(e.button.x), float(e.button.y));
            hand(input, {e.type == SDL_MOUSEBUTTONDOWN ? Kind::Press : Kind::Release, p, {}});
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                hand(input, {Kind::Move, toCanvas(float(e.motion.x), float(e.motion.y)), {}});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int ow = 0, oh = 0;
            drawingSize(ow, oh);
            const eng::Vec2 p = fromDrawing(e.tfinger.x * float(ow), e.tfinger.y * float(oh));
            if (e.type == SDL_FINGERDOWN && !fingerDown_) {
                fingerDown_ = true;
                finger_ = e.tfinger.fingerId;
                hand(input, {Kind::Press, p, {}});
            } else if (fingerDown_ && finger_ == e.tfinger.fingerId) {
                if (e.type == SDL_FINGERMOTION) {
                    hand(input, {Kind::Move, p, {}});
                } else if (e.type == SDL_FINGERUP) {
                    hand(input, {Kind::Release, p, {}});
                    fingerDown_ = false;
                }
            }
            break;
        }
        case SDL_KEYDOWN: {
            if (e.key.repeat) break;
            const SDL_Keycode k = e.key.keysym.sym;
            if (k == SDLK_ESCAPE || (k == SDLK_q && (e.key.keysym.mod & KMOD_CTRL))) {
                out.quit = true;
                break;
            }
            if (k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT))) {
                toggleFullscreen();
                break;
            }
            if (std::string name = keyName(k); !name.empty()) hand(input, {Kind::Key, {}, std::move(name)});
            break;
        }
        default:
            break;
    }
}

bool Window::waitOnDisplay(int waitMs) {
#if defined(SDL_VIDEO_DRIVER_X11)
    auto* display = static_cast<Display*>(x11_);
    // Events already read (a present's round trip reads them too) or queued by SDL: heard at once.
    if (QLength(display) > 0 || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return false;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    // Something from the display, or a signal (SDL turns Ctrl+C into a quit when it pumps).
    if (::poll(&connection, 1, waitMs) != 0) return false;
    return SDL_GetTicks64() - pumpedAt_ < kPumpEveryMs;
#else
    (void)waitMs;
    return false;
#endif
}

WindowEvents Window::pollEvents(eng::Input& input, int waitMs) {
    WindowEvents out;
    SDL_Event e;
    if (x11_) {
        // On X11 the loop waits on the display's connection itself: SDL's pump
        // (a flush, a read that finds nothing, its checks) runs only when
        // something came, and now and then for SDL's own periodic work.
        if (waitMs > 0 && waitOnDisplay(waitMs)) return out;
        pumpedAt_ = SDL_GetTicks64();
    } else if (waitMs > 0 && SDL_WaitEventTimeout(&e, waitMs)) {
        translate(e, input, out);
    }
    while (SDL_PollEvent(&e)) translate(e, input, out);
    return out;
}

bool Window::present(const Canvas::Box& box) {
    if (!canvas_) return false;
    if (onScreen_) {
        // Drawn into the framebuffer already: only told to show it.
        if (box.x1 <= box.x0 || box.y1 <= box.y0) return true;
        canvas_->present();
        const SDL_Rect r{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0};
        return SDL_UpdateWindowSurfaceRects(window_, &r, 1) == 0;
    }
    SDL_Surface* frame = canvas_->surface();
    SDL_Surface* screen = SDL_GetWindowSurface(window_);
    // Letterboxed (or not yet laid out), the frame goes whole.
    if (!frame || !screen || frame->w != screen->w || frame->h != screen->h) return present();
    if (box.x1 <= box.x0 || box.y1 <= box.y0) return true;
    canvas_->present();
    SDL_Rect r{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0};
    SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
    SDL_Rect dst = r;
    SDL_BlitSurface(frame, &r, screen, &dst);
    return SDL_UpdateWindowSurfaceRects(window_, &r, 1) == 0;
}

bool Window::present() {
    if (!canvas_) return false;
    canvas_->present();
    if (onScreen_) return SDL_UpdateWindowSurface(window_) == 0;
    SDL_Surface* frame = canvas_->surface();
    // Asked for every time: a resize replaces the window's framebuffer.
    SDL_Surface* screen = SDL_GetWindowSurface(window_);
    if (!frame || !screen) return false;
    SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
    if (frame->w == screen->w && frame->h == screen->h) {
        SDL_BlitSurface(frame, nullptr, screen, nullptr);
    } else {
        // The frame lags behind a resize: scaled into the middle, bars around it.
        const Box b = shownBox();
        SDL_Rect dst{int(std::lround(b.x)), int(std::lround(b.y)), int(std::lround(b.w)), int(std::lround(b.h))};
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
        SDL_BlitScaled(frame, nullptr, screen, &dst);
    }
    return SDL_UpdateWindowSurface(window_) == 0;
}

WindowPlace Window::place() const {
    if (fullscreen()) {
        WindowPlace p = windowed_;
        p.fullscreen = true;
        return p;
    }
    WindowPlace p;
    SDL_GetWindowSize(window_, &p.width, &p.height);
    SDL_GetWindowPosition(window_, &p.x, &p.y);
    int top = 0, left = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) == 0) {
        p.x -= left;
        p.y -= top;
    }
    p.placed = true;
    return p;
}

bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

void Window::toggleFullscreen() {
    if (!fullscreen()) windowed_ = place();
    SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

Uint32 Window::startAt(const WindowPlace& p, int& width, int& height, int& x, int& y) {
    windowed_ = p;
    if (p.width > 0 && p.height > 0) {
        width = p.width;
        height = p.height;
    }
    if (p.placed) {
        // Only where its middle lands on a display that is still there.
        const SDL_Point middle{p.x + width / 2, p.y + height / 2};
        for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
            SDL_Rect bounds;
            if (SDL_GetDisplayUsableBounds(d, &bounds) == 0 && SDL_PointInRect(&middle, &bounds)) {
                x = p.x;
                y = p.y;
                break;
            }
        }
    }
    return p.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
}

}  // namespace platform

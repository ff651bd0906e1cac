#pragma once
// The game's desktop window: it opens, turns the player's mouse, first finger
// and keys into eng::Input, keeps a canvas at the window's drawing size for
// the game to draw into, and shows each finished frame. The canvas draws
// straight into the window's own framebuffer where it can (on X11 shared
// memory with the display), so a frame is held once and never copied; while
// a resize settles, or where the framebuffer's pixels do not suit, it is a
// canvas of its own. The one window class of the desktop; SDL stays inside it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Input.h"
#include "platform/Canvas.h"
#include "platform/WindowPlace.h"

struct SDL_Surface;
struct SDL_Window;
union SDL_Event;

namespace platform {

// What the window heard besides the game's input.
struct WindowEvents {
    bool quit = false;     // closed, Esc, or Ctrl+Q
    bool resized = false;  // the drawing size changed; call fitCanvas() once it settles
    bool exposed = false;  // the window's picture was lost (uncovered): show the frame again
    bool any = false;      // any event at all arrived
};

// One event as the window hands it to the game.
struct InputEvent {
    enum class Kind { Press, Release, Move, Key } kind;
    eng::Vec2 at;     // canvas pixels (pointer events)
    std::string key;  // the game's name of the key ("R", "H", ...)
};

class Window {
public:
    // Null on failure, with the reason in *error: no display, no window, no
    // renderer. Starts SDL's video itself and ends it when closed.
    // With `start`, the window opens at its size and place (a place off every
    // display is left to the desktop), full screen when it was left so.
    static std::unique_ptr<Window> open(const std::string& title, int width, int height,
                                        std::string* error = nullptr, const WindowPlace* start = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Everything queued, into `input`; with `waitMs` > 0 first sleeps until
    // an event arrives or that many milliseconds pass.
    WindowEvents pollEvents(eng::Input& input, int waitMs = 0);

    // The canvas to draw the next frame into, at the drawing size.
    Canvas& canvas() { return *canvas_; }
    // Makes the canvas match the drawing size; false (with the old canvas
    // kept, so the game goes on drawing) when a canvas of that size cannot be made.
    bool fitCanvas(std::string& error);

    // Shows the canvas's finished frame, letterboxed while it lags behind a
    // resize. Drawn into the framebuffer, it is only shown; a canvas of its
    // own is copied in first (no GPU texture, no change of pixel layout).
    bool present();
    // The same for a frame that changed only inside `box` (canvas pixels)
    // since the last one shown: only that part goes to the display.
    bool present(const Canvas::Box& box);

    // Hears each event just before it goes into the game's input (a recorder).
    std::function<void(const InputEvent&)> onInput;

    void showSystemCursor(bool shown);

    // F11 and Alt+Enter: full screen at the desktop's own size, and back to
    // the window as it was.
    void toggleFullscreen();
    bool fullscreen() const;
    // The window's size and place as they are kept (its windowed size and
    // place while full screen); the place is its frame's corner, as a window
    // manager places a new window.
    WindowPlace place() const;

    // The window's size in drawing pixels (more than its size on a high-density screen).
    void drawingSize(int& w, int& h) const;
    // A window position (SDL's window coordinates) in canvas pixels.
    eng::Vec2 toCanvas(float windowX, float windowY) const;

private:
    Window() = default;
    void translate(const SDL_Event& e, eng::Input& input, WindowEvents& out);
    void hand(eng::Input& input, InputEvent event);
    // The size, place and full-screen flag of a window opened as `place` was left.
    uint32_t startAt(const WindowPlace& place, int& width, int& height, int& x, int& y);
    struct Box {
        float x, y, w, h;
    };
    Box shownBox() const;
    eng::Vec2 fromDrawing(float x, float y) const;
    // Frames drawn straight into the window's framebuffer, one frame in memory.
    SDL_Surface* screenFor(int w, int h) const;
    bool canDrawOnScreen(int w, int h) const;
    bool drawOnScreen(int w, int h, std::string& error);
    void leaveScreen();
    // Sleeps on the X11 connection until something comes or `waitMs` pass;
    // true when nothing came and SDL's pump is not due either.
    bool waitOnDisplay(int waitMs);
    static constexpr uint64_t kPumpEveryMs = 100;

    SDL_Window* window_ = nullptr;
    std::unique_ptr<Canvas> canvas_;
    bool onScreen_ = false;  // canvas_ draws into the window's framebuffer
    bool videoStarted_ = false;
    void* x11_ = nullptr;     // the X11 display the window is on, when it is
    uint64_t pumpedAt_ = 0;   // SDL ticks of SDL's last event pump
    bool fingerDown_ = false;  // the first finger on the screen is the pointer
    long long finger_ = 0;
    WindowPlace windowed_;  // the window before it went full screen
};

// Whether a display could be there at all, before SDL goes looking (its
// search prints confusing lines of its own when there is none).
bool displayNamed();

}  // namespace platform

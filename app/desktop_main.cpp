// dulcora: the game in a desktop window.
//
//   dulcora [--data-dir DIR] [--window WxH] [--drag] [--seed N]
//   dulcora --level CODE [--author] ...
//   dulcora --author [--deals N] ...
//
// The game steps at a fixed 1/60 s, as many steps as real time asks for (a
// few at most, so a stall does not make it race), and each shown frame is
// drawn at the window's drawing size: on a high-density screen that is more
// pixels than the window's size, and after a resize the game's screen follows
// it, with the camera fitting the world to the new shape. The mouse, or the
// first finger on a touch screen, is the pointer; keys R, S and H go to the game.
#include <SDL.h>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "WindowSize.h"
#include "Startup.h"
#include "engine/Camera.h"
#include "engine/Components.h"
#include "engine/Game.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Random.h"
#include "host/CampaignHost.h"
#include "host/Recorder.h"
#include "level/GameManager.h"
#include "level/LevelCode.h"
#include "platform/Audio.h"
#include "platform/Canvas.h"
#include "platform/System.h"
#include "render/SceneDraw.h"
#include "scenes/App.h"
#include "scenes/LevelScreen.h"
#include "session/Session.h"

namespace {

using dulcora::GameManager;

constexpr double kFrameTime = 1.0 / 60.0;
constexpr int kMaxStepsPerFrame = 4;      // catch-up after a stall, then time is let go
constexpr double kResizeSettle = 0.12;    // seconds without resize events before redrawing at the new size
constexpr render::Rgba kBackground{24, 18, 16, 255};

struct Options {
    std::string dataDir;
    std::string level;
    bool author = false;
    int deals = 2;
    bool drag = false;
    std::optional<uint64_t> seed;
    int windowWidth = 540, windowHeight = 960;
    int cursor = 0;
    bool systemCursor = false;
    std::string record;
};


class DesktopClipboard : public eng::Clipboard {
public:
    explicit DesktopClipboard(eng::Log& log) : log_(log) {}
    void setText(const std::string& text) override {
        std::string error;
        if (!platform::setClipboardText(text, &error)) log_.write("clipboard: " + error);
    }

private:
    eng::Log& log_;
};

// Captures what was last drawn, into the data folder.
class DesktopCapture : public eng::ScreenCapture {
public:
    DesktopCapture(std::unique_ptr<platform::Canvas>& canvas, std::string folder, eng::Log& log)
        : canvas_(canvas), folder_(std::move(folder)), log_(log) {}
    bool capture(const std::string& fileName) override {
        if (!canvas_ || folder_.empty()) return false;
        const std::string path = folder_ + fileName;
        if (!canvas_->capture(path)) {
            log_.write("screenshot: " + canvas_->lastError());
            return false;
        }
        log_.write("screenshot: " + path);
        return true;
    }

private:
    std::unique_ptr<platform::Canvas>& canvas_;
    std::string folder_;
    eng::Log& log_;
};

// The window, its presenting renderer and the off-screen canvas the game
// draws into at the window's drawing size.
class Window {
public:
    ~Window() {
        canvas.reset();
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
    }

    bool open(int width, int height, std::string& error) {
        window_ = SDL_CreateWindow("Dulcora", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            error = std::string("the window did not open: ") + SDL_GetError();
            return false;
        }
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            error = std::string("no renderer for the window: ") + SDL_GetError();
            return false;
        }
        return fitCanvas(error);
    }

    // The window's size in drawing pixels.
    void drawingSize(int& w, int& h) const {
        w = h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    }

    // Makes the canvas match the drawing size; false (with the canvas kept)
    // when a canvas of that size cannot be made.
    bool fitCanvas(std::string& error, eng::Log* log = nullptr) {
        int w = 0, h = 0;
        drawingSize(w, h);
        if (w <= 0 || h <= 0) return canvas != nullptr;  // minimised
        if (canvas && canvas->width() == w && canvas->height() == h) return true;
        std::unique_ptr<platform::Canvas> next = platform::Canvas::offscreen(w, h, {}, &error);
        if (!next) return false;
        if (!next->lastError().empty() && log) log->write("canvas: " + next->lastError());
        canvas = std::move(next);
        return true;
    }

    // A window position (SDL's window coordinates) in canvas pixels.
    eng::Vec2 toCanvas(float windowX, float windowY) const {
        int ww = 0, wh = 0, ow = 0, oh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        drawingSize(ow, oh);
        if (ww <= 0 || wh <= 0) return {windowX, windowY};
        return fromDrawing(windowX * float(ow) / float(ww), windowY * float(oh) / float(wh));
    }
    // A touch position (0..1 across the window) in canvas pixels.
    eng::Vec2 touchToCanvas(float nx, float ny) const {
        int ow = 0, oh = 0;
        drawingSize(ow, oh);
        return fromDrawing(nx * float(ow), ny * float(oh));
    }

    // Shows the canvas, letterboxed while it lags behind a resize.
    bool present() {
        if (!canvas) return false;
        render::Image frame = canvas->readPixels();
        if (!frame.valid()) return false;
        if (!texture_ || textureW_ != frame.width || textureH_ != frame.height) {
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, frame.width,
                                         frame.height);
            if (!texture_) return false;
            SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
            textureW_ = frame.width;
            textureH_ = frame.height;
        }
        SDL_UpdateTexture(texture_, nullptr, frame.rgba.data(), frame.width * 4);
        const SDL_FRect dst = shownRect();
        // Pixel for pixel needs neither bars around the frame nor filtering, which
        // a software GL (a virtual display's) spends much of its time on.
        const bool exact = dst.w == float(frame.width) && dst.h == float(frame.height);
        if (!exact) {
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            SDL_RenderClear(renderer_);
        }
        SDL_SetTextureScaleMode(texture_, exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        SDL_RenderCopyF(renderer_, texture_, nullptr, &dst);
        SDL_RenderPresent(renderer_);
        return true;
    }

    std::unique_ptr<platform::Canvas> canvas;

private:
    SDL_FRect shownRect() const {
        int ow = 0, oh = 0;
        drawingSize(ow, oh);
        const float cw = float(canvas->width()), ch = float(canvas->height());
        const float scale = std::min(float(ow) / cw, float(oh) / ch);
        return {(float(ow) - cw * scale) / 2, (float(oh) - ch * scale) / 2, cw * scale, ch * scale};
    }
    eng::Vec2 fromDrawing(float x, float y) const {
        if (!canvas) return {x, y};
        const SDL_FRect r = shownRect();
        if (r.w <= 0 || r.h <= 0) return {x, y};
        return {(x - r.x) * float(canvas->width()) / r.w, (y - r.y) * float(canvas->height()) / r.h};
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureW_ = 0, textureH_ = 0;
};

// The on-screen button under a pointer position, nearest first; null when none.
eng::Button* buttonAt(const eng::Scene& scene, eng::Vec2 p) {
    const eng::Camera* camera = scene.mainCamera();
    if (!camera) return nullptr;
    eng::Button* best = nullptr;
    float bestDepth = 0;
    for (eng::GameObject* o : scene.allObjects()) {
        auto* button = o->getComponent<eng::Button>();
        if (!button || !button->interactable || !button->onClick || !o->activeInHierarchy()) continue;
        const eng::Vec3 scale = o->lossyScale();
        eng::Vec3 centre;
        float halfW = 0, halfH = 0;
        if (o->visual.screenSpace) {
            centre = o->position();
            halfW = o->visual.size.x * std::fabs(scale.x) / 2;
            halfH = o->visual.size.y * std::fabs(scale.y) / 2;
        } else {
            centre = camera->worldToScreen(o->position());
            const float ppu = camera->pixelsPerUnit();
            halfW = o->visual.size.x * std::fabs(scale.x) * ppu / 2;
            halfH = o->visual.size.y * std::fabs(scale.y) * ppu / 2;
        }
        if (std::fabs(p.x - centre.x) > halfW || std::fabs(p.y - centre.y) > halfH) continue;
        if (!best || centre.z < bestDepth) {
            best = button;
            bestDepth = centre.z;
        }
    }
    return best;
}

int run(const Options& opt) {
    const bool exitAfterFirstFrame = startup::exitAfterFirstFrame();
    if (!startup::displayNamed() || SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0 || !startup::onRealDisplay()) {
        std::string why = !startup::displayNamed() || SDL_WasInit(SDL_INIT_VIDEO) ? "no X11 or Wayland display was found"
                                                                                 : SDL_GetError();
        if (const char* d = std::getenv("DISPLAY"); d && *d) why += std::string("; DISPLAY=") + d + " does not answer";
        std::fprintf(stderr,
                     "dulcora: no display to open the game window on (%s).\n"
                     "Start it from a desktop session, or play without a window with dulcora-sim, built next to it "
                     "(dulcora-sim --help).\n",
                     why.c_str());
        return 1;
    }
    // Touches reach us as touches; the mouse events SDL would make of them too would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");

    Window window;
    std::string error;
    if (!window.open(opt.windowWidth, opt.windowHeight, error)) {
        std::fprintf(stderr, "dulcora: %s\n", error.c_str());
        SDL_Quit();
        return 1;
    }

    dulcora::Session session;
    session.log.addListener([](const std::string& line) {
        std::fprintf(stdout, "log: %s\n", line.c_str());
        std::fflush(stdout);
    });

    // The data folder holds the save file, the service records and captures.
    std::string folderError;
    const std::string folder = platform::dataFolder(opt.dataDir, &folderError);
    if (folder.empty())
        std::fprintf(stderr, "dulcora: %s; progress will not be kept and screenshots not written\n",
                     folderError.c_str());

    const uint64_t seed = opt.seed ? *opt.seed : std::random_device{}();
    session.random.seed(seed);

    dulcora::LevelScreenSettings& ls = session.levelSettings;
    ls.isDragMode = opt.drag;
    ls.totalCake4Editor = opt.deals;
    // The game draws its own cursor (with a click ring) unless asked not to.
    ls.cursorOverlay = !opt.systemCursor;
    ls.cursorType = opt.cursor;
    if (ls.cursorOverlay) SDL_ShowCursor(SDL_DISABLE);

    eng::Game game(session);
    game.setFrameTime(kFrameTime);
    game.setScreenSize(window.canvas->width(), window.canvas->height());
    dulcora::registerScreens(game, session);

    DesktopClipboard clipboard(session.log);
    DesktopCapture capture(window.canvas, folder, session.log);
    render::GamePictures pictures;
    platform::Audio audio;
    audio.log = &session.log;
    session.platform.clipboard = &clipboard;
    session.platform.capture = &capture;
    session.platform.pictures = &pictures;
    session.platform.sound = &audio;
    // The player's switch changes the saved flags; the sound follows them.
    auto followSoundSettings = [&audio, &session] {
        audio.setMusicEnabled(session.progress.musicEnabled);
        audio.setEffectsEnabled(session.progress.fxEnabled);
    };
    session.soundSwitched.subscribe(followSoundSettings);

    std::unique_ptr<dulcora::CampaignHost> campaign;
    if (opt.author)
        dulcora::startAuthoring(game, session, opt.level);
    else if (!opt.level.empty())
        dulcora::startLevel(game, session, opt.level);
    else
        campaign = std::make_unique<dulcora::CampaignHost>(game, session, folder);

    // --record: every event handed to the game also goes into a runner script.
    std::unique_ptr<dulcora::Recorder> record;
    if (!opt.record.empty() && opt.author) {
        std::fprintf(stderr, "dulcora: --record: an authoring board is dealt afresh each time and cannot be replayed; "
                             "not recording\n");
    } else if (!opt.record.empty()) {
        dulcora::RecordOptions ro;
        ro.seed = seed;
        ro.width = game.screenWidth();
        ro.height = game.screenHeight();
        ro.drag = opt.drag;
        if (!opt.level.empty()) ro.level = opt.level;
        ro.dataDir = folder;
        record = std::make_unique<dulcora::Recorder>(opt.record, ro);
        if (!record->ok()) {
            std::fprintf(stderr, "dulcora: --record: %s\n", record->error().c_str());
            record.reset();
        }
    }
    auto press = [&](eng::Vec2 p) {
        if (record) record->press(game, p);
        game.input().press(p);
    };
    auto release = [&](eng::Vec2 p) {
        if (record) record->release(game, p);
        game.input().release(p);
    };
    auto movePointer = [&](eng::Vec2 p) {
        if (record) record->move(game, p);
        game.input().movePointer(p);
    };
    auto pressKey = [&](const char* k) {
        if (record) record->key(game, k);
        game.input().pressKey(k);
    };
    auto pressButton = [&](eng::Button* b) {
        if (record) record->button(game, b->gameObject()->name);
        b->press();
    };

    render::DrawList list;
    bool drawWanted = true;
    game.onDraw = [&](eng::Scene& scene) {
        if (!drawWanted || !window.canvas) return;
        render::drawScene(scene, list);
        window.canvas->clear(kBackground);
        window.canvas->draw(list);
    };

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    auto resizedAt = last;
    bool resizePending = false;
    double owed = kFrameTime;  // the first frame is stepped and shown at once
    bool shownOnce = false;
    bool running = true;
    bool fingerDown = false;  // the first finger on the screen is the pointer
    SDL_FingerID finger = 0;

    while (running) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            eng::Scene* scene = game.scene();
            switch (e.type) {
                case SDL_QUIT:
                    running = false;
                    break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                        resizePending = true;
                        resizedAt = Clock::now();
                    }
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP: {
                    if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
                    const eng::Vec2 p = window.toCanvas(float(e.button.x), float(e.button.y));
                    if (e.type == SDL_MOUSEBUTTONDOWN) {
                        if (scene)
                            if (eng::Button* b = buttonAt(*scene, p)) pressButton(b);
                        press(p);
                    } else {
                        release(p);
                    }
                    break;
                }
                case SDL_MOUSEMOTION:
                    if (e.motion.which != SDL_TOUCH_MOUSEID)
                        movePointer(window.toCanvas(float(e.motion.x), float(e.motion.y)));
                    break;
                case SDL_FINGERDOWN:
                    if (!fingerDown) {
                        fingerDown = true;
                        finger = e.tfinger.fingerId;
                        const eng::Vec2 p = window.touchToCanvas(e.tfinger.x, e.tfinger.y);
                        if (scene)
                            if (eng::Button* b = buttonAt(*scene, p)) pressButton(b);
                        press(p);
                    }
                    break;
                case SDL_FINGERMOTION:
                    if (fingerDown && finger == e.tfinger.fingerId)
                        movePointer(window.touchToCanvas(e.tfinger.x, e.tfinger.y));
                    break;
                case SDL_FINGERUP:
                    if (fingerDown && finger == e.tfinger.fingerId) {
                        release(window.touchToCanvas(e.tfinger.x, e.tfinger.y));
                        fingerDown = false;
                    }
                    break;
                case SDL_KEYDOWN: {
                    if (e.key.repeat) break;
                    const SDL_Keycode k = e.key.keysym.sym;
                    if (k == SDLK_r) pressKey("R");
                    if (k == SDLK_s) pressKey("S");
                    if (k == SDLK_h) pressKey("H");
                    if (!opt.author || !scene) break;
                    GameManager* gm = scene->findComponent<GameManager>();
                    if (!gm) break;
                    if (k == SDLK_c) {
                        gm->printLevelCode();
                        std::fprintf(stdout, "code: %s\n", gm->levelString.c_str());
                        std::fflush(stdout);
                    }
                    if (k == SDLK_f) gm->fillRandom();
                    break;
                }
                default:
                    break;
            }
        }
        if (!running) break;

        if (resizePending && std::chrono::duration<double>(Clock::now() - resizedAt).count() >= kResizeSettle) {
            resizePending = false;
            std::string resizeError;
            if (window.fitCanvas(resizeError, &session.log)) {
                game.setScreenSize(window.canvas->width(), window.canvas->height());
                if (record) record->resize(game, game.screenWidth(), game.screenHeight());
            } else
                session.log.write("window: staying at the old drawing size: " + resizeError);
        }

        const auto now = Clock::now();
        owed += std::min(std::chrono::duration<double>(now - last).count(), kMaxStepsPerFrame * kFrameTime);
        last = now;
        const int steps = std::min(kMaxStepsPerFrame, static_cast<int>(owed / kFrameTime));
        if (steps == 0) {
            SDL_Delay(1);
            continue;
        }
        owed -= steps * kFrameTime;
        for (int i = 0; i < steps; ++i) {
            drawWanted = i == steps - 1;  // only the frame that is shown is drawn
            game.step();
        }
        window.present();
        if (!shownOnce) {
            shownOnce = true;
            if (exitAfterFirstFrame) {
                startup::reportFirstFrame("dulcora");
                break;
            }
            // The sound device can take a while to open, so it waits until the game is on screen.
            followSoundSettings();  // the save file has been read by now
            audio.start();
        }
    }

    if (record) record->finish(game);
    game.onDraw = nullptr;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Dulcora: a cake-merging puzzle in a desktop window.\n"
                 "Click (or tap) a cake, then an empty cell; R restarts the level, S saves a screenshot\n"
                 "(\"ss_<number>.jpg\" in the data folder), H shows a hint: the next move of a winning line."};
    Options opt;
    std::string window = "540x960";
    uint64_t seed = 0;
    app.add_option("--data-dir", opt.dataDir,
                   "Folder for the save file, service records and screenshots (default: DULCORA_DATA_DIR, "
                   "else the per-user data folder)");
    app.add_option("--level", opt.level, "Play this level code instead of the next day (progress is not saved)");
    app.add_flag("--author", opt.author,
                 "Authoring: without --level, empty plates dealt at random; key F deals again, key C copies "
                 "the board's level code to the clipboard and prints it (progress is not saved)");
    app.add_option("--deals", opt.deals, "Authoring: how many cakes' worth of slices a deal hands out (1 to 8)")
        ->check(CLI::Range(1, 8));
    app.add_flag("--drag", opt.drag, "Drag cakes instead of clicking the cake and then the cell");
    app.add_option("--seed", seed, "Seed of the shared random source (default: a new one each run)");
    app.add_option("--cursor", opt.cursor, "The game's cursor: 0 a hand, 1 to 8 other pointers")->check(CLI::Range(0, 8));
    app.add_flag("--system-cursor", opt.systemCursor, "Keep the system's cursor instead of the game's");
    app.add_option("--window", window, "Window size WxH in screen units (default 540x960)");
    app.add_option("--record", opt.record,
                   "Write the game as it is played into FILE, a dulcora-sim script (with its seed and options) "
                   "that replays it frame for frame");
    app.footer("Environment: DULCORA_DATA_DIR (the data folder), DULCORA_FONT (a font file with CJK glyphs),\n"
               "DULCORA_EXIT_AFTER_FIRST_FRAME=1 (print the start-up time and end). Service settings come from\n"
               "services.cfg in the data folder or DULCORA_ATTRIBUTION_TOKEN, DULCORA_AD_SDK_KEY and\n"
               "DULCORA_ANALYTICS_SETTINGS.");
    CLI11_PARSE(app, argc, argv);

    if (app.count("--seed")) opt.seed = seed;
    if (!parseWindowSize(window, opt.windowWidth, opt.windowHeight, 64)) {
        std::cerr << "dulcora: --window: expected WxH with sizes from 64 to 8192, got \"" << window << "\"\n";
        return 2;
    }
    if (app.count("--level")) {
        auto read = dulcora::readLevelCode(opt.level, dulcora::kBoardWidth, dulcora::kBoardHeight);
        if (!read.ok()) {
            std::cerr << "dulcora: --level: " << read.error << "\n";
            return 2;
        }
    }
    const int status = run(opt);
    SDL_Quit();
    return status;
}

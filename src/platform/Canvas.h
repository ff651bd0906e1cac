#pragma once
// Where a frame is drawn: an off-screen picture drawn by SDL's software
// renderer with no display at all. Tests, screenshots and the headless runner
// use it as it is; the desktop window (platform::Window) shows its pixels.
//
// A frame is clear(), one or more draw(), optionally a capture, then present(),
// which finishes it.
//
// Drawing goes into an SDL_Surface through SDL's software renderer, except that runs of
// one-colour triangles, nearly everything the game draws, are filled as rows
// of pixels straight into the surface: SDL's own software triangles walk
// whole bounding boxes and blend through a scratch surface per triangle,
// several times too slow for a full phone-sized frame.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Fonts.h"
#include "platform/Pictures.h"
#include "render/DrawList.h"
#include "render/Image.h"
#include "render/SpanFill.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace platform {

struct CanvasOptions {
    std::string fontPath;  // empty: DULCORA_FONT, then fontconfig
    int fontIndex = 0;
};

class Canvas {
public:
    // Null on failure, with the reason in *error when given.
    static std::unique_ptr<Canvas> offscreen(int width, int height, const CanvasOptions& options = {},
                                             std::string* error = nullptr);
    // Draws straight into `target` (32-bit pixels, red, green and blue in
    // 0x00RRGGBB), which the canvas does not own and which must outlive it:
    // a window's own framebuffer, so a frame is kept once and never copied.
    // Null (with the reason) for a surface it cannot draw into.
    static std::unique_ptr<Canvas> onto(SDL_Surface* target, const CanvasOptions& options = {},
                                        std::string* error = nullptr);
    // An off-screen canvas holding this one's picture (the surface this one
    // draws into is about to go).
    std::unique_ptr<Canvas> copy(std::string* error = nullptr);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // The drawing size in pixels, the space draw lists are in.
    int width() const { return width_; }
    int height() const { return height_; }

    void clear(render::Rgba colour);
    void draw(const render::DrawList& list);
    // A copy of the frame's pixels, 32-bit ARGB, row after row.
    void savePixels(std::vector<uint32_t>& out);

    // Until cleared, clear() and draw() touch only the pixels of this box
    // (x0 <= x < x1, y0 <= y < y1), and triangles that keep well away from it
    // are not rasterised at all: a frame that changed in one place is drawn
    // again there only, to the very pixels a full drawing gives there.
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    void setClip(const Box& box);
    void clearClip();
    // Off: what is drawn keeps nothing new for later frames (a thin piece of
    // the picture), though what is kept is still used.
    void keepNew(bool on) { spans_.keepNew(on); }
    // The pixels of `box` (inside the canvas) out to `pixels`, rows `stride`
    // pixels apart, and back: what is drawn so far is in them.
    void copyOut(const Box& box, uint32_t* pixels, std::size_t stride);
    void copyIn(const Box& box, const uint32_t* pixels, std::size_t stride);
    // Finishes the frame: everything drawn is in the pixels below.
    void present();

    SDL_Surface* surface() const { return surface_; }

    // The frame drawn so far, as RGBA.
    render::Image readPixels();
    // Write the frame to a file; false with lastError() on failure, in which
    // case no file of that name is left half written.
    bool savePng(const std::string& path);
    bool saveJpg(const std::string& path, int quality = 90);
    // By the file's extension: .png, .jpg or .jpeg.
    // A file already at `path` is kept and the capture fails; savePng and saveJpg replace it.
    bool capture(const std::string& path);

    // Size in pixels of a text run as draw() would lay it out.
    render::Point measureText(const std::string& text, float size);
    // The top left corner at which text of this size is laid out for `run`,
    // before rounding to whole pixels: its alignment and baseline applied.
    static render::Point textOrigin(const render::TextRun& run, render::Point size);

    // Paints a picture once from a draw list (it may use text and pictures
    // already registered) and registers it under `name`.
    bool paintPicture(const std::string& name, int width, int height, const render::DrawList& list,
                      render::Rgba background = {0, 0, 0, 0});

    Pictures& pictures() { return *pictures_; }
    Fonts& fonts() { return *fonts_; }
    const std::string& lastError() const { return error_; }

    // Cached text pictures kept between frames.
    std::size_t cachedTextCount() const { return textCache_.size(); }

    SDL_Renderer* renderer() const { return renderer_; }

private:
    Canvas() = default;
    bool setUp(const CanvasOptions& options, std::string& error);
    void drawList(const render::DrawList& list, int targetWidth, int targetHeight);
    void drawMesh(const render::Mesh& mesh, uint32_t begin, uint32_t end);
    void drawMeshAsSpans(const render::Mesh& mesh, uint32_t begin, uint32_t end, int targetWidth, int targetHeight);
    void fillSpans(render::Rgba colour);
    void fillSpansIntoSurface(render::Rgba colour);
    void drawText(const render::TextRun& run);
    void drawPicture(const render::PictureDraw& pic);
    bool saveFrame(const std::string& path, bool jpeg, int quality, bool replace);

    struct CachedText {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        uint64_t lastFrame = 0;
    };
    CachedText* text(const std::string& text, int size);
    void trimTextCache();

    int width_ = 0, height_ = 0;
    SDL_Renderer* renderer_ = nullptr;  // draws the frame
    SDL_Surface* surface_ = nullptr;    // the frame
    bool ownsSurface_ = true;           // false: someone else's surface, drawn onto
    CanvasOptions options_;
    bool intoSurface_ = false;          // spans may be written into surface_ directly
    bool clipping_ = false;
    Box clip_;
    std::unique_ptr<Fonts> fonts_;
    std::unique_ptr<Pictures> pictures_;
    std::unordered_map<std::string, CachedText> textCache_;
    uint64_t frameNumber_ = 0;
    std::vector<float> xy_;  // vertex positions nudged for the software rasteriser
    bool nudged_ = false;    // xy_ holds this draw list's positions
    render::SpanBuilder spans_;
    std::vector<int> rects_;  // SDL_Rect fields, four to a run
    std::string error_;
};

}  // namespace platform

#pragma once
// Where a frame is drawn: a desktop window, or an off-screen picture drawn by
// SDL's software renderer with no display at all (tests, screenshots, the
// headless runner). Both take the same draw lists.
//
// A frame is clear(), one or more draw(), optionally a capture, then present().
// A window canvas draws at its drawing size and scales the frame into the
// window on present(), so captures always have the drawing size whatever the
// window's.
//
// Drawing in software (off-screen, or a window asked to) goes into an
// SDL_Surface through SDL's software renderer, except that runs of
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

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace platform {

struct CanvasOptions {
    std::string fontPath;  // empty: DULCORA_FONT, then fontconfig
    int fontIndex = 0;
    bool softwareRenderer = false;  // windows only; off-screen canvases always draw in software
    bool vsync = true;
    int windowWidth = 0, windowHeight = 0;  // window size; 0: the drawing size
};

class Canvas {
public:
    // Null on failure, with the reason in *error when given.
    static std::unique_ptr<Canvas> openWindow(const std::string& title, int width, int height,
                                              const CanvasOptions& options = {}, std::string* error = nullptr);
    static std::unique_ptr<Canvas> offscreen(int width, int height, const CanvasOptions& options = {},
                                             std::string* error = nullptr);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // The drawing size in pixels, the space draw lists are in.
    int width() const { return width_; }
    int height() const { return height_; }
    bool isWindow() const { return window_ != nullptr; }
    bool isSoftware() const { return software_; }

    void clear(render::Rgba colour);
    void draw(const render::DrawList& list);
    // Shows the frame in the window; an off-screen canvas just finishes it.
    void present();

    // The frame drawn so far (call before present() for a window).
    render::Image readPixels();
    // Write the frame to a file; false with lastError() on failure, in which
    // case no file of that name is left half written.
    bool savePng(const std::string& path);
    bool saveJpg(const std::string& path, int quality = 90);
    // By the file's extension: .png, .jpg or .jpeg.
    bool capture(const std::string& path);

    // Size in pixels of a text run as draw() would lay it out.
    render::Point measureText(const std::string& text, float size);

    // Paints a picture once from a draw list (it may use text and pictures
    // already registered) and registers it under `name`.
    bool paintPicture(const std::string& name, int width, int height, const render::DrawList& list,
                      render::Rgba background = {0, 0, 0, 0});

    Pictures& pictures() { return *pictures_; }
    Fonts& fonts() { return *fonts_; }
    const std::string& lastError() const { return error_; }

    // Cached text pictures kept between frames.
    std::size_t cachedTextCount() const { return textCache_.size(); }

    // A window position (say of the pointer) in drawing pixels.
    render::Point toCanvas(int windowX, int windowY) const;

    SDL_Window* window() const { return window_; }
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
    bool saveFrame(const std::string& path, bool jpeg, int quality);

    struct CachedText {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        uint64_t lastFrame = 0;
    };
    CachedText* text(const std::string& text, int size);
    void trimTextCache();

    int width_ = 0, height_ = 0;
    bool software_ = false;
    bool videoStarted_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;   // draws the frame
    SDL_Renderer* presenter_ = nullptr;  // shows it in the window (may be renderer_)
    SDL_Surface* surface_ = nullptr;     // the frame when drawing in software
    SDL_Texture* frame_ = nullptr;       // the frame when drawing on the GPU
    SDL_Texture* upload_ = nullptr;      // a software frame on its way to the window
    bool intoSurface_ = false;           // spans may be written into surface_ directly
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

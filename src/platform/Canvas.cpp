/*
 * Draws frames and named pictures through an SDL software renderer, and writes finished frames to
 * image files. A draw list is walked in order: mesh commands are split into one-colour runs, which
 * SpanBuilder turns into rows of pixels, and mixed-colour runs, which go to SDL as geometry, while
 * text and pictures go to SDL as textures. Some code writes surface_ directly and some queues work
 * in the renderer, so the queue is flushed before surface_ is touched, which keeps the drawing
 * order. intoSurface_ tells which way fills go and is switched off while a picture's texture is
 * the target. present() ends a frame and advances the counter by which cached text ages.
 */
#include "platform/Canvas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/ImageFiles.h"
#include "progress/SafeFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>


namespace platform {

namespace {

constexpr int kMaxSide = 16384;
constexpr double kPi = 3.14159265358979323846;

// The dot stays in the result: "a/Shot.PNG" gives ".png", and a name without an extension gives an
// empty string. The lambda takes an unsigned char because tolower is undefined for negative char
// values.
std::string lowerExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

bool opaqueTriangle(const render::Mesh& m, uint32_t i) {
    return m.vertices[m.indices[i]].a == 255 && m.vertices[m.indices[i + 1]].a == 255 &&
           m.vertices[m.indices[i + 2]].a == 255;
}

// Screen rotation counter-clockwise as seen, about (cx, cy), in y-down pixels.
SDL_FPoint rotateAbout(float x, float y, float cx, float cy, double c, double s) {
    // The signs suit y growing downwards. With c = 0 and s = 1, a quarter turn, the point (cx +
    // 10, cy) moves to (cx, cy - 10), which is above the centre on screen.
    const double dx = x - cx, dy = y - cy;
    return {static_cast<float>(cx + dx * c + dy * s), static_cast<float>(cy - dx * s + dy * c)};
}

}  // namespace

namespace {
// An empty result means the size is fine, so offscreen() can use it directly as its running error
// text.
std::string sizeProblem(int width, int height) {
    if (width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide) return {};
    return "canvas size " + std::to_string(width) + "x" + std::to_string(height) + " is not between 1 and " +
           std::to_string(kMaxSide);
}

// A frame surface with SDL's software renderer on it.
bool softwareFrame(SDL_Surface*& surface, SDL_Renderer*& renderer, int w, int h, std::string& err) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        err = std::string("no memory for the canvas: ") + SDL_GetError();
        return false;
    }
    // Both pointers are the caller's own fields, filled in as they are made. If the renderer
    // fails, the surface is already stored in the canvas, and the canvas's destructor frees it.
    renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        err = std::string("software renderer did not start: ") + SDL_GetError();
        return false;
    }
    return true;
}
}  // namespace

std::unique_ptr<Canvas> Canvas::offscreen(int width, int height, const CanvasOptions& options, std::string* error) {
    // Each step runs only while err is still empty, so the first failure is the one reported.
    // Returning nullptr destroys the half-built canvas, whose destructor copes with fields that
    // were not set.
    std::string err = sizeProblem(width, height);
    std::unique_ptr<Canvas> c(new Canvas());
    if (err.empty()) {
        c->width_ = width;
        c->height_ = height;
        if (softwareFrame(c->surface_, c->renderer_, width, height, err)) c->intoSurface_ = true;
    }
    if (err.empty()) c->setUp(options, err);
    if (!err.empty()) {
        if (error) *error = err;
        return nullptr;
    }
    return c;
}

std::unique_ptr<Canvas> Canvas::onto(SDL_Surface* target, const CanvasOptions& options, std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return nullptr;
    };
    if (!target) return fail("no surface to draw onto");
    // Rows of pixels are filled as 0xAARRGGBB words: the surface must hold them so.
    const SDL_PixelFormat* f = target->format;
    // The alpha mask is not compared, so a surface whose top byte is unused passes as well as one
    // with real alpha.
    if (f->BytesPerPixel != 4 || f->Rmask != 0x00ff0000u || f->Gmask != 0x0000ff00u || f->Bmask != 0x000000ffu)
        return fail(std::string("the surface's pixels are ") + SDL_GetPixelFormatName(f->format));
    std::string err = sizeProblem(target->w, target->h);
    if (!err.empty()) return fail(err);
    std::unique_ptr<Canvas> c(new Canvas());
    c->width_ = target->w;
    c->height_ = target->h;
    c->surface_ = target;
    // Set before the renderer is made, so that a failure there destroys the canvas without freeing
    // the caller's surface.
    c->ownsSurface_ = false;
    c->renderer_ = SDL_CreateSoftwareRenderer(target);
    if (!c->renderer_) return fail(std::string("software renderer did not start: ") + SDL_GetError());
    c->intoSurface_ = true;
    c->setUp(options, err);
    return c;
}

std::unique_ptr<Canvas> Canvas::copy(std::string* error) {
    // The blit below reads surface_ itself, so drawing still queued in the renderer has to reach
    // it first. Blending is then turned off so that alpha is copied as it stands instead of being
    // mixed into the new canvas.
    SDL_RenderFlush(renderer_);
    std::unique_ptr<Canvas> c = offscreen(width_, height_, options_, error);
    if (!c) return nullptr;
    SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(surface_, nullptr, c->surface_, nullptr);
    return c;
}

bool Canvas::setUp(const CanvasOptions& options, std::string&) {
    options_ = options;
    // The still shapes under a moving one are drawn again every frame it
    // moves: half a byte a pixel of their runs is kept (1 MB at 1080 x 1920).
    spans_.keepRepeats(std::size_t(width_) * std::size_t(height_) / 2);
    fonts_ = std::make_unique<Fonts>(options.fontPath, options.fontIndex);
    pictures_ = std::make_unique<Pictures>(renderer_);
    // Font trouble only costs the text, so it is reported, not fatal.
    if (!fonts_->error().empty()) error_ = fonts_->error();
    return true;
}

// The order matters: textures belong to the renderer, so the cached text and the pictures go
// before it, and the renderer draws into the surface, so it goes before the surface.
Canvas::~Canvas() {
    for (auto& [key, t] : textCache_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    textCache_.clear();
    pictures_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    fonts_.reset();
    if (surface_ && ownsSurface_) SDL_FreeSurface(surface_);
}

void Canvas::clear(render::Rgba c) {
    if (intoSurface_) {
        // SDL clears with streaming stores, which push the whole frame out
        // of the cache just before it is drawn over.
        SDL_RenderFlush(renderer_);
        // The word is laid out as 0xAARRGGBB: a = 255, r = 1, g = 2, b = 3 packs to 0xFF010203.
        // The flush above comes first because older queued drawing would otherwise land on top of
        // the cleared pixels.
        const uint32_t packed = (uint32_t(c.a) << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
        uint8_t* base = static_cast<uint8_t*>(surface_->pixels);
        const Box b = clipping_ ? clip_ : Box{0, 0, surface_->w, surface_->h};
        for (int y = b.y0; y < b.y1; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(base + std::ptrdiff_t(y) * surface_->pitch);
            render::fillPixels(row + b.x0, b.x1 - b.x0, packed);
        }
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
}

void Canvas::draw(const render::DrawList& list) { drawList(list, width_, height_); }

// Commands are carried out in list order, so later ones cover earlier ones. The target size is
// passed in because paintPicture() draws into a texture whose size differs from the canvas's, and
// the spans must be bounded by that size.
void Canvas::drawList(const render::DrawList& list, int targetWidth, int targetHeight) {
    const render::Mesh& g = list.geometry();
    // xy_ may still hold the positions of the list drawn before. Within one list the commands
    // share a single mesh, so drawMesh() fills xy_ at most once and later calls reuse it.
    nudged_ = false;
    const auto& cmds = list.commands();
    for (std::size_t i = 0; i < cmds.size(); ++i) {
        switch (cmds[i].kind) {
            case render::DrawList::Kind::Mesh:
                if (cmds[i].indexBegin < list.indexEnd(i))
                    drawMeshAsSpans(g, cmds[i].indexBegin, list.indexEnd(i), targetWidth, targetHeight);
                break;
            case render::DrawList::Kind::Text:
                drawText(list.texts()[cmds[i].item]);
                break;
            case render::DrawList::Kind::Picture:
                drawPicture(list.pictures()[cmds[i].item]);
                break;
        }
    }
}

void Canvas::setClip(const Box& box) {
    // Drawing queued so far belongs to the old clip, so it is finished before the box changes.
    SDL_RenderFlush(renderer_);
    clip_ = {std::clamp(box.x0, 0, width_), std::clamp(box.y0, 0, height_), std::clamp(box.x1, 0, width_),
             std::clamp(box.y1, 0, height_)};
    // A box with its ends reversed, or one wholly outside the canvas, becomes an empty one here
    // and never has a negative size. clear() relies on the clamped values when it writes rows
    // without further checks.
    clip_.x1 = std::max(clip_.x1, clip_.x0);
    clip_.y1 = std::max(clip_.y1, clip_.y0);
    clipping_ = true;
    const SDL_Rect r{clip_.x0, clip_.y0, clip_.x1 - clip_.x0, clip_.y1 - clip_.y0};
    SDL_RenderSetClipRect(renderer_, &r);
}

void Canvas::clearClip() {
    SDL_RenderFlush(renderer_);
    clipping_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void Canvas::savePixels(std::vector<uint32_t>& out) {
    SDL_RenderFlush(renderer_);
    out.resize(static_cast<std::size_t>(width_) * height_);
    const auto* base = static_cast<const uint8_t*>(surface_->pixels);
    // Rows go one at a time because the surface's pitch may be larger than width * 4, while the
    // output is packed without gaps.
    for (int y = 0; y < height_; ++y)
        std::memcpy(out.data() + std::size_t(y) * width_, base + std::ptrdiff_t(y) * surface_->pitch,
                    std::size_t(width_) * 4);
}

void Canvas::copyOut(const Box& box, uint32_t* pixels, std::size_t stride) {
    SDL_RenderFlush(renderer_);
    const auto* base = static_cast<const uint8_t*>(surface_->pixels);
    // The width is turned into an unsigned count, so x1 must not be less than x0. The box is used
    // as given, with no clamping to the canvas; stride counts pixels, while pitch counts bytes.
    const std::size_t w = std::size_t(box.x1 - box.x0);
    for (int y = box.y0; y < box.y1; ++y, pixels += stride)
        std::memcpy(pixels, base + std::ptrdiff_t(y) * surface_->pitch + std::ptrdiff_t(box.x0) * 4, w * 4);
}

void Canvas::copyIn(const Box& box, const uint32_t* pixels, std::size_t stride) {
    SDL_RenderFlush(renderer_);
    auto* base = static_cast<uint8_t*>(surface_->pixels);
    const std::size_t w = std::size_t(box.x1 - box.x0);
    for (int y = box.y0; y < box.y1; ++y, pixels += stride)
        std::memcpy(base + std::ptrdiff_t(y) * surface_->pitch + std::ptrdiff_t(box.x0) * 4, pixels, w * 4);
}

void Canvas::drawMesh(const render::Mesh& m, uint32_t begin, uint32_t end) {
    // Rounds down to whole triangles, so an end of 10 becomes 9, and keeps the range within the
    // index array.
    end = std::min<uint32_t>(end, static_cast<uint32_t>(m.indices.size())) / 3 * 3;
    if (begin >= end || m.vertices.empty()) return;
    // The software rasteriser drops the fraction of each vertex and samples
    // pixel centres; half a pixel more makes that a rounding.
    if (!nudged_) {
        xy_.resize(m.vertices.size() * 2);
        for (std::size_t i = 0; i < m.vertices.size(); ++i) {
            xy_[2 * i] = m.vertices[i].x + 0.5f;
            xy_[2 * i + 1] = m.vertices[i].y + 0.5f;
        }
        nudged_ = true;
    }
    const float* xy = xy_.data();
    const int xyStride = 2 * sizeof(float);
    // SDL reads four colour bytes from here and steps by sizeof(Vertex), so r, g, b and a must
    // stay adjacent and in that order in render::Vertex.
    const SDL_Color* colours = reinterpret_cast<const SDL_Color*>(&m.vertices[0].r);
    const int count = static_cast<int>(m.vertices.size());
    // Opaque runs go unblended: the software renderer blends a triangle
    // through a scratch surface of its own, which is slow.
    for (uint32_t i = begin; i < end;) {
        // The range is cut into stretches of triangles that are all opaque or all not, because the
        // blend mode holds for a whole SDL call. Stretches are sent in index order, so overlapping
        // triangles still stack as the mesh has them.
        const bool opaque = opaqueTriangle(m, i);
        uint32_t j = i + 3;
        while (j < end && opaqueTriangle(m, j) == opaque) j += 3;
        SDL_SetRenderDrawBlendMode(renderer_, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderGeometryRaw(renderer_, nullptr, xy, xyStride, colours, sizeof(render::Vertex), nullptr, 0, count,
                              m.indices.data() + i, static_cast<int>(j - i), 4);
        i = j;
    }
}

// SDL's software renderer walks the whole bounding box of every triangle and
// blends each translucent one through a scratch surface of its own. Runs of
// one-colour triangles are therefore filled here as rows of pixels instead;
// only triangles with colours that blend across them go to SDL as geometry.
void Canvas::drawMeshAsSpans(const render::Mesh& m, uint32_t begin, uint32_t end, int targetWidth,
                             int targetHeight) {
    end = std::min<uint32_t>(end, static_cast<uint32_t>(m.indices.size())) / 3 * 3;
    // Tracks the batch being collected. Spans gathers triangles of one colour in spans_, Geometry
    // only remembers where its index range began, and flush() draws the pending batch before
    // another kind or colour starts, which keeps the mesh's drawing order.
    enum class Run { None, Spans, Geometry } run = Run::None;
    render::Rgba runColour;
    uint32_t geometryBegin = 0;
    auto flush = [&](uint32_t at) {
        if (run == Run::Spans) fillSpans(runColour);
        if (run == Run::Geometry) drawMesh(m, geometryBegin, at);
        run = Run::None;
    };
    // A vertex's colour as one word, to compare four bytes at once.
    auto colourOf = [](const render::Vertex& v) {
        uint32_t k;
        std::memcpy(&k, &v.r, sizeof k);
        return k;
    };
    uint32_t runKey = 0;
    const uint32_t* const index = m.indices.data();
    const render::Vertex* const vertex = m.vertices.data();
    const float clipX1 = float(clip_.x1), clipY0 = float(clip_.y0), clipY1 = float(clip_.y1);
    for (uint32_t i = begin; i < end; i += 3) {
        const render::Vertex& a = vertex[index[i]];
        const render::Vertex& b = vertex[index[i + 1]];
        const render::Vertex& c = vertex[index[i + 2]];
        const uint32_t key = colourOf(a);
        if (key == colourOf(b) && key == colourOf(c)) {
            // A fully transparent triangle does not end the current batch. If that is a Geometry
            // batch, the triangle stays inside its index range and is drawn blended with alpha 0,
            // which changes nothing.
            if (a.a == 0) continue;
            if (run != Run::Spans || key != runKey) {
                flush(i);
                run = Run::Spans;
                runColour = {a.r, a.g, a.b, a.a};
                runKey = key;
                spans_.begin(targetWidth, targetHeight);
                if (clipping_) spans_.keepOnly(clip_.x0, clip_.y0, clip_.x1, clip_.y1);
            }
            // Far enough from the clip box that not even its smoothed edge
            // reaches in. What lies to its left on its rows stays: the
            // coverage of a row is carried in from the left, and must add up
            // to the very value a full drawing gives.
            if (clipping_) {
                constexpr float kReach = 3;
                const float x0 = std::min({a.x, b.x, c.x}) - kReach;
                const float y0 = std::min({a.y, b.y, c.y}) - kReach, y1 = std::max({a.y, b.y, c.y}) + kReach;
                // With a clip box ending at x = 200, a triangle whose leftmost point is 204 is
                // skipped, as 204 - 3 is beyond 200, but one starting at 202 is kept. The batch
                // has already been started by now, so skipping adds no triangle but leaves the
                // colour run intact.
                if (x0 > clipX1 || y1 < clipY0 || y0 > clipY1) continue;
            }
            spans_.addTriangle({a.x, a.y}, {b.x, b.y}, {c.x, c.y});
        } else if (run != Run::Geometry) {
            flush(i);
            run = Run::Geometry;
            geometryBegin = i;
        }
    }
    flush(end);
}

// Draws the spans collected for one colour. The route through SDL serves when the target is a
// picture's texture, whose pixels cannot be reached through surface_. Fully covered spans are
// gathered into one call; partly covered ones need an alpha of their own and go singly.
void Canvas::fillSpans(render::Rgba colour) {
    if (intoSurface_) {
        fillSpansIntoSurface(colour);
        return;
    }
    const std::vector<render::Span>& spans = spans_.spans();
    if (spans.empty()) return;
    rects_.clear();
    for (const render::Span& s : spans)
        if (s.coverage == 255) rects_.insert(rects_.end(), {s.x0, s.y, s.x1 - s.x0, 1});
    static_assert(sizeof(SDL_Rect) == 4 * sizeof(int), "SDL_Rect is four ints");
    SDL_SetRenderDrawBlendMode(renderer_, colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, colour.a);
    SDL_RenderFillRects(renderer_, reinterpret_cast<const SDL_Rect*>(rects_.data()), static_cast<int>(rects_.size() / 4));
    // The smooth edges, each at its own share of the colour.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    for (const render::Span& s : spans) {
        if (s.coverage == 255) continue;
        const SDL_Rect r{s.x0, s.y, s.x1 - s.x0, 1};
        // Adding 127 rounds to the nearest value instead of cutting off: alpha 200 at coverage 90
        // gives 18127 / 255 = 71, where plain division would give 70.
        SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, static_cast<uint8_t>((colour.a * s.coverage + 127) / 255));
        SDL_RenderFillRect(renderer_, &r);
    }
}

void Canvas::fillSpansIntoSurface(render::Rgba c) {
    // Most batches of a box drawn again lie wholly outside it.
    if (spans_.empty()) return;
    // Whatever SDL still has queued lies underneath.
    SDL_RenderFlush(renderer_);
    spans_.paint(static_cast<uint32_t*>(surface_->pixels), surface_->pitch, c);
}

// Finds or makes the texture for a text at a size. It is rendered in white, so drawText() can tint
// the same texture to whatever colour a run asks for. The returned pointer survives later
// insertions into the map, but not the entry's removal by trimTextCache(), so it should not be
// kept past present().
Canvas::CachedText* Canvas::text(const std::string& text, int size) {
    size = std::clamp(size, 1, 512);
    // The size comes first and ends at the first newline, so size 24 with "Hi" gives "24\nHi".
    // Newlines within the text cannot make two different pairs share a key.
    std::string key = std::to_string(size);
    key += '\n';
    key += text;
    if (auto it = textCache_.find(key); it != textCache_.end()) {
        it->second.lastFrame = frameNumber_;
        return it->second.texture ? &it->second : nullptr;
    }
    CachedText entry;
    entry.lastFrame = frameNumber_;
    if (TTF_Font* font = fonts_ ? fonts_->at(size) : nullptr) {
        const SDL_Color white{255, 255, 255, 255};
        SDL_Surface* s = text.find('\n') != std::string::npos
                             ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, 0)
                             : TTF_RenderUTF8_Blended(font, text.c_str(), white);
        if (s) {
            entry.texture = SDL_CreateTextureFromSurface(renderer_, s);
            entry.width = s->w;
            entry.height = s->h;
            SDL_FreeSurface(s);
            if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        }
    }
    // Text that cannot be drawn is remembered too, so it is not retried every frame.
    auto [it, inserted] = textCache_.emplace(std::move(key), entry);
    return it->second.texture ? &it->second : nullptr;
}

void Canvas::trimTextCache() {
    constexpr std::size_t kKeep = 256;
    constexpr uint64_t kIdleFrames = 120;
    // A small cache is left alone however old its entries are. Above the limit only idle entries
    // go, so it can stay larger than 256 while more texts than that are in use.
    if (textCache_.size() <= kKeep) return;
    for (auto it = textCache_.begin(); it != textCache_.end();) {
        // At frame 200 a text last used at frame 79 is dropped, and one used at frame 80 stays.
        // The sum is on this side because subtracting 120 from an unsigned frame number would wrap
        // during the first frames.
        if (it->second.lastFrame + kIdleFrames < frameNumber_) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = textCache_.erase(it);
        } else {
            ++it;
        }
    }
}

// Uses the same cache and rounding as drawText(), so the measured size matches what is drawn, and
// measuring a text also prepares its texture.
render::Point Canvas::measureText(const std::string& s, float size) {
    if (s.empty() || !std::isfinite(size)) return {0, 0};
    const CachedText* t = text(s, static_cast<int>(std::lround(size)));
    return t ? render::Point{float(t->width), float(t->height)} : render::Point{0, 0};
}

render::Point Canvas::textOrigin(const render::TextRun& run, render::Point size) {
    float x = run.x, y = run.y;
    // For x = 100 and a width of 40, Center gives 80 and Right gives 60. Other alignments leave x
    // as the left edge, and the baseline shifts y by the height in the same way.
    if (run.align == render::TextAlign::Center) x -= size.x / 2;
    if (run.align == render::TextAlign::Right) x -= size.x;
    if (run.baseline == render::TextBaseline::Middle) y -= size.y / 2;
    if (run.baseline == render::TextBaseline::Bottom) y -= size.y;
    return {x, y};
}

void Canvas::drawText(const render::TextRun& run) {
    if (run.text.empty() || run.colour.a == 0 || !std::isfinite(run.size) || !std::isfinite(run.x) ||
        !std::isfinite(run.y))
        return;
    const CachedText* t = text(run.text, static_cast<int>(std::lround(run.size)));
    if (!t) return;
    const render::Point at = textOrigin(run, {float(t->width), float(t->height)});
    SDL_SetTextureColorMod(t->texture, run.colour.r, run.colour.g, run.colour.b);
    SDL_SetTextureAlphaMod(t->texture, run.colour.a);
    // Whole pixels keep glyphs crisp.
    const SDL_FRect dst{std::round(at.x), std::round(at.y), float(t->width), float(t->height)};
    SDL_RenderCopyF(renderer_, t->texture, nullptr, &dst);
}

void Canvas::drawPicture(const render::PictureDraw& pic) {
    const render::Rect& d = pic.dest;
    // Written as !(w > 0) so that NaN is turned away along with zero and negative sizes.
    if (!(d.w > 0) || !(d.h > 0) || !std::isfinite(d.x) || !std::isfinite(d.y) || !std::isfinite(pic.rotation) ||
        pic.tint.a == 0)
        return;
    const Pictures::Entry* e = pictures_->find(pic.name);
    if (!e) return;
    SDL_Texture* tex = e->texture;
    SDL_SetTextureColorMod(tex, pic.tint.r, pic.tint.g, pic.tint.b);
    SDL_SetTextureAlphaMod(tex, pic.tint.a);
    // An amount that is not finite counts as full, so the picture is shown whole.
    const float amount = std::isfinite(pic.fillAmount) ? std::clamp(pic.fillAmount, 0.0f, 1.0f) : 1.0f;
    if (pic.fill == render::FillMethod::None || amount >= 1.0f) {
        const SDL_FRect dst{d.x, d.y, d.w, d.h};
        if (pic.rotation == 0)
            SDL_RenderCopyF(renderer_, tex, nullptr, &dst);
        else
            SDL_RenderCopyExF(renderer_, tex, nullptr, &dst, -pic.rotation, nullptr, SDL_FLIP_NONE);
        return;
    }
    if (amount <= 0.0f) return;

    if (pic.fill == render::FillMethod::Horizontal) {
        const int srcW = static_cast<int>(std::lround(e->width * double(amount)));
        if (srcW <= 0) return;
        const SDL_Rect src{pic.fillReverse ? e->width - srcW : 0, 0, srcW, e->height};
        // Worked out from the rounded source width, so the shown part keeps the scale of the whole
        // picture. A picture 200 wide at amount 0.25 has srcW = 50; drawn 80 wide, it shows 20
        // pixels. In reverse the source starts at 150 and the destination at d.x + 60.
        const float shown = d.w * float(srcW) / float(e->width);
        const SDL_FRect dst{pic.fillReverse ? d.x + d.w - shown : d.x, d.y, shown, d.h};
        // Turn about the whole picture's centre, not the shown part's.
        const SDL_FPoint centre{d.x + d.w / 2 - dst.x, d.h / 2};
        SDL_RenderCopyExF(renderer_, tex, &src, &dst, -pic.rotation, &centre, SDL_FLIP_NONE);
        return;
    }

    // Radial: a fan from the centre, from twelve o'clock round by `amount`
    // of a turn, its rim on the picture's border.
    const double end = amount * 2 * kPi;
    const double side = pic.fillReverse ? -1.0 : 1.0;
    const SDL_Color tint{pic.tint.r, pic.tint.g, pic.tint.b, pic.tint.a};
    const float cx = d.x + d.w / 2, cy = d.y + d.h / 2;
    const double rc = std::cos(pic.rotation * kPi / 180), rs = std::sin(pic.rotation * kPi / 180);
    // At most seven are used: the centre, the start, four corners and the end. They make five
    // triangles, which need 15 of the 18 indices below.
    SDL_Vertex verts[8];
    int n = 0;
    auto push = [&](float u, float v) {
        u = std::clamp(u, 0.0f, 1.0f);
        v = std::clamp(v, 0.0f, 1.0f);
        // u and v run from 0 to 1 across the picture and give both the place on screen and the
        // texture coordinate. Only the place is rotated, so the image turns with its shape.
        verts[n].position = rotateAbout(d.x + u * d.w, d.y + v * d.h, cx, cy, rc, rs);
        verts[n].color = tint;
        verts[n].tex_coord = {u, v};
        ++n;
    };
    auto rim = [&](double phi) {
        const double dx = side * std::sin(phi), dy = -std::cos(phi);
        // Scales the direction until its larger part reaches 0.5, which puts the point on the
        // border. At 45 degrees both parts are about 0.707 and t is too, giving u = 1, v = 0, the
        // top right corner.
        const double t = 0.5 / std::max(std::fabs(dx), std::fabs(dy));
        push(static_cast<float>(0.5 + dx * t), static_cast<float>(0.5 + dy * t));
    };
    push(0.5f, 0.5f);
    rim(0);
    for (int k = 0; k < 4; ++k) {
        const double corner = kPi / 4 + k * kPi / 2;
        // Corners already passed get a vertex of their own; without them the fan's edge would cut
        // straight across. For amount 0.5 the corners at 45 and 135 degrees are added, and the fan
        // has three triangles.
        if (corner < end) rim(corner);
    }
    rim(end);
    int indices[18];
    int m = 0;
    for (int k = 1; k + 1 < n; ++k) {
        indices[m++] = 0;
        indices[m++] = k;
        indices[m++] = k + 1;
    }
    SDL_RenderGeometry(renderer_, tex, verts, n, indices, m);
}

void Canvas::present() {
    SDL_RenderFlush(renderer_);
    // Counted before trimming, so that ages are measured against the frame about to begin.
    ++frameNumber_;
    trimTextCache();
}


render::Image Canvas::readPixels() {
    render::Image img(width_, height_);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), width_ * 4) != 0) {
        error_ = std::string("frame could not be read: ") + SDL_GetError();
        return {};
    }
    return img;
}

bool Canvas::saveFrame(const std::string& path, bool jpeg, int quality, bool replace) {
    if (path.empty()) {
        error_ = "capture needs a file name";
        return false;
    }
    render::Image img = readPixels();
    if (!img.valid()) return false;
    // The surface borrows img's pixels instead of copying them, so img must live until the surface
    // is freed.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(img.rgba.data(), img.width, img.height, 32, img.width * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        error_ = std::string("capture: ") + SDL_GetError();
        return false;
    }
    // Written beside the target under a name of this write alone (whatever
    // stands there, a planted link say, goes first, its target untouched) and
    // then given the real name, which never replaces an earlier picture.
    const std::string part = dulcora::temporaryFor(path);
    ::unlink(part.c_str());
    std::string why;
    const bool written = jpeg ? ImageFiles::shared().saveJpg(s, part, std::clamp(quality, 1, 100), why)
                              : ImageFiles::shared().savePng(s, part, why);
    SDL_FreeSurface(s);
    std::error_code ec;
    if (!written) {
        error_ = "capture to \"" + path + "\" failed: " + why;
        std::filesystem::remove(part, ec);
        return false;
    }
    // A named output (a shot, a rendered level) is replaced; a capture never replaces.
    bool named = replace ? ::rename(part.c_str(), path.c_str()) == 0 : ::link(part.c_str(), path.c_str()) == 0;
    // Saved at once, since the calls that follow may overwrite errno.
    int err = errno;
    struct stat st {};
    // A file system without second names: moved, once nothing holds the name.
    if (!named && !replace && err != EEXIST && ::lstat(path.c_str(), &st) != 0) {
        named = ::rename(part.c_str(), path.c_str()) == 0;
        err = errno;
    }
    // After link() the file has two names and this removes the temporary one. After a successful
    // rename() nothing is left to remove, and the error code is ignored.
    std::filesystem::remove(part, ec);
    if (!named) {
        error_ = "capture to \"" + path + "\" failed: " +
                 (err == EEXIST ? std::string("a file of that name is there already") : std::strerror(err));
        return false;
    }
    return true;
}

bool Canvas::savePng(const std::string& path) { return saveFrame(path, false, 0, true); }
bool Canvas::saveJpg(const std::string& path, int quality) { return saveFrame(path, true, quality, true); }

bool Canvas::capture(const std::string& path) {
    // Compared in lower case, so "Shot.PNG" is accepted too.
    const std::string ext = lowerExtension(path);
    if (ext == ".png") return saveFrame(path, false, 0, false);
    if (ext == ".jpg" || ext == ".jpeg") return saveFrame(path, true, 90, false);
    error_ = "capture \"" + path + "\": the name must end in .png, .jpg or .jpeg";
    return false;
}

bool Canvas::paintPicture(const std::string& name, int width, int height, const render::DrawList& list,
                          render::Rgba background) {
    if (name.empty() || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        error_ = "picture \"" + name + "\": needs a name and a size between 1 and " + std::to_string(kMaxSide);
        return false;
    }
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!t) {
        error_ = "picture \"" + name + "\": " + SDL_GetError();
        return false;
    }
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, t) != 0) {
        error_ = "picture \"" + name + "\": " + SDL_GetError();
        SDL_DestroyTexture(t);
        return false;
    }
    // The picture is the target now, not the frame surface.
    const bool direct = intoSurface_;
    // While this is off, clear() and fillSpans() go through the renderer, which now points at the
    // texture; left on, they would write into the frame's own pixels. The old value and the old
    // render target are both put back before the picture is registered.
    intoSurface_ = false;
    clear(background);
    drawList(list, width, height);
    intoSurface_ = direct;
    SDL_SetRenderTarget(renderer_, previous);
    if (!pictures_->adopt(name, t)) {
        error_ = pictures_->error();
        return false;
    }
    return true;
}

}  // namespace platform

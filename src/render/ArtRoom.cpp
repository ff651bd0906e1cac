// The bakery's surfaces (bubble, floors, carpet, counter, shelf, window,
// wallpaper) and the coin-and-sparkle burst. Patterns are drawn as thin
// seams over one base fill, so a floor costs little more than a plain one.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "render/Art.h"

namespace render::art {
namespace {

constexpr float kDeg = 3.14159265f / 180.0f;

// A small, fixed hash for placing things "at random" the same way every frame.
float hash01(uint32_t n) {
    n = (n ^ 61u) ^ (n >> 16);
    n *= 9u;
    n ^= n >> 4;
    n *= 0x27d4eb2du;
    n ^= n >> 15;
    return static_cast<float>(n & 0xffffu) / 65535.0f;
}

void bubble(Pen& pen, float w, float h, float corner, Rgba colour) {
    const float x = -w / 2, y = -h / 2;
    const Rgba edge = rgb(120, 84, 62, colour.a);
    const float stroke = 0.05f;
    // the tail points down and to the left, at the customer's head
    const Point tip{x - 0.22f * w, y + h + 0.16f * h};
    const Point t0{x + 0.12f * w, y + h - 0.28f * h}, t1{x + 0.36f * w, y + h - 0.02f};
    pen.rect(x + 0.04f, y + 0.07f, w, h, rgb(90, 50, 30, 40), corner);  // soft drop shadow
    pen.line({t0, tip, t1}, stroke * 2, edge);
    pen.rectOutline(x, y, w, h, corner, stroke * 2, edge);
    pen.rect(x, y, w, h, colour, corner);
    pen.polygon({t0, tip, t1}, colour);
    pen.rect(x + 0.12f * w, y + 0.08f * h, 0.3f * w, 0.07f * h, rgb(255, 255, 255, 200), 0.035f * h);
}

void parquet(Pen& pen, float w, float h, Rgba colour) {
    pen.rect(-w / 2, -h / 2, w, h, colour);
    // herring-bone: rows of boards laid at alternating slants
    const float board = 0.9f, rowH = 0.45f;
    const Rgba seam = shade(colour, -0.22f), light = shade(colour, 0.08f);
    const Rect& v = pen.view();
    const float left = std::max(-w / 2, v.x - board), right = std::min(w / 2, v.x + v.w + board);
    int row = 0;
    for (float y = -h / 2; y < h / 2; y += rowH, ++row) {
        if (y + rowH < v.y || y > v.y + v.h) continue;
        pen.line({{left, y}, {right, y}}, 0.03f, seam);
        const float shift = (row % 2) * board * 0.5f;
        for (float x = -w / 2 - shift; x < w / 2; x += board) {
            if (x < left || x > right) continue;
            const float lean = (row % 2 ? 1.0f : -1.0f) * rowH * 0.5f;
            pen.line({{x, y}, {x + lean, y + rowH}}, 0.025f, seam);
            if (hash01(static_cast<uint32_t>(row * 131 + static_cast<int>(x * 7 + 500))) > 0.6f)
                pen.line({{x + 0.15f, y + rowH * 0.5f}, {x + board * 0.6f, y + rowH * 0.5f}}, 0.02f, light);
        }
    }
}

// A border of carpet round the board: the board's tray covers its middle,
// so only the band that shows is laid, and the tiles' gaps keep the floor.
void carpet(Pen& pen, float w, float h, float corner, Rgba colour) {
    const Rgba gold = rgb(242, 196, 84);
    const float band = 0.64f;
    pen.rectOutline(-w / 2 + band / 2, -h / 2 + band / 2, w - band, h - band, std::max(0.0f, corner - band / 2) + band / 2,
                    band, colour);
    pen.rectOutline(-w / 2 + 0.04f, -h / 2 + 0.04f, w - 0.08f, h - 0.08f, corner, 0.08f, shade(colour, -0.25f));
    pen.rectOutline(-w / 2 + 0.22f, -h / 2 + 0.22f, w - 0.44f, h - 0.44f, std::max(0.0f, corner - 0.2f), 0.07f, gold);
    pen.rectOutline(-w / 2 + 0.38f, -h / 2 + 0.38f, w - 0.76f, h - 0.76f, std::max(0.0f, corner - 0.3f), 0.03f, gold);
    // tassels along the short ends
    for (float x = -w / 2 + 0.2f; x < w / 2 - 0.1f; x += 0.22f) {
        pen.line({{x, -h / 2}, {x, -h / 2 - 0.15f}}, 0.04f, gold);
        pen.line({{x, h / 2}, {x, h / 2 + 0.15f}}, 0.04f, gold);
    }
}

void counter(Pen& pen, float w, float h, Rgba colour) {
    const float top = 0.28f * h;
    const Rgba topColour = rgb(232, 178, 120), edge = shade(colour, -0.3f);
    pen.rect(-w / 2, -h / 2, w, h, colour);
    // plank seams on the front, and a darker kick plate at the bottom
    for (float x = -w / 2 + 0.95f; x < w / 2; x += 1.3f)
        if (pen.inView(x, 0, 0.1f)) pen.line({{x, -h / 2 + top}, {x, h / 2 - 0.12f * h}}, 0.035f, shade(colour, -0.16f));
    pen.rect(-w / 2, h / 2 - 0.12f * h, w, 0.12f * h, edge);
    // glass-fronted display panels with cupcakes peeking out
    // (only when the counter is tall enough to show them)
    // the light top with its rounded front edge
    pen.rect(-w / 2, -h / 2, w, top, topColour);
    pen.rect(-w / 2, -h / 2 + top - 0.05f * h, w, 0.06f * h, shade(topColour, -0.2f));
    pen.line({{-w / 2, -h / 2 + 0.07f * h}, {w / 2, -h / 2 + 0.07f * h}}, 0.035f, shade(topColour, 0.35f));
}

// Boards laid lengthways: long seams across, short joints staggered row by
// row. Upright strokes are the costly ones to fill, so they stay short.
void floorboards(Pen& pen, float w, float h, Rgba colour) {
    pen.rect(-w / 2, -h / 2, w, h, colour);
    const Rgba seam = shade(colour, -0.07f), grain = shade(colour, 0.25f);
    const float rowH = 0.62f, board = 2.6f;
    const Rect& v = pen.view();
    const float left = std::max(-w / 2, v.x), right = std::min(w / 2, v.x + v.w);
    int row = 0;
    for (float y = -h / 2; y < h / 2; y += rowH, ++row) {
        if (y + rowH < v.y || y > v.y + v.h) continue;
        pen.line({{left, y}, {right, y}}, 0.035f, seam);
        pen.line({{left, y + 0.06f}, {right, y + 0.06f}}, 0.02f, grain);
        const float shift = static_cast<float>((row * 7) % 5) * board / 5;
        for (float x = -w / 2 + shift; x < w / 2; x += board)
            if (x >= left && x <= right) pen.line({{x, y}, {x, y + rowH}}, 0.035f, seam);
    }
}

void shelf(Pen& pen, float w, float h, Rgba colour) {
    pen.rect(-w / 2 + 0.05f, -h / 2 + 0.06f, w, h, rgb(90, 50, 30, 50), h * 0.3f);
    pen.rect(-w / 2, -h / 2, w, h, colour, h * 0.3f);
    pen.rect(-w / 2, -h / 2, w, h * 0.35f, shade(colour, 0.18f), h * 0.15f);
    for (float x : {-w / 2 + 0.3f, w / 2 - 0.3f})
        pen.polygon({{x - 0.06f, h / 2}, {x + 0.06f, h / 2}, {x + 0.06f, h / 2 + 0.25f}}, shade(colour, -0.25f));
}

void window(Pen& pen, float w, float h, float corner, Rgba colour) {
    const Rgba frame = rgb(255, 250, 240), sky = colour, dark = shade(colour, -0.12f);
    pen.rect(-w / 2 - 0.12f, -h / 2 - 0.12f, w + 0.24f, h + 0.24f, rgb(196, 140, 98), corner + 0.1f);
    pen.rect(-w / 2, -h / 2, w, h, sky, corner);
    pen.rect(-w / 2, h * 0.15f, w, h * 0.35f - 0.02f, dark, 0);
    // a cloud and a roof line across the street
    pen.circle({-w * 0.12f, -h * 0.18f}, 0.16f * w, rgb(255, 255, 255, 230));
    pen.circle({w * 0.1f, -h * 0.22f}, 0.2f * w, rgb(255, 255, 255, 230));
    pen.circle({w * 0.26f, -h * 0.14f}, 0.12f * w, rgb(255, 255, 255, 230));
    pen.line({{0, -h / 2}, {0, h / 2}}, 0.08f, frame);
    pen.line({{-w / 2, 0}, {w / 2, 0}}, 0.08f, frame);
    pen.rectOutline(-w / 2, -h / 2, w, h, corner, 0.1f, frame);
    pen.rect(-w / 2 - 0.2f, h / 2 + 0.06f, w + 0.4f, 0.14f, rgb(196, 140, 98), 0.05f);
}

void wallpaper(Pen& pen, float w, float h, Rgba colour) {
    pen.rect(-w / 2, -h / 2, w, h, colour);
    const Rgba stripe = shade(colour, 0.35f), dot = shade(colour, -0.06f);
    const float step = 0.9f;
    const Rect& v = pen.view();
    const float top = std::max(-h / 2, v.y), bottom = std::min(h / 2, v.y + v.h);
    int i = 0;
    for (float x = -w / 2; x < w / 2; x += step, ++i) {
        if (x + step < v.x || x > v.x + v.w) continue;
        pen.rect(x, top, step * 0.42f, bottom - top, stripe);
        for (float y = -h / 2 + 0.3f + (i % 2) * 0.45f; y < h / 2; y += 0.9f)
            if (pen.inView(x + step * 0.71f, y, 0.1f)) pen.circle({x + step * 0.71f, y}, 0.05f, dot);
    }
}

// Stripes of the colour and cream, with a scalloped edge along the bottom.
void awning(Pen& pen, float w, float h, Rgba colour) {
    const Rgba cream = rgb(255, 248, 236);
    const float step = 0.9f;
    const Rect& v = pen.view();
    const float top = std::max(-h / 2, v.y);
    pen.rect(-w / 2, top, w, h / 2 - top, cream);
    int i = 0;
    for (float x = -w / 2; x < w / 2; x += step, ++i) {
        if (x + step < v.x || x > v.x + v.w) continue;
        const Rgba c = i % 2 ? cream : colour;
        if (i % 2 == 0) pen.rect(x, top, step, h / 2 - top, c);
        pen.ellipse({x + step / 2, h / 2}, step / 2, 0.22f, c);
    }
    pen.rect(-w / 2, h / 2 - 0.1f, w, 0.05f, rgb(0, 0, 0, 20));
}

// The shop's side door, painted in its frame: a round window, a hanging
// heart sign, two panels and a brass knob. Its foot hides behind the counter.
void door(Pen& pen, float w, float h, Rgba colour) {
    const Rgba frame = rgb(196, 140, 98), frameDark = rgb(160, 108, 72);
    const Rgba panelColour = shade(colour, -0.12f), light = shade(colour, 0.22f);
    const float x = -w / 2, y = -h / 2, inset = 0.17f;
    pen.rect(x - 0.06f, y - 0.06f, w + 0.12f, h + 0.06f, rgb(90, 50, 30, 36), 0.3f);  // its shadow on the wall
    pen.rect(x, y, w, h, frame, 0.26f);
    pen.rect(x + inset, y + inset, w - 2 * inset, h - inset, colour, 0.14f);
    pen.rect(x + inset, y + inset, 0.09f, h - inset, light, 0.04f);
    // the round window with a glint
    const Point glass{0, y + 1.4f};
    pen.circle(glass, 0.5f, frameDark);
    pen.circle(glass, 0.42f, rgb(158, 209, 242));
    pen.ellipse({glass.x - 0.14f, glass.y - 0.14f}, 0.12f, 0.07f, rgb(255, 255, 255, 190));
    // a sign on a string, with a heart
    const Point sign{0, y + 2.18f};
    pen.line({{sign.x - 0.3f, sign.y - 0.16f}, {sign.x, sign.y - 0.42f}, {sign.x + 0.3f, sign.y - 0.16f}}, 0.035f, frameDark);
    pen.rect(sign.x - 0.44f, sign.y - 0.2f, 0.88f, 0.44f, rgb(255, 248, 236), 0.12f);
    pen.rectOutline(sign.x - 0.44f, sign.y - 0.2f, 0.88f, 0.44f, 0.12f, 0.04f, frameDark);
    const Rgba heartColour = rgb(232, 84, 115);
    pen.circle({sign.x - 0.075f, sign.y - 0.02f}, 0.09f, heartColour);
    pen.circle({sign.x + 0.075f, sign.y - 0.02f}, 0.09f, heartColour);
    pen.polygon({{sign.x - 0.16f, sign.y + 0.01f}, {sign.x + 0.16f, sign.y + 0.01f}, {sign.x, sign.y + 0.17f}}, heartColour);
    // panels below, and the knob
    for (float py : {y + 2.62f, y + 3.2f})
        pen.rect(x + inset + 0.28f, py, w - 2 * inset - 0.56f, 0.52f, panelColour, 0.1f);
    pen.circle({x + w - inset - 0.3f, y + 2.3f}, 0.12f, rgb(200, 150, 50));
    pen.circle({x + w - inset - 0.33f, y + 2.27f}, 0.05f, rgb(255, 230, 150));
}

// A round wall clock with a wooden rim, twelve marks and its hands at ten to
// two, the hour a bakery opens its second batch.
void clock(Pen& pen, float w, float h, Rgba colour) {
    const float r = std::min(w, h) / 2;
    const Rgba rim = rgb(196, 140, 98), ink = rgb(96, 62, 46);
    pen.circle({0.04f * r, 0.08f * r}, r, rgb(90, 50, 30, 40));
    pen.circle({0, 0}, r, rim);
    pen.circle({0, 0}, 0.84f * r, colour);
    for (int k = 0; k < 12; ++k) {
        const float a = static_cast<float>(k) * 30 * kDeg;
        const float len = k % 3 == 0 ? 0.16f : 0.09f;
        const Point out{std::sin(a) * 0.74f * r, -std::cos(a) * 0.74f * r};
        const Point in{std::sin(a) * (0.74f - len) * r, -std::cos(a) * (0.74f - len) * r};
        pen.line({in, out}, (k % 3 == 0 ? 0.07f : 0.045f) * r, ink);
    }
    const float hour = 55 * kDeg, minute = -60 * kDeg;
    pen.line({{0, 0}, {std::sin(hour) * 0.4f * r, -std::cos(hour) * 0.4f * r}}, 0.09f * r, ink);
    pen.line({{0, 0}, {std::sin(minute) * 0.6f * r, -std::cos(minute) * 0.6f * r}}, 0.06f * r, ink);
    pen.circle({0, 0}, 0.08f * r, rgb(232, 84, 115));
}

// Only the rim of a tray: what lies inside is covered by its own tiles.
void trayFrame(Pen& pen, float w, float h, float corner, Rgba colour) {
    const float rim = 0.24f;
    pen.rectOutline(-w / 2 + rim / 2, -h / 2 + rim / 2, w - rim, h - rim, std::max(0.0f, corner - rim / 2), rim, colour);
}

// A ribbon banner with folded ends, for the top of a card; three stars on it
// unless a title goes there.
void ribbon(Pen& pen, float w, float h, Rgba colour, bool stars) {
    const Rgba dark = shade(colour, -0.3f), back = shade(colour, -0.15f);
    const float end = 0.16f * w;
    // the tails behind, notched, then the folds, then the band
    for (float side : {-1.0f, 1.0f}) {
        const float x0 = side * (w / 2 - end * 0.2f), x1 = side * (w / 2 + end * 0.5f);
        pen.polygon({{x0, -h / 2 + 0.18f * h}, {x1, -h / 2 + 0.18f * h}, {x1 - side * end * 0.35f, 0.18f * h}, {x0, h / 2 + 0.18f * h}},
                    back);
        pen.polygon({{x1, -h / 2 + 0.18f * h}, {x1 - side * end * 0.35f, 0.18f * h}, {x1, h / 2 + 0.18f * h}}, back);
        pen.polygon({{side * (w / 2 - end), h / 2}, {side * (w / 2 - end * 0.2f), h / 2}, {side * (w / 2 - end * 0.2f), h / 2 + 0.18f * h}},
                    dark);
    }
    pen.rect(-w / 2 + end * 0.2f, -h / 2, w - end * 0.4f, h, colour, 0.08f);
    pen.line({{-w / 2 + end * 0.3f, -h / 2 + 0.12f * h}, {w / 2 - end * 0.3f, -h / 2 + 0.12f * h}}, 0.03f, shade(colour, 0.35f));
    if (!stars) return;
    const Rgba star = rgb(255, 214, 80), starEdge = rgb(200, 130, 40);
    for (int k = -1; k <= 1; ++k) {
        const Point c{static_cast<float>(k) * 0.26f * w, k == 0 ? -0.04f * h : 0.04f * h};
        const float r = (k == 0 ? 0.36f : 0.28f) * h;
        for (const auto& [size, col] : {std::pair<float, Rgba>{r * 1.18f, starEdge}, std::pair<float, Rgba>{r, star}}) {
            // five points, each a kite from the centre, so every piece is convex
            for (int p = 0; p < 5; ++p) {
                const float a = (90.0f + 72.0f * static_cast<float>(p)) * kDeg;
                const float b1 = a - 36 * kDeg, b2 = a + 36 * kDeg;
                const float inner = size * 0.45f;
                pen.polygon({c, {c.x + inner * std::cos(b1), c.y - inner * std::sin(b1)}, {c.x + size * std::cos(a), c.y - size * std::sin(a)},
                             {c.x + inner * std::cos(b2), c.y - inner * std::sin(b2)}},
                            col);
            }
        }
    }
}

}  // namespace

void panel(Pen& pen, eng::Panel surface, float w, float h, float corner, Rgba colour) {
    switch (surface) {
        case eng::Panel::Bubble: bubble(pen, w, h, corner, colour); break;
        case eng::Panel::Parquet: parquet(pen, w, h, colour); break;
        case eng::Panel::Carpet: carpet(pen, w, h, corner, colour); break;
        case eng::Panel::Counter: counter(pen, w, h, colour); break;
        case eng::Panel::Floorboards: floorboards(pen, w, h, colour); break;
        case eng::Panel::Shelf: shelf(pen, w, h, colour); break;
        case eng::Panel::Window: window(pen, w, h, corner, colour); break;
        case eng::Panel::Wallpaper: wallpaper(pen, w, h, colour); break;
        case eng::Panel::Awning: awning(pen, w, h, colour); break;
        case eng::Panel::TrayRim: trayFrame(pen, w, h, corner, colour); break;
        case eng::Panel::Banner: ribbon(pen, w, h, colour, true); break;
        case eng::Panel::Door: door(pen, w, h, colour); break;
        case eng::Panel::TitleBanner: ribbon(pen, w, h, colour, false); break;
        case eng::Panel::Clock: clock(pen, w, h, colour); break;
        default: pen.rect(-w / 2, -h / 2, w, h, colour, corner); break;
    }
}

void burst(Pen& pen, int variant, double age, float duration, float width, float height, Rgba colour) {
    const float t = duration > 0 ? std::clamp(static_cast<float>(age / duration), 0.0f, 1.0f) : 1.0f;
    const float fade = t < 0.7f ? 1.0f : 1.0f - (t - 0.7f) / 0.3f;
    const int count = variant == 1 ? 16 : 28;
    const Rgba coin = colour, coinEdge = shade(colour, -0.3f), shine = rgb(255, 255, 240);
    for (int i = 0; i < count; ++i) {
        const float a = hash01(static_cast<uint32_t>(i * 7 + 1)) * 360.0f;
        const float speed = 0.5f + 0.6f * hash01(static_cast<uint32_t>(i * 13 + 5));
        // out fast, slowing down, and falling a little under gravity
        const float out = (1 - (1 - t) * (1 - t)) * speed;
        const float fall = t * t * 0.35f * height;
        const Point p{std::cos(a * kDeg) * out * width * 0.5f, -std::sin(a * kDeg) * out * height * 0.5f + fall};
        const float size = (0.07f + 0.05f * hash01(static_cast<uint32_t>(i * 29 + 3))) * std::min(width, height) * 0.5f;
        pen.setAlpha(fade);
        if (i % 3 == 0) {
            // a sparkle: a four-pointed star
            const float s = size * 1.3f, n = s * 0.28f;
            pen.polygon({{p.x - s, p.y}, {p.x, p.y - n}, {p.x + s, p.y}, {p.x, p.y + n}}, shine);
            pen.polygon({{p.x, p.y - s}, {p.x + n, p.y}, {p.x, p.y + s}, {p.x - n, p.y}}, shine);
        } else {
            // a coin seen turning: an ellipse whose width swings
            const float turn = std::fabs(std::cos(t * 9.0f + static_cast<float>(i)));
            pen.ellipse(p, size * (0.3f + 0.7f * turn), size, coinEdge);
            pen.ellipse(p, size * (0.3f + 0.7f * turn) * 0.78f, size * 0.78f, coin);
            pen.ellipse({p.x - size * 0.2f * turn, p.y - size * 0.25f}, size * 0.15f * turn + 0.001f, size * 0.2f, shine);
        }
    }
    pen.setAlpha(1);
}

}  // namespace render::art

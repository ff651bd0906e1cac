/*
 * Draws the game's icon once as a triangle mesh, then turns that mesh into pixels or into SVG
 * text. drawAppIcon appends shapes from back to front, and both exporters walk the index list
 * three at a time in that same order, so later triangles cover earlier ones. The exporters share
 * no state and only read the mesh. Give them the size the icon was drawn at, since vertex
 * positions are taken directly as pixel or SVG units, with y pointing down.
 */
#include "scenes/AppIcon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "render/Art.h"
#include "render/Pen.h"
#include "scenes/Palette.h"

namespace dulcora {

namespace {

render::Rgba rgba(const eng::Color& c) {
    // Rounds to the nearest byte and clamps before the cast, so a channel outside 0 to 1 saturates
    // instead of wrapping: 0.5 gives 128, 1.2 gives 255.
    auto v = [](float f) { return static_cast<uint8_t>(std::clamp(std::lround(f * 255.0f), 0L, 255L)); };
    return {v(c.r), v(c.g), v(c.b), v(c.a)};
}

}  // namespace

void drawAppIcon(render::Mesh& mesh, float size, bool maskable) {
    using namespace render;
    Pen pen(mesh, Affine2{}, 0.1f);
    // A maskable icon keeps square corners so that its background reaches every edge of the
    // square.
    const float corner = maskable ? 0 : size * 0.2f;
    pen.rect(0, 0, size, size, rgba(palette::wall), corner);
    // The plate's share of the icon's width: at size 100 its radius is 33 when maskable and 43
    // otherwise.
    const float scale = maskable ? 0.66f : 0.86f;
    const float r = size * scale / 2, cx = size / 2, cy = size / 2;
    // The shadow has the plate's radius but sits 6 percent of it lower, so only a thin crescent
    // shows once the rim is drawn over it.
    pen.circle({cx, cy + r * 0.06f}, r, rgba(palette::shadow));
    pen.circle({cx, cy}, r, rgba(palette::plateRim));
    pen.circle({cx, cy}, r * 0.94f, rgba(palette::plate));
    // Angles count counter-clockwise with y up, as on the board.
    Pen pie = pen.within(Affine2{r * 0.86f * 2, 0, 0, -r * 0.86f * 2, cx, cy});
    for (int type = 0; type < pies::kCount; ++type) {
        art::WedgeLook look;
        look.shows = eng::Look::pie(type);
        look.colour = rgba(palette::pie(type));
        const float each = 360.0f / static_cast<float>(pies::kCount);
        // The first slice starts at the top and the negative sweep lays the rest out clockwise. If
        // there were six kinds, each would take 60 degrees and type 1 would start at 30.
        look.start = 90 - each * static_cast<float>(type);
        look.sweep = -each;
        look.fillet = 0.02f;
        art::wedge(pie, look);
    }
}

std::vector<unsigned char> rasteriseIcon(const render::Mesh& mesh, int size) {
    constexpr int kGrid = 4;
    // Colours are kept premultiplied by alpha while triangles are blended, starting from fully
    // transparent. Widening size first keeps the product out of int arithmetic.
    std::vector<float> picture(std::size_t(size) * size * 4, 0.0f);
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const render::Vertex& a = mesh.vertices[mesh.indices[t]];
        const render::Vertex& b = mesh.vertices[mesh.indices[t + 1]];
        const render::Vertex& c = mesh.vertices[mesh.indices[t + 2]];
        const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        // A triangle with almost no area covers nothing, and the weights below divide by this
        // value.
        if (std::fabs(area) < 1e-9f) continue;
        // The bounding box is clipped to the picture, so a shape reaching past the edge never
        // writes outside the buffer.
        const int x0 = std::max(0, int(std::floor(std::min({a.x, b.x, c.x}))));
        const int x1 = std::min(size - 1, int(std::ceil(std::max({a.x, b.x, c.x}))));
        const int y0 = std::max(0, int(std::floor(std::min({a.y, b.y, c.y}))));
        const int y1 = std::min(size - 1, int(std::ceil(std::max({a.y, b.y, c.y}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                int covered = 0;
                float wa = 0, wb = 0, wc = 0;
                for (int sy = 0; sy < kGrid; ++sy)
                    for (int sx = 0; sx < kGrid; ++sx) {
                        const float px = x + (sx + 0.5f) / kGrid, py = y + (sy + 0.5f) / kGrid;
                        // Barycentric weights of the sample point. Dividing by the signed area
                        // makes them positive inside for either winding, so the mesh need not keep
                        // one direction.
                        const float u = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
                        const float v = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
                        const float w = 1 - u - v;
                        if (u < 0 || v < 0 || w < 0) continue;
                        ++covered;
                        wa += u;
                        wb += v;
                        wc += w;
                    }
                if (!covered) continue;
                // Averages over the covered samples only. The pixel's centre may lie outside the
                // triangle, and weights taken there could push the colour beyond its corners.
                wa /= covered;
                wb /= covered;
                wc /= covered;
                // Coverage scales alpha, not colour: 8 of 16 samples inside an opaque triangle
                // give an alpha of 0.5.
                const float coverage = float(covered) / (kGrid * kGrid);
                float* p = &picture[(std::size_t(y) * size + x) * 4];
                const float sr = (a.r * wa + b.r * wb + c.r * wc) / 255, sg = (a.g * wa + b.g * wb + c.g * wc) / 255,
                            sb = (a.b * wa + b.b * wb + c.b * wc) / 255;
                const float sa = (a.a * wa + b.a * wb + c.a * wc) / 255 * coverage;
                // Source-over blending on premultiplied values, which is why the order of the
                // triangles matters.
                p[0] = sr * sa + p[0] * (1 - sa);
                p[1] = sg * sa + p[1] * (1 - sa);
                p[2] = sb * sa + p[2] * (1 - sa);
                p[3] = sa + p[3] * (1 - sa);
            }
    }
    std::vector<unsigned char> bytes(picture.size());
    for (std::size_t i = 0; i < picture.size(); i += 4) {
        const float a = picture[i + 3];
        // Divides alpha back out to get straight colour. Untouched pixels have zero alpha and
        // become black and transparent, without a division by zero.
        for (int k = 0; k < 3; ++k)
            bytes[i + k] = static_cast<unsigned char>(
                std::clamp(std::lround(a > 0 ? picture[i + k] / a * 255 : 0), 0L, 255L));
        bytes[i + 3] = static_cast<unsigned char>(std::clamp(std::lround(a * 255), 0L, 255L));
    }
    return bytes;
}

std::string iconSvg(const render::Mesh& mesh, int size) {
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(size) + "\" height=\"" +
                      std::to_string(size) + "\" viewBox=\"0 0 " + std::to_string(size) + " " + std::to_string(size) +
                      "\">\n";
    char buf[96];
    // A triangle takes the mean colour of its corners; the art's triangles are flat almost everywhere.
    auto colourOf = [&](std::size_t t) {
        // Summed as int because three channels can reach 765, more than a byte holds.
        int sum[4] = {0, 0, 0, 0};
        for (int k = 0; k < 3; ++k) {
            const render::Vertex& v = mesh.vertices[mesh.indices[t + k]];
            sum[0] += v.r;
            sum[1] += v.g;
            sum[2] += v.b;
            sum[3] += v.a;
        }
        return render::Rgba{uint8_t(sum[0] / 3), uint8_t(sum[1] / 3), uint8_t(sum[2] / 3), uint8_t(sum[3] / 3)};
    };
    bool open = false;
    render::Rgba current;
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const render::Rgba c = colourOf(t);
        // An invisible triangle is dropped without ending the current run.
        if (c.a == 0) continue;
        // Only neighbours in drawing order share a path: colours A, A, B, A give three paths.
        // Joining the last A to the first would put it beneath B.
        if (!open || !(c == current)) {
            if (open) out += "\"/>\n";
            std::snprintf(buf, sizeof buf, "<path fill=\"#%02x%02x%02x\"", c.r, c.g, c.b);
            out += buf;
            if (c.a < 255) {
                std::snprintf(buf, sizeof buf, " fill-opacity=\"%.3g\"", c.a / 255.0);
                out += buf;
            }
            out += " d=\"";
            open = true;
            current = c;
        }
        for (int k = 0; k < 3; ++k) {
            const render::Vertex& v = mesh.vertices[mesh.indices[t + k]];
            std::snprintf(buf, sizeof buf, "%c%.2f %.2f", k == 0 ? 'M' : 'L', v.x, v.y);
            out += buf;
        }
        out += 'Z';
    }
    // Closes the last run; a mesh with nothing visible never opened one.
    if (open) out += "\"/>\n";
    return out + "</svg>\n";
}

}  // namespace dulcora

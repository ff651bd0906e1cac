// The pies: a crust, a filling and a topping of each type's own, so that no
// two types are told apart by colour alone: raspberry with a cream swirl,
// lemon with sugar dots, blueberry with a lattice, pistachio with crumble,
// the chocolate ring with its cream layer, and orange drawn as a citrus slice.
// Which type has which form and topping is the list in cake/PieTypes.h.
#include <algorithm>
#include <cmath>

#include "cake/PieTypes.h"
#include "render/Art.h"

namespace render::art {
namespace {

constexpr float kDeg = 3.14159265f / 180.0f;

// A point at `radius` on Shapes' angle `deg` (0 right, counter-clockwise, y down).
Point at(float radius, float deg) { return {radius * std::cos(deg * kDeg), -radius * std::sin(deg * kDeg)}; }

Point offset(Point p, Point d) { return {p.x + d.x, p.y + d.y}; }

const Rgba kCream = rgb(255, 246, 228);
const Rgba kCreamShade = rgb(240, 222, 198);

using dulcora::pies::Form;
using dulcora::pies::Topping;

// Decoration of one 60-degree slice whose middle is at angle `mid`.
void topping(Pen& pen, Topping type, float R, float mid, Rgba colour) {
    switch (type) {
        case Topping::CreamSwirl: {  // raspberry: a swirl of cream with a berry on top, near the rim
            const Point c = at(0.7f * R, mid);
            pen.circle(c, 0.15f * R, kCreamShade);
            pen.circle(offset(c, {-0.012f * R, -0.015f * R}), 0.125f * R, kCream);
            pen.arc(c, 0.07f * R, mid + 40, 250, 0.028f * R, kCreamShade);
            pen.circle(offset(c, {0.01f * R, -0.01f * R}), 0.05f * R, shade(colour, -0.35f));
            pen.circle(offset(c, {-0.005f * R, -0.025f * R}), 0.016f * R, shade(colour, 0.4f));
            // a few seeds of jam nearer the point
            pen.circle(at(0.24f * R, mid + 14), 0.03f * R, shade(colour, -0.3f));
            pen.circle(at(0.28f * R, mid - 12), 0.025f * R, shade(colour, -0.3f));
            break;
        }
        case Topping::SugarDots: {  // lemon: sugar dots scattered over the curd
            const Rgba dot = rgb(255, 252, 235);
            const float spots[][3] = {{0.26f, 12, 0.038f}, {0.3f, -14, 0.032f}, {0.6f, 17, 0.045f},
                                      {0.63f, -19, 0.04f}, {0.74f, 0, 0.05f},   {0.58f, 1, 0.028f}};
            for (const auto& s : spots) pen.circle(at(s[0] * R, mid + s[1]), s[2] * R, dot);
            pen.circle(at(0.74f * R, mid), 0.022f * R, shade(colour, -0.25f));
            break;
        }
        case Topping::Lattice: {  // blueberry: two lattice strips across the slice, berries at the rim
            const Rgba strip = rgb(232, 206, 160);
            for (float d : {0.3f, 0.64f}) {
                // a strip square to the slice's middle meets both cut edges at d / cos 30
                const float reach = d * R / std::cos(30 * kDeg);
                const float inset = 4.0f;
                pen.line({at(reach, mid + 30 - inset), at(reach, mid - 30 + inset)}, 0.075f * R, strip);
            }
            pen.circle(at(0.77f * R, mid + 12), 0.045f * R, shade(colour, -0.4f));
            pen.circle(at(0.79f * R, mid - 10), 0.04f * R, shade(colour, -0.4f));
            pen.circle(at(0.47f * R, mid + 20), 0.035f * R, shade(colour, -0.4f));
            break;
        }
        case Topping::Crumble: {  // pistachio: crumble, little lumps of nut and biscuit
            const Rgba crumbA = rgb(236, 226, 178), crumbB = shade(colour, -0.3f);
            const float lumps[][4] = {{0.7f, 0, 0.06f, 0},  {0.62f, 16, 0.05f, 1}, {0.66f, -17, 0.055f, 0},
                                      {0.78f, 11, 0.04f, 1}, {0.77f, -9, 0.045f, 0}, {0.27f, 9, 0.04f, 0},
                                      {0.3f, -11, 0.035f, 1}};
            for (const auto& l : lumps) {
                const Point c = at(l[0] * R, mid + l[1]);
                const float r = l[2] * R;
                // an uneven five-sided lump
                pen.polygon({offset(c, {r, 0}), offset(c, {0.3f * r, -0.95f * r}), offset(c, {-0.85f * r, -0.6f * r}),
                             offset(c, {-0.8f * r, 0.55f * r}), offset(c, {0.25f * r, 0.9f * r})},
                            l[3] > 0 ? crumbB : crumbA);
            }
            break;
        }
        case Topping::Chips: {  // chocolate: chips on the outer band
            pen.circle(at(0.9f * R, mid + 14), 0.03f * R, shade(colour, -0.45f));
            pen.circle(at(0.88f * R, mid - 12), 0.028f * R, shade(colour, -0.45f));
            pen.circle(at(0.5f * R, mid + 18), 0.026f * R, shade(colour, -0.45f));
            break;
        }
        default: break;
    }
}

// The orange, its own shape: rind, pith, and the flesh set in from the cut
// edges so every slice shows its membranes.
void citrus(Pen& pen, float R, float start, float sweep, Rgba colour, int layer) {
    // the rind is never rounded at the cuts: neighbouring slices always join
    if (layer < 0 || layer == 0) pen.wedge({0, 0}, R, start, sweep, 0, shade(colour, -0.18f));
    if (layer < 0 || layer == 1) pen.wedge({0, 0}, 0.92f * R, start, sweep, 0, rgb(255, 244, 224));
    if (layer >= 0 && layer != 2) return;
    const int slices = std::max(1, static_cast<int>(std::lround(std::fabs(sweep) / 60.0f)));
    const float each = sweep / static_cast<float>(slices);
    for (int k = 0; k < slices; ++k) {
        const float s = start + each * static_cast<float>(k), mid = s + each / 2;
        const float inset = 0.07f * R;
        pen.wedge(at(inset, mid), 0.86f * R - inset, s, each, 0.05f * R, colour);
        const Rgba vein = shade(colour, 0.35f);
        pen.line({at(0.2f * R, mid + 10), at(0.74f * R, mid + 14)}, 0.018f * R, vein);
        pen.line({at(0.2f * R, mid - 10), at(0.74f * R, mid - 14)}, 0.018f * R, vein);
        pen.circle(at(0.7f * R, mid), 0.028f * R, rgb(255, 240, 200));
    }
}

}  // namespace

void wedge(Pen& pen, const WedgeLook& w) {
    const float R = w.radius;
    const eng::Look::Kind kind = w.shows.kind();
    if (kind == eng::Look::Kind::ArrowHead || kind == eng::Look::Kind::CreamLayer) {
        if (w.layer > 0) return;  // ornaments come in one layer
        if (kind == eng::Look::Kind::CreamLayer) {
            // the cream layer of the chocolate ring
            pen.ring({0, 0}, w.innerRadius, R, w.start, w.sweep, w.fillet, w.colour);
            const float mid = 0.5f * (w.innerRadius + R);
            pen.arc({0, 0}, mid, w.start - 6, w.sweep + 12, 0.018f, shade(w.colour, -0.08f));
            return;
        }
        // a merge direction marker: a gold arrow head pointing along the wedge's middle
        const float mid = w.start + w.sweep / 2;
        const Point tip = at(R, mid), back = at(0.35f * R, mid);
        const Point l = at(0.62f * R, mid + 55), r = at(0.62f * R, mid - 55);
        pen.line({l, tip, r}, 0.09f * R / 0.28f, shade(w.colour, -0.35f));
        pen.polygon({tip, l, back}, w.colour);
        pen.polygon({tip, back, r}, w.colour);
        return;
    }
    const dulcora::pies::PieKind& type = dulcora::pies::kind(w.shows.pieType());
    const bool whole = std::fabs(w.sweep) >= 359.5f;
    const int slices = std::max(1, static_cast<int>(std::lround(std::fabs(w.sweep) / 60.0f)));
    const float each = w.sweep / static_cast<float>(slices);
    const int layer = w.layer;
    auto in = [layer](int l) { return layer < 0 || layer == l; };
    if (type.form == Form::Citrus) {
        citrus(pen, R, w.start, w.sweep, w.colour, layer);
        return;
    }
    if (type.form == Form::Ring || w.ring) {
        const float inner = w.ring ? w.innerRadius : 0.42f * R;
        if (in(0)) pen.ring({0, 0}, inner, R, w.start, w.sweep, w.fillet, shade(w.colour, -0.3f));
        if (in(1)) pen.ring({0, 0}, inner, 0.94f * R, w.start, w.sweep, w.fillet, w.colour);
        if (!w.ring && in(1)) {
            // a whole ring pie drawn in one go (an order picture) carries its own cream layer
            pen.ring({0, 0}, 0.6f * R, 0.8f * R, w.start, w.sweep, 0, rgb(250, 242, 225));
        }
        if (in(2))
            for (int k = 0; k < slices; ++k)
                topping(pen, type.topping, R, w.start + each * (static_cast<float>(k) + 0.5f), w.colour);
        return;
    }
    // crust, then the filling inside it
    const Rgba crust = mix(shade(w.colour, -0.2f), rgb(214, 150, 84), 0.45f);
    if (in(0)) pen.wedge({0, 0}, R, w.start, w.sweep, w.fillet, crust);
    if (in(1)) pen.wedge({0, 0}, 0.86f * R, w.start, w.sweep, whole ? 0 : w.fillet, w.colour);
    if (in(2))
        for (int k = 0; k < slices; ++k)
            topping(pen, type.topping, R, w.start + each * (static_cast<float>(k) + 0.5f), w.colour);
}

}  // namespace render::art

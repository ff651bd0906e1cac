// The menu's progress pictures, one bakery treat per stretch of the bar, each
// on a round badge in a 512 x 512 frame: a cupcake, a doughnut, a birthday
// cake, our shop front and a wedding cake.
#include <cmath>
#include <string>

#include "render/ArtParts.h"

namespace render::art {
namespace {

// Builds the pictures from flat shapes stacked back to front, in coordinates fixed for the frame.
// The last character of the name picks the treat, whose function lays down the badge first, since
// it would cover anything drawn before it. Candles and sprinkles are shared helpers placed by the
// caller. No state or random source is involved, so a name gives the same picture on each call.
constexpr float kDeg = 3.14159265f / 180.0f;

const Rgba kCream = rgb(255, 246, 228);
const Rgba kBrown = rgb(150, 92, 56);
const Rgba kPink = rgb(246, 140, 168);
const Rgba kWhite = rgb(255, 255, 255);

void badge(Pen& pen, Rgba colour) {
    // Being 6 lower and 6 larger, the darker disc meets the face at the top, y 16, and shows 12
    // below it, at 508 against 496.
    pen.circle({256, 262}, 246, shade(colour, -0.12f));
    pen.circle({256, 256}, 240, colour);
    // sunburst rays, lighter, behind the treat
    for (int k = 0; k < 12; ++k) {
        // Rays of 14 degrees, one per 30, leave 16 degrees of plain colour between them.
        const float a = static_cast<float>(k) * 30.0f;
        pen.wedge({256, 256}, 232, a, 14, 0, shade(colour, 0.16f));
    }
}

// The base is the middle of the candle's foot. As y runs down, heights are subtracted: the stick
// reaches 62 up, the flame spans 64 to 96.
void candle(Pen& pen, Point base, Rgba colour) {
    pen.rect(base.x - 9, base.y - 62, 18, 62, colour, 4);
    pen.line({{base.x - 9, base.y - 44}, {base.x + 9, base.y - 52}}, 4, kWhite);
    pen.line({{base.x - 9, base.y - 22}, {base.x + 9, base.y - 30}}, 4, kWhite);
    pen.ellipse({base.x, base.y - 80}, 10, 16, rgb(255, 170, 40));
    pen.ellipse({base.x, base.y - 76}, 5, 9, rgb(255, 240, 150));
}

void sprinkles(Pen& pen, Point c, float rx, float ry, int count, int seed) {
    const Rgba colours[] = {rgb(90, 170, 240), rgb(255, 214, 80), rgb(120, 200, 120), kWhite, rgb(240, 90, 110)};
    for (int k = 0; k < count; ++k) {
        const float a = static_cast<float>((k * 137 + seed * 61) % 360) * kDeg;
        const float d = 0.25f + 0.7f * static_cast<float>((k * 53 + seed * 17) % 100) / 100.0f;
        const Point p{c.x + std::cos(a) * rx * d, c.y + std::sin(a) * ry * d};
        const float t = static_cast<float>((k * 71) % 180) * kDeg;
        pen.line({{p.x - 7 * std::cos(t), p.y - 7 * std::sin(t)}, {p.x + 7 * std::cos(t), p.y + 7 * std::sin(t)}}, 6,
                 colours[k % 5]);
    }
}

void cupcake(Pen& pen) {
    badge(pen, rgb(255, 214, 222));
    // the paper case, pleated
    pen.polygon({{146, 290}, {366, 290}, {334, 444}, {178, 444}}, rgb(110, 170, 230));
    // The pleats lean 15% of the way towards x = 256, as the case narrows: the one at 166 ends at
    // 179.5.
    for (float x = 166; x < 360; x += 28) pen.line({{x, 294}, {x + (256 - x) * 0.15f, 440}}, 7, rgb(80, 140, 200));
    // swirls of frosting, largest at the bottom
    pen.ellipse({256, 282}, 132, 42, shade(kPink, -0.12f));
    pen.ellipse({256, 272}, 128, 40, kPink);
    pen.ellipse({256, 226}, 104, 40, shade(kPink, -0.08f));
    pen.ellipse({256, 218}, 100, 38, shade(kPink, 0.08f));
    pen.ellipse({256, 176}, 70, 32, kPink);
    pen.ellipse({256, 148}, 38, 26, shade(kPink, 0.14f));
    sprinkles(pen, {256, 236}, 110, 50, 14, 1);
    // the cherry
    pen.line({{262, 104}, {282, 64}}, 6, rgb(110, 70, 40));
    pen.circle({256, 116}, 28, rgb(210, 30, 50));
    pen.circle({246, 106}, 8, rgb(255, 160, 170));
}

void doughnut(Pen& pen) {
    badge(pen, rgb(255, 232, 190));
    const Point c{256, 268};
    pen.ellipse({c.x, c.y + 14}, 172, 150, shade(rgb(222, 160, 90), -0.2f));
    pen.ellipse(c, 170, 148, rgb(222, 160, 90));
    // the icing drips a little at its edge
    const Rgba icing = rgb(255, 140, 180);
    pen.ellipse({c.x, c.y - 8}, 150, 128, icing);
    for (int k = 0; k < 9; ++k) {
        const float a = (20.0f + 40.0f * static_cast<float>(k)) * kDeg;
        // Centred 10 inside the icing's edge, the drips bulge about 14 past it sideways and still
        // stay on the dough, which is 170 wide from its centre.
        pen.circle({c.x + 140 * std::cos(a), c.y - 8 + 118 * std::sin(a)}, 24, icing);
    }
    // Has to come before the hole, which covers stray sprinkles: the one for k = 7 lands about 37
    // from the middle, inside the hole's 56.
    sprinkles(pen, {c.x, c.y - 8}, 130, 110, 26, 2);
    // the hole
    pen.ellipse({c.x, c.y - 4}, 56, 46, shade(rgb(222, 160, 90), -0.25f));
    pen.ellipse({c.x, c.y + 2}, 50, 40, rgb(255, 236, 210));
    pen.ellipse({c.x - 70, c.y - 80}, 36, 16, rgb(255, 220, 235));
}

void birthdayCake(Pen& pen) {
    badge(pen, rgb(200, 230, 250));
    pen.ellipse({256, 436}, 200, 28, rgb(190, 190, 210));  // the plate
    pen.ellipse({256, 428}, 190, 24, kWhite);
    // two layers of sponge with cream between, pink icing on top
    pen.rect(96, 250, 320, 180, rgb(240, 196, 140), 24);
    pen.rect(96, 330, 320, 20, kCream, 8);
    pen.rect(96, 240, 320, 44, kPink, 22);
    // Centred on the icing band's lower edge, 284, so half of a drip hangs below it.
    for (float x = 116; x < 410; x += 40) pen.circle({x, 284}, 16, kPink);  // drips
    pen.ellipse({256, 244}, 160, 30, shade(kPink, 0.15f));
    for (float x = 120; x < 410; x += 48) pen.circle({x, 392}, 8, rgb(240, 90, 110));
    candle(pen, {200, 236}, rgb(90, 170, 240));
    candle(pen, {256, 230}, rgb(255, 214, 80));
    candle(pen, {312, 236}, rgb(120, 200, 120));
}

void shopFront(Pen& pen) {
    badge(pen, rgb(255, 226, 196));
    // the building, its awning and a window full of cakes
    pen.rect(116, 170, 280, 270, rgb(250, 240, 226), 10);
    pen.rect(116, 170, 280, 270, rgb(250, 240, 226));
    pen.rect(96, 120, 320, 56, rgb(200, 90, 70), 12);
    for (int k = 0; k < 8; ++k) {
        // Eight stripes of 40 fill the bar from 96 to 416. The circles' radius is half a stripe,
        // so the scallops meet at the stripe edges.
        const float x = 96 + 40.0f * static_cast<float>(k);
        pen.rect(x, 160, 40, 44, k % 2 ? kWhite : rgb(236, 84, 96));
        pen.circle({x + 20, 204}, 20, k % 2 ? kWhite : rgb(236, 84, 96));
    }
    pen.rect(146, 254, 130, 110, rgb(160, 210, 240), 8);
    pen.rectOutline(146, 254, 130, 110, 8, 8, kBrown);
    pen.circle({180, 330}, 22, rgb(246, 140, 168));
    pen.circle({236, 334}, 18, rgb(255, 214, 80));
    pen.rect(296, 264, 74, 176, kBrown, 8);  // the door
    pen.circle({356, 352}, 6, rgb(255, 214, 80));
    pen.rect(116, 430, 280, 14, shade(kBrown, -0.2f));
    // the sign over the awning
    pen.rect(176, 78, 160, 48, kBrown, 12);
    pen.circle({216, 102}, 10, kCream);
    pen.circle({256, 102}, 10, kCream);
    pen.circle({296, 102}, 10, kCream);
}

void weddingCake(Pen& pen) {
    badge(pen, rgb(240, 220, 250));
    pen.ellipse({256, 452}, 190, 24, rgb(200, 180, 210));
    // These are x, y and height, lowest tier first. The width is worked out from x to keep a tier
    // centred on 256: x = 100 gives 312. An upper tier must reach down to the next one's top, as
    // 206 + 74 = 280 does.
    const float tiers[][3] = {{100, 360, 90}, {140, 280, 82}, {180, 206, 74}};
    for (const auto& t : tiers) {
        const float x = t[0], y = t[1], h = t[2], w = 512 - 2 * x;
        pen.rect(x, y, w, h, rgb(236, 226, 240), 14);
        pen.rect(x, y, w, h - 8, kWhite, 14);
        // a ribbon and piped pearls
        pen.rect(x, y + h - 34, w, 16, rgb(246, 160, 190));
        for (float px = x + 14; px < x + w - 6; px += 22) pen.circle({px, y + 6}, 7, rgb(250, 240, 250));
    }
    // roses on the tiers and a heart on the top
    for (const Point p : {Point{150, 372}, Point{362, 372}, Point{190, 292}, Point{322, 292}}) {
        // The roses are tied by hand to the tiers table: they sit 12 below the tops at 360 and
        // 280.
        pen.circle(p, 16, rgb(236, 100, 130));
        pen.circle(p, 9, rgb(250, 150, 170));
    }
    pen.line({{256, 206}, {256, 150}}, 6, rgb(200, 170, 90));
    pen.circle({240, 124}, 22, rgb(230, 60, 90));
    pen.circle({272, 124}, 22, rgb(230, 60, 90));
    // At y 132 the lobes reach out to about 219.5 and 292.5, so the triangle's corners carry on
    // their outline.
    pen.polygon({{219, 132}, {293, 132}, {256, 172}}, rgb(230, 60, 90));
}

}  // namespace

void paintProgress(Pen& pen, const std::string& name, const Pose&) {
    // An empty name counts as 0. A last character other than 0 to 3 ends at the wedding cake.
    const int n = name.empty() ? 0 : name.back() - '0';
    switch (n) {
        case 0: cupcake(pen); break;
        case 1: doughnut(pen); break;
        case 2: birthdayCake(pen); break;
        case 3: shopFront(pen); break;
        default: weddingCake(pen); break;
    }
}

}  // namespace render::art

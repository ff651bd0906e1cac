// Buttons, the warning sign, the tutorial hand and the nine cursor pairs.
#include <cmath>
#include <string>

#include "engine/Math.h"
#include "render/ArtParts.h"

namespace render::art {
namespace {

// Draws the small interface pictures as layered flat shapes: later pen calls cover earlier ones,
// so their order makes the rims and outlines. The paint functions at the end choose a picture by
// its name or by the pose and pass it to the private helpers, with no state kept between calls.
// Cursor hot spots are listed apart from the drawing code, so moving a cursor's tip means changing
// both.
constexpr float kDeg = 3.14159265f / 180.0f;

const Rgba kInk = rgb(92, 58, 40);
const Rgba kWhite = rgb(255, 255, 255);

// A round, raised button face: a darker rim below, the face, and a shine.
void buttonFace(Pen& pen, Point c, float r, Rgba face) {
    // The rim is shifted down by 0.08 r, so it shows as a crescent: with r = 56 it ends about 60.5
    // below c, the face about 54.3.
    pen.circle({c.x, c.y + 0.08f * r}, r, shade(face, -0.3f));
    pen.circle(c, r * 0.97f, face);
    pen.ellipse({c.x, c.y - 0.42f * r}, 0.6f * r, 0.3f * r, withAlpha(shade(face, 0.5f), 0.6f));
}

void restartIcon(Pen& pen) {
    const Point c{64, 60};
    buttonFace(pen, c, 56, rgb(250, 178, 72));
    // a circular arrow
    pen.arc(c, 26, 120, 280, 11, kWhite);
    // The arc starts at 120 degrees, so the arrow head belongs there, at about (51, 37.5). Angles
    // run counter-clockwise while y runs down, hence the minus before the sine.
    const float a = 120 * kDeg;
    const Point end{c.x + 26 * std::cos(a), c.y - 26 * std::sin(a)};
    pen.polygon({{end.x - 16, end.y - 6}, {end.x + 12, end.y - 14}, {end.x + 4, end.y + 14}}, kWhite);
}

void soundIcon(Pen& pen, bool on) {
    const Point c{64, 60};
    buttonFace(pen, c, 56, on ? rgb(110, 196, 150) : rgb(196, 186, 180));
    // the speaker
    pen.rect(32, 48, 18, 26, kWhite, 3);
    pen.polygon({{44, 48}, {64, 32}, {64, 90}, {44, 74}}, kWhite);
    if (on) {
        pen.arc({64, 61}, 16, -45, 90, 7, kWhite);
        pen.arc({64, 61}, 30, -45, 90, 7, kWhite);
    } else {
        pen.line({{76, 46}, {100, 76}}, 9, rgb(220, 70, 70));
        pen.line({{100, 46}, {76, 76}}, 9, rgb(220, 70, 70));
    }
}

void warningIcon(Pen& pen) {
    // a red-rimmed triangle with an exclamation mark, on a soft shadow
    const Point top{64, 8}, left{6, 114}, right{122, 114};
    pen.ellipse({64, 120}, 50, 6, rgb(80, 40, 20, 50));
    // The closed stroke rounds the corners and grows the triangle by 11; the polygon fills the
    // middle that the stroke leaves open.
    pen.line({top, left, right}, 22, rgb(190, 40, 40), true);
    pen.polygon({top, left, right}, rgb(190, 40, 40));
    pen.line({{64, 28}, {22, 102}, {106, 102}}, 8, rgb(255, 214, 80), true);
    pen.polygon({{64, 28}, {22, 102}, {106, 102}}, rgb(255, 214, 80));
    pen.line({{64, 50}, {64, 78}}, 13, kInk);
    pen.circle({64, 92}, 7.5f, kInk);
}

void nextIcon(Pen& pen) {
    // a wide green button with a play arrow
    pen.rect(4, 14, 312, 112, rgb(60, 140, 70), 50);
    pen.rect(4, 4, 312, 112, rgb(96, 196, 96), 50);
    pen.rect(24, 12, 272, 34, rgb(160, 230, 150, 150), 17);
    pen.polygon({{132, 30}, {132, 90}, {190, 60}}, kWhite);
    pen.line({{132, 30}, {132, 90}, {190, 60}}, 10, kWhite, true);
}

// The pointing hand of the tutorial; frame 1 presses down a little.
void hand(Pen& pen, int frame) {
    const float press = frame == 1 ? 6.0f : 0.0f;
    // The hand is drawn through the shifted pen, but the ripple uses the unshifted one, so it does
    // not move down with the finger.
    Pen p = pen.within(translation(0, press));
    const Rgba skin = rgb(255, 226, 200), edge = rgb(150, 98, 70), cuff = rgb(90, 150, 220);
    // the finger, then the fist, outlined by drawing each part a little larger first
    const Point tip{30, 16};
    auto shape = [&](float grow, Rgba c) {
        p.line({tip, {32, 62}}, 24 + 2 * grow, c);
        p.rect(24 - grow, 50 - grow, 64 + 2 * grow, 52 + 2 * grow, c, 22 + grow);
        p.line({{60, 58}, {62, 70}}, 20 + 2 * grow, c);
        p.line({{78, 62}, {80, 74}}, 18 + 2 * grow, c);
        p.line({{26, 72}, {14, 86}}, 18 + 2 * grow, c);  // the thumb
    };
    // The whole silhouette goes down in the edge colour before the skin; finishing it part by part
    // would leave outlines across the joints. A grow of 3 widens the finger from 24 to 30.
    shape(3, edge);
    shape(0, skin);
    p.rect(30, 96, 54, 26, edge, 8);
    p.rect(33, 99, 48, 20, cuff, 6);
    p.ellipse({26, 24}, 5, 7, rgb(255, 246, 236));
    if (frame == 1) {
        // a ripple where the finger taps
        pen.arc(tip, 14, 20, 140, 4, rgb(255, 255, 255, 200));
        pen.arc(tip, 22, 30, 120, 3, rgb(255, 255, 255, 140));
    }
}

// The cursor's hand outline: a white pointing glove with a dark edge.
void handCursor(Pen& pen, bool pressed) {
    const float s = pressed ? 0.9f : 1.0f;
    Pen p = pen.within(compose(translation(22, pressed ? 8.0f : 4.0f), scaling(s, s)));
    auto shape = [&](float grow, Rgba c) {
        p.line({{0, 0}, {0, 26}}, 11 + 2 * grow, c);
        p.rect(-7 - grow, 20 - grow, 32 + 2 * grow, 30 + 2 * grow, c, 10 + grow);
        p.line({{10, 24}, {11, 30}}, 9 + 2 * grow, c);
        p.line({{19, 25}, {20, 31}}, 8 + 2 * grow, c);
        p.line({{-6, 32}, {-13, 39}}, 8 + 2 * grow, c);
    };
    shape(2.5f, rgb(30, 30, 40));
    shape(0, pressed ? rgb(230, 236, 255) : kWhite);
}

void arrowCursor(Pen& pen, Rgba fill, Rgba edge, float scale) {
    // The arrow's tip is the first point, at the local origin, so this shift of 4, 4 has to agree
    // with what cursorHotSpot gives for 1 to 3.
    Pen p = pen.within(compose(translation(4, 4), scaling(scale, scale)));
    const Point pts[] = {{0, 0}, {0, 40}, {10, 31}, {17, 46}, {24, 43}, {17, 28}, {30, 28}};
    p.line(pts, 4.5f, edge, true);
    // concave outline: filled as two convex parts
    p.polygon({{0, 0}, {0, 40}, {10, 31}, {30, 28}}, fill);
    p.polygon({{10, 31}, {17, 46}, {24, 43}, {17, 28}}, fill);
}

void crossCursor(Pen& pen, Rgba colour, bool pressed) {
    const Point c{32, 32};
    const float r = pressed ? 12 : 16;
    // The colour goes over a dark stroke twice as wide, which leaves a dark border of 1.5 on both
    // sides.
    pen.ellipseOutline(c, r, r, 6, rgb(20, 20, 30));
    pen.ellipseOutline(c, r, r, 3, colour);
    // Four arms, starting 4 outside the ring. At rest they run from 20 to 30 off the centre,
    // pressed from 16 to 26.
    for (float a = 0; a < 360; a += 90) {
        const float ca = std::cos(a * kDeg), sa = std::sin(a * kDeg);
        pen.line({{c.x + ca * (r + 4), c.y + sa * (r + 4)}, {c.x + ca * (r + 14), c.y + sa * (r + 14)}}, 6, rgb(20, 20, 30));
        pen.line({{c.x + ca * (r + 4), c.y + sa * (r + 4)}, {c.x + ca * (r + 14), c.y + sa * (r + 14)}}, 3, colour);
    }
    pen.circle(c, 3, colour);
}

void dotCursor(Pen& pen, Rgba colour, bool pressed) {
    const Point c{32, 32};
    const float r = pressed ? 14 : 11;
    pen.circle(c, r + 3, rgb(255, 255, 255, 230));
    pen.circle(c, r, colour);
    if (pressed) pen.ellipseOutline(c, r + 10, r + 10, 3, withAlpha(colour, 0.6f));
}

void wandCursor(Pen& pen, bool pressed) {
    // a little whisk: the baker's own pointer
    pen.line({{54, 56}, {26, 26}}, 9, rgb(120, 80, 50));
    pen.line({{54, 56}, {26, 26}}, 5, rgb(200, 150, 100));
    const Point tip{8, 8};
    for (float k : {-1.0f, 0.0f, 1.0f}) {
        // Spreads the wires across the whisk's axis: k = -1, 0 and 1 give (8, 20), (14, 14) and
        // (20, 8), and the wires meet again at the tip.
        const Point mid{14 + 6 * k, 14 - 6 * k};
        pen.line({{26, 26}, mid, tip}, 3.5f, rgb(90, 90, 100));
    }
    if (pressed)
        for (int k = 0; k < 4; ++k) {
            const float a = (20 + 90.0f * static_cast<float>(k)) * kDeg;
            pen.circle({tip.x + 10 * std::cos(a), tip.y + 10 * std::sin(a)}, 2.5f, rgb(255, 214, 80));
        }
}

}  // namespace

// Gives width, height, then the hot spot's x and y. The values are tied by hand to the arrows'
// shift, the whisk's tip and the centre c of the other cursors.
PictureInfo cursorHotSpot(int n) {
    switch (n) {
        case 1:
        case 2:
        case 3:
            return {64, 64, 4, 4};  // arrows point from their top left
        case 8:
            return {64, 64, 8, 8};  // the whisk's tip
        default:
            return {64, 64, 32, 32};  // cross hairs and dots aim at their centre
    }
}

void paintIcon(Pen& pen, const std::string& name, const Pose&) {
    if (name == "ui/restart") restartIcon(pen);
    else if (name == "ui/sound_on") soundIcon(pen, true);
    else if (name == "ui/sound_off") soundIcon(pen, false);
    else if (name == "ui/warning") warningIcon(pen);
    else if (name == "ui/next") nextIcon(pen);
}

void paintHand(Pen& pen, const std::string&, const Pose& pose) { hand(pen, pose.variant == 1 ? 1 : 0); }

// The click effect: a gold ring that opens and fades while its animation plays "clicked".
namespace {
constexpr double kClickLength = 0.35;
}

// Still true at exactly 0.35, where paintClick draws with alpha 0, so the ring has faded out fully
// by the time this turns false.
bool clickMoves(const Pose& pose) { return pose.state == "clicked" && pose.time <= kClickLength; }

void paintClick(Pen& pen, const std::string&, const Pose& pose) {
    constexpr double kLength = kClickLength;
    // Keeps t within 0 to 1, which the cast to uint8_t below relies on: a time past the end would
    // make alpha negative, and casting a negative float like that is undefined.
    if (pose.state != "clicked" || pose.time < 0 || pose.time > kLength) return;
    const float t = static_cast<float>(pose.time / kLength);
    const auto alpha = static_cast<uint8_t>(230.0f * (1.0f - t));
    // Halfway, at time 0.175, t is 0.5: the radius is 19, the ring 3.75 wide, alpha 115, and the
    // ticks run from 22 to 25.
    const float r = 8.0f + 22.0f * t;
    pen.ellipseOutline({32, 32}, r, r, 1.5f + 4.5f * (1.0f - t), {250, 186, 60, alpha});
    for (int k = 0; k < 4; ++k) {
        const float a = eng::deg2rad(45.0f + 90.0f * static_cast<float>(k));
        const float in = r + 3.0f, out = r + 3.0f + 6.0f * (1.0f - t);
        pen.line({{32 + std::cos(a) * in, 32 + std::sin(a) * in}, {32 + std::cos(a) * out, 32 + std::sin(a) * out}},
                 2.5f, {255, 255, 255, alpha});
    }
}

void paintCursor(Pen& pen, const std::string& name, const Pose&) {
    // "cursors/hand_outline[_pressed]" or "cursors/cursorN[.2]"
    if (name.rfind("cursors/hand_outline", 0) == 0) {
        // The plain name has exactly 20 characters, so a longer one means pressed. These names
        // must be caught before the digit lookup below, which would read a letter.
        handCursor(pen, name.size() > 20);
        return;
    }
    // The digit follows the 14 characters of "cursors/cursor"; a name too short to hold one falls
    // back to 1.
    const int n = name.size() > 14 ? name[14] - '0' : 1;
    // Text after the digit marks the second picture: "cursors/cursor4.2" is pressed and
    // "cursors/cursor4" is not, but "cursors/cursor6" is.
    const bool second = name.size() > 15;
    // Cursors 6 and 7 rest on their second picture, so there the plain one is the pressed look.
    const bool pressed = (n == 6 || n == 7) ? !second : second;
    switch (n) {
        case 1: arrowCursor(pen, pressed ? rgb(220, 226, 240) : kWhite, rgb(20, 20, 30), pressed ? 0.92f : 1.0f); break;
        case 2: arrowCursor(pen, pressed ? rgb(230, 90, 100) : rgb(250, 130, 140), rgb(90, 20, 40), pressed ? 0.92f : 1.0f); break;
        case 3: arrowCursor(pen, pressed ? rgb(250, 190, 50) : rgb(255, 214, 90), rgb(110, 70, 20), pressed ? 0.92f : 1.0f); break;
        case 4: crossCursor(pen, rgb(255, 255, 255), pressed); break;
        case 5: crossCursor(pen, rgb(255, 120, 140), pressed); break;
        case 6: dotCursor(pen, rgb(90, 160, 240), pressed); break;
        case 7: dotCursor(pen, rgb(250, 180, 60), pressed); break;
        default: wandCursor(pen, pressed); break;
    }
}

}  // namespace render::art

// The five customers, drawn in a 240 x 320 frame (feet at the bottom), each
// posed from its animation state: walking, idle, four greetings and three
// celebrations. Everything moves with the state's clock, so a frame is the
// same whenever it is drawn. Waiting (idle, or greeting at the counter) the
// figures settle after a few seconds and then stand still, so a screen where
// nothing happens costs nothing to show.
#include <algorithm>
#include <cmath>
#include <string>

#include "render/ArtParts.h"

namespace render::art {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDeg = kPi / 180.0f;

enum class Hair { Pigtails, Bald, Cap, Puff, Beanie };

struct Character {
    Rgba skin, hair, shirt, trousers, shoes, accent;
    Hair hairStyle;
    bool glasses = false, moustache = false, beard = false, earrings = false, freckles = false;
};

const Character& character(int n) {
    static const Character all[5] = {
        // a girl with ginger pigtails in a green dress
        {rgb(255, 218, 190), rgb(214, 104, 52), rgb(84, 168, 112), rgb(255, 240, 236), rgb(150, 60, 60), rgb(255, 250, 240),
         Hair::Pigtails, false, false, false, false, true},
        // a grandfather with glasses, a white moustache and a cardigan
        {rgb(238, 196, 160), rgb(236, 236, 236), rgb(150, 104, 70), rgb(90, 84, 96), rgb(60, 44, 40), rgb(196, 60, 70),
         Hair::Bald, true, true, false, false, false},
        // a boy in a blue cap and a yellow T-shirt
        {rgb(196, 138, 98), rgb(60, 40, 30), rgb(250, 200, 60), rgb(70, 110, 170), rgb(240, 240, 240), rgb(54, 110, 200),
         Hair::Cap, false, false, false, false, true},
        // a woman with a big puff of hair, hoops and a purple top
        {rgb(130, 84, 60), rgb(36, 26, 24), rgb(150, 92, 190), rgb(60, 56, 80), rgb(40, 30, 30), rgb(250, 200, 70),
         Hair::Puff, false, false, false, true, false},
        // a bearded man in a beanie and a red checked shirt
        {rgb(250, 214, 186), rgb(196, 96, 44), rgb(200, 64, 60), rgb(70, 80, 100), rgb(80, 56, 40), rgb(40, 150, 150),
         Hair::Beanie, false, false, true, false, false},
    };
    return all[std::clamp(n, 0, 4)];
}

enum class Eyes { Open, Happy, Wink, Closed };
enum class Mouth { Smile, Grin, Oh, Flat };

// Where the limbs are and what the face does at this moment.
struct Posture {
    float bob = 0;                  // whole body, pixels up (negative) or down
    float headTilt = 0;             // degrees
    float headDrop = 0;             // a nod, pixels
    float leftUpper = 10, leftLower = 6;    // arm angles from hanging straight down, outwards positive
    float rightUpper = 10, rightLower = 6;
    float legSwing = 0;             // degrees, left leg forwards
    Eyes eyes = Eyes::Open;
    Mouth mouth = Mouth::Smile;
    bool thumb = false;             // right hand gives a thumbs up
    float hearts = -1;              // 0..1 rise of two hearts, or none
    float stars = -1;               // 0..1 sparkle round the head, or none
    float look = 0;                 // eyes turned towards +x, 0..1
};

float wave(double t, double period) { return static_cast<float>(std::sin(2 * kPi * t / period)); }

// Blinks briefly every few seconds; the phase is the character's own.
bool blinking(double t, int who) {
    const double cycle = 3.1 + 0.4 * who;
    return std::fmod(t + 0.7 * who, cycle) > cycle - 0.12;
}

Posture livelyPosture(const Pose& pose) {
    Posture p;
    const double t = pose.time;
    const std::string& s = pose.state;
    p.bob = 2.0f * wave(t, 2.4);
    if (s == "walk") {
        const float swing = wave(t, 0.6);
        p.bob = -5.0f * std::fabs(wave(t, 0.6));
        p.leftUpper = 8 + 22 * swing;
        p.leftLower = p.leftUpper - 10;
        p.rightUpper = 8 - 22 * swing;
        p.rightLower = p.rightUpper - 10;
        p.legSwing = 18 * swing;
    } else if (s == "hello_0") {
        p.rightUpper = 135;
        p.rightLower = 160 + 22 * wave(t, 0.5);
        p.mouth = Mouth::Grin;
    } else if (s == "hello_1") {
        p.bob = t < 1.2 ? -9.0f * std::fabs(wave(t, 0.8)) : 2.0f * wave(t, 2.4);
        p.leftUpper = p.rightUpper = 145;
        p.leftLower = p.rightLower = 168 + 6 * wave(t, 0.4);
        p.eyes = Eyes::Happy;
        p.mouth = Mouth::Grin;
    } else if (s == "hello_2") {
        const float nod = std::max(0.0f, wave(t, 0.9));
        p.headDrop = 7 * nod;
        p.headTilt = 6 * nod;
        p.leftUpper = p.rightUpper = -18;
        p.leftLower = p.rightLower = -78;
        p.eyes = Eyes::Happy;
    } else if (s == "hello_3") {
        p.leftUpper = 135;
        p.leftLower = 160 + 22 * wave(t, 0.5);
        p.mouth = Mouth::Oh;
        p.headTilt = -5;
    } else if (s == "success_0") {
        p.bob = -16.0f * std::fabs(wave(t, 0.9));
        p.leftUpper = p.rightUpper = 140;
        p.leftLower = p.rightLower = 150;
        p.eyes = Eyes::Happy;
        p.mouth = Mouth::Grin;
        p.stars = static_cast<float>(std::fmod(t, 1.2) / 1.2);
    } else if (s == "success_1") {
        const float clap = wave(t, 0.3);
        p.leftUpper = p.rightUpper = -8;
        p.leftLower = p.rightLower = -88 + 12 * clap;
        p.bob = -3.0f * std::fabs(clap);
        p.eyes = Eyes::Happy;
        p.mouth = Mouth::Grin;
    } else if (s == "success_2") {
        p.rightUpper = 55;
        p.rightLower = 165;
        p.thumb = true;
        p.eyes = Eyes::Wink;
        p.mouth = Mouth::Grin;
        p.hearts = static_cast<float>(std::fmod(t, 1.6) / 1.6);
    }
    if (p.eyes == Eyes::Open && blinking(t, pose.variant)) p.eyes = Eyes::Closed;
    if (pose.facing != 0) p.look = 1;
    return p;
}

// Waiting states settle: a greeting waves for a while and the arms come down,
// the idle sway ends at the middle of a swing; then the figure stands still.
bool waiting(const std::string& state) { return state == "idle" || state.rfind("hello_", 0) == 0; }
constexpr double kSettleAt = 7.2;       // three idle sways of 2.4 s
constexpr double kSettleLength = 0.6;   // arms and head come to rest

float mix(float a, float b, float k) { return a + (b - a) * k; }

Posture posture(const Pose& pose) {
    if (!waiting(pose.state) || pose.time < kSettleAt) return livelyPosture(pose);
    Pose still = pose;
    still.state = "idle";
    still.time = kSettleAt;  // a whole number of sways: no bob, and no blink then
    Posture rest = livelyPosture(still);
    rest.eyes = Eyes::Open;
    if (pose.state == "idle" || pose.time >= kSettleAt + kSettleLength) return rest;
    Pose from = pose;
    from.time = kSettleAt;
    const Posture a = livelyPosture(from);
    const float k = static_cast<float>((pose.time - kSettleAt) / kSettleLength);
    Posture p = k < 0.5f ? a : rest;
    p.bob = mix(a.bob, rest.bob, k);
    p.headTilt = mix(a.headTilt, rest.headTilt, k);
    p.headDrop = mix(a.headDrop, rest.headDrop, k);
    p.leftUpper = mix(a.leftUpper, rest.leftUpper, k);
    p.leftLower = mix(a.leftLower, rest.leftLower, k);
    p.rightUpper = mix(a.rightUpper, rest.rightUpper, k);
    p.rightLower = mix(a.rightLower, rest.rightLower, k);
    p.legSwing = mix(a.legSwing, rest.legSwing, k);
    p.eyes = Eyes::Open;
    return p;
}

Point polar(Point from, float length, float angleDown, float side) {
    return {from.x + side * length * std::sin(angleDown * kDeg), from.y + length * std::cos(angleDown * kDeg)};
}

void heart(Pen& pen, Point c, float s, Rgba colour) {
    pen.circle({c.x - 0.5f * s, c.y - 0.2f * s}, 0.55f * s, colour);
    pen.circle({c.x + 0.5f * s, c.y - 0.2f * s}, 0.55f * s, colour);
    pen.polygon({{c.x - 1.02f * s, c.y}, {c.x + 1.02f * s, c.y}, {c.x, c.y + 1.1f * s}}, colour);
}

void sparkle(Pen& pen, Point c, float s, Rgba colour) {
    const float n = 0.3f * s;
    pen.polygon({{c.x - s, c.y}, {c.x, c.y - n}, {c.x + s, c.y}, {c.x, c.y + n}}, colour);
    pen.polygon({{c.x, c.y - s}, {c.x + n, c.y}, {c.x, c.y + s}, {c.x - n, c.y}}, colour);
}

void arm(Pen& pen, const Character& ch, Point shoulder, float upper, float lower, float side, bool thumb) {
    const Point elbow = polar(shoulder, 40, upper, side);
    const Point hand = polar(elbow, 36, lower, side);
    const Rgba sleeve = ch.shirt, sleeveEdge = shade(ch.shirt, -0.18f);
    pen.line({shoulder, elbow, hand}, 25, sleeveEdge);
    pen.line({shoulder, elbow, hand}, 20, sleeve);
    // the bare forearm's end and the hand
    pen.circle(hand, 12, shade(ch.skin, -0.12f));
    pen.circle(hand, 10.5f, ch.skin);
    if (thumb) {
        pen.line({hand, {hand.x + side * 2, hand.y - 16}}, 8, shade(ch.skin, -0.12f));
        pen.line({hand, {hand.x + side * 2, hand.y - 15}}, 6, ch.skin);
    }
}

void hairBehind(Pen& pen, const Character& ch, Point head) {
    switch (ch.hairStyle) {
        case Hair::Pigtails:
            for (float side : {-1.0f, 1.0f}) {
                pen.circle({head.x + side * 56, head.y + 14}, 22, shade(ch.hair, -0.1f));
                pen.circle({head.x + side * 48, head.y - 2}, 8, ch.accent);
            }
            pen.circle(head, 54, ch.hair);
            break;
        case Hair::Puff:
            pen.circle({head.x, head.y - 58}, 40, ch.hair);
            pen.circle({head.x - 30, head.y - 44}, 30, ch.hair);
            pen.circle({head.x + 30, head.y - 44}, 30, ch.hair);
            pen.circle(head, 55, ch.hair);
            break;
        case Hair::Beanie:
        case Hair::Bald:
        case Hair::Cap: break;
    }
}

void hairFront(Pen& pen, const Character& ch, Point head) {
    switch (ch.hairStyle) {
        case Hair::Pigtails:
            // a fringe cut straight across, its ends scalloped
            pen.wedge({head.x, head.y - 14}, 50, 0, 180, 6, ch.hair);
            for (float x = -36; x <= 36; x += 18) pen.circle({head.x + x, head.y - 14}, 9, ch.hair);
            break;
        case Hair::Bald:
            // tufts over the ears, and a shine on the crown
            pen.circle({head.x - 46, head.y - 6}, 16, ch.hair);
            pen.circle({head.x + 46, head.y - 6}, 16, ch.hair);
            pen.ellipse({head.x - 18, head.y - 36}, 12, 6, rgb(255, 255, 255, 90));
            break;
        case Hair::Cap: {
            const Rgba cap = ch.accent;
            pen.wedge({head.x, head.y - 8}, 52, 0, 180, 0, cap);
            pen.rect(head.x - 52, head.y - 14, 104, 10, shade(cap, -0.2f), 4);
            // the brim, turned to the side
            pen.ellipse({head.x + 44, head.y - 10}, 34, 9, shade(cap, -0.1f));
            pen.circle({head.x, head.y - 60}, 6, shade(cap, 0.3f));
            pen.ellipse({head.x - 18, head.y - 38}, 14, 7, shade(cap, 0.25f));
            break;
        }
        case Hair::Puff:
            pen.wedge({head.x, head.y - 18}, 51, 0, 180, 4, ch.hair);
            pen.rect(head.x - 40, head.y - 66, 80, 12, ch.accent, 6);  // a head band
            break;
        case Hair::Beanie: {
            const Rgba hat = ch.accent;
            pen.wedge({head.x, head.y - 10}, 53, 0, 180, 0, hat);
            pen.rect(head.x - 56, head.y - 22, 112, 22, shade(hat, -0.18f), 10);
            for (float x = head.x - 44; x < head.x + 50; x += 14)
                pen.line({{x, head.y - 20}, {x, head.y - 4}}, 4, shade(hat, -0.3f));
            pen.circle({head.x, head.y - 66}, 15, rgb(250, 248, 240));
            break;
        }
    }
}

void face(Pen& pen, const Character& ch, Point head, const Posture& p) {
    const float lx = 6 * p.look;
    const Rgba ink = rgb(50, 34, 30);
    const float ey = head.y + 4;
    for (float side : {-1.0f, 1.0f}) {
        const Point e{head.x + side * 19 + lx, ey};
        const bool wink = p.eyes == Eyes::Wink && side < 0;
        if (p.eyes == Eyes::Happy || wink) {
            pen.arc(e, 8, 20, 140, 4.5f, ink);  // a closed, smiling eye
        } else if (p.eyes == Eyes::Closed) {
            pen.line({{e.x - 7, e.y}, {e.x + 7, e.y}}, 4, ink);
        } else {
            pen.ellipse(e, 6.5f, 8, ink);
            pen.circle({e.x + 2, e.y - 3}, 2.4f, rgb(255, 255, 255));
        }
    }
    if (ch.glasses) {
        for (float side : {-1.0f, 1.0f}) pen.ellipseOutline({head.x + side * 19 + lx, ey}, 15, 13, 3.5f, rgb(70, 60, 70));
        pen.line({{head.x - 5 + lx, ey - 2}, {head.x + 5 + lx, ey - 2}}, 3.5f, rgb(70, 60, 70));
    }
    // cheeks, nose and mouth
    pen.ellipse({head.x - 32 + lx * 0.5f, head.y + 22}, 10, 6, rgb(255, 120, 120, 70));
    pen.ellipse({head.x + 32 + lx * 0.5f, head.y + 22}, 10, 6, rgb(255, 120, 120, 70));
    if (ch.freckles)
        for (float side : {-1.0f, 1.0f})
            for (int k = 0; k < 3; ++k)
                pen.circle({head.x + side * (26 + 5 * k) + lx, head.y + 16 + (k % 2) * 4}, 1.6f, shade(ch.skin, -0.3f));
    pen.ellipse({head.x + lx * 1.3f, head.y + 17}, 5, 4, shade(ch.skin, -0.15f));
    const Point m{head.x + lx, head.y + 31};
    if (ch.beard) {
        pen.wedge({head.x, head.y + 6}, 50, 180, 180, 10, ch.hair);
        pen.ellipse({m.x, m.y - 2}, 16, 7, shade(ch.hair, -0.15f));
    }
    switch (p.mouth) {
        case Mouth::Smile: pen.arc({m.x, m.y - 8}, 11, 215, 110, 4, ink); break;
        case Mouth::Grin:
            pen.wedge({m.x, m.y - 4}, 13, 180, 180, 3, rgb(150, 40, 50));
            pen.ellipse({m.x, m.y + 4}, 6, 3.5f, rgb(240, 110, 120));
            break;
        case Mouth::Oh: pen.ellipse({m.x, m.y}, 6, 8, rgb(150, 40, 50)); break;
        case Mouth::Flat: pen.line({{m.x - 8, m.y}, {m.x + 8, m.y}}, 4, ink); break;
    }
    if (ch.moustache) {
        pen.ellipse({m.x - 10, m.y - 9}, 12, 6, ch.hair);
        pen.ellipse({m.x + 10, m.y - 9}, 12, 6, ch.hair);
    }
    if (ch.earrings)
        for (float side : {-1.0f, 1.0f}) pen.ellipseOutline({head.x + side * 50, head.y + 24}, 7, 9, 3, ch.accent);
}

}  // namespace

bool customerMoves(const Pose& pose) { return !waiting(pose.state) || pose.time < kSettleAt + kSettleLength; }

void paintCustomer(Pen& pen, const std::string& name, const Pose& pose) {
    const int who = name.size() > 9 ? name.back() - '0' : pose.variant;
    const Character& ch = character(who);
    Pose own = pose;
    own.variant = who;
    const Posture p = posture(own);
    const float cx = 120;
    const float y0 = p.bob;  // everything above the feet rides on the bob

    // shadow on the floor, then legs and shoes
    pen.ellipse({cx, 306}, 62, 10, rgb(80, 50, 30, 50));
    for (float side : {-1.0f, 1.0f}) {
        const float swing = side * p.legSwing;
        const Point hip{cx + side * 20, 226 + y0};
        const Point foot = polar(hip, 72, swing, 1);
        pen.line({hip, foot}, 28, ch.trousers);
        pen.ellipse({foot.x + side * 4, std::min(foot.y + 4, 304.0f)}, 18, 10, ch.shoes);
    }

    // the body: a dress flares, the others get a shirt over trousers
    const Rgba shirtEdge = shade(ch.shirt, -0.18f);
    if (ch.hairStyle == Hair::Pigtails) {
        pen.polygon({{cx - 40, 140 + y0}, {cx + 40, 140 + y0}, {cx + 62, 240 + y0}, {cx - 62, 240 + y0}}, shirtEdge);
        pen.polygon({{cx - 37, 143 + y0}, {cx + 37, 143 + y0}, {cx + 58, 236 + y0}, {cx - 58, 236 + y0}}, ch.shirt);
        pen.wedge({cx, 142 + y0}, 26, 180, 180, 4, ch.accent);  // a round white collar
        for (float y : {175.0f, 198.0f}) pen.circle({cx, y + y0}, 4, ch.accent);
    } else {
        pen.rect(cx - 50, 136 + y0, 100, 100, shirtEdge, 34);
        pen.rect(cx - 47, 139 + y0, 94, 94, ch.shirt, 31);
        switch (who) {
            case 1:  // cardigan over a light shirt, with a bow tie
                pen.polygon({{cx - 18, 140 + y0}, {cx + 18, 140 + y0}, {cx + 8, 232 + y0}, {cx - 8, 232 + y0}}, rgb(236, 226, 206));
                pen.polygon({{cx, 150 + y0}, {cx - 14, 142 + y0}, {cx - 14, 158 + y0}}, ch.accent);
                pen.polygon({{cx, 150 + y0}, {cx + 14, 142 + y0}, {cx + 14, 158 + y0}}, ch.accent);
                for (float y : {180.0f, 204.0f}) {
                    pen.circle({cx - 14, y + y0}, 3.5f, shade(ch.shirt, -0.35f));
                }
                break;
            case 2:  // a stripe across the T-shirt
                pen.rect(cx - 47, 184 + y0, 94, 14, ch.accent);
                break;
            case 3:  // a V neck and a pendant
                pen.polygon({{cx - 16, 139 + y0}, {cx + 16, 139 + y0}, {cx, 165 + y0}}, ch.skin);
                pen.circle({cx, 170 + y0}, 5, ch.accent);
                break;
            case 4:  // checks
                for (float x = cx - 36; x < cx + 45; x += 18) pen.line({{x, 142 + y0}, {x, 230 + y0}}, 4, shade(ch.shirt, -0.25f));
                for (float y = 158; y < 230; y += 18) pen.line({{cx - 45, y + y0}, {cx + 45, y + y0}}, 4, shade(ch.shirt, -0.25f));
                pen.polygon({{cx - 14, 139 + y0}, {cx + 14, 139 + y0}, {cx, 156 + y0}}, ch.skin);
                break;
            default: break;
        }
    }

    // arms go over the body
    arm(pen, ch, {cx - 42, 152 + y0}, p.leftUpper, p.leftLower, -1, false);
    arm(pen, ch, {cx + 42, 152 + y0}, p.rightUpper, p.rightLower, 1, p.thumb);

    // neck and head, tilted about the neck for a nod
    const Point neck{cx, 134 + y0};
    pen.rect(cx - 13, 118 + y0, 26, 24, shade(ch.skin, -0.1f), 8);
    Pen head = pen.within(rotationAbout(-p.headTilt, neck.x, neck.y));
    const Point h{cx, 80 + y0 + p.headDrop};
    hairBehind(head, ch, h);
    head.circle({h.x - 48, h.y + 8}, 11, shade(ch.skin, -0.08f));
    head.circle({h.x + 48, h.y + 8}, 11, shade(ch.skin, -0.08f));
    head.circle(h, 48, ch.skin);
    face(head, ch, h, p);
    hairFront(head, ch, h);

    if (p.hearts >= 0)
        for (int k = 0; k < 2; ++k) {
            const float rise = std::fmod(p.hearts + 0.5f * static_cast<float>(k), 1.0f);
            head.setAlpha(1 - rise);
            heart(head, {cx + (k ? 62.0f : -58.0f) + 6 * wave(rise, 0.5), 40 - 40 * rise + y0}, 10 + 3 * rise,
                  rgb(240, 80, 110));
            head.setAlpha(1);
        }
    if (p.stars >= 0)
        for (int k = 0; k < 3; ++k) {
            const float phase = std::fmod(p.stars + static_cast<float>(k) / 3.0f, 1.0f);
            head.setAlpha(1 - phase);
            sparkle(head, {cx + (static_cast<float>(k) - 1) * 70, 28 - 26 * phase + y0 + (k == 1 ? -14.0f : 0.0f)},
                    8 + 6 * phase, rgb(255, 214, 80));
            head.setAlpha(1);
        }
}

}  // namespace render::art

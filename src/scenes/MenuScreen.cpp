/*
 * Lays out the menu screen in code and works out the two captions on its progress card.
 * buildMenuScreen sets up the room first, then the card under one canvas object, and at the end a
 * menuManager that is handed the canvas, both bar pictures, the label, the button and the burst.
 * The captions are computed once, from the session's progress at build time, while the bar and its
 * percentage start at zero. kSegments feeds both the captions and the manager's boundaries, so the
 * words and the bar count by the same stretches.
 */
#include "scenes/MenuScreen.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Components.h"
#include "engine/Text.h"
#include "progress/menuManager.h"
#include "scenes/LevelScreen.h"
#include "overlays/SoundToggle.h"
#include "scenes/Build.h"
#include "scenes/CursorLayer.h"
#include "scenes/KeyCursorLayer.h"
#include "scenes/Palette.h"
#include "scenes/RoomFit.h"
#include "session/Session.h"

namespace dulcora {

using eng::GameObject;
using eng::Scene;
using eng::Shape;
using eng::Vec3;

namespace {

// Wins per stretch of the bar and the picture each stretch completes: short
// stretches while the player learns, longer ones later. They cover the whole
// campaign of 35 levels.
const int kSegments[] = {3, 5, 7, 10, 10};

// A striped shop awning across the top of the screen, wide enough for a
// 21:9 window and kept at the top of a tall one.
void addAwning(Scene& s) {
    GameObject* awning = s.createObject("awning");
    awning->setLocalPosition({0, 7.2f, 4});
    // Has to come after setLocalPosition, because anchorToTop measures the gap from the height the
    // object has now: 8.0 - 7.2 keeps it 0.8 below the visible top.
    anchorToTop(awning, 8.0f);
    constexpr int stripes = 33;
    constexpr float width = 1.2f;
    for (int i = 0; i < stripes; ++i) {
        // Centres the row on x = 0: stripe 0 stands at (0 - 16) * 1.2 = -19.2 and stripe 32 at
        // 19.2. An odd count puts one stripe in the exact middle and the same colour at both ends.
        const float x = (static_cast<float>(i) - (stripes - 1) * 0.5f) * width;
        GameObject* stripe = shapeObject(s, "stripe_" + std::to_string(i), awning, Shape::Rect,
                                   i % 2 ? palette::cream : palette::pie(0), {width, 1.8f}, {x, 0, 0});
        stripe->editVisual().radius = 0.1f;
        // The drop of 0.9 is half the stripe's height of 1.8, so the circle is centred on the
        // stripe's lower edge. Both share one depth, and the sort order puts the scallop on top.
        GameObject* scallop = shapeObject(s, "scallop_" + std::to_string(i), awning, Shape::Circle,
                                    i % 2 ? palette::cream : palette::pie(0), {width, 0.8f}, {x, -0.9f, 0});
        scallop->editVisual().sortOrder = 1;
    }
}

}  // namespace

// Finds the place of the last win among the segments, names that picture counting from 1, and
// subtracts the wins already in it from its length. With lengths 3, 5, 7, 10, 10, day 4 and a
// place one win into segment 1, left is 5 - 1 = 4, giving "Picture 2 of 5" and "Day 4 done · 4
// days to go" in English.
MenuCaptions menuCaptions(int wins, int day, bool random, const std::vector<int>& segments) {
    MenuCaptions c;
    // A day below 1 leaves this empty, and the line further down then drops the separator along
    // with it.
    const std::string done = day >= 1 ? eng::trf(eng::tr("Day %d done"), day) : "";
    const int pictures = static_cast<int>(segments.size());
    // An empty list has to leave here, since the code below reads segments.back() and indexes into
    // the list.
    if (random || pictures == 0) {
        c.title = eng::tr("All pictures done");
        c.line = done;
        return c;
    }
    // The picture the last win went to, as the bar finds it.
    const menuManager::BarPlace place = menuManager::placeOf(wins, segments);
    int index = place.segment;
    int into = static_cast<int>(place.into);
    if (index >= pictures) {
        // More wins than the stretches hold: the last picture stays finished.
        index = pictures - 1;
        // Counting the whole length as filled makes left 0, so the line says the picture is
        // finished.
        into = segments.back();
    }
    const int size = segments[static_cast<size_t>(index)];
    // Clamped at zero because the value is cast to unsigned long for the plural choice, where a
    // negative number would turn into a huge one.
    const int left = std::max(0, size - into);
    c.title = eng::trf(eng::tr("Picture %d of %d"), index + 1, pictures);
    const std::string rest = left == 0 ? eng::tr("picture finished!")
                                       : eng::trf(eng::trn("%d day to go", "%d days to go", static_cast<unsigned long>(left)), left);
    c.line = done.empty() ? rest : done + " \u00b7 " + rest;
    return c;
}

menuManager* buildMenuScreen(Scene& s, Session& session) {
    addMainCamera(s);

    // The shop: wall, floor, counter with pies for sale, and the awning.
    shapeObject(s, "wall", nullptr, Shape::Rect, palette::wall, {80, 24}, {0, 7, 5})->editVisual().look =
        eng::Look::panel(eng::Panel::Wallpaper);
    shapeObject(s, "floor", nullptr, Shape::Rect, palette::floor, {80, 12}, {0, -11, 5.5f})->editVisual().look =
        eng::Look::panel(eng::Panel::Floorboards);
    GameObject* counter = shapeObject(s, "counter", nullptr, Shape::Rect, palette::wood, {80, 2.2f}, {0, -6.4f, 4.5f});
    counter->editVisual().look = eng::Look::panel(eng::Panel::Counter);
    for (int k = 0; k < 3; ++k) {
        const float x = -2.9f + 2.9f * static_cast<float>(k);
        GameObject* stand = shapeObject(s, "stand_" + std::to_string(k), nullptr, Shape::Rect, palette::plateRim,
                                        {1.5f, 0.14f}, {x, -5.1f, 4.4f});
        stand->editVisual().radius = 0.08f;
        shapeObject(s, "standFoot_" + std::to_string(k), nullptr, Shape::Rect, palette::plateRim, {0.22f, 0.2f}, {x, -5.22f, 4.41f});
        // The three pies take the odd types 1, 3 and 5, and the colour and the look must use the
        // same type number.
        GameObject* pie = shapeObject(s, "standPie_" + std::to_string(k), nullptr, Shape::Wedge, palette::pie(k * 2 + 1),
                                      {1, 1}, {x, -4.75f, 4.3f});
        pie->editVisual().radius = 0.62f;
        pie->editVisual().angle = 360;
        pie->editVisual().look = eng::Look::pie(k * 2 + 1);
        // The full circle is squashed to 0.55 of its height, so the pie appears to be seen from
        // the side on its stand.
        pie->setLocalScale({1, 0.55f, 1});
    }
    addAwning(s);

    // The progress display, hidden until the menu shows it.
    GameObject* canvas = s.createObject("canvas");
    // Smaller z is nearer the viewer. The children's offsets add to this 1, so the whole card lies
    // in front of the shop, whose nearest pieces are the pies at 4.3.
    canvas->setLocalPosition({0, 0, 1});
    GameObject* shade = shapeObject(s, "panelShadow", canvas, Shape::Rect, palette::shadow, {7.6f, 10.2f}, {0.1f, 0.55f, 0.55f});
    shade->editVisual().radius = 0.45f;
    GameObject* panel = shapeObject(s, "panel", canvas, Shape::Rect, palette::cream, {7.6f, 10.2f}, {0, 0.7f, 0.5f});
    panel->editVisual().radius = 0.45f;
    panel->editVisual().outline = palette::trayEdge;

    // What the card is about: the picture being filled and the days left to it.
    const std::vector<int> segments(std::begin(kSegments), std::end(kSegments));
    const saveData& progress = session.progress;
    // Takes realScore as the number of wins and winNum as the day just finished. The texts are
    // copied into the card below, so later changes to the progress do not reach them.
    const MenuCaptions captions = menuCaptions(progress.realScore, progress.winNum, progress.random, segments);
    GameObject* ribbon = shapeObject(s, "ribbon", canvas, Shape::Rect, palette::ribbon, {5.6f, 0.95f}, {0, 5.6f, 0.4f});
    ribbon->editVisual().look = eng::Look::panel(eng::Panel::TitleBanner);
    GameObject* title = shapeObject(s, "title", canvas, Shape::Text, palette::cream, {5, 0.8f}, {0, 5.62f, 0.35f});
    title->editVisual().fontSize = 0.48f;
    title->editVisual().outline = palette::trayEdge;
    title->editVisual().text = captions.title;

    const eng::Vec2 barSize{6.0f, 6.0f};
    const Vec3 barAt{0, 2.0f, 0.3f};
    GameObject* bg = shapeObject(s, "bgImage", canvas, Shape::Picture, {0.93f, 0.89f, 0.84f, 0.3f}, barSize, barAt);
    bg->editVisual().picture = "progress/0";
    // Same size and spot as the faint picture behind it, only 0.05 nearer, so the filled part
    // covers its pale copy exactly. Change barSize or barAt for both together.
    GameObject* fill = shapeObject(s, "fillImage", canvas, Shape::Picture, {1, 1, 1, 1}, barSize, barAt + Vec3{0, 0, -0.05f});
    fill->editVisual().picture = "progress/0";
    fill->editVisual().fillAmount = 0;
    fill->editVisual().sortOrder = 1;

    GameObject* label = shapeObject(s, "txt", canvas, Shape::Text, palette::ink, {4, 1.2f}, {0, -1.5f, 0.2f});
    label->editVisual().fontSize = 0.9f;
    label->editVisual().text = "0%";
    GameObject* line = shapeObject(s, "daysLeft", canvas, Shape::Text, palette::ink, {6.8f, 0.6f}, {0, -2.4f, 0.2f});
    line->editVisual().fontSize = 0.4f;
    line->editVisual().text = captions.line;

    GameObject* next = shapeObject(s, "nextButton", canvas, Shape::Picture, palette::gold, {3.2f, 1.3f}, {0, -3.55f, 0.2f});
    next->editVisual().picture = "ui/next";
    next->editVisual().radius = 0.5f;
    auto* nextButton = next->addComponent<eng::Button>();

    GameObject* burstObj = shapeObject(s, "particleBurst", canvas, Shape::Particles, palette::gold, {5, 5}, barAt + Vec3{0, 0, -0.2f});
    auto* burst = burstObj->addComponent<eng::ParticleEffect>();
    burst->duration = 1.5f;
    // Inactive from the start, so no particles show until the object is switched on.
    burstObj->setActive(false);

    // The toggle is laid out at 7.25, so it keeps 0.75 below the visible top, close to the
    // awning's own gap.
    anchorToTop(addSoundToggle(s, session, {3.75f, 7.25f, 0.3f}), 8.0f);

    addCursorLayer(s, session.levelSettings);
    addKeyCursor(s, nullptr);
    GameObject* controller = s.createObject("menuManager");
    auto* menu = controller->addComponent<menuManager>();
    // Kept as a plain pointer, so the session has to outlive this screen.
    menu->session = &session;
    menu->particleBurst = burst;
    // Both lists are filled in step: entry i of boundryList is the length of the stretch that
    // entry i of imgList illustrates. A new entry in kSegments therefore needs a picture
    // "progress/<i>" as well.
    for (size_t i = 0; i < std::size(kSegments); ++i) {
        menu->boundryList.push_back(kSegments[i]);
        menu->imgList.push_back("progress/" + std::to_string(i));
    }
    menu->canvas = canvas;
    menu->fillImage = fill;
    menu->bgImage = bg;
    menu->txt = label;
    menu->nextButton = nextButton;
    // The handler holds the bare menu pointer, so the button must not be pressed once the
    // menuManager is gone.
    nextButton->onClick = [menu] { menu->nextLevel(); };
    return menu;
}

}  // namespace dulcora

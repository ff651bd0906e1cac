#include "scenes/LevelScreen.h"

#include <string>

#include "engine/Camera.h"
#include "engine/Game.h"
#include "level/GameManager.h"
#include "orders/customer.h"
#include "overlays/SoundToggle.h"
#include "overlays/tutorial.h"
#include "scenes/HintHand.h"
#include "overlays/warning.h"
#include "scenes/Build.h"
#include "scenes/CursorLayer.h"
#include "scenes/KeyCursorLayer.h"
#include "scenes/StepTray.h"
#include "scenes/Palette.h"
#include "scenes/RoomFit.h"
#include "session/Session.h"

namespace dulcora {

using eng::GameObject;
using eng::Scene;
using eng::Shape;
using eng::Vec3;

eng::Vec3 layout::cellCentre(int x, int y, int width) {
    const float left = -0.5f * cellSize * static_cast<float>(width - 1);
    return {left + cellSize * static_cast<float>(x), boardBottom + cellSize * static_cast<float>(y), cellZ};
}

namespace {

// Pies reach nearly to the plate's well.
constexpr float kPieRadius = 0.74f;

// The plate and its parts lie in the cake's own xz plane; local y is the
// plate's axis, towards the viewer once the cake is turned to face the board.
GameObject* plateShape(Scene& s, const std::string& name, GameObject* parent, Shape shape, eng::Color color,
                       float radius, float lift) {
    GameObject* o = s.createObject(name, parent);
    o->editVisual().shape = shape;
    o->editVisual().plane = eng::Plane::XZ;
    o->editVisual().color = color;
    o->editVisual().radius = radius;
    o->editVisual().size = {2 * radius, 2 * radius};
    o->setLocalPosition({0, lift, 0});
    return o;
}

}  // namespace

void buildWedgeLook(GameObject* wedge, int pieType, float radius) {
    eng::Visual& v = wedge->editVisual();
    v.plane = eng::Plane::XZ;
    v.color = palette::pie(pieType);
    v.look = eng::Look::pie(pieType);
    v.radius = radius;
    v.angle = 60;
    v.fillet = Pie::kWedgeFillet;
    if (pies::kind(pieType).form == pies::Form::Ring) {
        v.shape = Shape::RingWedge;
        v.innerRadius = radius * 0.42f;
    } else {
        v.shape = Shape::Wedge;
    }
}

GameObject* makeCake(Scene& s) {
    GameObject* root = s.createObject("cake");
    // Parts first, so the cake finds them when it wakes.
    // Everything drawn for the plate hangs under the dish, so an emptied cake
    // shrinks away whole and its cell looks as free as it is. The parts are
    // whole discs, each covering the middle of the one below: a disc has one
    // smooth edge where a ring has two, and the few discs of a pulsing plate
    // come round again with every beat, so their runs are kept and not worked
    // out each frame (filling a middle that is covered again costs less). The
    // shadow falls a little down and right, and even a pulsing plate keeps
    // inside the tray's rim.
    GameObject* dish = plateShape(s, "dish", root, Shape::Circle, palette::plate, 0.82f, 0.0f);
    GameObject* shadow = plateShape(s, "shadow", dish, Shape::Circle, palette::shadow, 0.84f, -0.04f);
    shadow->setLocalPosition({0.03f, -0.04f, -0.06f});
    GameObject* cup = plateShape(s, "cup", dish, Shape::Circle, palette::plateRim, 0.86f, -0.02f);
    // The well pulses with the dish when the cake is picked.
    plateShape(s, "well", dish, Shape::Circle, palette::plateWell, 0.74f, 0.01f);
    auto marker = [&](const char* name, float x, float z, float turn) {
        GameObject* m = plateShape(s, name, root, Shape::Wedge, palette::gold, 0.28f, 0.12f);
        m->editVisual().angle = 50;
        m->editVisual().look = eng::Look::arrowHead();
        m->setLocalPosition({x, 0.12f, z});
        m->setLocalEuler({0, turn, 0});
        m->setActive(false);
        return m;
    };
    // Each marker points from the giving cake towards the one it gives to:
    // a receiver on the left lights "right", one on the right lights "left".
    GameObject* up = marker("up", 0, 0.9f, 25);
    GameObject* right = marker("right", -0.9f, 0, 295);
    GameObject* down = marker("down", 0, -0.9f, 205);
    GameObject* left = marker("left", 0.9f, 0, 115);
    std::vector<Pie*> pies;
    for (int k = 0; k < pies::kCount; ++k) {
        GameObject* slot = s.createObject("pie_" + std::to_string(k), root);
        slot->setLocalPosition({0, 0.05f, 0});
        for (int w = 0; w < 6; ++w) {
            GameObject* wedge = s.createObject("wedge_" + std::to_string(w), slot);
            wedge->setLocalEuler({0, -60.0f * static_cast<float>(w), 0});
            buildWedgeLook(wedge, k, kPieRadius);
            if (pies::kind(k).form == pies::Form::Ring) {
                // The ring type's inner layer, narrower and turned a little until the cake is full.
                GameObject* inner = s.createObject("inner", wedge);
                inner->editVisual() = wedge->visual();
                inner->editVisual().color = palette::cream;
                inner->editVisual().radius = kPieRadius * 0.8f;
                inner->editVisual().innerRadius = kPieRadius * 0.6f;
                inner->editVisual().angle = 50;
                inner->editVisual().look = eng::Look::creamLayer();
                inner->setLocalPosition({0, 0.01f, 0});
                inner->setLocalEuler({0, -5, 0});
            }
            wedge->setActive(false);
        }
        auto* pie = slot->addComponent<Pie>();
        pie->pieType = static_cast<Pie::PieType>(k);
        pies.push_back(pie);
    }
    auto* cake = root->addComponent<Cake>();
    cake->dish = dish;
    cake->cup = cup;
    cake->up = up;
    cake->right = right;
    cake->down = down;
    cake->left = left;
    cake->pieList = pies;
    cake->lineColor = palette::line;
    return root;
}

GameObject* makeLine(Scene& s) {
    GameObject* l = s.createObject("line");
    l->editVisual().shape = Shape::Polyline;
    l->editVisual().color = palette::line;
    l->editVisual().roundJoins = true;
    return l;
}

GameObject* makeFlyingSlice(Scene& s, int pieType) {
    GameObject* root = s.createObject("slice_" + std::to_string(pieType));
    GameObject* tilt = s.createObject("tilt", root);
    tilt->setLocalEuler({-90, 0, 0});
    tilt->setLocalPosition({0, 0, -0.3f});  // above both plates while it flies
    GameObject* wedge = s.createObject("wedge", tilt);
    wedge->setLocalEuler({0, 30, 0});  // centred on the slice's own angle
    buildWedgeLook(wedge, pieType, kPieRadius);
    return root;
}

GameObject* makeCustomer(Scene& s) {
    GameObject* root = s.createObject("customer");
    // Everything drawn hangs under the body, which the customer places on the shop floor.
    GameObject* body = s.createObject("body", root);
    std::vector<GameObject*> figures;
    for (int k = 0; k < 5; ++k) {
        GameObject* f = shapeObject(s, "character_" + std::to_string(k), body, Shape::Picture, palette::white,
                                    {2.3f, 3.07f}, {0, 0.1f, 0});
        f->editVisual().picture = "customer_" + std::to_string(k);
        f->editVisual().look = eng::Look::variant(k);
        f->editVisual().billboard = true;
        f->addComponent<eng::Animator>();
        f->setActive(false);
        figures.push_back(f);
    }
    GameObject* speech = shapeObject(s, "speech", body, Shape::Rect, palette::white, {1.6f, 1.38f}, {1.95f, 1.42f, -0.1f});
    speech->editVisual().radius = 0.4f;
    speech->editVisual().look = eng::Look::panel(eng::Panel::Bubble);
    speech->editVisual().billboard = true;
    GameObject* shadow =
        shapeObject(s, "cakeShadow", body, Shape::Circle, palette::shadow, {1.0f, 0.26f}, {1.95f, 1.06f, -0.15f});
    shadow->editVisual().billboard = true;
    GameObject* holder = s.createObject("taskContainer", body);
    holder->setLocalPosition({1.95f, 1.46f, -0.2f});
    std::vector<GameObject*> orders;
    for (int k = 0; k < pies::kCount; ++k) {
        GameObject* o = shapeObject(s, "order_" + std::to_string(k), holder, Shape::Wedge, palette::pie(k), {1, 1}, {0, 0, 0});
        o->editVisual().radius = 0.5f;
        o->editVisual().angle = 360;
        o->editVisual().fillet = 0;
        o->editVisual().look = eng::Look::pie(k);
        o->editVisual().billboard = true;
        o->setActive(false);
        orders.push_back(o);
    }
    auto* c = root->addComponent<customer>();
    c->characterList = figures;
    c->pieList = orders;
    c->taskContainer = holder;
    c->speech = speech;
    c->cakeShadow = shadow;
    c->body = body;
    c->doorX = layout::doorX - layout::counterSpotX;
    return root;
}

void addMainCamera(Scene& s) {
    GameObject* camObj = s.createObject("Main Camera");
    camObj->setLocalPosition({0, 0, -10});
    auto* cam = camObj->addComponent<eng::Camera>();
    cam->designSize = {9.2f, 16.0f};
    s.setMainCamera(cam);
}

namespace {

// The hand of a tutorial day: over the cake to pick, p_1 over the cell to send it
// to. Its hit area sits off the cell's centre, so the tap it asks for lands on the cell.
tutorial* makeHint(Scene& s, const std::string& name, Vec3 pick, Vec3 target) {
    GameObject* root = s.createObject("tutorial");
    // Hidden until the set-up shows it: the blinking starts then, and a day
    // without the hand runs no blink at all (nothing wakes the loop for it).
    root->setActive(false);
    root->setLocalPosition({pick.x, pick.y, 0.4f});
    root->layer = GameManager::kPointerLayer;
    root->collider = eng::Collider{{0.62f, -0.62f, 0}, {0.5f, 0.5f, 0.1f}, true};
    auto* t = root->addComponent<tutorial>();
    t->hand_0 = addHandPicture(s, root, "hand_0", 0);
    t->hand_1 = addHandPicture(s, root, "hand_1", 1);
    t->hand_1->setActive(false);  // the pictures take turns
    GameObject* p1 = s.createObject(name + "_p_1");
    p1->setLocalPosition({target.x, target.y, 0.4f});
    t->p_1 = p1;
    return t;
}

}  // namespace

GameManager* buildLevelScreen(Scene& s, Session& session) {
    const LevelScreenSettings& cfg = session.levelSettings;
    addMainCamera(s);
    const int w = cfg.width, h = cfg.height;

    // Room: wall, floor, decorations switched on by progress. The wall and the
    // floor only meet behind the counter, so no pixel is painted twice. Both,
    // the awning and the counter run far past the widest window (21:9) and the
    // wall and floor past the tallest (9:21), so the room fills any window.
    constexpr float kWide = 80;
    const float designTop = 8.0f;  // the top of the design screen, 9.2 x 16
    shapeObject(s, "wall", nullptr, Shape::Rect, palette::wall, {kWide, 26}, {0, 17.5f, 5})->editVisual().look =
        eng::Look::panel(eng::Panel::Wallpaper);
    shapeObject(s, "floor", nullptr, Shape::Rect, palette::floor, {kWide, 30}, {0, -10.5f, 5.5f})->editVisual().look =
        eng::Look::panel(eng::Panel::Floorboards);
    GameObject* window = shapeObject(s, "window", nullptr, Shape::Rect, palette::sky, {1.5f, 1.2f}, {-3.45f, 6.25f, 4.5f});
    window->editVisual().look = eng::Look::panel(eng::Panel::Window);
    window->editVisual().radius = 0.12f;
    GameObject* shelf = shapeObject(s, "shelf", nullptr, Shape::Rect, palette::wood, {1.05f, 0.14f}, {-2.0f, 6.55f, 4.5f});
    shelf->editVisual().look = eng::Look::panel(eng::Panel::Shelf);
    for (int k = 0; k < 2; ++k) {
        // two pies for sale on the shelf
        GameObject* pie = shapeObject(s, "shelfPie_" + std::to_string(k), nullptr, Shape::Wedge, palette::pie(k == 0 ? 5 : 2),
                                      {1, 1}, {-2.24f + 0.48f * static_cast<float>(k), 6.82f, 4.4f});
        pie->editVisual().radius = 0.2f;
        pie->editVisual().angle = 360;
        pie->editVisual().fillet = 0;
        pie->editVisual().look = eng::Look::pie(k == 0 ? 5 : 2);
        pie->setLocalScale({1, 0.72f, 1});
    }
    // Wide windows see more of the shop: windows and shelves of pies along
    // the wall on both sides (off a portrait screen, so they cost nothing there).
    const float sideWindows[] = {-8.2f, 8.4f, -15.8f, 16.0f};
    for (float x : sideWindows) {
        GameObject* w2 = shapeObject(s, "sideWindow", nullptr, Shape::Rect, palette::sky, {1.5f, 1.2f}, {x, 6.25f, 4.5f});
        w2->editVisual().look = eng::Look::panel(eng::Panel::Window);
        w2->editVisual().radius = 0.12f;
    }
    const float sideShelves[] = {-11.9f, 12.1f};
    for (float x : sideShelves) {
        GameObject* sh = shapeObject(s, "sideShelf", nullptr, Shape::Rect, palette::wood, {1.7f, 0.14f}, {x, 6.25f, 4.5f});
        sh->editVisual().look = eng::Look::panel(eng::Panel::Shelf);
        for (int k = 0; k < 3; ++k) {
            const int type = (k * 2 + (x < 0 ? 0 : 1)) % pies::kCount;
            GameObject* pie = shapeObject(s, "sidePie", nullptr, Shape::Wedge, palette::pie(type), {1, 1},
                                          {x - 0.52f + 0.52f * static_cast<float>(k), 6.52f, 4.4f});
            pie->editVisual().radius = 0.22f;
            pie->editVisual().angle = 360;
            pie->editVisual().fillet = 0;
            pie->editVisual().look = eng::Look::pie(type);
            pie->setLocalScale({1, 0.72f, 1});
        }
    }

    // Tall windows see more wall above the counter: a clock hangs there
    // (under the awning, out of a design-shaped picture).
    GameObject* wallClock = shapeObject(s, "clock", nullptr, Shape::Rect, palette::cream, {1.1f, 1.1f}, {-1.9f, 8.75f, 4.5f});
    wallClock->editVisual().look = eng::Look::panel(eng::Panel::Clock);

    // The shop's awning along the top of the picture.
    GameObject* awning = shapeObject(s, "awning", nullptr, Shape::Rect, palette::pie(0), {kWide, 6}, {0, 10.95f, 1.8f});
    awning->editVisual().look = eng::Look::panel(eng::Panel::Awning);
    anchorToTop(awning, designTop);
    GameObject* parquet = shapeObject(s, "parquet", nullptr, Shape::Rect, {0.80f, 0.58f, 0.38f, 1}, {kWide, 30}, {0, -10.5f, 5.2f});
    parquet->editVisual().look = eng::Look::panel(eng::Panel::Parquet);
    parquet->setActive(false);
    GameObject* carpet = shapeObject(s, "redCarpet", nullptr, Shape::Rect, {0.75f, 0.16f, 0.18f, 1},
                                     {layout::cellSize * static_cast<float>(w) + 1.2f, layout::cellSize * static_cast<float>(h) + 1.2f},
                                     {0, layout::boardBottom + layout::cellSize * static_cast<float>(h - 1) * 0.5f, 1.4f});
    carpet->editVisual().look = eng::Look::panel(eng::Panel::Carpet);
    carpet->editVisual().radius = 0.3f;
    carpet->setActive(false);

    // Counter with the customers behind it. They come in by the side door,
    // which stands in front of them: whoever waits behind it is out of sight.
    GameObject* customers = s.createObject("customerContainer");
    customers->setLocalPosition({layout::counterSpotX, layout::counterY + 1.2f, 2.0f});
    GameObject* door = shapeObject(s, "door", nullptr, Shape::Rect, palette::door, {2.8f, 3.5f},
                                   {layout::doorX, layout::counterY + 1.95f, 1.95f});
    door->editVisual().look = eng::Look::panel(eng::Panel::Door);
    GameObject* counter = shapeObject(s, "counter", nullptr, Shape::Rect, palette::wood, {kWide, 1.5f}, {0, layout::counterY, 1.5f});
    counter->editVisual().look = eng::Look::panel(eng::Panel::Counter);
    GameObject* deliver = s.createObject("deliverPoint");
    deliver->setLocalPosition({layout::counterSpotX + 1.55f, layout::counterY + 0.55f, 0.6f});
    GameObject* burst = shapeObject(s, "particleBurst", nullptr, Shape::Particles, palette::gold, {3, 3},
                                    {layout::counterSpotX + 1.55f, layout::counterY + 1.5f, 0.2f});
    auto* effect = burst->addComponent<eng::ParticleEffect>();
    effect->duration = 1.0f;
    burst->setActive(false);

    // Board, on a wooden tray.
    GameObject* tray = shapeObject(s, "tray", nullptr, Shape::Rect, palette::tray,
                                   {layout::cellSize * static_cast<float>(w) + 0.32f, layout::cellSize * static_cast<float>(h) + 0.32f},
                                   {0, layout::boardBottom + layout::cellSize * static_cast<float>(h - 1) * 0.5f, 1.3f});
    tray->editVisual().radius = 0.36f;
    tray->editVisual().look = eng::Look::panel(eng::Panel::TrayRim);
    tray->editVisual().outline = palette::trayEdge;
    GameObject* grids = s.createObject("grids");
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            GameObject* cell = s.createObject(std::to_string(x) + "_" + std::to_string(y), grids);
            cell->setLocalPosition(layout::cellCentre(x, y, w));
            cell->layer = GameManager::kPointerLayer;
            cell->collider = eng::Collider{{0, 0, 0}, {layout::cellSize, layout::cellSize, 0.1f}, true};
            GameObject* tileObj = shapeObject(s, "tile", cell, Shape::Rect, (x + y) % 2 ? palette::tile : palette::tileDark,
                                              {layout::cellSize - 0.08f, layout::cellSize - 0.08f}, {0, 0, 0.25f});
            tileObj->editVisual().radius = 0.22f;
        }
    GameObject* cakes = s.createObject("cakeContainer");

    // Buttons, label, warning.
    GameObject* restart = shapeObject(s, "restart", nullptr, Shape::Picture, palette::white, {1.0f, 1.0f}, {-3.85f, 7.5f, 0.3f});
    restart->editVisual().picture = "ui/restart";
    auto* restartButton = restart->addComponent<eng::Button>();
    anchorToTop(restart, designTop);
    GameObject* sound = addSoundToggle(s, session, {3.85f, 7.5f, 0.3f});
    sound->editVisual().size = {1.0f, 1.0f};
    anchorToTop(sound, designTop);
    GameObject* badge = shapeObject(s, "dayBadge", nullptr, Shape::Rect, palette::cream, {2.1f, 0.74f}, {0, 7.62f, 0.35f});
    badge->editVisual().radius = 0.37f;
    badge->editVisual().outline = palette::trayEdge;
    anchorToTop(badge, designTop);
    GameObject* label = shapeObject(s, "dayLabel", nullptr, Shape::Text, palette::ink, {2, 0.7f}, {0, 7.62f, 0.3f});
    label->editVisual().fontSize = 0.5f;
    anchorToTop(label, designTop);
    GameObject* sign = shapeObject(s, "warning", nullptr, Shape::Picture, palette::white, {1.2f, 1.2f}, {0, 0, 0.3f});
    sign->editVisual().picture = "ui/warning";
    auto* warn = sign->addComponent<warning>();
    sign->setActive(false);

    // Hints of the first and the 31st day.
    tutorial* tut = makeHint(s, "tut", layout::cellCentre(1, 1, w), layout::cellCentre(1, 3, w));
    tutorial* tut2 = makeHint(s, "tut2", layout::cellCentre(3, 4, w), layout::cellCentre(3, 3, w));

    addCursorLayer(s, cfg);
    GameObject* controller = s.createObject("GameManager");
    auto* gm = controller->addComponent<GameManager>();
    gm->session = &session;
    gm->levelString = cfg.levelString;
    gm->totalCake4Editor = cfg.totalCake4Editor;
    gm->isDragMode = cfg.isDragMode;
    gm->isDragAndTap = cfg.isDragAndTap;
    gm->taskShuffle = cfg.taskShuffle;
    gm->mergeControl = cfg.mergeControl;
    gm->GraphWidth = w;
    gm->GraphHeight = h;
    gm->grids = grids;
    gm->cakeContainer = cakes;
    gm->customerContainer = customers;
    gm->deliverPoint = deliver;
    gm->particleBurst = effect;
    gm->cakeTemplate = makeCake;
    gm->line = makeLine;
    gm->customer = makeCustomer;
    for (int k = 0; k < pies::kCount; ++k)
        gm->particleList.push_back([k](Scene& sc) { return makeFlyingSlice(sc, k); });
    gm->refreshButton = restartButton;
    restartButton->onClick = [gm] { gm->refreshLevel(); };
    gm->txt = label;
    gm->warning = warn;
    gm->tut = tut;
    gm->tut2 = tut2;
    gm->hintHand = makeHintHand;
    gm->redCarpet = carpet;
    gm->parquet = parquet;
    addStepTray(s, gm->orders(), gm->orderServed, {-2.85f, layout::counterY - 0.05f, 1.0f});
    addKeyCursor(s, gm);
    if (cfg.authorPlates && cfg.levelString.empty()) addAuthorPlates(s, *gm);
    return gm;
}

void addAuthorPlates(Scene& s, GameManager& gm) {
    // A loose chequer of empty plates over the board, for an author to deal onto.
    constexpr int kPlates[][2] = {{0, 0}, {2, 0}, {1, 1}, {3, 1}, {0, 2}, {2, 2}, {1, 3}, {3, 3}};
    if (!gm.cakeTemplate || !gm.cakeContainer) return;
    for (const auto& cell : kPlates) {
        if (!gm.onBoard(cell[0], cell[1])) continue;
        GameObject* plate = gm.cakeTemplate(s);
        const Vec3 p = layout::cellCentre(cell[0], cell[1], gm.GraphWidth);
        plate->setPosition({p.x, p.y, p.z - 0.21f});
        plate->setParent(gm.cakeContainer, true);
        plate->setLocalEuler({-90, 0, 0});
    }
}

}  // namespace dulcora

#pragma once
// The scene's drawing kept from frame to frame, object by object. Each object
// with a look keeps the triangles, text and pictures it drew last time, with
// what they were drawn from (its world placement, its look, its animation
// state); an object for which none of that changed is not drawn again, only
// the ones that did. Which objects changed the scene's change marks tell: an
// update walks only to those marked since the last one and what lies below
// them, and compares only them with what they drew. The areas of the screen
// where something changed (where it was and where it is now) come out of the
// same walk, so a frame in which one plate pulses costs that plate, not the scene.
// When the walked objects keep their places in the drawing order, the order is
// left as it is and only their units (and those that move with the clock) are
// looked at; what a box needs of each unit lies in one packed array.
//
// fullList() gives the very draw list drawScene() gives; listWithin() a short
// one that draws the very same pixels inside a box.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "render/DrawList.h"
#include "render/SceneDraw.h"

namespace render {

// A box on the screen in pixels; empty while x0 > x1.
struct Area {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    bool empty() const { return x0 > x1; }
    void add(float x, float y);
    void add(const Area& a);
};

class KeptScene {
public:
    // Where a text run lands: the back end lays text out.
    using TextArea = std::function<Area(const TextRun&)>;

    explicit KeptScene(TextArea textArea, const SceneDrawOptions& options = {});
    ~KeptScene();
    KeptScene(const KeptScene&) = delete;
    KeptScene& operator=(const KeptScene&) = delete;

    // Brings the kept drawing up to `scene`; true when anything changed since
    // the last update (or there was none).
    bool update(const eng::Scene& scene);
    // Since the last update, everything may have changed (a first frame,
    // another screen, a moved camera, another screen size): draw it all.
    bool whole() const { return whole_; }
    // Otherwise, where something changed: where it was and where it is.
    const std::vector<Area>& changes() const { return changes_; }
    // Part of the frame changes with the clock alone: the next update differs.
    bool movesWithClock() const { return movesWithClock_; }
    // Forgets everything kept; the next update is whole.
    void reset();

    // The whole frame, as drawScene() draws it.
    void fullList(DrawList& out) const;
    // What a canvas clipped to `box` draws of the frame (it leaves out what
    // keeps `reach` pixels above, below or right of it), in drawing order;
    // everything else only as the colour changes it makes between runs,
    // where nothing is drawn, so the canvas batches and blends exactly as it
    // does for the whole frame.
    void listWithin(const Area& box, float reach, DrawList& out) const;
    // The same of only the objects at places [from, to) of the drawing order:
    // the list of [0, n) and then that of [n, end) draw what the whole one does
    // where the canvas's runs part at n (runsPartAt).
    void listWithin(const Area& box, float reach, DrawList& out, std::size_t from, std::size_t to) const;
    // Whether the canvas's runs of one colour (and of blended geometry) part
    // at place `at` of the drawing order, in the list of any box: only then
    // do the lists of [0, at) and [at, end) drawn one after the other give
    // the pixels of the whole.
    bool runsPartAt(std::size_t at) const;
    // How many objects this frame's drawing order holds.
    std::size_t drawnCount() const { return order_.size(); }
    // How many objects at the front of the drawing order are the very ones
    // the update before had there, drawn from the same inputs: what they draw
    // into a box is what they drew there then.
    std::size_t steady() const { return steady_; }
    // Updates that found something changed (or drew everything), counted.
    uint64_t updates() const { return stamp_; }

    // How many objects were drawn again in the last update.
    std::size_t redrawnCount() const { return redrawn_; }
    // How many objects the last update walked to: those marked changed since
    // the one before and everything below them.
    std::size_t visitedCount() const { return visited_; }
    // Whether the last update kept every object's place in the drawing order
    // and so looked only at the walked objects and what moves with the clock,
    // not at the whole order.
    bool keptPlaces() const { return keptPlaces_; }
    // Off, every update goes through the whole drawing order, as it must when
    // places change; the result is the same either way.
    void setKeepPlaces(bool on) { keepPlaces_ = on; }

    struct Unit;

private:
    struct Node;
    struct Spot;
    Unit& unitFor(uint64_t id, int layer);
    Unit* findUnit(uint64_t id, int layer) const;
    // Puts the walked objects' fresh items in their old places when that keeps
    // the order sorted and the wedges' layering, and lists the units to look at again.
    bool placesKept();

    TextArea textArea_;
    SceneDrawOptions options_;
    std::vector<std::unique_ptr<Unit>> units_;
    std::vector<int32_t> slots_;  // by object id and wedge layer: the unit's index in units_
    std::vector<Node> nodes_;     // by object id: its local matrix and what it was made from
    std::vector<Unit*> order_;    // this frame's units in drawing order
    std::vector<Unit*> previous_;
    std::vector<Spot> spots_;     // by place in order_: what listWithin() reads of each unit
    std::vector<Unit*> clock_;    // the units of order_ that move with the clock, in order
    std::vector<Area> changes_;
    struct Items;
    std::unique_ptr<Items> items_;
    struct View {
        const eng::Scene* scene = nullptr;
        uint64_t loads = 0;
        int width = 0, height = 0;
        const void* camera = nullptr;
        float cx = 0, cy = 0, cz = 0, dw = 0, dh = 0, nearClip = 0;
        bool operator==(const View&) const = default;
    } view_;
    uint64_t stamp_ = 0;
    uint64_t pass_ = 0;  // updates that went through the whole order
    uint64_t seen_ = 0;  // the scene's change round the last update closed
    bool whole_ = true;
    bool movesWithClock_ = false;
    bool keepPlaces_ = true;
    bool keptPlaces_ = false;
    bool unorderable_ = false;  // a depth that is not a number: places cannot be checked one by one
    std::size_t redrawn_ = 0;
    std::size_t visited_ = 0;
    std::size_t steady_ = 0;
};

}  // namespace render

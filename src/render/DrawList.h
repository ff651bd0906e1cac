#pragma once
// What one frame draws, front-end neutral: coloured triangles, text runs and
// named pictures, in painter's order (first drawn first, later on top).
// Everything is in screen pixels with x to the right and y down.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace render {

struct Rgba {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

struct Point {
    float x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Laid out so a back end can hand the arrays to the GPU (or to SDL) as they are.
struct Vertex {
    float x, y;
    uint8_t r, g, b, a;
};
static_assert(sizeof(Vertex) == 12, "Vertex must stay tightly packed");

// A triangle mesh: every three indices name one triangle of `vertices`.
struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;

    void clear() {
        vertices.clear();
        indices.clear();
    }
    bool empty() const { return indices.empty(); }
    std::size_t triangleCount() const { return indices.size() / 3; }

    uint32_t add(float x, float y, Rgba c) {
        vertices.push_back({x, y, c.r, c.g, c.b, c.a});
        return static_cast<uint32_t>(vertices.size() - 1);
    }
    uint32_t add(Point p, Rgba c) { return add(p.x, p.y, c); }
    void triangle(uint32_t a, uint32_t b, uint32_t c) {
        indices.push_back(a);
        indices.push_back(b);
        indices.push_back(c);
    }
};

enum class TextAlign : uint8_t { Left, Center, Right };
enum class TextBaseline : uint8_t { Top, Middle, Bottom };

// A run of UTF-8 text. (x, y) is the anchor; `align` and `baseline` say which
// edge or middle of the text's box sits on it. `size` is the font's pixel size.
struct TextRun {
    std::string text;
    float x = 0, y = 0;
    float size = 32;
    Rgba colour;
    TextAlign align = TextAlign::Left;
    TextBaseline baseline = TextBaseline::Top;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// How much of a picture shows: all of it, a part from one side (a bar), or a
// part swept round its centre (a clock face).
enum class FillMethod : uint8_t { None, Horizontal, Radial };

// A picture registered with the back end under `name`, stretched over `dest`.
// `rotation` is in degrees, counter-clockwise as seen, about the centre of
// `dest`. `tint` multiplies colour and alpha. With a fill method, `fillAmount`
// (0 to 1) is the part shown: Horizontal from the left edge (from the right
// when `fillReverse`), Radial from twelve o'clock clockwise (anticlockwise when
// `fillReverse`).
struct PictureDraw {
    std::string name;
    Rect dest;
    float rotation = 0;
    Rgba tint;
    FillMethod fill = FillMethod::None;
    float fillAmount = 1;
    bool fillReverse = false;
    friend bool operator==(const PictureDraw&, const PictureDraw&) = default;
};

class DrawList {
public:
    enum class Kind : uint8_t { Mesh, Text, Picture };
    struct Command {
        Kind kind;
        uint32_t item;        // index into texts() or pictures(); unused for meshes
        uint32_t indexBegin;  // first index of geometry() this command draws
    };

    void clear() {
        movesWithClock = false;
        commands_.clear();
        texts_.clear();
        pictures_.clear();
        geometry_.clear();
    }
    bool empty() const { return commands_.empty(); }

    // Set by whoever fills the list when part of it changes with the clock
    // alone (a figure in motion, a burst): the next frame differs even if
    // nothing else does.
    bool movesWithClock = false;

    // The shared mesh, opened for appending triangles that draw after
    // everything already in the list. Meshes added back to back merge into
    // one command. The reference stays good until the next text or picture.
    Mesh& mesh() {
        if (commands_.empty() || commands_.back().kind != Kind::Mesh)
            commands_.push_back({Kind::Mesh, 0, indexMark()});
        return geometry_;
    }

    void addText(TextRun run) {
        commands_.push_back({Kind::Text, static_cast<uint32_t>(texts_.size()), indexMark()});
        texts_.push_back(std::move(run));
    }

    void addPicture(PictureDraw picture) {
        commands_.push_back({Kind::Picture, static_cast<uint32_t>(pictures_.size()), indexMark()});
        pictures_.push_back(std::move(picture));
    }

    // Everything `other` draws, drawn after what is here (as if drawn here).
    void append(const DrawList& other) {
        movesWithClock = movesWithClock || other.movesWithClock;
        const uint32_t base = static_cast<uint32_t>(geometry_.vertices.size());
        if (!other.geometry_.vertices.empty())
            geometry_.vertices.insert(geometry_.vertices.end(), other.geometry_.vertices.begin(),
                                      other.geometry_.vertices.end());
        for (std::size_t i = 0; i < other.commands_.size(); ++i) {
            const Command& c = other.commands_[i];
            if (c.kind == Kind::Text) addText(other.texts_[c.item]);
            if (c.kind == Kind::Picture) addPicture(other.pictures_[c.item]);
            if (c.kind != Kind::Mesh) continue;
            mesh();
            for (uint32_t k = c.indexBegin, end = other.indexEnd(i); k < end; ++k)
                geometry_.indices.push_back(base + other.geometry_.indices[k]);
        }
    }

    const std::vector<Command>& commands() const { return commands_; }
    const Mesh& geometry() const { return geometry_; }
    const std::vector<TextRun>& texts() const { return texts_; }
    const std::vector<PictureDraw>& pictures() const { return pictures_; }

    // One past the last index drawn by command `i` (a mesh command draws
    // geometry().indices from its indexBegin up to here).
    uint32_t indexEnd(std::size_t i) const {
        return i + 1 < commands_.size() ? commands_[i + 1].indexBegin : indexMark();
    }

private:
    uint32_t indexMark() const { return static_cast<uint32_t>(geometry_.indices.size()); }

    std::vector<Command> commands_;
    std::vector<TextRun> texts_;
    std::vector<PictureDraw> pictures_;
    Mesh geometry_;
};

}  // namespace render

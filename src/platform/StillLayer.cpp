#include "platform/StillLayer.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

// Below this share of the frame, keeping pixels is not worth their copy.
constexpr uint32_t kWorthKeeping = 8;  // one eighth of the triangles

bool sameVertex(const render::Vertex& a, const render::Vertex& b) {
    return std::memcmp(&a, &b, sizeof(render::Vertex)) == 0;
}

bool sameText(const render::TextRun& a, const render::TextRun& b) {
    return a.text == b.text && a.x == b.x && a.y == b.y && a.size == b.size && a.colour == b.colour &&
           a.align == b.align && a.baseline == b.baseline;
}

bool samePicture(const render::PictureDraw& a, const render::PictureDraw& b) {
    return a.name == b.name && a.dest.x == b.dest.x && a.dest.y == b.dest.y && a.dest.w == b.dest.w &&
           a.dest.h == b.dest.h && a.rotation == b.rotation && a.tint == b.tint && a.fill == b.fill &&
           a.fillAmount == b.fillAmount && a.fillReverse == b.fillReverse;
}

}  // namespace

void StillLayer::reset() {
    kept_ = 0;
    pixels_.clear();
    keptTriangles_.clear();
    keptExtras_.clear();
    previous_.clear();
}

void StillLayer::resolve(const render::DrawList& list, std::vector<render::Vertex>& out) {
    const render::Mesh& m = list.geometry();
    out.resize(m.indices.size() / 3 * 3);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = m.vertices[m.indices[i]];
}

std::vector<StillLayer::Extra> StillLayer::extrasBefore(const render::DrawList& list, uint32_t index) {
    std::vector<Extra> out;
    for (const auto& c : list.commands()) {
        if (c.kind == render::DrawList::Kind::Mesh || c.indexBegin >= index) continue;
        Extra e{c.kind, c.indexBegin, {}, {}};
        if (c.kind == render::DrawList::Kind::Text) e.text = list.texts()[c.item];
        if (c.kind == render::DrawList::Kind::Picture) e.picture = list.pictures()[c.item];
        out.push_back(std::move(e));
    }
    return out;
}

bool StillLayer::sameExtras(const std::vector<Extra>& a, const std::vector<Extra>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind || a[i].at != b[i].at) return false;
        if (a[i].kind == render::DrawList::Kind::Text && !sameText(a[i].text, b[i].text)) return false;
        if (a[i].kind == render::DrawList::Kind::Picture && !samePicture(a[i].picture, b[i].picture)) return false;
    }
    return true;
}

uint32_t StillLayer::commonLead(const std::vector<render::Vertex>& a, const std::vector<render::Vertex>& b) {
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    // Whole blocks first: most of a frame matches.
    constexpr std::size_t kBlock = 192;
    while (i + kBlock <= n && std::memcmp(&a[i], &b[i], kBlock * sizeof(render::Vertex)) == 0) i += kBlock;
    while (i < n && sameVertex(a[i], b[i])) ++i;
    return static_cast<uint32_t>(i / 3);
}

uint32_t StillLayer::runStartAtOrBefore(const render::DrawList& list, uint32_t t) {
    // The canvas fills runs of one-colour triangles together and triangles with
    // blended colours apart; a frame split where a run starts fills alike.
    const render::Mesh& m = list.geometry();
    auto colourOf = [&](uint32_t tri, bool& uniform) {
        const render::Vertex& a = m.vertices[m.indices[3 * tri]];
        const render::Vertex& b = m.vertices[m.indices[3 * tri + 1]];
        const render::Vertex& c = m.vertices[m.indices[3 * tri + 2]];
        const render::Rgba ca{a.r, a.g, a.b, a.a};
        uniform = ca == render::Rgba{b.r, b.g, b.b, b.a} && ca == render::Rgba{c.r, c.g, c.b, c.a};
        return ca;
    };
    // Where a command starts, every fill has been flushed.
    std::vector<uint32_t> starts;
    for (const auto& c : list.commands()) starts.push_back(c.indexBegin / 3);
    for (uint32_t k = t; k > 0; --k) {
        if (std::find(starts.begin(), starts.end(), k) != starts.end()) return k;
        bool uk = false, up = false;
        const render::Rgba ck = colourOf(k, uk);
        if (uk && ck.a == 0) continue;  // skipped by the canvas: no run starts here
        // The triangle before that the canvas does not skip.
        uint32_t p = k;
        render::Rgba cp;
        do {
            --p;
            cp = colourOf(p, up);
        } while (p > 0 && up && cp.a == 0);
        if (up && cp.a == 0) return k;  // only skipped triangles before
        if (uk != up || (uk && !(ck == cp))) return k;
    }
    return 0;
}

void StillLayer::draw(Canvas& canvas, const render::DrawList& list, render::Rgba background) {
    resolve(list, current_);
    const uint32_t total = static_cast<uint32_t>(current_.size() / 3);
    // What is kept still matches the start of this frame?
    bool keptFits = kept_ > 0 && canvas.width() == width_ && canvas.height() == height_ &&
                    background == keptBackground_ && kept_ <= total &&
                    std::memcmp(current_.data(), keptTriangles_.data(), std::size_t(kept_) * 3 * sizeof(render::Vertex)) == 0 &&
                    sameExtras(extrasBefore(list, kept_ * 3), keptExtras_) &&
                    // and the canvas would start a new fill there in this frame too
                    runStartAtOrBefore(list, kept_) == kept_;
    if (!keptFits) kept_ = 0;
    // The start this frame shares with the last one is likely to stay: keep it.
    uint32_t keep = kept_;
    const uint32_t lead = commonLead(current_, previous_);
    if (lead > kept_ && (lead - kept_) * kWorthKeeping >= total) keep = std::max(kept_, runStartAtOrBefore(list, lead));
    if (keep > 0 && keep * kWorthKeeping < total) keep = 0;

    uint32_t from = 0;
    if (kept_ > 0 && canvas.restorePixels(pixels_)) {
        from = kept_;
    } else {
        kept_ = 0;
        canvas.clear(background);
    }
    reused_ = from;
    if (keep > from) {
        canvas.draw(list, from * 3, keep * 3);
        canvas.savePixels(pixels_);
        kept_ = keep;
        keptTriangles_.assign(current_.begin(), current_.begin() + std::ptrdiff_t(keep) * 3);
        keptExtras_ = extrasBefore(list, keep * 3);
        width_ = canvas.width();
        height_ = canvas.height();
        keptBackground_ = background;
        from = keep;
    }
    canvas.draw(list, from * 3, UINT32_MAX);
    std::swap(previous_, current_);
}

}  // namespace platform

/*
 * Holds the colours as red, green, blue and alpha from 0 to 1, fixed at compile time, except for
 * pie colours, which are looked up by type so that they follow the shared list. Being inline, the
 * constants can be included from many source files without clashing definitions.
 */
#pragma once
// The bakery's colours, shared by the screens and the renderer.
#include "cake/PieTypes.h"
#include "engine/Math.h"

namespace dulcora::palette {

// A pie type's colour, from the one list of types (cake/PieTypes.h).
inline eng::Color pie(int type) {
    // The type goes to pies::kind unchecked, so callers must pass a number that it accepts. The
    // list's colour supplies only three channels here; the alpha of 1 makes every pie opaque.
    const pies::Colour c = pies::kind(type).colour;
    return {c.r, c.g, c.b, 1};
}

inline constexpr eng::Color cream{0.99f, 0.95f, 0.88f, 1};
inline constexpr eng::Color plate{0.97f, 0.97f, 0.99f, 1};
inline constexpr eng::Color plateRim{0.80f, 0.78f, 0.82f, 1};
inline constexpr eng::Color tile{0.93f, 0.84f, 0.72f, 1};
inline constexpr eng::Color tileDark{0.88f, 0.77f, 0.64f, 1};
inline constexpr eng::Color wood{0.62f, 0.40f, 0.25f, 1};
inline constexpr eng::Color counterTop{0.80f, 0.56f, 0.36f, 1};
inline constexpr eng::Color wall{0.99f, 0.90f, 0.80f, 1};
inline constexpr eng::Color ink{0.30f, 0.20f, 0.16f, 1};
inline constexpr eng::Color line{1.0f, 0.80f, 0.35f, 0.95f};
inline constexpr eng::Color warningRed{0.90f, 0.25f, 0.20f, 1};
inline constexpr eng::Color gold{0.99f, 0.80f, 0.20f, 1};
inline constexpr eng::Color white{1, 1, 1, 1};
// The low alpha lets what lies beneath show through, so a shadow darkens its background instead of
// hiding it.
inline constexpr eng::Color shadow{0.35f, 0.22f, 0.12f, 0.22f};
inline constexpr eng::Color plateWell{0.93f, 0.93f, 0.96f, 1};
inline constexpr eng::Color floor{0.95f, 0.88f, 0.78f, 1};
inline constexpr eng::Color sky{0.62f, 0.82f, 0.95f, 1};
inline constexpr eng::Color tray{0.72f, 0.50f, 0.33f, 1};
inline constexpr eng::Color trayEdge{0.56f, 0.36f, 0.22f, 1};
inline constexpr eng::Color ribbon{0.30f, 0.66f, 0.62f, 1};
inline constexpr eng::Color door{0.45f, 0.72f, 0.66f, 1};

}  // namespace dulcora::palette

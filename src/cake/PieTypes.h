#pragma once
// The pie types, in the order a level code lists a plate's degrees: what each
// is called, its colour and how its slices are drawn. Plain data with no engine
// types, so the rules, the solver, the screens and the art all read this list.
#include <cstddef>
#include <iterator>

namespace dulcora::pies {

// The slice's build: a crust round a filling, a ring (drawn as ring wedges
// with a cream layer inside), or a citrus slice with rind, pith and segments.
enum class Form : unsigned char { Crust, Ring, Citrus };

// What lies on top, so that no two types are told apart by colour alone.
enum class Topping : unsigned char { CreamSwirl, SugarDots, Lattice, Crumble, Chips, None };

struct Colour {
    float r, g, b;
};

struct PieKind {
    const char* name;
    Colour colour;
    Form form;
    Topping topping;
};

// The list's length is the number of types: a row more is a type more.
inline constexpr PieKind kKinds[] = {
    {"raspberry", {0.91f, 0.33f, 0.45f}, Form::Crust, Topping::CreamSwirl},
    {"lemon", {0.99f, 0.82f, 0.25f}, Form::Crust, Topping::SugarDots},
    {"blueberry", {0.33f, 0.50f, 0.88f}, Form::Crust, Topping::Lattice},
    {"pistachio", {0.47f, 0.74f, 0.36f}, Form::Crust, Topping::Crumble},
    {"chocolate ring", {0.46f, 0.28f, 0.18f}, Form::Ring, Topping::Chips},
    {"orange", {0.99f, 0.58f, 0.22f}, Form::Citrus, Topping::None},
};

inline constexpr int kCount = static_cast<int>(std::size(kKinds));

// A type out of range reads as the nearest one: the art never indexes past the list.
constexpr const PieKind& kind(int type) {
    return kKinds[static_cast<std::size_t>(type < 0 ? 0 : type >= kCount ? kCount - 1 : type)];
}

}  // namespace dulcora::pies

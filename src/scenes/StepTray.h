#pragma once
// The step tray on the counter: a dot fills for every order served today, up to three.
#include "engine/Scene.h"
#include "engine/Signal.h"

namespace dulcora {

class OrderList;
class troy;

// Adds the tray and its binding to the level screen: it counts the places from
// the level's orders when it starts, and a dot for every order `served` reports.
troy* addStepTray(eng::Scene& s, const OrderList& orders, eng::Signal<int, int>& served, eng::Vec3 position);

}  // namespace dulcora

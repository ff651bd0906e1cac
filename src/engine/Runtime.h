#pragma once
// What every screen of a running game shares: its diagnostic log, its random
// source and the machine's services. A session owns one and hands it to its
// game; a game made without one keeps a private one (tests, benchmarks).
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Random.h"

namespace eng {

struct Runtime {
    Log log;
    Random random;
    Platform platform;
};

}  // namespace eng

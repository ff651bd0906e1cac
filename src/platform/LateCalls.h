#pragma once
// Calls of a library opened with SDL_LoadObject at first need rather than
// linked: a library that is linked is mapped and set up at every start.
#include <SDL.h>

namespace platform {

// Looks up `name` in the opened library into a typed slot; false when it lacks it.
template <typename Fn>
bool lateCall(void* library, Fn& slot, const char* name) {
    slot = reinterpret_cast<Fn>(SDL_LoadFunction(library, name));
    return slot != nullptr;
}

}  // namespace platform

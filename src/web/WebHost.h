#pragma once
// What the game asks of the page it runs in (web/library_dulcora.js forwards
// each to the page's host object, web/host.js).
#include <cstdint>
#include <string>

#include "render/DrawList.h"

extern "C" {
void dulcora_host_frame(const void* vertices, int vertexCount, const uint32_t* indices, int indexCount,
                        const int32_t* commands, int commandCount, int32_t background, const int32_t* boxes,
                        int boxCount);
void dulcora_host_persist();
void dulcora_host_line(const char* text);
void dulcora_host_effect(const char* name, int nameLength, const float* samples, int count);
void dulcora_host_sound_switched();
}

namespace web::host {

// Draws one frame: the shared mesh, then the commands in order (12 slots each),
// over the last frame but only inside the boxes (x0, y0, x1, y1 each, drawing pixels).
inline void frame(const render::Vertex* vertices, int vertexCount, const uint32_t* indices, int indexCount,
                  const int32_t* commands, int commandCount, int32_t background, const int32_t* boxes,
                  int boxCount) {
    dulcora_host_frame(vertices, vertexCount, indices, indexCount, commands, commandCount, background, boxes,
                       boxCount);
}
// Copies whatever changed in the data folder into the browser's storage, now.
inline void persist() { dulcora_host_persist(); }
// A diagnostic line for the browser's console.
inline void line(const std::string& text) { dulcora_host_line(text.c_str()); }
// Plays an effect's samples (the page keeps them by name after the first time).
inline void effect(const std::string& name, const float* samples, int count) {
    dulcora_host_effect(name.data(), int(name.size()), samples, count);
}
// The tune or the effects were switched on or off.
inline void soundSwitched() { dulcora_host_sound_switched(); }

}  // namespace web::host

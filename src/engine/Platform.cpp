/*
 * Holds null definitions for the four service pointers named in Platform.
 */
#include "engine/Platform.h"

namespace eng {

Clipboard* Platform::clipboard = nullptr;
ScreenCapture* Platform::capture = nullptr;
Pictures* Platform::pictures = nullptr;
Sound* Platform::sound = nullptr;

}  // namespace eng

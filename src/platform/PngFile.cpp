#include "platform/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>

namespace platform {

bool writeRgbaPng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba,
                  std::string* error) {
    if (width <= 0 || height <= 0 || rgba.size() != std::size_t(width) * height * 4) {
        if (error) *error = "the picture's size does not match its bytes";
        return false;
    }
    // SDL only reads the bytes here, though its signature asks for a writable pointer.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(rgba.data()), width, height, 32,
                                                        width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        if (error) *error = SDL_GetError();
        return false;
    }
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok && error) *error = IMG_GetError();
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace platform

/*
 * Wraps the caller's bytes in an SDL surface without copying them and has the shared image writer
 * save it, so `rgba` must stay unchanged until the surface is freed.
 */
#include "platform/PngFile.h"

#include <SDL.h>

#include "platform/ImageFiles.h"

namespace platform {

bool writeRgbaPng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba,
                  std::string* error) {
    // Counted in size_t so the product does not wrap as an int: 2 by 3 pixels need exactly 24
    // bytes. With fewer, SDL would read past the vector's end.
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
    std::string why;
    const bool ok = ImageFiles::shared().savePng(s, path, why);
    if (!ok && error) *error = why;
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace platform

/*
 * Keeps named textures for one renderer and owns each of them until it is replaced, removed or
 * cleared. Pixels and files become a surface, then a texture through putSurface(), while adopt()
 * brings a finished texture; the three ways meet in put(), the one place that stores an entry.
 */
#include "platform/Pictures.h"

#include <SDL.h>
#include "engine/Log.h"
#include "platform/ImageFiles.h"

namespace platform {

// SDL frees a renderer's textures along with it, so this object has to go, or be cleared, before
// its renderer does.
Pictures::~Pictures() { clear(); }

SDL_Texture* Pictures::makeTexture(SDL_Surface* surface) {
    // Kept in the frame's own pixel order: the software renderer's blits
    // between equal formats take its fast path.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    // The caller still owns the surface passed in; only the converted copy is freed here.
    if (!argb) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, argb);
    SDL_FreeSurface(argb);
    return texture;
}

// Turns a surface into the named picture; the surface is freed either way.
bool Pictures::putSurface(const std::string& name, SDL_Surface* surface) {
    SDL_Texture* texture = makeTexture(surface);
    SDL_FreeSurface(surface);
    if (!texture) {
        error_ = "picture \"" + name + "\": " + SDL_GetError();
        return false;
    }
    return put(name, texture);
}

void Pictures::clear() {
    for (auto& [name, e] : entries_) SDL_DestroyTexture(e.texture);
    entries_.clear();
}

void Pictures::remove(const std::string& name) {
    auto it = entries_.find(name);
    if (it == entries_.end()) return;
    SDL_DestroyTexture(it->second.texture);
    entries_.erase(it);
}

// Owns the texture from the moment it is called: it is either stored or destroyed, so callers
// don't free it after a failure.
bool Pictures::put(const std::string& name, SDL_Texture* texture) {
    int w = 0, h = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0) {
        error_ = "picture \"" + name + "\": " + SDL_GetError();
        SDL_DestroyTexture(texture);
        return false;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // Runs only after the new texture has answered the query, so a failure leaves the old picture
    // in place. Without it the assignment below would lose the old texture unfreed.
    remove(name);
    entries_[name] = {texture, w, h};
    // Lets the name be reported again should the picture later be removed and asked for.
    reportedMissing_.erase(name);
    error_.clear();
    return true;
}

bool Pictures::add(const std::string& name, const render::Image& image) {
    if (name.empty() || !image.valid()) {
        error_ = "picture \"" + name + "\": empty name or image";
        return false;
    }
    // The surface borrows the image's pixels without copying them, at four bytes each: a row 100
    // wide takes 400 bytes. The const_cast holds because putSurface() only reads them, and is done
    // with them before this returns.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                                              image.height, 32, image.width * 4,
                                                              SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error_ = "picture \"" + name + "\": " + SDL_GetError();
        return false;
    }
    return putSurface(name, surface);
}

bool Pictures::load(const std::string& name, const std::string& file) {
    if (name.empty()) {
        error_ = "a picture needs a name";
        return false;
    }
    std::string why;
    SDL_Surface* surface = ImageFiles::shared().load(file, why);
    if (!surface) {
        error_ = "picture \"" + name + "\" from \"" + file + "\": " + why;
        return false;
    }
    return putSurface(name, surface);
}

bool Pictures::adopt(const std::string& name, SDL_Texture* texture) {
    if (name.empty() || !texture) {
        error_ = "picture \"" + name + "\": nothing to keep";
        // Ownership passes even when the name is refused, so the texture is destroyed here.
        if (texture) SDL_DestroyTexture(texture);
        return false;
    }
    return put(name, texture);
}

// The pointer is good until that name is replaced or removed, or the registry is cleared.
const Pictures::Entry* Pictures::find(const std::string& name) {
    auto it = entries_.find(name);
    if (it != entries_.end()) return &it->second;
    // insert() reports true only for a name not yet in the set, which keeps a picture missing from
    // every frame to one log line.
    if (reportedMissing_.insert(name).second && log) log->write("missing picture " + name);
    return nullptr;
}

}  // namespace platform

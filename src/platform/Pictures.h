#pragma once
// Pictures by name for one canvas: painted by the game (from pixels or from a
// draw list), or loaded from image files. Draw lists refer to them by name.
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/Log.h"
#include "render/Image.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace platform {

class Pictures {
public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
    };

    explicit Pictures(SDL_Renderer* renderer) : renderer_(renderer) {}
    // Where a picture asked for but missing is reported, once per name.
    eng::Log* log = nullptr;
    ~Pictures();
    Pictures(const Pictures&) = delete;
    Pictures& operator=(const Pictures&) = delete;

    // Each of these replaces a picture of the same name. On failure the
    // registry is left as it was and error() says why.
    bool add(const std::string& name, const render::Image& image);
    bool load(const std::string& name, const std::string& file);
    // Takes ownership of a texture made on this canvas's renderer.
    bool adopt(const std::string& name, SDL_Texture* texture);

    bool has(const std::string& name) const { return entries_.count(name) != 0; }
    void remove(const std::string& name);
    void clear();
    std::size_t size() const { return entries_.size(); }

    // Null when there is no picture of that name; the first miss of each
    // name is written to the log.
    const Entry* find(const std::string& name);

    const std::string& error() const { return error_; }

private:
    bool put(const std::string& name, SDL_Texture* texture);
    SDL_Texture* makeTexture(SDL_Surface* surface);
    bool putSurface(const std::string& name, SDL_Surface* surface);

    SDL_Renderer* renderer_;
    std::unordered_map<std::string, Entry> entries_;
    std::unordered_set<std::string> reportedMissing_;
    std::string error_;
};

}  // namespace platform

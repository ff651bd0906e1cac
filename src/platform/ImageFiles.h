#pragma once
// Picture files read and written through SDL_image, which is opened the first
// time a file is read or written. The game draws its pictures in code, and
// SDL_image brings half a dozen codecs with it (TIFF, WebP, JPEG...) that a
// normal start would otherwise map for nothing.
#include <mutex>
#include <string>
#include <vector>

struct SDL_Surface;

namespace platform {

class ImageFiles {
public:
    // The library as installed, opened on first use.
    static ImageFiles& shared();
    // The first of these library names that opens (a test names a missing one).
    explicit ImageFiles(std::vector<std::string> libraryNames);
    ~ImageFiles();
    ImageFiles(const ImageFiles&) = delete;
    ImageFiles& operator=(const ImageFiles&) = delete;

    // Each returns null / false with the reason in `error`; nothing is written then.
    SDL_Surface* load(const std::string& file, std::string& error);
    bool savePng(SDL_Surface* surface, const std::string& file, std::string& error);
    bool saveJpg(SDL_Surface* surface, const std::string& file, int quality, std::string& error);

private:
    struct Calls;
    const Calls* open(std::string& error);

    std::vector<std::string> names_;
    std::mutex lock_;
    bool tried_ = false;
    void* handle_ = nullptr;
    Calls* calls_ = nullptr;
    std::string problem_;
};

}  // namespace platform

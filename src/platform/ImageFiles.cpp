/*
 * Loads and saves picture files through function pointers found in SDL_image at first use. load(),
 * savePng() and saveJpg() each go through open(), which does the one attempt under a lock and
 * afterwards gives back the same table or the same stored reason for failure.
 */
#include "platform/ImageFiles.h"

#include <SDL.h>
#include <SDL_image.h>

#include <memory>

#include "platform/LateCalls.h"

namespace platform {

// Typed by decltype from the SDL_image header, so a slot has the signature the header declares
// without linking the library.
struct ImageFiles::Calls {
    decltype(&IMG_Init) init = nullptr;
    decltype(&IMG_Load) load = nullptr;
    decltype(&IMG_SavePNG) savePng = nullptr;
    decltype(&IMG_SaveJPG) saveJpg = nullptr;
};

ImageFiles& ImageFiles::shared() {
    // The soname SDL_image 2 has on Linux; the unversioned name of a development install after it.
    static ImageFiles files({"libSDL2_image-2.0.so.0", "libSDL2_image.so"});
    return files;
}

ImageFiles::ImageFiles(std::vector<std::string> libraryNames) : names_(std::move(libraryNames)) {}

// The library stays loaded to the end of the process: SDL_image keeps its
// codecs started, and unloading it as the process ends gains nothing.
ImageFiles::~ImageFiles() { delete calls_; }

const ImageFiles::Calls* ImageFiles::open(std::string& error) {
    std::lock_guard<std::mutex> hold(lock_);
    if (!tried_) {
        // Set before the attempt, so a failure is final for this object: later calls get problem_
        // again without searching the disk.
        tried_ = true;
        for (const std::string& name : names_)
            if ((handle_ = SDL_LoadObject(name.c_str()))) break;
        auto calls = std::make_unique<Calls>();
        if (!handle_) {
            problem_ = "the picture file library " + (names_.empty() ? std::string("SDL_image") : names_.front()) +
                       " did not load (" + SDL_GetError() + ")";
        } else if (!(lateCall(handle_, calls->init, "IMG_Init") && lateCall(handle_, calls->load, "IMG_Load") &&
                     lateCall(handle_, calls->savePng, "IMG_SavePNG") &&
                     lateCall(handle_, calls->saveJpg, "IMG_SaveJPG"))) {
            // The reason is read before the unload, which could replace SDL's error text.
            problem_ = std::string("the picture file library lacks a call: ") + SDL_GetError();
            SDL_UnloadObject(handle_);
            handle_ = nullptr;
        } else {
            calls->init(IMG_INIT_PNG | IMG_INIT_JPG);
            // Handed over only once the four calls were found; on the other paths the unique_ptr
            // frees the table and calls_ stays null, which is what callers test.
            calls_ = calls.release();
        }
    }
    if (!calls_) error = problem_;
    return calls_;
}

SDL_Surface* ImageFiles::load(const std::string& file, std::string& error) {
    const Calls* img = open(error);
    if (!img) return nullptr;
    // The surface passes to the caller, who has to free it.
    SDL_Surface* surface = img->load(file.c_str());
    if (!surface) error = SDL_GetError();
    return surface;
}

bool ImageFiles::savePng(SDL_Surface* surface, const std::string& file, std::string& error) {
    const Calls* img = open(error);
    if (!img) return false;
    // SDL_image's save calls return 0 for success, the reverse of this method's bool.
    if (img->savePng(surface, file.c_str()) == 0) return true;
    error = SDL_GetError();
    return false;
}

bool ImageFiles::saveJpg(SDL_Surface* surface, const std::string& file, int quality, std::string& error) {
    const Calls* img = open(error);
    if (!img) return false;
    if (img->saveJpg(surface, file.c_str(), quality) == 0) return true;
    error = SDL_GetError();
    return false;
}

}  // namespace platform

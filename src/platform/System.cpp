#include "platform/System.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

namespace platform {

bool setClipboardText(const std::string& text, std::string* error) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        if (error) *error = "the clipboard is only there while a window is open";
        return false;
    }
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        if (error) *error = std::string("the clipboard refused the text: ") + SDL_GetError();
        return false;
    }
    return true;
}

std::string clipboardText() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || !SDL_HasClipboardText()) return {};
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

std::string dataFolder(const std::string& override, std::string* error) {
    std::string folder = override;
    if (folder.empty()) {
        if (const char* env = std::getenv("DULCORA_DATA_DIR"); env && *env) folder = env;
    }
    if (folder.empty()) {
        char* pref = SDL_GetPrefPath("Dulcora", "Dulcora");
        if (!pref) {
            if (error) *error = std::string("no per-user data folder: ") + SDL_GetError();
            return {};
        }
        folder = pref;
        SDL_free(pref);
        return folder;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder, ec)) {
        if (error) *error = "data folder \"" + folder + "\" cannot be made: " + (ec ? ec.message() : "not a folder");
        return {};
    }
    if (folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder;
}

}  // namespace platform

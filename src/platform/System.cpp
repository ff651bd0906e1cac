/*
 * Reaches the desktop through SDL and the process environment. The clipboard calls check that
 * SDL's video subsystem is running and do not start it themselves. The data folder is the first
 * non-empty choice of argument, environment and SDL's own path, and only that last one has nested
 * files moved up into it.
 */
#include "platform/System.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

#include "engine/Text.h"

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

void withoutComposeTable(const std::function<void()>& open) {
    // Noted before the variable is touched, so that only a value set here is removed again; one
    // set but empty counts as given.
    const bool given = std::getenv("XCOMPOSEFILE") != nullptr;
    if (!given) ::setenv("XCOMPOSEFILE", "/dev/null", 1);
    open();
    if (!given) ::unsetenv("XCOMPOSEFILE");
}

std::string clipboardText() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || !SDL_HasClipboardText()) return {};
    char* text = SDL_GetClipboardText();
    // SDL owns the returned buffer, so the text is copied before it is freed; null becomes an
    // empty string.
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

namespace {

// Earlier versions kept their files one folder deeper ("Dulcora/Dulcora");
// they move up, unless a file of the same name is already there.
void moveUpFromNestedFolder(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path nested = folder / "Dulcora";
    if (!fs::is_directory(nested, ec)) return;
    for (const fs::directory_entry& e : fs::directory_iterator(nested, ec)) {
        const fs::path target = folder / e.path().filename();
        // The check comes first because a POSIX rename replaces an existing file. A file left
        // behind keeps the nested folder from being removed below.
        if (!fs::exists(target, ec)) fs::rename(e.path(), target, ec);
    }
    fs::remove(nested, ec);  // only when it is empty now
}

}  // namespace

std::string dataFolder(const std::string& override, std::string* error) {
    std::string folder = override;
    if (folder.empty()) {
        // A variable that is set but empty counts as unset.
        if (const char* env = std::getenv("DULCORA_DATA_DIR"); env && *env) folder = env;
    }
    if (folder.empty()) {
        // No organisation folder: the game's own folder, once.
        char* pref = SDL_GetPrefPath("", "Dulcora");
        if (!pref) {
            if (error) *error = eng::trf(eng::tr("no per-user data folder: %s"), SDL_GetError());
            return {};
        }
        folder = pref;
        SDL_free(pref);
        moveUpFromNestedFolder(folder);
        return folder;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // An existing folder is no error to create_directories.
    if (ec || !std::filesystem::is_directory(folder, ec)) {
        if (error) *error = eng::trf(eng::tr("data folder \"%s\" cannot be made: %s"), folder.c_str(),
                                       ec ? ec.message().c_str() : eng::tr("not a folder"));
        return {};
    }
    // The folder is not empty here, so back() is valid: "saves" becomes "saves/", while "saves/"
    // stays.
    if (folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder;
}

}  // namespace platform

/*
 * Finds one typeface with SDL_ttf that can write the day glyph and hands it out at the pixel size
 * asked for. The constructor walks the candidate list through tryFont(), which keeps the first
 * face that serves, and turns to fontconfig only when none did. at() and hasGlyph() work on that
 * one open face, so after a failed search they give null and false. Failures gather in error_,
 * which can hold text even though a later font was kept.
 */
#include "platform/Fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#ifdef DULCORA_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>

#include "platform/LateCalls.h"
#endif

namespace platform {
namespace {

constexpr char32_t kDayGlyph = 0x5929;  // 天

#ifdef DULCORA_HAVE_FONTCONFIG
// One list makes both the slots and the lookups, so a slot and the name it is looked up by cannot
// drift apart. A fontconfig call used through the table has to be added here first.
#define DULCORA_FONTCONFIG_CALLS(X)                                                                               \
    X(FcInit) X(FcPatternCreate) X(FcCharSetCreate) X(FcCharSetAddChar) X(FcPatternAddCharSet) X(FcPatternAddString) \
    X(FcPatternAddBool) X(FcConfigSubstitute) X(FcDefaultSubstitute) X(FcFontMatch) X(FcPatternGetCharSet)          \
    X(FcCharSetHasChar) X(FcPatternGetString) X(FcPatternGetInteger) X(FcPatternDestroy) X(FcCharSetDestroy)

// Fontconfig, opened the first time it is asked (and kept open: it keeps its
// configuration); null when it is not installed.
struct Fontconfig {
#define DULCORA_FONTCONFIG_SLOT(name) decltype(&::name) name = nullptr;
    DULCORA_FONTCONFIG_CALLS(DULCORA_FONTCONFIG_SLOT)
#undef DULCORA_FONTCONFIG_SLOT
};

// The lambda runs once, so a missing library or call is remembered as null and not looked for
// again.
const Fontconfig* fontconfig() {
    static const Fontconfig* calls = []() -> const Fontconfig* {
        void* library = SDL_LoadObject("libfontconfig.so.1");
        if (!library) return nullptr;
        static Fontconfig fc;
        bool all = true;
// After the first missing call the && skips the remaining lookups and leaves their slots null,
// which is why the table is handed out only when the whole list was found.
#define DULCORA_FONTCONFIG_FIND(name) all = all && lateCall(library, fc.name, #name);
        DULCORA_FONTCONFIG_CALLS(DULCORA_FONTCONFIG_FIND)
#undef DULCORA_FONTCONFIG_FIND
        return all ? &fc : nullptr;
    }();
    return calls;
}

// Fontconfig's pick for Chinese text that really has the day glyph.
bool fontconfigCjk(FontChoice& out) {
    const Fontconfig* fc = fontconfig();
    if (!fc || !fc->FcInit()) return false;
    FcPattern* pattern = fc->FcPatternCreate();
    FcCharSet* wanted = fc->FcCharSetCreate();
    fc->FcCharSetAddChar(wanted, kDayGlyph);
    fc->FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    fc->FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    fc->FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions have to come before the match: fontconfig expects a pattern already
    // completed by the configuration's rules and the defaults.
    fc->FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    fc->FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = fc->FcFontMatch(nullptr, pattern, &result);
    bool found = false;
    if (match) {
        FcCharSet* has = nullptr;
        FcChar8* file = nullptr;
        int index = 0;
        // Fontconfig answers with the nearest font it has, even one that lacks the wanted
        // character, so the match's own character set is checked before it is accepted.
        if (fc->FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch &&
            fc->FcCharSetHasChar(has, kDayGlyph) && fc->FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            if (fc->FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
            // The string belongs to the match, so it is copied out before the match is destroyed
            // below.
            out.path = reinterpret_cast<const char*>(file);
            out.index = index;
            found = true;
        }
        fc->FcPatternDestroy(match);
    }
    // The pattern keeps its own hold on the character set, so both are released here, match or no
    // match.
    fc->FcCharSetDestroy(wanted);
    fc->FcPatternDestroy(pattern);
    return found;
}
#endif

// Order is preference: the first of these that exists, opens and has the day glyph is kept.
const char* const kKnownFonts[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

}  // namespace

// Fonts named by hand go in unchecked, so that one that does not open gets reported by tryFont();
// well-known files that are absent are left out silently. With path "a.ttc" and index 2 the list
// starts with {"a.ttc", 2, named}, then DULCORA_FONT at face 0.
std::vector<FontChoice> Fonts::candidates(const std::string& path, int index) {
    std::vector<FontChoice> out;
    if (!path.empty()) out.push_back({path, index, true});
    if (const char* env = std::getenv("DULCORA_FONT"); env && *env) out.push_back({env, 0, true});
    for (const char* known : kKnownFonts) {
        std::error_code ec;
        // With an error code the check answers false for a path it cannot examine instead of
        // throwing.
        if (std::filesystem::exists(known, ec)) out.push_back({known, 0, false});
    }
    return out;
}

// Opens a candidate and keeps it when it serves; a font named by hand is
// taken as it is, a found one must have the day glyph.
bool Fonts::tryFont(const FontChoice& choice) {
    constexpr int kProbeSize = 32;
    TTF_Font* font = TTF_OpenFontIndex(choice.path.c_str(), kProbeSize, choice.index);
    if (!font) {
        if (!error_.empty()) error_ += "; ";
        error_ += "font \"" + choice.path + "\" did not open: " + TTF_GetError();
        return false;
    }
    // A found font without the glyph is passed over with no word in error_; only a failure to open
    // is recorded.
    if (!choice.named && !TTF_GlyphIsProvided32(font, kDayGlyph)) {
        TTF_CloseFont(font);
        return false;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    chosen_ = choice;
    face_ = font;
    size_ = kProbeSize;
    return true;
}

Fonts::Fonts(const std::string& path, int index) {
    if (TTF_Init() != 0) {
        error_ = std::string("the font library did not start: ") + TTF_GetError();
        return;
    }
    ttfStarted_ = true;
    for (const FontChoice& choice : candidates(path, index))
        if (tryFont(choice)) return;
    FontChoice fc;
    // This pick is not marked as named, so tryFont() looks for the day glyph once more in the
    // opened face.
    if (fontconfigChoice(fc) && tryFont(fc)) return;
    if (!error_.empty()) error_ += "; ";
    error_ += "no usable font found (set DULCORA_FONT to a font file)";
}

bool Fonts::fontconfigChoice(FontChoice& out) {
#ifdef DULCORA_HAVE_FONTCONFIG
    return fontconfigCjk(out);
#else
    (void)out;
    return false;
#endif
}

Fonts::~Fonts() {
    // The face has to be closed while the font library is still running, so this comes before
    // TTF_Quit.
    if (face_) TTF_CloseFont(face_);
    if (ttfStarted_) TTF_Quit();
}

TTF_Font* Fonts::at(int pixelSize) {
    if (!face_) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, 512);
    if (pixelSize != size_) {
        // On failure size_ keeps the old value, so the next call for this size tries again rather
        // than taking it as set.
        if (TTF_SetFontSize(face_, pixelSize) != 0) return nullptr;
        size_ = pixelSize;
    }
    return face_;
}

bool Fonts::hasGlyph(char32_t codepoint) { return face_ && TTF_GlyphIsProvided32(face_, codepoint); }

}  // namespace platform

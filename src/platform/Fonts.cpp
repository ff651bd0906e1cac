#include "platform/Fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#ifdef DULCORA_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace platform {
namespace {

constexpr char32_t kDayGlyph = 0x5929;  // 天

#ifdef DULCORA_HAVE_FONTCONFIG
// Fontconfig's pick for Chinese text that really has the day glyph.
bool fontconfigCjk(FontChoice& out) {
    if (!FcInit()) return false;
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, kDayGlyph);
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    bool found = false;
    if (match) {
        FcCharSet* has = nullptr;
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch && FcCharSetHasChar(has, kDayGlyph) &&
            FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
            out.path = reinterpret_cast<const char*>(file);
            out.index = index;
            found = true;
        }
        FcPatternDestroy(match);
    }
    FcCharSetDestroy(wanted);
    FcPatternDestroy(pattern);
    return found;
}
#endif

const char* const kKnownFonts[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

}  // namespace

std::vector<FontChoice> Fonts::candidates(const std::string& path, int index) {
    std::vector<FontChoice> out;
    if (!path.empty()) out.push_back({path, index, true});
    if (const char* env = std::getenv("DULCORA_FONT"); env && *env) out.push_back({env, 0, true});
    for (const char* known : kKnownFonts) {
        std::error_code ec;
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
#ifdef DULCORA_HAVE_FONTCONFIG
    FontChoice fc;
    if (fontconfigCjk(fc) && tryFont(fc)) return;
#endif
    if (!error_.empty()) error_ += "; ";
    error_ += "no usable font found (set DULCORA_FONT to a font file)";
}

Fonts::~Fonts() {
    if (face_) TTF_CloseFont(face_);
    if (ttfStarted_) TTF_Quit();
}

TTF_Font* Fonts::at(int pixelSize) {
    if (!face_) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, 512);
    if (pixelSize != size_) {
        if (TTF_SetFontSize(face_, pixelSize) != 0) return nullptr;
        size_ = pixelSize;
    }
    return face_;
}

bool Fonts::hasGlyph(char32_t codepoint) { return face_ && TTF_GlyphIsProvided32(face_, codepoint); }

}  // namespace platform

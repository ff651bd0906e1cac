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
#ifdef DULCORA_HAVE_FONTCONFIG
    FontChoice fc;
    if (fontconfigCjk(fc)) out.push_back(fc);
#endif
    for (const char* known : kKnownFonts) {
        std::error_code ec;
        if (std::filesystem::exists(known, ec)) out.push_back({known, 0, false});
    }
    return out;
}

Fonts::Fonts(const std::string& path, int index) {
    if (TTF_Init() != 0) {
        error_ = std::string("the font library did not start: ") + TTF_GetError();
        return;
    }
    ttfStarted_ = true;
    const std::vector<FontChoice> list = candidates(path, index);
    for (std::size_t i = 0; i < list.size(); ++i) {
        TTF_Font* probe = TTF_OpenFontIndex(list[i].path.c_str(), 32, list[i].index);
        if (!probe) {
            if (!error_.empty()) error_ += "; ";
            error_ += "font \"" + list[i].path + "\" did not open: " + TTF_GetError();
            continue;
        }
        // A font named by hand is taken as it is; a found one must have the day glyph.
        const bool usable = list[i].named || TTF_GlyphIsProvided32(probe, kDayGlyph);
        if (usable) {
            chosen_ = list[i];
            sizes_[32] = probe;
            return;
        }
        TTF_CloseFont(probe);
    }
    if (!error_.empty()) error_ += "; ";
    error_ += "no usable font found (set DULCORA_FONT to a font file)";
}

Fonts::~Fonts() {
    for (auto& [size, font] : sizes_) TTF_CloseFont(font);
    sizes_.clear();
    if (ttfStarted_) TTF_Quit();
}

TTF_Font* Fonts::at(int pixelSize) {
    if (!ok()) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, 512);
    if (auto it = sizes_.find(pixelSize); it != sizes_.end()) return it->second;
    TTF_Font* font = TTF_OpenFontIndex(chosen_.path.c_str(), pixelSize, chosen_.index);
    if (!font) return nullptr;
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    sizes_[pixelSize] = font;
    return font;
}

bool Fonts::hasGlyph(char32_t codepoint) {
    TTF_Font* font = at(32);
    return font && TTF_GlyphIsProvided32(font, codepoint);
}

}  // namespace platform

#pragma once
// The game's one typeface: one face, set to each pixel size as it is used.
// The day label starts with "天", so the face must cover CJK: it comes from a
// setting, else the DULCORA_FONT environment variable, else a few well-known
// font files, else fontconfig's best match for Chinese text (asked only then:
// starting fontconfig parses its whole configuration).
#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace platform {

struct FontChoice {
    std::string path;
    int index = 0;       // face inside a collection (.ttc)
    bool named = false;  // given by a setting or DULCORA_FONT rather than found
};

class Fonts {
public:
    // `path` empty: search as above. A path that does not open is reported in
    // error() and the search goes on.
    explicit Fonts(const std::string& path = {}, int index = 0);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    bool ok() const { return !chosen_.path.empty(); }
    const FontChoice& choice() const { return chosen_; }
    // What went wrong while choosing, if anything (empty when all went well).
    const std::string& error() const { return error_; }

    // The face set to a pixel size (clamped to 1..512), good until the next
    // call asks for another size; null when no font opened.
    TTF_Font* at(int pixelSize);
    bool hasGlyph(char32_t codepoint);

    // Candidates in the order tried, without opening them; fontconfig's pick
    // is tried after them, when none of them serves.
    static std::vector<FontChoice> candidates(const std::string& path, int index);
    // Fontconfig's best match for Chinese text that has the day glyph; false
    // when fontconfig is not installed or finds none.
    static bool fontconfigChoice(FontChoice& out);

private:
    bool tryFont(const FontChoice& choice);

    FontChoice chosen_;
    std::string error_;
    TTF_Font* face_ = nullptr;
    int size_ = 0;
    bool ttfStarted_ = false;
};

}  // namespace platform

/*
 * Parses a gettext .mo image held in memory into a map from msgid to translated forms, and answers
 * lookups from that map. Size, magic number and table bounds are checked before the entries are
 * read, and each text's bounds before it is copied. A failure drops the partly filled catalogue
 * and returns null. Lookups return pointers into the stored strings, so they last no longer than
 * the catalogue.
 */
#include "engine/MoCatalogue.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace eng {

namespace {

class MoCatalogue : public Catalogue {
public:
    std::unordered_map<std::string, std::vector<std::string>> texts;  // msgid -> its forms
    bool pluralIsOne = false;  // the header's "plural=0": one form for every number

    // An empty translation counts as none, so tr() falls back to the English.
    const char* find(const char* text) const override {
        const auto it = texts.find(text);
        return it == texts.end() || it->second.empty() || it->second[0].empty() ? nullptr : it->second[0].c_str();
    }
    const char* findPlural(const char* one, const char*, unsigned long n) const override {
        const auto it = texts.find(one);
        if (it == texts.end() || it->second.empty()) return nullptr;
        // The game's catalogues say "plural=0" (Chinese) or "n != 1" (as English).
        const std::size_t form = pluralIsOne || n == 1 ? 0 : 1;
        // A text with fewer forms than the rule asks for uses its last one: with one form and n =
        // 5, form 1 becomes index 0.
        const std::string& t = it->second[form < it->second.size() ? form : it->second.size() - 1];
        return t.empty() ? nullptr : t.c_str();
    }
};

}  // namespace

std::unique_ptr<Catalogue> readMoCatalogue(const std::string& bytes, std::string* error) {
    auto fail = [error](const char* why) -> std::unique_ptr<Catalogue> {
        if (error) *error = why;
        return nullptr;
    };
    if (bytes.size() < 28) return fail("too short for a catalogue");
    // Built byte by byte, so neither alignment nor the machine's own byte order matters; swap
    // reads the file as big-endian.
    auto word = [&bytes](std::size_t at, bool swap) -> uint32_t {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
        return swap ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]
                    : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    };
    bool swap = false;
    if (word(0, false) != 0x950412de) {
        swap = true;
        if (word(0, true) != 0x950412de) return fail("not a gettext catalogue");
    }
    const uint32_t count = word(8, swap), originals = word(12, swap), translations = word(16, swap);
    // An entry takes 8 bytes in each of two tables, hence 16. Testing count first keeps the
    // subtractions from wrapping.
    if (count > bytes.size() / 16 || originals > bytes.size() - std::size_t(count) * 8 ||
        translations > bytes.size() - std::size_t(count) * 8)
        return fail("its tables lie outside it");
    auto text = [&](uint32_t table, uint32_t i, std::string& out) {
        const uint32_t length = word(table + i * 8, swap), offset = word(table + i * 8 + 4, swap);
        // Offset is tested first so that the subtraction cannot wrap.
        if (offset > bytes.size() || length > bytes.size() - offset) return false;
        out.assign(bytes, offset, length);
        return true;
    };
    auto c = std::make_unique<MoCatalogue>();
    for (uint32_t i = 0; i < count; ++i) {
        std::string id, str;
        if (!text(originals, i, id) || !text(translations, i, str)) return fail("a text lies outside it");
        if (id.empty()) {
            // The header: only its plural rule matters here.
            c->pluralIsOne = str.find("plural=0;") != std::string::npos || str.find("plural=0\n") != std::string::npos;
            continue;
        }
        id = id.substr(0, id.find('\0'));  // a plural's key is its singular
        std::vector<std::string> forms;
        // Forms are separated by NULs; an empty translation still yields one empty form, so the
        // list is never empty.
        for (std::size_t start = 0;;) {
            const std::size_t end = str.find('\0', start);
            forms.push_back(str.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        c->texts[id] = std::move(forms);
    }
    return c;
}

}  // namespace eng

/*
 * Builds a quoted, escaped copy of a text one byte at a time. The limit counts input bytes, so
 * escapes can make the result longer than maxChars.
 */
#include "level/Excerpt.h"

namespace dulcora {

std::string quotedExcerpt(std::string_view text, std::size_t maxChars) {
    static const char* hex = "0123456789abcdef";
    std::string out = "\"";
    const std::size_t shown = text.size() < maxChars ? text.size() : maxChars;
    for (std::size_t i = 0; i < shown; ++i) {
        // Without the unsigned type, bytes from 0x80 up could turn negative, pass the control byte
        // test and index hex out of range.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    out += "\\x";
                    // Byte 0x1b becomes \x1b, high digit first.
                    out += hex[c >> 4];
                    out += hex[c & 0x0f];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
    if (shown < text.size()) out += "...";
    return out;
}

}  // namespace dulcora

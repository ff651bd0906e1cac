/*
 * Keeps the one catalogue in use and looks texts up in it, falling back to the caller's own
 * strings. Replacing the catalogue destroys the old one, and with it the texts tr() and trn()
 * returned from it.
 */
#include "engine/Text.h"

#include <cstdarg>
#include <cstdio>

namespace eng {

namespace {
std::unique_ptr<Catalogue>& current() {
    // Built on first use, so lookups work even during static initialisation.
    static std::unique_ptr<Catalogue> c;
    return c;
}
}  // namespace

void useCatalogue(std::unique_ptr<Catalogue> c) { current() = std::move(c); }
const Catalogue* catalogue() { return current().get(); }

const char* tr(const char* text) {
    const char* t = current() ? current()->find(text) : nullptr;
    return t ? t : text;
}

const char* trn(const char* one, const char* many, unsigned long n) {
    const char* t = current() ? current()->findPlural(one, many, n) : nullptr;
    return t ? t : (n == 1 ? one : many);
}

std::string trf(const char* format, ...) {
    va_list args, again;
    va_start(args, format);
    // Measuring uses up args, so the second pass needs its own copy.
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out;
    if (size > 0) {
        // One extra byte for the terminating NUL, cut off again below: "Day 12 done" measures 11
        // and is written into 12.
        out.resize(static_cast<std::size_t>(size) + 1);
        std::vsnprintf(out.data(), out.size(), format, again);
        out.resize(static_cast<std::size_t>(size));
    }
    va_end(again);
    return out;
}

}  // namespace eng

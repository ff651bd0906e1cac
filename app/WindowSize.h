#pragma once
// "1080x1920" into its two numbers, shared by the mains that take a window size.
#include <string>

// False when the text is not two whole numbers joined by "x", each from
// `minSide` to 8192.
inline bool parseWindowSize(const std::string& text, int& w, int& h, int minSide) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    try {
        size_t usedW = 0, usedH = 0;
        const std::string ws = text.substr(0, x), hs = text.substr(x + 1);
        w = std::stoi(ws, &usedW);
        h = std::stoi(hs, &usedH);
        if (usedW != ws.size() || usedH != hs.size()) return false;
    } catch (...) {
        return false;
    }
    return w >= minSide && h >= minSide && w <= 8192 && h <= 8192;
}

#pragma once
// Straight RGBA bytes into a PNG file, for pictures made outside a canvas
// (the icon theme's icons).
#include <string>
#include <vector>

namespace platform {

// False with the reason in *error when the file cannot be written.
bool writeRgbaPng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba,
                  std::string* error = nullptr);

}  // namespace platform

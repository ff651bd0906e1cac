// dulcora-icons: the page's home-screen icons, drawn by the game's own art
// (a plate holding one slice of every pie) and written as raw RGBA for the
// build to wrap in PNG files.
//
//   dulcora-icons SIZE MASKABLE OUT.rgba
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "scenes/AppIcon.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: dulcora-icons SIZE MASKABLE(0|1) OUT.rgba\n");
        return 2;
    }
    const int size = std::atoi(argv[1]);
    if (size < 16 || size > 2048) {
        std::fprintf(stderr, "dulcora-icons: SIZE must be from 16 to 2048\n");
        return 2;
    }
    render::Mesh mesh;
    dulcora::drawAppIcon(mesh, float(size), std::string(argv[2]) == "1");
    const std::vector<unsigned char> bytes = dulcora::rasteriseIcon(mesh, size);
    FILE* out = std::fopen(argv[3], "wb");
    if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fclose(out) != 0) {
        std::fprintf(stderr, "dulcora-icons: cannot write \"%s\"\n", argv[3]);
        return 1;
    }
    return 0;
}

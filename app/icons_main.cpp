// dulcora-theme-icons: the desktop icon theme's icons, drawn by the game's
// own art as the page's home-screen icons are, at every size the theme asks
// for and as one scalable picture.
//
//   dulcora-theme-icons OUT_DIR NAME
//
// writes OUT_DIR/hicolor/<N>x<N>/apps/NAME.png and OUT_DIR/hicolor/scalable/apps/NAME.svg.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/PngFile.h"
#include "scenes/AppIcon.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: dulcora-theme-icons OUT_DIR NAME\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path theme = fs::path(argv[1]) / "hicolor";
    const std::string name = argv[2];
    auto folder = [&](const std::string& size) {
        const fs::path dir = theme / size / "apps";
        std::error_code ec;
        fs::create_directories(dir, ec);
        return dir;
    };
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        render::Mesh mesh;
        dulcora::drawAppIcon(mesh, float(size), false);
        const std::string file =
            (folder(std::to_string(size) + "x" + std::to_string(size)) / (name + ".png")).string();
        std::string error;
        if (!platform::writeRgbaPng(file, size, size, dulcora::rasteriseIcon(mesh, size), &error)) {
            std::fprintf(stderr, "dulcora-theme-icons: cannot write \"%s\": %s\n", file.c_str(), error.c_str());
            return 1;
        }
    }
    // The scalable one is drawn at 128 units, where the art's curves are already fine.
    render::Mesh mesh;
    dulcora::drawAppIcon(mesh, 128, false);
    const std::string svg = (folder("scalable") / (name + ".svg")).string();
    std::ofstream out(svg, std::ios::binary);
    out << dulcora::iconSvg(mesh, 128);
    if (!out.flush()) {
        std::fprintf(stderr, "dulcora-theme-icons: cannot write \"%s\"\n", svg.c_str());
        return 1;
    }
    return 0;
}

// dulcora-sim: plays the game headless from a script, one command a line.
//
//   dulcora-sim --level CODE [--seed N] [--drag] [--fps F] [--window WxH] [SCRIPT]
//   dulcora-sim --data-dir DIR [--seed N] [--fps F] [--window WxH] [SCRIPT]
//
// Commands: tap X Y | press X Y | move X Y | release X Y | key K | wait S |
// frames N | code | state | screen | button NAME | where X Y | shot FILE.
// "#" starts a comment.
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <memory>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "WindowSize.h"
#include "engine/Platform.h"
#include "host/SimDriver.h"
#include "level/LevelCode.h"
#include "render/SceneDraw.h"
#include "scenes/LevelScreen.h"

#ifdef DULCORA_SIM_SHOTS
#include "platform/Canvas.h"
#endif

namespace {

using dulcora::SimDriver;

struct ScriptError {
    std::string message;
};

// Draws the current frame off-screen and writes it as a PNG.
class Shots {
public:
    Shots(int width, int height) : width_(width), height_(height) {}

    void take(SimDriver& sim, const std::string& file) {
#ifdef DULCORA_SIM_SHOTS
        if (!canvas_) {
            std::string error;
            canvas_ = platform::Canvas::offscreen(width_, height_, {}, &error);
            if (!canvas_) throw ScriptError{"shot: no off-screen canvas: " + error};
        }
        const eng::Scene* scene = sim.game().scene();
        if (!scene) throw ScriptError{"shot: no screen is loaded"};
        render::drawScene(*scene, list_);
        canvas_->clear({0, 0, 0, 255});
        canvas_->draw(list_);
        canvas_->present();
        if (!canvas_->savePng(file)) throw ScriptError{"shot: cannot write \"" + file + "\": " + canvas_->lastError()};
        std::cout << "shot: " << file << "\n";
#else
        (void)sim;
        (void)file;
        throw ScriptError{"shot: this runner was built without the SDL front end"};
#endif
    }

private:
    int width_, height_;
#ifdef DULCORA_SIM_SHOTS
    std::unique_ptr<platform::Canvas> canvas_;
    render::DrawList list_;
#endif
};


int toInt(const std::string& s, const std::string& what) {
    try {
        size_t used = 0;
        int v = std::stoi(s, &used);
        if (used != s.size()) throw std::invalid_argument(s);
        return v;
    } catch (...) {
        throw ScriptError{what + " must be a whole number, got \"" + s + "\""};
    }
}

double toSeconds(const std::string& s) {
    try {
        size_t used = 0;
        double v = std::stod(s, &used);
        if (used != s.size() || !(v >= 0) || v > 1e6) throw std::invalid_argument(s);
        return v;
    } catch (...) {
        throw ScriptError{"seconds must be a number from 0 to 1000000, got \"" + s + "\""};
    }
}

void run(SimDriver& sim, Shots& shots, const std::vector<std::string>& words) {
    const std::string& cmd = words[0];
    auto need = [&](size_t n) {
        if (words.size() != n + 1)
            throw ScriptError{"\"" + cmd + "\" takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s")};
    };
    auto cell = [&](int& x, int& y) {
        need(2);
        x = toInt(words[1], "X");
        y = toInt(words[2], "Y");
        const auto& ls = sim.session().levelSettings;
        if (x < 0 || y < 0 || x >= ls.width || y >= ls.height)
            throw ScriptError{"cell (" + words[1] + ", " + words[2] + ") is not on the board"};
    };
    int x = 0, y = 0;
    if (cmd == "tap") { cell(x, y); sim.tap(x, y); }
    else if (cmd == "press") { cell(x, y); sim.press(x, y); }
    else if (cmd == "move") { cell(x, y); sim.move(x, y); }
    else if (cmd == "release") { cell(x, y); sim.release(x, y); }
    else if (cmd == "key") {
        need(1);
        sim.key(words[1]);
    } else if (cmd == "wait") {
        need(1);
        sim.wait(toSeconds(words[1]));
    } else if (cmd == "frames") {
        need(1);
        int n = toInt(words[1], "N");
        if (n < 0 || n > 10000000) throw ScriptError{"frames must be from 0 to 10000000"};
        sim.frames(n);
    } else if (cmd == "code") {
        need(0);
        std::cout << "code: " << sim.code() << "\n";
    } else if (cmd == "state") {
        need(0);
        std::cout << "state: " << sim.state().dump() << "\n";
    } else if (cmd == "screen") {
        need(0);
        std::cout << "screen: " << sim.screen() << "\n";
    } else if (cmd == "where") {
        cell(x, y);
        const eng::Vec2 p = sim.cellPixel(x, y);
        std::cout << "where: " << std::lround(p.x) << " " << std::lround(p.y) << "\n";
    } else if (cmd == "shot") {
        need(1);
        shots.take(sim, words[1]);
    } else if (cmd == "button") {
        need(1);
        if (!sim.button(words[1])) std::cout << "button: " << words[1] << " is not shown\n";
    } else {
        throw ScriptError{"unknown command \"" + cmd + "\""};
    }
    std::cout.flush();
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Dulcora headless runner: plays a scripted session frame by frame."};
    std::string level, dataDir, scriptPath;
    uint64_t seed = 1;
    bool drag = false, noShuffle = false;
    double fps = 60;
    std::string window = "1080x1920";
    app.add_option("--level", level, "Build the level screen from this level code (no save file, no menu)");
    app.add_option("--data-dir", dataDir, "Start the app on the menu with its save and event files in DIR");
    app.add_option("--seed", seed, "Seed of the shared random source");
    app.add_flag("--drag", drag, "Drag input instead of tap-and-target");
    app.add_flag("--no-shuffle", noShuffle, "Serve the orders by pie type instead of shuffled");
    int cursor = -1;
    app.add_option("--cursor", cursor, "Show the on-screen cursor of this type (0 to 8) and its click effect")
        ->check(CLI::Range(0, 8));
    app.add_option("--fps", fps, "Frames per second of the fixed frame time")->check(CLI::Range(1.0, 1000.0));
    app.add_option("--window", window, "Screen size WxH in pixels, for input, `where` and `shot` (default 1080x1920)");
    app.add_option("script", scriptPath, "Script file (standard input when absent)");
    CLI11_PARSE(app, argc, argv);

    dulcora::SimOptions o;
    o.seed = seed;
    o.drag = drag;
    o.fps = fps;
    o.shuffle = !noShuffle;
    o.cursor = cursor;
    if (!parseWindowSize(window, o.width, o.height, 16)) {
        std::cerr << "dulcora-sim: --window: expected WxH with sizes from 16 to 8192, got \"" << window << "\"\n";
        return 2;
    }
    // Our pictures' sizes and hot spots, as the desktop game has them.
    render::GamePictures pictures;
    o.platform.pictures = &pictures;
    if (app.count("--level")) {
        auto read = dulcora::readLevelCode(level, dulcora::kBoardWidth, dulcora::kBoardHeight);
        if (!read.ok()) {
            std::cerr << "dulcora-sim: --level: " << read.error << "\n";
            return 2;
        }
        o.level = level;
    } else {
        if (dataDir.empty()) {
            std::cerr << "dulcora-sim: give --level CODE or --data-dir DIR\n";
            return 2;
        }
        std::error_code ec;
        std::filesystem::create_directories(dataDir, ec);
        if (ec) {
            std::cerr << "dulcora-sim: --data-dir: cannot create \"" << dataDir << "\": " << ec.message() << "\n";
            return 2;
        }
        o.dataDir = dataDir;
    }

    std::ifstream file;
    if (!scriptPath.empty()) {
        file.open(scriptPath);
        if (!file) {
            std::cerr << "dulcora-sim: cannot read script \"" << scriptPath << "\"\n";
            return 2;
        }
    }
    std::istream& in = scriptPath.empty() ? std::cin : file;
    const std::string source = scriptPath.empty() ? "<stdin>" : scriptPath;

    SimDriver sim(o, [](const std::string& kind, const std::string& line) {
        std::cout << kind << ": " << line << "\n";
    });
    Shots shots(o.width, o.height);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string t; words >> t;) w.push_back(t);
        if (w.empty()) continue;
        try {
            run(sim, shots, w);
        } catch (const ScriptError& e) {
            std::cout.flush();
            std::cerr << "dulcora-sim: " << source << ":" << number << ": " << e.message << "\n";
            return 2;
        }
    }
    return 0;
}

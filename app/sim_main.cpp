// dulcora-sim: plays the game headless from a script, one command a line.
//
//   dulcora-sim --level CODE [--seed N] [--drag | --drag-and-tap] [--fps F] [--window WxH] [SCRIPT]
//   dulcora-sim --data-dir DIR [--read-only] [--seed N] [--fps F] [--window WxH] [SCRIPT]
//
// One runner or game at a time plays on a data folder: a second one says so and
// ends with status 3, unless --read-only lets it play on what the folder holds
// without writing anything there.
//
// The script language is in src/host/Script.h.
#include <CLI/CLI.hpp>

#include <signal.h>
#include <sys/stat.h>

#include <cmath>
#include <memory>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "CommandLineText.h"
#include "WindowSize.h"
#include "engine/Platform.h"
#include "engine/Text.h"
#include "host/Language.h"
#include "host/Recorder.h"
#include "host/Script.h"
#include "host/SimDriver.h"
#include "level/LevelCode.h"
#include "progress/FolderLock.h"
#include "render/SceneDraw.h"
#include "scenes/LevelScreen.h"

#ifdef DULCORA_SIM_SHOTS
#include "platform/Canvas.h"
#endif

namespace {

using dulcora::ScriptError;
using dulcora::SimDriver;

// Draws the current frame off-screen and writes it as a PNG.
class Shots {
public:
    Shots(int width, int height) : width_(width), height_(height) {}

    // Writes the frame by the file's extension (.png, .jpg); PNG unless `byExtension`.
    void take(SimDriver& sim, const std::string& file, bool byExtension = false) {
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
        const bool saved = byExtension ? canvas_->capture(file) : canvas_->savePng(file);
        if (!saved) throw ScriptError{"shot: cannot write \"" + file + "\": " + canvas_->lastError()};
#else
        (void)sim;
        (void)file;
        (void)byExtension;
        throw ScriptError{"shot: this runner was built without the SDL front end"};
#endif
    }

private:
    [[maybe_unused]] int width_, height_;  // used only with the SDL front end
#ifdef DULCORA_SIM_SHOTS
    std::unique_ptr<platform::Canvas> canvas_;
    render::DrawList list_;
#endif
};

// Key S in the runner: the frame as it stands, into the data folder, as the
// desktop game writes its screenshots.
class SimCapture : public eng::ScreenCapture {
public:
    SimCapture(Shots& shots, std::string folder) : shots_(shots), folder_(std::move(folder)) {}
    void attach(SimDriver* sim) { sim_ = sim; }
    bool taken(const std::string& fileName) const override {
        struct stat st {};
        return !folder_.empty() && ::lstat((folder_ + "/" + fileName).c_str(), &st) == 0;
    }
    bool capture(const std::string& fileName) override {
        if (!sim_) return false;
        if (folder_.empty()) {
            sim_->session().log.write("screenshot: no data folder to write " + fileName + " into (give --data-dir)");
            return true;  // said once, here
        }
        const std::string path = folder_ + "/" + fileName;
        try {
            shots_.take(*sim_, path, true);
        } catch (const ScriptError& e) {
            sim_->session().log.write("screenshot: " + e.message);
            return false;
        }
        sim_->session().log.write("screenshot: " + path);
        return true;
    }

private:
    Shots& shots_;
    std::string folder_;
    SimDriver* sim_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    using eng::tr;
    // English unless asked: what a script prints never depends on the machine's locale.
    if (const int status = dulcora::startLanguage("dulcora-sim", argc, argv, false)) return status;
    CLI::App app{tr("Dulcora headless runner: plays a scripted session frame by frame.")};
    translateCommandLine(app);
    std::string level, dataDir, scriptPath;
    uint64_t seed = 1;
    bool drag = false, dragAndTap = false, noShuffle = false;
    double fps = 60;
    std::string window = "1080x1920";
    app.add_option("--level", level, tr("Build the level screen from this level code (no save file, no menu)"));
    app.add_option("--data-dir", dataDir, tr("Start the app on the menu with its save and event files in DIR"));
    bool readOnly = false;
    app.add_flag("--read-only", readOnly,
                 tr("With --data-dir: read the save there but write nothing into DIR (progress stays in memory); "
                    "for a folder another copy of the game is playing on"));
    app.add_option("--seed", seed, tr("Seed of the shared random source"));
    app.add_flag("--drag", drag, tr("Drag input instead of tap-and-target"));
    app.add_flag("--drag-and-tap", dragAndTap, tr("Both: a press that moves drags the cake, one that lifts in place taps"));
    app.add_flag("--no-shuffle", noShuffle, tr("Serve the orders by pie type instead of shuffled"));
    int cursor = -1;
    app.add_option("--cursor", cursor, tr("Show the on-screen cursor of this type (0 to 8) and its click effect"))
        ->check(CLI::Range(0, 8));
    app.add_option("--fps", fps, tr("Frames per second of the fixed frame time (1 to 1000)"));
    app.add_option("--window", window, tr("Screen size WxH in pixels, for input, `where` and `shot` (default 1080x1920)"));
    std::string recordPath;
    app.add_option("--record", recordPath,
                   tr("Write the session as it is played into FILE, a script that replays it frame for frame"));
    app.add_option("script", scriptPath, tr("Script file (standard input when absent)"));
    std::string lang;
    app.add_option("--lang", lang, dulcora::langHelp());
    CLI11_PARSE(app, argc, argv);
    // A file-size limit makes a write fail, which the game logs, instead of ending the process.
    ::signal(SIGXFSZ, SIG_IGN);
    if (!std::isfinite(fps) || fps < 1 || fps > 1000) {
        std::ostringstream got;
        got << fps;
        std::cerr << "dulcora-sim: --fps: " << eng::trf(tr("expected frames per second from 1 to 1000, got %s"), got.str().c_str())
                  << "\n";
        return 2;
    }

    dulcora::SimOptions o;
    o.seed = seed;
    o.drag = drag;
    o.dragAndTap = dragAndTap;
    o.fps = fps;
    o.shuffle = !noShuffle;
    o.cursor = cursor;
    if (!parseWindowSize(window, o.width, o.height, 16)) {
        std::cerr << "dulcora-sim: --window: " << eng::trf(tr("expected WxH with sizes from 16 to 8192, got \"%s\""), window.c_str())
                  << "\n";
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
            std::cerr << "dulcora-sim: " << tr("give --level CODE or --data-dir DIR") << "\n";
            return 2;
        }
        std::error_code ec;
        std::filesystem::create_directories(dataDir, ec);
        if (ec) {
            std::cerr << "dulcora-sim: --data-dir: "
                      << eng::trf(tr("cannot create \"%s\": %s"), dataDir.c_str(), ec.message().c_str()) << "\n";
            return 2;
        }
        o.dataDir = dataDir;
        o.readOnly = readOnly;
    }
    // Held until the runner ends; a read-only run leaves the folder to its owner.
    std::unique_ptr<dulcora::FolderLock> lock;
    if (!dataDir.empty() && !readOnly) {
        lock = std::make_unique<dulcora::FolderLock>(dataDir);
        if (lock->status() == dulcora::FolderLock::inUse) {
            std::cerr << "dulcora-sim: "
                      << eng::trf(tr("%s; give --read-only to play on it without saving"), lock->problem().c_str()) << "\n";
            return 3;
        }
        if (lock->status() == dulcora::FolderLock::failed) std::cerr << "dulcora-sim: " << lock->problem() << "\n";
    }

    std::ifstream file;
    if (!scriptPath.empty()) {
        // A folder opens as a stream that reads nothing: an empty script, silently.
        struct stat st {};
        if (::stat(scriptPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode) &&
            !S_ISCHR(st.st_mode)) {
            std::cerr << "dulcora-sim: " << eng::trf(tr("the script \"%s\" is not a file"), scriptPath.c_str()) << "\n";
            return 2;
        }
        file.open(scriptPath);
        if (!file) {
            std::cerr << "dulcora-sim: " << eng::trf(tr("cannot read script \"%s\""), scriptPath.c_str()) << "\n";
            return 2;
        }
    }
    std::istream& in = scriptPath.empty() ? std::cin : file;
    const std::string source = scriptPath.empty() ? "<stdin>" : scriptPath;

    Shots shots(o.width, o.height);
    SimCapture capture(shots, readOnly ? std::string() : dataDir);
    o.platform.capture = &capture;
    SimDriver sim(o, [](const std::string& kind, const std::string& line) {
        std::cout << kind << ": " << line << "\n";
    });
    capture.attach(&sim);
    std::unique_ptr<dulcora::Recorder> record;
    if (!recordPath.empty()) {
        dulcora::RecordOptions ro;
        ro.seed = o.seed;
        ro.width = o.width;
        ro.height = o.height;
        ro.drag = o.drag;
        ro.dragAndTap = o.dragAndTap;
        ro.level = o.level;
        ro.dataDir = o.dataDir;
        record = std::make_unique<dulcora::Recorder>(recordPath, ro);
        if (!record->ok()) {
            std::cerr << "dulcora-sim: --record: " << record->error() << "\n";
            return 2;
        }
        sim.setRecorder(record.get());
    }
    dulcora::ScriptRunner::ShotTaker shot;
#ifdef DULCORA_SIM_SHOTS
    shot = [&shots](SimDriver& s, const std::string& file) { shots.take(s, file); };
#endif
    dulcora::ScriptRunner runner(sim, std::cout, shot);
    const int status = runner.runAll(in, source, std::cerr);
    if (record) record->finish(sim.game());
    return status;
}

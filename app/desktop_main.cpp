// dulcora: the game in a desktop window.
//
//   dulcora [--data-dir DIR] [--window WxH] [--drag | --drag-and-tap] [--seed N] [--verbose]
//   dulcora --level CODE [--author] ...
//   dulcora --author [--deals N] ...
//   dulcora --record FILE ...
//
// The window, its events and the frame loop live in src/platform, the screens,
// rules and start-up in the core. This file reads the options and wires them up.
#include <CLI/CLI.hpp>

#include <signal.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "CommandLineText.h"
#include "Startup.h"
#include "DesktopRecord.h"
#include "WindowSize.h"
#include "engine/Text.h"
#include "host/CampaignHost.h"
#include "host/Language.h"
#include "level/LevelCode.h"
#include "level/LevelSettings.h"
#include "platform/Audio.h"
#include "platform/Desktop.h"
#include "platform/FrameLoop.h"
#include "platform/LogFile.h"
#include "platform/System.h"
#include "platform/WindowPlace.h"
#include "progress/FolderLock.h"
#include "render/SceneDraw.h"
#include "scenes/App.h"
#include "scenes/AuthoringTools.h"
#include "session/Session.h"

namespace {

// Runs the game in a desktop window. main picks the language, parses and checks the command line
// into this plain struct and passes it to run, which locks the data folder, opens the window,
// fills the session and starts an authoring board, a single level or the campaign. Control then
// stays in the frame loop until it stops, after which the record is finished and the window's
// place written. In run the order of declarations matters as well as the order of calls: later
// objects hold references to earlier ones and are destroyed before them.
struct Options {
    std::string dataDir, level, record, window = "540x960";
    bool author = false, drag = false, dragAndTap = false, systemCursor = false, verbose = false;
    int deals = 2, cursor = 0, width = 540, height = 960;
    uint64_t seed = 0;
    // These tell a typed value from the default beside it: --seed 0 is a real seed, and --window
    // 540x960 still overrides the remembered place.
    bool seeded = false, windowGiven = false;
};

// Returns the exit status: 0 after a normal end, 1 when no window opens, 3 when the data folder is
// in use. main keeps 2 for bad options.
int run(const Options& opt) {
    std::string folderError;
    const std::string folder = platform::dataFolder(opt.dataDir, &folderError);
    // One copy of the game per data folder, or two would roll each other's progress back.
    std::optional<dulcora::FolderLock> lock;
    // An empty folder leaves nothing to lock; the game then goes on without saving. The lock is
    // declared ahead of the log file and the campaign, so it outlives both.
    if (!folder.empty()) {
        lock.emplace(folder);
        // Being in use is the one lock result that stops the start. A lock that failed otherwise
        // is logged once the session exists, and play goes on.
        if (lock->status() == dulcora::FolderLock::inUse) {
            std::fprintf(stderr, "dulcora: %s\n",
                         eng::trf(eng::tr("%s; close it first, or give another --data-dir"), lock->problem().c_str()).c_str());
            return 3;
        }
    }
    // The window opens as it was left, unless --window asks for a size.
    std::string placeNote;
    const std::optional<platform::WindowPlace> place =
        opt.windowGiven ? std::nullopt : platform::readWindowPlace(folder, &placeNote);
    std::string error;
    std::unique_ptr<platform::Window> window;
    platform::withoutComposeTable(
        [&] { window = platform::Window::open("Dulcora", opt.width, opt.height, &error, place ? &*place : nullptr); });
    if (!window) {
        std::fprintf(stderr, "dulcora: %s\n%s\n", eng::trf(eng::tr("%s."), error.c_str()).c_str(),
                     eng::tr("Start it from a desktop session, or play without a window with dulcora-sim, built next "
                             "to it (dulcora-sim --help)."));
        return 1;
    }
    dulcora::Session session;
    // Added ahead of the first log writes below, so the terminal shows the start-up lines too. The
    // flush makes each line appear at once even through a pipe.
    if (opt.verbose)
        session.log.addListener([](const std::string& line) {
            std::printf("log: %s\n", line.c_str());
            std::fflush(stdout);
        });
    if (folder.empty())
        std::fprintf(stderr, "dulcora: %s\n",
                     eng::trf(eng::tr("%s; progress will not be kept and screenshots not written"), folderError.c_str())
                         .c_str());
    // Made before the messages held back so far (lock, canvas, window place) are written, so that
    // they can reach the file as well.
    const platform::LogFile logFile(session.log, folder);
    if (!folder.empty() && !logFile.open()) session.log.write("log: " + logFile.error());
    if (lock && lock->status() == dulcora::FolderLock::failed) session.log.write(lock->problem());
    if (!error.empty()) session.log.write("canvas: " + error);  // font trouble costs only the text
    if (!placeNote.empty()) session.log.write(placeNote);

    // Kept in a variable because the recorder needs the same number: a replay must start from the
    // seed this game really used, also when it was drawn here.
    const uint64_t seed = opt.seeded ? opt.seed : std::random_device{}();
    session.random.seed(seed);
    dulcora::LevelScreenSettings& ls = session.levelSettings;
    ls.isDragMode = opt.drag;
    ls.isDragAndTap = opt.dragAndTap;
    ls.totalCake4Editor = opt.deals;
    ls.cursorOverlay = !opt.systemCursor;  // the game's own cursor, with a click ring
    ls.cursorType = opt.cursor;
    window->showSystemCursor(opt.systemCursor);

    platform::DesktopClipboard clipboard(session.log);
    platform::DesktopCapture capture(*window, folder, session.log);
    render::GamePictures pictures;
    platform::Audio audio;
    audio.log = &session.log;
    // The session gets plain addresses, by position. The four objects are declared ahead of the
    // game and the loop, so they are still there when those are destroyed.
    session.platform = {&clipboard, &capture, &pictures, &audio};
    // The player's switch changes the saved flags; the sound follows them.
    auto followSoundSettings = [&audio, &session] {
        audio.setMusicEnabled(session.progress.musicEnabled);
        audio.setEffectsEnabled(session.progress.fxEnabled);
    };
    session.soundSwitched.subscribe(followSoundSettings);

    eng::Game game(session);
    platform::FrameLoop loop(*window, game);
    dulcora::registerScreens(game, session);
    // Set before startAuthoring, so that a screen loaded by that call gets the authoring keys too.
    if (opt.author)
        game.onScreenLoaded = [](eng::Scene& s) {
            dulcora::addAuthoringKeys(s, [](const std::string& code) {
                std::printf("code: %s\n", code.c_str());
                std::fflush(stdout);
            });
        };
    // Stays null outside normal play, and is declared out here so that the campaign lives through
    // loop.run. --author is tested first: together with --level it hands the code to the authoring
    // screen instead of playing it.
    std::unique_ptr<dulcora::CampaignHost> campaign;
    if (opt.author)
        dulcora::startAuthoring(game, session, opt.level);
    else if (!opt.level.empty())
        dulcora::startLevel(game, session, opt.level);
    else
        campaign = std::make_unique<dulcora::CampaignHost>(game, session, folder);

    // Null when not recording. Otherwise the window and the loop hold a raw pointer to the
    // recorder, so it has to live until the loop has ended. It is made after the mode has started,
    // with the screen size the game has by then.
    const std::unique_ptr<dulcora::Recorder> record =
        startRecording(opt.record, opt.author, {seed, game.screenWidth(), game.screenHeight(), opt.drag, opt.dragAndTap,
                                                opt.level.empty() ? std::nullopt : std::optional(opt.level), folder},
                       *window, loop, game);
    startup::FirstFrameProbe probe("dulcora");
    // The probe falls due only after onShown has reported a board frame, so a run without the
    // environment switch does not stop here.
    loop.beforeSteps = [&] {
        if (probe.due()) loop.stop();
        audio.settle();
    };
    loop.onShown = [&](const eng::Scene& scene) {
        const bool board = scene.name() == "game";
        // Other screens pass false, so the measured time ends at the first board frame, however
        // many frames came earlier.
        probe.shown(board);
        // The sound device can take a while to open, so it waits until the board is on screen.
        if (board && !audio.running() && audio.error().empty()) {
            // Reached on each board frame until the device runs or reports an error; after an
            // error it is not tried again. The switches are applied ahead of start, so music the
            // player turned off does not begin to play.
            followSoundSettings();  // the save file has been read by now
            audio.start();
        }
    };
    loop.run();
    // The game still exists here, which the recorder needs to close its script.
    if (record) record->finish(game);
    // The window is still open, so its last place can be read. A failed write goes to the log and
    // leaves the exit status at 0.
    if (!folder.empty())
        if (const std::string failed = platform::writeWindowPlace(folder, window->place()); !failed.empty())
            session.log.write(std::string(platform::kWindowPlaceFile) + " not written: " + failed);
    // The window and the game are destroyed after the recorder, so a late event must not find a
    // callback that still points to it.
    window->onInput = nullptr;
    game.onScreenLoaded = nullptr;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    using eng::tr;
    // Comes before the CLI::App is built, because the help texts are translated while the options
    // are being added.
    if (const int status = dulcora::startLanguage("dulcora", argc, argv, true)) return status;
    CLI::App app{tr("Dulcora: a cake-merging puzzle in a desktop window.\n"
                    "Click (or tap) a cake, then an empty cell; R restarts the level, S saves a screenshot\n"
                    "(\"ss_<number>.jpg\" in the data folder), H shows a hint: the next move of a winning\n"
                    "line; F11 or Alt+Enter goes full screen; Esc or Ctrl+Q quits. The arrow keys move a cursor\n"
                    "over the board and Space or Enter acts on its cell; Tab reaches the buttons.")};
    translateCommandLine(app);
    Options opt;
    app.add_option("--data-dir", opt.dataDir, tr("Folder for the save file, the log, service records and screenshots "
                                                 "(default: DULCORA_DATA_DIR, else the per-user data folder)"));
    app.add_option("--level", opt.level, tr("Play this level code instead of the next day (progress is not saved)"));
    app.add_flag("--author", opt.author, tr("Authoring: without --level, empty plates dealt at random; key F deals "
                                            "again, key C copies the board's level code to the clipboard and prints it "
                                            "(progress is not saved)"));
    app.add_option("--deals", opt.deals, tr("Authoring: how many cakes' worth of slices a deal hands out (1 to 8)"))
        ->check(CLI::Range(1, 8));
    app.add_flag("--drag", opt.drag, tr("Drag cakes instead of clicking the cake and then the cell"));
    app.add_flag("--drag-and-tap", opt.dragAndTap, tr("Both: a press that moves drags the cake, a click taps it (as on a "
                                                      "touch screen)"));
    app.add_option("--seed", opt.seed, tr("Seed of the shared random source (default: a new one each run)"));
    app.add_option("--cursor", opt.cursor, tr("The game's cursor: 0 a hand, 1 to 8 other pointers"))->check(CLI::Range(0, 8));
    app.add_flag("--system-cursor", opt.systemCursor, tr("Keep the system's cursor instead of the game's"));
    app.add_option("--window", opt.window, tr("Window size WxH in screen units (default: as the window was last left, "
                                              "else 540x960)"));
    app.add_option("--record", opt.record,
                   tr("Write the game as it is played into FILE, a dulcora-sim script (with its seed and options) "
                      "that replays it frame for frame"));
    // Declared so that the parser accepts and lists --lang. The language was already chosen from
    // argv above, and this variable is not read again.
    std::string lang;
    app.add_option("--lang", lang, dulcora::langHelp());
    app.add_flag("--verbose", opt.verbose, tr("Print the diagnostic log on the terminal too (it is always kept in "
                                              "dulcora.log in the data folder)"));
    app.footer(tr("Environment: DULCORA_DATA_DIR (the data folder), DULCORA_FONT (a font file with CJK glyphs),\n"
                  "DULCORA_EXIT_AFTER_FIRST_FRAME=1 (print the start-up time to the first frame of the board and end;\n"
                  "DULCORA_STAY_AFTER_FIRST_FRAME=S stays S seconds more first). Service settings come from\n"
                  "services.cfg in the data folder or DULCORA_ATTRIBUTION_TOKEN, DULCORA_AD_SDK_KEY and\n"
                  "DULCORA_ANALYTICS_SETTINGS. The language follows LANGUAGE, LC_ALL, LC_MESSAGES or LANG."));
    // The macro returns from main itself on a help request or a parse error, so nothing below runs
    // then.
    CLI11_PARSE(app, argc, argv);
    // A file-size limit makes a write fail, which the game logs, instead of ending the game.
    ::signal(SIGXFSZ, SIG_IGN);
    // count() has its answer only after parsing.
    opt.seeded = app.count("--seed") > 0;
    opt.windowGiven = app.count("--window") > 0;
    // Also parses the default text, so width and height are set either way: "540x960" gives 540
    // and 960.
    if (!parseWindowSize(opt.window, opt.width, opt.height, 64)) {
        std::cerr << "dulcora: --window: " << eng::trf(tr("expected WxH with sizes from 64 to 8192, got \"%s\""), opt.window.c_str())
                  << "\n";
        return 2;
    }
    // Checked here so that a bad code is answered on the terminal with status 2 before any window
    // opens.
    if (app.count("--level"))
        if (const auto read = dulcora::readLevelCode(opt.level, dulcora::kBoardWidth, dulcora::kBoardHeight); !read.ok()) {
            std::cerr << "dulcora: --level: " << read.error << "\n";
            return 2;
        }
    return run(opt);
}

// dulcora-level: checks, shows, draws, solves and deals level codes for authors.
//
//   dulcora-level validate CODE... [--size WxH]     every breach of the code rules
//   dulcora-level validate --campaign               the built-in table against its summary
//   dulcora-level show CODE [--size WxH]            the board as text, with its orders
//   dulcora-level render CODE -o FILE.png [--window WxH]
//   dulcora-level solve CODE [--max-moves N] [--seed N] [--max-states N] [--max-memory MIB] [--json]
//   dulcora-level deal --cells X_Y,... --types T,... --count N [--seed N]
//   dulcora-level campaign [--seed N] [--max-states N] [--max-memory MIB]
//
// Exit status: 0 success, 1 a negative answer (an invalid code, no win), 2 bad
// usage, 3 the game and the solver's model disagree (a fault to report).
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "CommandLineText.h"
#include "WindowSize.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Random.h"
#include "engine/Text.h"
#include "host/Language.h"
#include "host/LineReplay.h"
#include "host/Recorder.h"
#include "host/Script.h"
#include "host/SimDriver.h"
#include "level/LevelControl.h"
#include "level/LevelCheck.h"
#include "level/LevelCode.h"
#include "level/LevelTable.h"
#include "orders/OrderList.h"
#include "render/SceneDraw.h"
#include "solver/Search.h"

#ifdef DULCORA_LEVEL_RENDER
#include "platform/Canvas.h"
#endif

namespace {

using dulcora::CakeEntry;
using dulcora::SimDriver;
using dulcora::SimOptions;
using nlohmann::json;

// Answers questions about level codes: whether they keep the rules, what their board looks like,
// how few moves win them and what a random deal gives. main parses one subcommand and passes its
// values to a function here, whose result becomes the exit status. A solution passes through three
// stages: the solver searches its own model, the line it finds is played in the real game, and the
// script made from that is run in a fresh game before a win is printed. Rendering, solving and
// dealing build their games through levelOptions, which reads gamePictures, so main sets that
// pointer first.
constexpr int kOk = 0, kNo = 1, kUsage = 2, kFault = 3;
constexpr const char* kTool = "dulcora-level";
// The picture sizes every game this tool runs is given (set once in main).
render::GamePictures* gamePictures = nullptr;

// Returns the status so that a caller can print and leave in one statement.
int usage(const std::string& message) {
    std::cerr << kTool << ": " << message << "\n";
    return kUsage;
}

// Three decimals, so 0.0126 becomes "0.013 s".
std::string seconds(double s) {
    std::ostringstream o;
    o << std::fixed << std::setprecision(3) << s << " s";
    return o.str();
}

std::string perSecond(double rate) {
    std::ostringstream o;
    o << std::fixed << std::setprecision(0) << rate << " states/s";
    return o.str();
}

// Only adds an "s", so it suits regular words: "1 move", "0 moves", "5 moves".
std::string plural(std::size_t n, const std::string& word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// ---------------------------------------------------------------------------
// validate

int validateCodes(const std::vector<std::string>& codes, int w, int h) {
    // One bad code turns the whole answer to 1, but the loop goes on so that each code gets its
    // report.
    bool allGood = true;
    for (const std::string& code : codes) {
        const auto breaches = dulcora::checkLevelCode(code, w, h);
        if (breaches.empty()) {
            // checkLevelCode gives back breaches alone, so the code is read again for its cakes,
            // from which the orders are worked out.
            auto read = dulcora::readLevelCode(code, w, h);
            const std::vector<int> orders = solver::ordersOf(read.cakes);
            std::cout << "valid: " << plural(read.cakes.size(), "cake") << ", " << plural(orders.size(), "order")
                      << " on a " << w << "x" << h << " board\n";
            // Still counted as valid: a level that cannot end breaks none of the checked rules, so
            // it earns a note and no change of status.
            if (orders.empty()) std::cout << "note: no pie type makes a whole cake, so the level has no orders\n";
            continue;
        }
        allGood = false;
        std::cout << "invalid: " << breaches.size() << (breaches.size() == 1 ? " breach" : " breaches") << "\n";
        for (const auto& b : breaches) std::cout << "  " << b.describe() << "\n";
    }
    return allGood ? kOk : kNo;
}

int validateCampaign() {
    const int levels = static_cast<int>(dulcora::builtInLevelCodes().size());
    int bad = 0;
    // The loop below runs over the table's length, so summary entries beyond it would go unnoticed
    // without this comparison. A mismatch counts as one fault, and the levels are checked all the
    // same.
    if (levels != static_cast<int>(dulcora::builtInLevelSummary().size())) {
        std::cout << "the table holds " << levels << " levels, the summary " << dulcora::builtInLevelSummary().size()
                  << "\n";
        ++bad;
    }
    for (int p = 0; p < levels; ++p) {
        const auto faults = dulcora::checkBuiltInLevel(p);
        if (faults.empty()) continue;
        ++bad;
        // Levels are indexed from 0 and shown from 1.
        std::cout << "level " << p + 1 << ":\n";
        for (const auto& f : faults) std::cout << "  " << f << "\n";
    }
    if (bad == 0) std::cout << "valid: all " << levels << " built-in levels keep the rules and match their summary\n";
    return bad == 0 ? kOk : kNo;
}

// ---------------------------------------------------------------------------
// show

// One cell, eight characters wide: a cake's slots as their pie types in
// order ("[0000..]" is 240 degrees of type 0), an empty plate "[......]",
// a free cell " ...... " without brackets.
std::string cellText(const CakeEntry* c) {
    // Null stands for a cell without a plate. The text is eight characters wide like the bracketed
    // ones, so the columns line up.
    if (!c) return "   ..   ";
    // Slices are grouped by type and not by their place on the plate: 120 degrees of type 0 and 60
    // of type 3 give "003", padded to "003...". The integer division drops a remainder below 60
    // degrees.
    std::string slots;
    for (int t = 0; t < 6; ++t)
        for (int n = 0; n < static_cast<int>(c->degrees[static_cast<std::size_t>(t)]) / 60; ++n)
            slots += static_cast<char>('0' + t);
    while (slots.size() < 6) slots += '.';
    // Cuts at six digits to hold the column width, should the types together come to more than 360
    // degrees.
    return "[" + slots.substr(0, 6) + "]";
}

int showCode(const std::string& code, int w, int h) {
    auto read = dulcora::readLevelCode(code, w, h);
    if (!read.ok()) {
        std::cout << "invalid: " << read.error << "\n";
        return kNo;
    }
    // Cell (x, y) sits at x + y * w: on a board 4 wide, (1, 4) is entry 17. The pointers lead into
    // read.cakes, which must stay unchanged while they are in use.
    std::vector<const CakeEntry*> at(static_cast<std::size_t>(w * h), nullptr);
    for (const CakeEntry& c : read.cakes) at[static_cast<std::size_t>(c.x + c.y * w)] = &c;
    // Row 0 is nearest the player, at the bottom of the screen.
    std::cout << "    ";
    // Ten characters a column for x below 10: the eight of cellText and the space on either side.
    for (int x = 0; x < w; ++x) std::cout << "   x=" << x << "    ";
    std::cout << "\n";
    for (int y = h - 1; y >= 0; --y) {
        std::cout << "y=" << y << " ";
        for (int x = 0; x < w; ++x) std::cout << " " << cellText(at[static_cast<std::size_t>(x + y * w)]) << " ";
        std::cout << "\n";
    }
    std::cout << "[0011..] a cake: one digit per 60-degree slice, the digit its pie type; "
                 "[......] an empty plate; .. a free cell\n";
    std::array<int, 6> whole{};
    std::array<int, 6> left{};
    for (int t = 0; t < 6; ++t) {
        // Slices of one type are added up over the whole board. 240 on one plate and 120 on
        // another make one order with nothing left; 480 make one order and leave 120 degrees over.
        int total = 0;
        for (const CakeEntry& c : read.cakes) total += static_cast<int>(c.degrees[static_cast<std::size_t>(t)]);
        whole[static_cast<std::size_t>(t)] = total / 360;
        left[static_cast<std::size_t>(t)] = total % 360;
    }
    std::string orders;
    int count = 0;
    for (int t = 0; t < 6; ++t)
        if (whole[static_cast<std::size_t>(t)] > 0) {
            orders += std::string(orders.empty() ? "" : ", ") + std::to_string(whole[static_cast<std::size_t>(t)]) +
                      " of pie type " + std::to_string(t);
            count += whole[static_cast<std::size_t>(t)];
        }
    std::cout << "orders: " << (orders.empty() ? "none" : orders) << " (" << count
              << " in all; the customers come in a shuffled order, which --seed picks)\n";
    // Left-over slices are worth a note to the author but do not make the answer negative.
    for (int t = 0; t < 6; ++t)
        if (left[static_cast<std::size_t>(t)] > 0)
            std::cout << "note: " << left[static_cast<std::size_t>(t)] << " degrees of pie type " << t
                      << " make no order\n";
    return kOk;
}

// ---------------------------------------------------------------------------
// render

SimOptions levelOptions(const std::string& code, uint64_t seed);

// Starts the level in the windowless game, lets it settle and draws its scene on an off-screen
// canvas. A build without the canvas can only say so and answer 1.
int renderCode(const std::string& code, const std::string& file, int width, int height) {
#ifdef DULCORA_LEVEL_RENDER
    // Read on the solver's board size: render has no --size option.
    auto read = dulcora::readLevelCode(code, solver::kW, solver::kH);
    if (!read.ok()) {
        std::cout << "invalid: " << read.error << "\n";
        return kNo;
    }
    // A fixed seed, so that pictures of the same code start from the same shuffle of the orders.
    SimOptions o = levelOptions(code, 1);
    // The game lays its screen out for this size, so it has to match the canvas made below.
    o.width = width;
    o.height = height;
    SimDriver sim(o);
    sim.wait(1.0);  // cakes laid out, the first customer at the counter
    std::string error;
    auto canvas = platform::Canvas::offscreen(width, height, {}, &error);
    if (!canvas) {
        std::cerr << kTool << ": render: " << eng::trf(eng::tr("no off-screen canvas: %s"), error.c_str()) << "\n";
        return kNo;
    }
    render::DrawList list;
    render::drawScene(*sim.game().scene(), list);
    // Opaque black beneath the scene, so spots it leaves undrawn do not come out transparent.
    canvas->clear({0, 0, 0, 255});
    canvas->draw(list);
    canvas->present();
    if (!canvas->savePng(file)) {
        std::cerr << kTool << ": render: "
                  << eng::trf(eng::tr("cannot write \"%s\": %s"), file.c_str(), canvas->lastError().c_str()) << "\n";
        return kNo;
    }
    std::cout << "rendered: " << file << " (" << width << "x" << height << ")\n";
    return kOk;
#else
    (void)code;
    (void)file;
    (void)width;
    (void)height;
    std::cerr << kTool << ": render: " << eng::tr("this build has no SDL front end to draw with") << "\n";
    return kNo;
#endif
}

// ---------------------------------------------------------------------------
// solve

struct Solved {
    // Starts as success, so each early return in solveCode has to set its own status.
    int status = kOk;
    // Set after both replays have won. search.won is merely the model's claim and can be true
    // while this is false.
    bool won = false;
    bool proven = false;       // the fewest moves, shown by a search that covered every shorter line
    std::string verdict;       // one line for the reader
    // Holds its default values when the level was refused before any search; the JSON output and
    // the campaign totals read it even then.
    solver::SearchResult search;
    std::vector<int> orders;   // as the game serves them
    std::vector<std::string> script;
    // Filled on a win alone; the earlier returns leave it at 0.
    double seconds = 0;        // search and both replays
};

SimOptions levelOptions(const std::string& code, uint64_t seed) {
    SimOptions o;
    o.level = code;
    o.seed = seed;
    // Null until main has set it, so no game may be built before that.
    o.platform.pictures = gamePictures;
    return o;
}

// Plays the printed commands in a fresh game: the script must win by itself.
std::string scriptWins(const std::string& code, uint64_t seed, const std::vector<std::string>& script) {
    // The same code and seed as the run that made the script, so the customers come in the same
    // order, but with nothing carried over from that run.
    SimDriver sim(levelOptions(code, seed));
    // Through the runner's own script reader, so the check plays what dulcora-sim would.
    std::ostringstream shown;
    // The runner's output is collected here and dropped; printing it would mix it into the answer.
    dulcora::ScriptRunner runner(sim, shown);
    try {
        for (const std::string& line : script) runner.run(dulcora::scriptWords(line));
    } catch (const dulcora::ScriptError& e) {
        return "the printed script does not run: " + e.message;
    }
    // A null manager means that the level screen is gone, so there is no result left to read.
    const dulcora::LevelControl* gm = sim.manager();
    if (!gm) return "the script left the level screen for \"" + sim.screen() + "\"";
    // This flag decides about the win; the served count just makes the message more useful.
    if (!gm->levelFinished)
        return "the script ended with " + std::to_string(gm->orders().served()) + " of " +
               std::to_string(gm->orders().list().size()) + " orders served";
    // An empty text means that the script won; anything else is the reason it did not.
    return {};
}

// Runs from the cheap checks to the costly ones and leaves at the first that fails, with the
// verdict saying why.
Solved solveCode(const std::string& code, uint64_t seed, const solver::SearchLimits& limits) {
    const auto began = std::chrono::steady_clock::now();
    Solved s;
    auto read = dulcora::readLevelCode(code, solver::kW, solver::kH);
    if (!read.ok()) {
        s.status = kNo;
        s.verdict = "invalid: " + read.error;
        return s;
    }
    // Used twice: first to learn the orders, later to play the found line. Nothing in between may
    // make a move in it.
    SimDriver sim(levelOptions(code, seed));
    dulcora::LevelControl* gm = sim.manager();
    if (!gm || !gm->setupError.empty()) {
        s.status = kNo;
        s.verdict = "the game could not set the level up" + (gm ? ": " + gm->setupError : std::string());
        return s;
    }
    // Taken from the running game and not worked out from the cakes, because the seed shuffles
    // them and the search must serve them in that same sequence.
    s.orders = gm->orders().list();
    if (s.orders.empty()) {
        s.status = kNo;
        s.verdict = "nothing to win: no pie type adds up to a whole cake, so the level has no orders and never ends";
        return s;
    }
    // Refused before the model is built, which is limited to kMaxOrders.
    if (s.orders.size() > static_cast<std::size_t>(solver::kMaxOrders)) {
        s.status = kNo;
        s.verdict = "too many orders for the solver (" + std::to_string(s.orders.size()) + ")";
        return s;
    }
    const solver::Board model(read.cakes, s.orders);
    s.search = solver::solve(model, limits);
    s.proven = s.search.won && s.search.fewestProven;
    // Built once, because the verdicts of a win and of a failed search both end with it.
    const std::string searched = plural(s.search.boards, "state") + " searched in " + seconds(s.search.seconds) +
                                 " (" + perSecond(s.search.statesPerSecond()) + ")";
    // The verdicts go from the strongest claim to the weakest: no win at all, none within
    // --max-moves, then a search cut short by memory, and last by its number of states. Testing
    // them in another order could report less than the search has shown.
    if (!s.search.won) {
        s.status = kNo;
        if (s.search.unwinnable)
            s.verdict = "unwinnable: no sequence of moves wins; the search was exhaustive, every reachable board tried (" +
                        searched + ")";
        else if (s.search.exhaustive)
            s.verdict = "no win within " + plural(static_cast<std::size_t>(limits.maxMoves), "move") +
                        "; the search was exhaustive up to that bound (" + searched + ")";
        else if (s.search.outOfMemory)
            s.verdict = "no win within " + plural(static_cast<std::size_t>(limits.maxMoves), "move") +
                        " found; the search was NOT exhaustive, it gave up at the budget of " +
                        std::to_string(limits.maxBytes >> 20) + " MiB of memory (" + searched +
                        "); try a larger --max-memory, if the machine has it";
        else
            s.verdict = "no win within " + plural(static_cast<std::size_t>(limits.maxMoves), "move") +
                        " found; the search was NOT exhaustive, it stopped at its limit of " +
                        std::to_string(limits.maxStates) + " states (" + searched + "); try a larger --max-states";
        return s;
    }
    // The model's line is only a claim until the game itself plays it to a win.
    dulcora::Replay played = dulcora::playLine(sim, model, s.search.line, "the solver's line");
    // From here on a failure means that the model and the game follow different rules, which is a
    // fault of the program and not a property of the level.
    if (!played.won) {
        s.status = kFault;
        s.verdict = "error: the game and the solver disagree: " + played.failure;
        return s;
    }
    s.script = played.script;
    // Added before the check below, so that the script is tested exactly as it is printed.
    s.script.push_back("state");
    // The replay above worked from the solver's moves; this one runs the resulting text, so a move
    // written down wrongly is caught as well.
    if (std::string why = scriptWins(code, seed, s.script); !why.empty()) {
        s.status = kFault;
        s.verdict = "error: the printed script does not replay the win: " + why;
        return s;
    }
    s.won = true;
    // With a line of 9 moves and a lower bound of 7, the text says that no line of fewer than 7
    // moves wins: 7 and 8 stay open. The status is still kOk from the start.
    s.verdict = "won in " + plural(static_cast<std::size_t>(s.search.moves), "move") +
                (s.proven ? " (fewest moves: proven)"
                          : " (shortest found; no line of fewer than " + std::to_string(s.search.lowerBound) +
                                " moves wins, the fewest is not proven" +
                                (s.search.outOfMemory ? "; the search gave up at the budget of " +
                                                            std::to_string(limits.maxBytes >> 20) + " MiB of memory"
                                                      : std::string()) +
                                ")") +
                ", " + searched + "; replayed in the game to a win";
    // Counts from the top of this function, with both replays; search.seconds covers the search
    // alone.
    s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    return s;
}

// The code is quoted because the line is meant to be pasted into a shell. SCRIPT stays as a word
// for the reader to replace with a file name.
std::string runnerCommand(const std::string& code, uint64_t seed) {
    return "dulcora-sim --level " + dulcora::shellQuoted(code) + " --seed " + std::to_string(seed) + " SCRIPT";
}

int solveOne(const std::string& code, uint64_t seed, const solver::SearchLimits& limits, bool asJson) {
    Solved s = solveCode(code, seed, limits);
    // JSON goes to standard output whatever the result, so a script finds a fault in it too. In
    // the plain form a fault goes to standard error.
    if (asJson) {
        json j;
        j["code"] = code;
        j["seed"] = seed;
        j["won"] = s.won;
        j["verdict"] = s.verdict;
        j["orders"] = s.orders;
        j["states"] = s.search.boards;
        j["seconds"] = s.search.seconds;
        j["statesPerSecond"] = s.search.statesPerSecond();
        j["exhaustive"] = s.search.exhaustive;
        j["unwinnable"] = s.search.unwinnable;
        // These keys exist for a win alone, so a reader of the JSON has to look at "won" first.
        if (s.won) {
            j["moves"] = s.search.moves;
            j["fewestProven"] = s.proven;
            j["fewestAtLeast"] = s.search.lowerBound;
            json line = json::array();
            for (const solver::Move& m : s.search.line)
                line.push_back({{"from", {m.fromX, m.fromY}}, {"to", {m.toX, m.toY}}});
            j["line"] = line;
            // A list of arguments and not a shell line, so the code is left unquoted. The caller
            // adds the name of the script file.
            j["runner"] = {"dulcora-sim", "--level", code, "--seed", std::to_string(seed)};
            j["script"] = s.script;
        }
        std::cout << j.dump(2) << "\n";
        return s.status;
    }
    if (!s.won) {
        (s.status == kFault ? std::cerr : std::cout) << s.verdict << "\n";
        return s.status;
    }
    // The lines that are not commands begin with "#", so the whole output can be redirected into a
    // file and run, as the example in the help does.
    std::cout << "# " << s.verdict << "\n";
    std::cout << "# orders as the game serves them with seed " << seed << ":";
    for (int o : s.orders) std::cout << " " << o;
    std::cout << "\n# replay: save these lines as SCRIPT and run\n#   " << runnerCommand(code, seed) << "\n";
    for (const std::string& line : s.script) std::cout << line << "\n";
    return kOk;
}

int campaign(uint64_t seed, const solver::SearchLimits& limits) {
    const auto& codes = dulcora::builtInLevelCodes();
    const auto began = std::chrono::steady_clock::now();
    std::size_t states = 0, won = 0, proven = 0;
    double searching = 0, slowest = 0;
    int slowestLevel = 0, status = kOk;
    for (std::size_t p = 0; p < codes.size(); ++p) {
        Solved s = solveCode(codes[p], seed, limits);
        // Searches that found no win count as well, so the totals and the rate cover all the work
        // done.
        states += s.search.boards;
        searching += s.search.seconds;
        // The first of equally slow levels is kept.
        if (s.search.seconds > slowest) {
            slowest = s.search.seconds;
            slowestLevel = static_cast<int>(p + 1);
        }
        std::cout << "level " << std::setw(2) << p + 1 << ": ";
        if (s.won) {
            ++won;
            proven += s.proven ? 1 : 0;
            // Both texts take 25 characters for bounds below 100, so the states column lines up: a
            // bound of one digit gets an extra space.
            std::cout << std::setw(2) << s.search.moves
                      << (s.proven ? " moves (fewest)          "
                                   : " moves (fewest >= " + std::to_string(s.search.lowerBound) + ")" +
                                         std::string(s.search.lowerBound < 10 ? "  " : " ") + "   ");
        } else {
            std::cout << "NOT WON: " << s.verdict << " ";
            // Relies on kFault being the larger number: results of 0, 3 and 1 give 3, so a later
            // level without a win does not hide a disagreement.
            status = std::max(status, s.status == kFault ? kFault : kNo);
        }
        std::cout << std::setw(9) << s.search.boards << " states  " << seconds(s.search.seconds) << "\n";
    }
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    // The rate divides by search time alone and falls back to 0 when no time was measured, which
    // avoids dividing by zero.
    std::cout << "campaign: " << won << " of " << codes.size() << " levels won in the game, " << proven
              << " with the fewest moves proven; " << states << " states searched in " << seconds(searching) << " ("
              << perSecond(searching > 0 ? static_cast<double>(states) / searching : 0) << "), slowest level "
              << slowestLevel << " at " << seconds(slowest) << "; " << seconds(total) << " in all with the replays\n";
    return status;
}

// ---------------------------------------------------------------------------
// deal

bool splitList(const std::string& text, std::vector<std::string>& out) {
    out.clear();
    std::string item;
    std::istringstream in(text);
    while (std::getline(in, item, ',')) out.push_back(item);
    // getline yields nothing after a last comma, so "0,1," would pass as two items. The empty
    // third one is added here for the caller to refuse.
    if (!text.empty() && text.back() == ',') out.push_back("");
    // False for an empty text; the callers report that as a list without entries.
    return !out.empty();
}

bool wholeNumber(const std::string& s, int& v) {
    try {
        // stoi stops at the first character that is no digit, so comparing the used length refuses
        // "3x". It would accept "+3" and " 3", which the other tests turn down. "-1" does pass, so
        // callers check the range. v means something only when the result is true.
        std::size_t used = 0;
        v = std::stoi(s, &used);
        return used == s.size() && !s.empty() && s[0] != '+' && s[0] != ' ';
    } catch (...) {
        // stoi throws when there are no digits and when the number does not fit an int.
        return false;
    }
}

int deal(const std::string& cellsText, const std::string& typesText, int count, uint64_t seed) {
    std::vector<std::string> items;
    std::vector<std::pair<int, int>> cells;
    std::set<std::pair<int, int>> seen;
    using eng::tr;
    using eng::trf;
    if (!splitList(cellsText, items)) return usage(std::string("deal: --cells: ") + tr("lists no cell"));
    for (const std::string& item : items) {
        // Splits at the first underscore, so in "1_2_3" the second part is "2_3", which
        // wholeNumber refuses.
        const auto sep = item.find('_');
        int x = 0, y = 0;
        if (sep == std::string::npos || !wholeNumber(item.substr(0, sep), x) || !wholeNumber(item.substr(sep + 1), y))
            return usage("deal: --cells: " + trf(tr("\"%s\" is not a cell written X_Y"), item.c_str()));
        if (x < 0 || y < 0 || x >= solver::kW || y >= solver::kH)
            return usage("deal: --cells: " + trf(tr("%s is off the board (x 0 to %d, y 0 to %d)"), item.c_str(),
                                                 solver::kW - 1, solver::kH - 1));
        // Two plates on one cell would also count twice in the capacity check below.
        if (!seen.insert({x, y}).second) return usage("deal: --cells: " + trf(tr("%s is given twice"), item.c_str()));
        cells.push_back({x, y});
    }
    std::vector<int> types;
    if (!splitList(typesText, items)) return usage(std::string("deal: --types: ") + tr("lists no pie type"));
    for (const std::string& item : items) {
        int t = 0;
        if (!wholeNumber(item, t) || t < 0 || t > 5)
            return usage("deal: --types: " + trf(tr("\"%s\" is not a pie type from 0 to 5"), item.c_str()));
        types.push_back(t);
    }
    if (count < 1) return usage(std::string("deal: --count: ") + tr("must be at least 1"));
    // Repeats stay in types, which the game gets as given, but they add no room: 0,0,1 counts as
    // two types here. With 2 plates and 2 types at most 4 cakes' worth fit, so --count 5 is
    // refused.
    const std::set<int> distinct(types.begin(), types.end());
    // Each plate takes at most 360 degrees of each type: past that no deal can ever finish.
    if (count > static_cast<int>(cells.size() * distinct.size()))
        return usage("deal: " +
                     trf(tr("%s of 360 degrees cannot fit on %s with %s (each plate holds at most 360 degrees of a "
                            "type); this request could never finish"),
                         trf(eng::trn("%d deal", "%d deals", static_cast<unsigned long>(count)), count).c_str(),
                         trf(eng::trn("%zu plate", "%zu plates", cells.size()), cells.size()).c_str(),
                         trf(eng::trn("%zu pie type", "%zu pie types", distinct.size()), distinct.size()).c_str()));

    // A code of empty plates: x and y are the third and fourth number of each, followed by the
    // degrees of the six types, all zero. The plate for cell 1_4 is "0_0_1_4_0_0_0_0_0_0".
    std::string plates = "0";
    for (const auto& [x, y] : cells) plates += ",0_0_" + std::to_string(x) + "_" + std::to_string(y) + "_0_0_0_0_0_0";
    SimDriver sim(levelOptions(plates, seed));
    dulcora::LevelControl* gm = sim.manager();
    if (!gm) {
        std::cerr << kTool << ": deal: " << tr("the level screen did not load") << "\n";
        return kNo;
    }
    // Both are set before fillRandom is called, which deals from them.
    gm->availableCakes4Editor = types;
    gm->totalCake4Editor = count;
    // The deal depends on the seed alone, not on what the set-up drew before it.
    sim.session().random.seed(seed);
    // Whether the deal was cut short is learnt from the log: a line that begins with "random
    // fill:" counts as a stop. If the game's wording changes, this test has to change with it.
    bool stopped = false;
    const int listener = sim.session().log.addListener([&stopped](const std::string& line) {
        if (line.rfind("random fill:", 0) == 0) stopped = true;
    });
    gm->fillRandom();
    // The listener holds a reference to stopped, which is destroyed before sim, so it must not
    // stay behind for a line logged while the game shuts down.
    sim.session().log.removeListener(listener);
    const std::string code = gm->levelCode();
    if (stopped) {
        std::cout << "not dealt: with seed " << seed << " one pie type came up more often than the plates can hold; "
                  << "try another --seed\n";
        return kNo;
    }
    // Printed even when the check below finds breaches, so that the author can edit the board. The
    // notes go to standard error and leave the code alone on standard output.
    std::cout << code << "\n";
    const auto breaches = dulcora::checkLevelCode(code, solver::kW, solver::kH);
    if (!breaches.empty()) {
        std::cerr << "note: " << tr("the dealt board breaks the code rules; deal again with another --seed or edit it:") << "\n";
        for (const auto& b : breaches) std::cerr << "  " << b.describe() << "\n";
        return kNo;
    }
    return kOk;
}

}  // namespace

int main(int argc, char** argv) {
    using eng::tr;
    // English unless asked, as the runner: its answers are read by scripts.
    if (const int status = dulcora::startLanguage(kTool, argc, argv, false)) return status;
    CLI::App app{tr("dulcora-level: check, show, draw, solve and deal Dulcora level codes.\n"
                    "Exit status: 0 success, 1 a negative answer (an invalid code, no win), 2 bad usage,\n"
                    "3 the game and the solver disagree (please report it).")};
    translateCommandLine(app);
    app.fallthrough();  // --lang after the command too
    // Only there for the parser and the help text; the language was settled from argv above.
    std::string lang;
    app.add_option("--lang", lang, dulcora::langHelp());
    // Exactly one command, which is why commands can share variables such as size and seed without
    // getting in each other's way.
    app.require_subcommand(1);
    // Also checked when the chosen command has no --size; the default passes that check.
    std::string size = "4x6";

    auto* validate = app.add_subcommand("validate", tr("Check level codes against the code rules, listing every breach"));
    std::vector<std::string> validateCodesArg;
    bool campaignFlag = false;
    validate->add_option("CODE", validateCodesArg, tr("Level codes (quote them in the shell)"));
    validate->add_flag("--campaign", campaignFlag, tr("Check the built-in table against its summary instead"));
    validate->add_option("--size", size, tr("Board size WxH (default 4x6)"));

    auto* show = app.add_subcommand("show", tr("Print the board of a level code as text, with its orders"));
    std::string showCodeArg;
    show->add_option("CODE", showCodeArg, tr("Level code"))->required();
    show->add_option("--size", size, tr("Board size WxH (default 4x6)"));

    auto* renderCmd = app.add_subcommand("render", tr("Draw the level screen of a code off-screen into a PNG file"));
    std::string renderCodeArg, renderFile, window = "1080x1920";
    renderCmd->add_option("CODE", renderCodeArg, tr("Level code"))->required();
    renderCmd->add_option("-o,--output", renderFile, tr("PNG file to write"))->required();
    renderCmd->add_option("--window", window, tr("Screen size WxH in pixels (default 1080x1920)"));

    auto* solve = app.add_subcommand(
        "solve", tr("Find the fewest tap-and-target moves that win, replay them in the game and print a dulcora-sim script"));
    std::string solveCodeArg;
    solver::SearchLimits limits;
    limits.maxStates = 1000000;
    uint64_t seed = 1;
    bool asJson = false;
    solve->add_option("CODE", solveCodeArg, tr("Level code"))->required();
    solve->add_option("--max-moves", limits.maxMoves, tr("Longest line to look for (default 40)"))->check(CLI::Range(1, 200));
    solve->add_option("--seed", seed, tr("Seed of the game's random source, which shuffles the orders (default 1)"));
    solve->add_option("--max-states", limits.maxStates, tr("Boards the search may look at (default 1000000: about a second, at most ~110 MB)"))
        ->check(CLI::Range(static_cast<std::size_t>(1), static_cast<std::size_t>(50000000)));
    solve->add_flag("--json", asJson, tr("Print the answer as JSON"));
    // The options count in MiB and the limits in bytes; a shift by 20 converts between them. Both
    // commands start from the search's own default.
    std::size_t solveMemory = limits.maxBytes >> 20, campaignMemory = solveMemory;
    // From 16 MiB up to 1048576 MiB, which is 1 TiB.
    const auto memoryRange = CLI::Range(static_cast<std::size_t>(16), static_cast<std::size_t>(1) << 20);
    const std::string memoryHelp =
        eng::trf(tr("Memory the search may hold, in MiB (default %zu); past it the search gives up and says so"), solveMemory);
    solve->add_option("--max-memory", solveMemory, memoryHelp)->check(memoryRange);

    auto* dealCmd = app.add_subcommand("deal", tr("Deal slices at random onto empty plates (the game's random fill)"));
    std::string cells, types;
    int count = 1;
    dealCmd->add_option("--cells", cells, tr("Cells of the plates, X_Y joined by commas, e.g. 0_0,1_1,2_0"))->required();
    dealCmd->add_option("--types", types, tr("Pie types the deal may use, joined by commas, e.g. 0,1"))->required();
    dealCmd->add_option("--count", count, tr("How many cakes' worth (360 degrees each) to deal"))->required();
    dealCmd->add_option("--seed", seed, tr("Seed of the random source (default 1)"));

    auto* campaignCmd = app.add_subcommand("campaign", tr("Solve every built-in level and replay each win in the game"));
    solver::SearchLimits campaignLimits;
    campaignLimits.maxStates = 1000000;
    campaignCmd->add_option("--seed", seed, tr("Seed of the game's random source (default 1)"));
    campaignCmd->add_option("--max-states", campaignLimits.maxStates, tr("Boards each level's search may look at (default 1000000)"))
        ->check(CLI::Range(static_cast<std::size_t>(1), static_cast<std::size_t>(50000000)));
    campaignCmd->add_option("--max-memory", campaignMemory, memoryHelp)->check(memoryRange);

    app.footer(std::string(tr("Examples:")) + "\n"
               "  dulcora-level validate '0,0_0_1_4_240_0_0_0_0_0,0_120_1_1_120_0_0_0_0_0'\n"
               "  dulcora-level show '0,0_0_1_4_240_0_0_0_0_0,0_120_1_1_120_0_0_0_0_0'\n"
               "  dulcora-level solve '0,0_0_1_4_240_0_0_0_0_0,0_120_1_1_120_0_0_0_0_0' > win.sim\n"
               "  dulcora-level deal --cells 0_0,2_0,1_1,3_1 --types 0,1 --count 2 --seed 7");
    translateSubcommandHelp(app);
    // Caught by hand instead of with CLI11_PARSE, whose error codes would not match the exit
    // statuses promised in the help. The help exceptions derive from ParseError, so they have to
    // be caught ahead of it.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // Called for the message it prints; its own status is dropped in favour of 2.
        app.exit(e);
        return kUsage;
    }

    // Held in bytes, clamped to what this machine's addresses can count.
    auto bytes = [](std::size_t mib) {
        // Where size_t has 32 bits, 4096 MiB shifted by 20 would wrap round to 0, so values above
        // 4095 become the largest size instead.
        return mib > (std::numeric_limits<std::size_t>::max() >> 20) ? std::numeric_limits<std::size_t>::max() : mib << 20;
    };
    limits.maxBytes = bytes(solveMemory);
    campaignLimits.maxBytes = bytes(campaignMemory);
    // The game's own picture sizes, as dulcora-sim has them, so replays agree.
    render::GamePictures pictures;
    // Points to a local of main, which lives until every command below has returned.
    gamePictures = &pictures;

    int w = 0, h = 0;
    if (!parseWindowSize(size, w, h, 1) || w > 64 || h > 64) return usage("--size: " + eng::trf(tr("expected WxH from 1x1 to 64x64, got \"%s\""), size.c_str()));
    if (*validate) {
        if (campaignFlag) {
            // The table has its own codes, so codes given beside the flag would be left unchecked
            // without a word.
            if (!validateCodesArg.empty()) return usage(std::string("validate: ") + tr("give codes or --campaign, not both"));
            return validateCampaign();
        }
        if (validateCodesArg.empty()) return usage(std::string("validate: ") + tr("give one or more level codes, or --campaign"));
        return validateCodes(validateCodesArg, w, h);
    }
    if (*show) return showCode(showCodeArg, w, h);
    if (*renderCmd) {
        int ww = 0, wh = 0;
        if (!parseWindowSize(window, ww, wh, 16))
            return usage("render: --window: " + eng::trf(tr("expected WxH with sizes from 16 to 8192, got \"%s\""), window.c_str()));
        return renderCode(renderCodeArg, renderFile, ww, wh);
    }
    if (*solve) return solveOne(solveCodeArg, seed, limits, asJson);
    if (*dealCmd) return deal(cells, types, count, seed);
    if (*campaignCmd) return campaign(seed, campaignLimits);
    // Not reached while require_subcommand(1) holds and each command has its branch above.
    return kUsage;
}

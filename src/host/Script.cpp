/*
 * Turns lines of script text into calls on a SimDriver. A line is cut into words, the first word
 * picks a branch of run, and the other words are checked for number and range before the driver
 * acts. Answers go to the output stream; a command that cannot be carried out throws ScriptError,
 * which runAll turns into a message with the line's number. Commands such as tap, key and wait
 * step the game themselves, while those under "input" leave stepping to a later command.
 */
#include "host/Script.h"

#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "engine/Text.h"
#include "host/SimDriver.h"

namespace dulcora {

namespace {

// std::stoi stops at the first character it cannot use, so the count is compared with the length:
// "12abc" uses 2 of 5 characters and is refused. The catch-all also takes stoi's own exceptions,
// for text without digits or beyond int's range, so callers meet one error type.
int toInt(const std::string& s, const std::string& what) {
    try {
        size_t used = 0;
        int v = std::stoi(s, &used);
        if (used != s.size()) throw std::invalid_argument(s);
        return v;
    } catch (...) {
        throw ScriptError{eng::trf(eng::tr("%s must be a whole number, got \"%s\""), what.c_str(), s.c_str())};
    }
}

double toPixel(const std::string& s) {
    try {
        size_t used = 0;
        double v = std::stod(s, &used);
        // The range test is negated as a whole because std::stod accepts "nan" and comparisons
        // with NaN are false; testing v <= -1e6 || v >= 1e6 would let it through.
        if (used != s.size() || !(v > -1e6 && v < 1e6)) throw std::invalid_argument(s);
        return v;
    } catch (...) {
        throw ScriptError{eng::trf(eng::tr("a pixel position must be a number, got \"%s\""), s.c_str())};
    }
}

// The test !(v >= 0) refuses NaN along with negatives. The upper bound itself passes: 86400
// seconds are 5184000 frames at 60 a second.
double toSeconds(const std::string& s) {
    try {
        size_t used = 0;
        double v = std::stod(s, &used);
        // A day of game time is more than any game needs, and bounds the frames it runs.
        if (used != s.size() || !(v >= 0) || v > 86400) throw std::invalid_argument(s);
        return v;
    } catch (...) {
        throw ScriptError{
            eng::trf(eng::tr("seconds must be a number from 0 to 86400 (a day of game time), got \"%s\""), s.c_str())};
    }
}

}  // namespace

// A '#' cuts the line wherever it stands, even inside a word: "shot a#1.png" becomes shot and a.
// Blanks cannot be quoted, so no argument can hold one.
std::vector<std::string> scriptWords(const std::string& line) {
    std::string text = line;
    if (auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
    std::istringstream words(text);
    std::vector<std::string> w;
    for (std::string t; words >> t;) w.push_back(t);
    return w;
}

// Keeps references to the driver and the stream, so both must outlive the runner.
ScriptRunner::ScriptRunner(SimDriver& sim, std::ostream& out, ShotTaker shot)
    : sim_(sim), out_(out), shot_(std::move(shot)) {}

void ScriptRunner::run(const std::vector<std::string>& words) {
    if (words.empty()) return;
    SimDriver& sim = sim_;
    const std::string& cmd = words[0];
    // Counts arguments without the command word, and exactly: need(2) accepts the 3 words of "tap
    // 1 4" and refuses a fourth.
    auto need = [&](size_t n) {
        if (words.size() != n + 1)
            throw ScriptError{eng::trf(eng::trn("\"%s\" takes %zu argument", "\"%s\" takes %zu arguments", n), cmd.c_str(), n)};
    };
    // Cells count from 0, so on a board 4 wide X runs from 0 to 3. The limits are read from the
    // session at each call, not kept from an earlier level.
    auto cell = [&](int& x, int& y) {
        need(2);
        x = toInt(words[1], "X");
        y = toInt(words[2], "Y");
        const auto& ls = sim.session().levelSettings;
        if (x < 0 || y < 0 || x >= ls.width || y >= ls.height)
            throw ScriptError{eng::trf(eng::tr("cell (%s, %s) is not on the board"), words[1].c_str(), words[2].c_str())};
    };
    int x = 0, y = 0;
    if (cmd == "tap") {
        cell(x, y);
        sim.tap(x, y);
    } else if (cmd == "press") {
        cell(x, y);
        sim.press(x, y);
    } else if (cmd == "move") {
        cell(x, y);
        sim.move(x, y);
    } else if (cmd == "release") {
        cell(x, y);
        sim.release(x, y);
    } else if (cmd == "key") {
        need(1);
        sim.key(words[1]);
    } else if (cmd == "wait") {
        need(1);
        sim.wait(toSeconds(words[1]));
    } else if (cmd == "frames") {
        need(1);
        int n = toInt(words[1], "N");
        if (n < 0 || n > 10000000) throw ScriptError{eng::tr("frames must be from 0 to 10000000")};
        sim.frames(n);
    } else if (cmd == "code") {
        need(0);
        out_ << "code: " << sim.code() << "\n";
    } else if (cmd == "state") {
        need(0);
        out_ << "state: " << sim.state().dump() << "\n";
    } else if (cmd == "screen") {
        need(0);
        out_ << "screen: " << sim.screen() << "\n";
    } else if (cmd == "where") {
        cell(x, y);
        const eng::Vec2 p = sim.cellPixel(x, y);
        out_ << "where: " << std::lround(p.x) << " " << std::lround(p.y) << "\n";
    } else if (cmd == "shot") {
        need(1);
        // Calling an empty std::function would throw std::bad_function_call, which runAll does not
        // catch.
        if (!shot_) throw ScriptError{std::string("shot: ") + eng::tr("this runner was built without the SDL front end")};
        shot_(sim, words[1]);
        out_ << "shot: " << words[1] << "\n";
    } else if (cmd == "button") {
        need(1);
        if (!sim.button(words[1])) out_ << "button: " << words[1] << " is not shown\n";
    } else if (cmd == "hint") {
        need(0);
        // Takes the same path as "key H", so it steps a frame and reaches a recorder as a key.
        sim.key("H");
    } else if (cmd == "input") {
        if (words.size() < 2) throw ScriptError{eng::tr("\"input\" takes down, up, move, key, button or size")};
        const std::string& what = words[1];
        eng::Game& game = sim.game();
        // Here two words come before the arguments: "input down 10 20" has 4 words and passes
        // args(2).
        auto args = [&](size_t n) {
            if (words.size() != n + 2)
                throw ScriptError{eng::trf(eng::trn("\"input %s\" takes %zu argument", "\"input %s\" takes %zu arguments", n),
                                            what.c_str(), n)};
        };
        auto pixel = [&]() -> eng::Vec2 {
            args(2);
            return {static_cast<float>(toPixel(words[2])), static_cast<float>(toPixel(words[3]))};
        };
        if (what == "down") {
            game.input().press(pixel());
        } else if (what == "up") {
            game.input().release(pixel());
        } else if (what == "move") {
            game.input().movePointer(pixel());
        } else if (what == "key") {
            args(1);
            game.input().pressKey(words[2]);
        } else if (what == "button") {
            args(1);
            if (!sim.pressButton(words[2])) out_ << "button: " << words[2] << " is not shown\n";
        } else if (what == "size") {
            args(2);
            const int w = toInt(words[2], "W"), h = toInt(words[3], "H");
            if (w < 16 || h < 16 || w > 8192 || h > 8192) throw ScriptError{std::string("input size: ") + eng::tr("sizes from 16 to 8192")};
            game.setScreenSize(w, h);
        } else {
            throw ScriptError{eng::trf(eng::tr("unknown input \"%s\""), what.c_str())};
        }
    } else {
        throw ScriptError{eng::trf(eng::tr("unknown command \"%s\""), cmd.c_str())};
    }
    out_.flush();
}

int ScriptRunner::runAll(std::istream& in, const std::string& source, std::ostream& err) {
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines are counted too, so the number matches the one an editor shows.
        ++number;
        try {
            run(scriptWords(line));
        } catch (const ScriptError& e) {
            // Answers already given come out ahead of the message when both streams share a
            // terminal.
            out_.flush();
            err << "dulcora-sim: " << source << ":" << number << ": " << e.message << "\n";
            return 2;
        }
    }
    return 0;
}

}  // namespace dulcora

#pragma once
// The runner's script language, one command a line ("#" starts a comment):
//   tap X Y | press X Y | move X Y | release X Y | key K | wait S | frames N |
//   code | state | screen | button NAME | where X Y | shot FILE | hint |
//   input down|up|move PX PY | input key K | input button NAME | input size W H
// Commands drive a SimDriver and print what they are asked to show. "input"
// hands one event to the next frame without stepping, as a game record does.
// Keys are named as the window names them: letters as capitals, and the
// keyboard cursor's Left, Right, Up, Down, Return, Space and Tab.
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace dulcora {

class SimDriver;

// A line or command that cannot be carried out.
struct ScriptError {
    std::string message;
};

// The words of one script line, its comment dropped; empty for a blank line.
std::vector<std::string> scriptWords(const std::string& line);

class ScriptRunner {
public:
    // Draws the current frame into a picture file; throws ScriptError when it cannot.
    using ShotTaker = std::function<void(SimDriver& sim, const std::string& file)>;

    ScriptRunner(SimDriver& sim, std::ostream& out, ShotTaker shot = {});

    // One command; throws ScriptError for a command that cannot be read or done.
    void run(const std::vector<std::string>& words);
    // Every line of `in`. The first line that fails stops the run with a message
    // naming `source` and the line on `err`; the status is 2 then, else 0.
    int runAll(std::istream& in, const std::string& source, std::ostream& err);

private:
    SimDriver& sim_;
    std::ostream& out_;
    ShotTaker shot_;
};

}  // namespace dulcora

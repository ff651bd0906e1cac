/*
 * Turns the events of a game into lines of a replay script. The constructor opens the file and
 * writes a commented header with the replay command; each event then goes through line(), which
 * puts the frames elapsed since the last one before it. finish() adds the remaining frames and a
 * state command, after which further events are ignored.
 */
#include "host/Recorder.h"

#include <unistd.h>

#include <cstdio>

#include "engine/Text.h"
#include "progress/SafeFile.h"

namespace dulcora {
namespace {

// Nine significant digits bring every float back exactly.
std::string number(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(v));
    return buffer;
}

}  // namespace

std::string shellQuoted(const std::string& s) {
    std::string q = "'";
    // Nothing can be escaped inside single quotes, so a quote closes the text, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string replayCommand(const RecordOptions& o, const std::string& script) {
    std::string cmd = "dulcora-sim";
    // A level and a data folder exclude each other; with neither known, the word DIR stands for
    // the reader to replace.
    if (o.level)
        cmd += " --level " + shellQuoted(*o.level);
    else
        cmd += " --data-dir " + shellQuoted(o.dataDir.empty() ? std::string("DIR") : o.dataDir);
    cmd += " --seed " + std::to_string(o.seed);
    cmd += " --window " + std::to_string(o.width) + "x" + std::to_string(o.height);
    if (o.drag) cmd += " --drag";
    if (o.dragAndTap) cmd += " --drag-and-tap";
    return cmd + " " + shellQuoted(script);
}

Recorder::Recorder(const std::string& path, const RecordOptions& o) : path_(path), frame_(o.startFrame) {
    // Never through a link, never into a pipe or a device.
    std::string why;
    fd_ = openRegularForWriting(path, true, why);
    if (fd_ < 0) {
        error_ = eng::trf(eng::tr("cannot write the record \"%s\": %s"), path.c_str(), why.c_str());
        return;
    }
    // Has to come before the header, since put() drops everything while this is false.
    ok_ = true;
    std::string head = "# A game of Dulcora, recorded frame by frame. Replay it with\n";
    head += "#   " + replayCommand(o, path) + "\n";
    if (!o.level)
        head += "# starting from a copy of the data folder as it was when the game began (its save file\n"
                "# dulcora_v2.txt, or none for a new player).\n";
    put(head);
}

Recorder::~Recorder() {
    if (fd_ >= 0) ::close(fd_);
}

void Recorder::put(const std::string& text) {
    // A game can end at any moment; what was played is kept.
    if (ok_ && !writeAllTo(fd_, text) && failed_.empty()) failed_ = "the record \"" + path_ + "\" could not be written";
}

void Recorder::line(const eng::Game& game, const std::string& text) {
    if (!ok_ || finished_) return;
    const uint64_t now = game.frame();
    std::string out;
    // With the mark at 1, an event at frame 31 is preceded by "frames 30"; a second event in that
    // frame gets no such line.
    if (now > frame_) out = "frames " + std::to_string(now - frame_) + "\n";
    frame_ = now > frame_ ? now : frame_;
    put(out + text + "\n");
}

void Recorder::press(const eng::Game& g, eng::Vec2 p) { line(g, "input down " + number(p.x) + " " + number(p.y)); }
void Recorder::release(const eng::Game& g, eng::Vec2 p) { line(g, "input up " + number(p.x) + " " + number(p.y)); }
void Recorder::move(const eng::Game& g, eng::Vec2 p) { line(g, "input move " + number(p.x) + " " + number(p.y)); }
void Recorder::key(const eng::Game& g, const std::string& k) { line(g, "input key " + k); }
void Recorder::button(const eng::Game& g, const std::string& name) { line(g, "input button " + name); }
void Recorder::resize(const eng::Game& g, int w, int h) {
    line(g, "input size " + std::to_string(w) + " " + std::to_string(h));
}

void Recorder::finish(const eng::Game& game) {
    if (!ok_ || finished_) return;
    // Sent through line() so the outstanding frames are written before "state". finished_ is set
    // last, because line() ignores calls once it is true.
    line(game, "# the end of the game: its state, to compare with the replay's");
    put("state\n");
    finished_ = true;
}

}  // namespace dulcora

// dulcora in a web page: the functions the page calls. The page creates the
// game once its storage has been read into the data folder, then drives it
// from its animation frames and events (web/host.js).
#include <emscripten/emscripten.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/Text.h"
#include "host/Language.h"
#include "level/LevelCode.h"
#include "level/LevelSettings.h"
#include "WebGame.h"

namespace {

// The page's one game. The page is single-threaded and its callbacks carry no
// context, so the game is reached through this one owner.
std::unique_ptr<web::WebGame> game;
std::string answer;  // the text last handed to the page

const char* give(std::string text) {
    answer = std::move(text);
    return answer.c_str();
}

}  // namespace

extern "C" {

// The language of the game's texts, from ?lang= or the browser's ("zh-CN",
// "en-US", ...): the catalogue built into the page; English for any other.
EMSCRIPTEN_KEEPALIVE void web_language(const char* name) {
    const std::string language = dulcora::knownLanguage(name ? name : "");
    std::string error;
    if (!language.empty() && !dulcora::useLanguage(language, &error, "/locale")) std::fprintf(stderr, "dulcora: %s\n", error.c_str());
}

// Returns an empty text when the game started, else why not (a bad level code).
EMSCRIPTEN_KEEPALIVE const char* web_start(const char* level, double seed, int hasSeed, int testMode, int touch,
                                           int width, int height, float minButton) {
    web::StartOptions o;
    if (level && *level) {
        auto read = dulcora::readLevelCode(level, dulcora::kBoardWidth, dulcora::kBoardHeight);
        if (!read.ok()) return give(eng::trf(eng::tr("level: %s"), read.error.c_str()));
        // A header alone reads, but is an empty board no one could win: refused as well.
        if (read.cakes.empty())
            return give(eng::tr("level: the code has no cakes (a header such as \"0\", then each cake after a \",\")"));
        o.level = std::string(level);
    }
    if (hasSeed && std::isfinite(seed) && seed >= 0) o.seed = uint64_t(seed);
    o.testMode = testMode != 0;
    o.touchScreen = touch != 0;
    o.width = width;
    o.height = height;
    o.minButtonPixels = std::isfinite(minButton) ? minButton : 0;
    game.reset();
    game = std::make_unique<web::WebGame>(o);
    return give("");
}

// Negative while the game wants animation frames; at rest, the milliseconds
// until it wants to be woken (+infinity: by the player alone).
// `pressed`: a press just came in, to be stepped and shown now.
EMSCRIPTEN_KEEPALIVE double web_tick(double nowMs, int atRest, int pressed) {
    return game ? game->tick(nowMs, atRest != 0, pressed != 0) : -1;
}

EMSCRIPTEN_KEEPALIVE void web_resize(int width, int height, float minButton) {
    if (game) game->resize(width, height, std::isfinite(minButton) ? minButton : 0);
}

// The page lost what it had drawn (its GPU context was given back): draw it all again.
EMSCRIPTEN_KEEPALIVE void web_redraw() {
    if (game) game->redraw();
}

EMSCRIPTEN_KEEPALIVE void web_pointer(int kind, float x, float y) {
    if (game) game->pointer(kind, x, y);
}

EMSCRIPTEN_KEEPALIVE void web_key(const char* k) {
    if (game && k) game->key(k);
}

// One stage of the rehearsal of a first move (Rehearsal.h); 0 once it is over.
EMSCRIPTEN_KEEPALIVE int web_rehearse() { return game && game->rehearse() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE void web_audio_start(int sampleRate) {
    if (game) game->sound().start(sampleRate);
}

// Makes one more of the effects; 0 once all are made.
EMSCRIPTEN_KEEPALIVE int web_audio_prepare() { return game && game->sound().prepareNext() ? 1 : 0; }

// The tune's loop, in samples, and a piece of it from `from` (cut short at the loop's end).
EMSCRIPTEN_KEEPALIVE double web_audio_tune_length() { return game ? double(game->sound().tuneLength()) : 0; }
EMSCRIPTEN_KEEPALIVE const float* web_audio_tune(double from, int frames) {
    return game && std::isfinite(from) ? game->sound().tune(int64_t(from), frames) : nullptr;
}

// Test hooks (the page offers them only when loaded with ?test=1).
EMSCRIPTEN_KEEPALIVE void web_frames(int n) {
    if (game && game->testMode()) game->frames(n);
}

// The game's clock and its next timed event (game seconds; +infinity when nothing is timed).
EMSCRIPTEN_KEEPALIVE double web_game_time() { return game ? game->gameTime() : 0; }
EMSCRIPTEN_KEEPALIVE double web_next_timed_event() { return game ? game->nextTimedEvent() : 0; }

EMSCRIPTEN_KEEPALIVE void web_run_clock() {
    if (game && game->testMode()) game->runClock();
}

EMSCRIPTEN_KEEPALIVE void web_wait(double seconds) {
    if (game && game->testMode() && std::isfinite(seconds) && seconds >= 0 && seconds <= 1e6) game->wait(seconds);
}

EMSCRIPTEN_KEEPALIVE const char* web_where(int x, int y) {
    if (!game) return give("");
    const auto p = game->where(x, y);
    return give(p ? std::to_string(p->x) + " " + std::to_string(p->y) : std::string());
}

EMSCRIPTEN_KEEPALIVE int web_button(const char* name) {
    return game && game->testMode() && name && game->button(name) ? 1 : 0;
}

// "x y" in drawing pixels, or empty when that button is not shown.
EMSCRIPTEN_KEEPALIVE const char* web_button_centre(const char* name) {
    if (!game || !name) return give("");
    const auto p = game->buttonCentre(name);
    return give(p ? std::to_string(p->x) + " " + std::to_string(p->y) : std::string());
}

EMSCRIPTEN_KEEPALIVE const char* web_buttons() { return give(game ? game->buttons() : std::string()); }

// 1 when sound is playing, plus 2 when the tune is on and 4 when the effects are.
EMSCRIPTEN_KEEPALIVE int web_sound() {
    if (!game) return 0;
    const web::WebSound& s = game->sound();
    return (s.started() ? 1 : 0) | (s.musicOn() ? 2 : 0) | (s.effectsOn() ? 4 : 0);
}

EMSCRIPTEN_KEEPALIVE const char* web_state() { return give(game ? game->state() : std::string()); }
EMSCRIPTEN_KEEPALIVE const char* web_code() { return give(game ? game->code() : std::string()); }
EMSCRIPTEN_KEEPALIVE const char* web_screen() { return give(game ? game->screen() : std::string()); }

// The lines since the last call, one per line.
EMSCRIPTEN_KEEPALIVE const char* web_log() {
    std::string all;
    if (game)
        for (const std::string& l : game->takeLines()) all += l + "\n";
    return give(std::move(all));
}

}  // extern "C"

int main() { return 0; }

#pragma once
// --record for the desktop game: every event the window hands to the game
// also goes into a runner script that replays the game frame for frame.
#include <cstdio>
#include <memory>
#include <string>

#include "engine/Game.h"
#include "engine/Text.h"
#include "host/Recorder.h"
#include "platform/FrameLoop.h"
#include "platform/Window.h"

// Null when not asked for, or when the record cannot be written (said on stderr).
inline std::unique_ptr<dulcora::Recorder> startRecording(const std::string& path, bool author,
                                                         const dulcora::RecordOptions& options,
                                                         platform::Window& window, platform::FrameLoop& loop,
                                                         eng::Game& game) {
    if (path.empty()) return nullptr;
    if (author) {
        std::fprintf(stderr, "dulcora: --record: %s\n",
                     eng::tr("an authoring board is dealt afresh each time and cannot be replayed; not recording"));
        return nullptr;
    }
    auto record = std::make_unique<dulcora::Recorder>(path, options);
    if (!record->ok()) {
        std::fprintf(stderr, "dulcora: --record: %s\n", record->error().c_str());
        return nullptr;
    }
    dulcora::Recorder* r = record.get();
    window.onInput = [r, &game](const platform::InputEvent& e) {
        using Kind = platform::InputEvent::Kind;
        if (e.kind == Kind::Press) r->press(game, e.at);
        if (e.kind == Kind::Release) r->release(game, e.at);
        if (e.kind == Kind::Move) r->move(game, e.at);
        if (e.kind == Kind::Key) r->key(game, e.key);
    };
    loop.onResized = [r, &game](int w, int h) { r->resize(game, w, h); };
    return record;
}

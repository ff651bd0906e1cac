#pragma once
// The few services of the desktop around the game: the clipboard, the
// per-user folder for the save file and captures, and the input method's set-up.
#include <functional>
#include <string>

namespace platform {

// Puts text on the system clipboard. That needs the video subsystem (a
// window canvas has started it); without it this fails, says why in *error,
// and the clipboard is left as it was.
bool setClipboardText(const std::string& text, std::string* error = nullptr);
// The clipboard's text; empty when there is none or no video subsystem.
std::string clipboardText();

// The folder the game keeps its files in, ending in a path separator and
// created when missing: `override` when given, else the DULCORA_DATA_DIR
// environment variable, else SDL's per-user folder for "Dulcora" (on Linux
// ~/.local/share/Dulcora/, into which the files of the older, nested
// Dulcora/Dulcora/ move). Empty on failure, with the reason in *error.
std::string dataFolder(const std::string& override = {}, std::string* error = nullptr);

// Runs `open` (which starts SDL's video) with X's input method told to read
// no compose table, unless XCOMPOSEFILE is set already; the variable is as it
// was again afterwards. The game reads key presses, never typed text, and the
// table of a UTF-8 locale is about half a megabyte of heap for as long as the
// input method stays open.
void withoutComposeTable(const std::function<void()>& open);

}  // namespace platform

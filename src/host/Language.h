#pragma once
// The language of the game's own texts: English (the texts as written) or
// Simplified Chinese, from gettext's catalogues installed beside the program.
// The desktop game follows the desktop's locale; the runner and the level
// tool speak English unless asked, so what they print never depends on the
// machine; --lang chooses for all three.
#include <optional>
#include <string>

#include "engine/Text.h"

namespace dulcora {

// "zh_CN" for a Chinese locale or browser language ("zh", "zh_CN.UTF-8",
// "zh-Hans-CN", ...), "en" for an English one ("C" and "POSIX" too), "" for any other.
std::string knownLanguage(const std::string& name);

// The desktop's: the first of LANGUAGE, LC_ALL, LC_MESSAGES and LANG that is
// set and not empty, as knownLanguage reads it; English for one the game lacks.
std::string desktopLanguage();

// The value of --lang X or --lang=X among the arguments, read before the
// command line is parsed so its help is already in the language.
std::optional<std::string> langArgument(int argc, char** argv);

// The catalogues' folder: share/locale beside the program's own folder, as
// both the build (build/app/.. /share) and an install (PREFIX/bin/../share) have it.
std::string localeFolder();

// Makes every tr() read `language`'s catalogue ("en": none) from `folder`
// (<folder>/<language>/LC_MESSAGES/dulcora.mo). False, with *error, when the
// catalogue cannot be found or read: the texts stay English.
bool useLanguage(const std::string& language, std::string* error, const std::string& folder = localeFolder());

// What the three mains do first: the language from --lang, else the desktop's
// when `followDesktop`, else English. A --lang the game does not speak ends
// the program: the status to exit with (2), after a message on stderr;
// otherwise 0, with a missing catalogue only said on stderr.
int startLanguage(const char* program, int argc, char** argv, bool followDesktop);

// The --lang option's help, shared by the three mains.
inline const char* langHelp() { return eng::tr("Language of the game's own texts: en or zh_CN"); }

}  // namespace dulcora

#pragma once
// The command line's own words (usage, options, the help flag) in the
// player's language, for the three mains. Call translateCommandLine on a new
// CLI::App before any option is added (options take their group from it),
// and translateSubcommandHelp once its subcommands are added.
#include <CLI/CLI.hpp>

#include <regex>
#include <string>

#include "engine/Text.h"

// CLI11 writes its parse errors in English, whole; in another language they
// are read back by their shape (CLI11 2.1's wording, which the catalogue's
// texts repeat) and written again from the catalogue. A message of another
// shape stays as CLI11 wrote it.
inline std::string commandLineError(const std::string& what) {
    using eng::tr;
    struct Shape {
        const char* english;
        const char* text;  // the captures fill its %s in order
    };
    static const Shape shapes[] = {
        {"The following argument was not expected: (.*)", tr("The following argument was not expected: %s")},
        {"The following arguments were not expected: (.*)", tr("The following arguments were not expected: %s")},
        {"A subcommand is required", tr("A subcommand is required")},
        {"(\\S+) is required", tr("%s is required")},
        {"(\\S+): (\\d+) required (\\S+) missing", tr("%s: %s required %s missing")},
        {"(\\S+): Value (.*) not in range (.*) to (.*)", tr("%s: Value %s not in range %s to %s")},
        {"Could not convert: (\\S+) = (.*)", tr("Could not convert: %s = %s")},
        {"(\\S+) excludes (\\S+)", tr("%s excludes %s")},
        {"(\\S+): too many inputs for a flag", tr("%s: too many inputs for a flag")},
    };
    if (!eng::catalogue()) return what;
    for (const Shape& shape : shapes) {
        std::smatch m;
        if (!std::regex_match(what, m, std::regex(shape.english))) continue;
        std::string c[4];
        for (std::size_t i = 1; i < m.size() && i <= 4; ++i) c[i - 1] = m[i].str();
        return eng::trf(shape.text, c[0].c_str(), c[1].c_str(), c[2].c_str(), c[3].c_str());
    }
    return what;
}

inline void translateCommandLine(CLI::App& app) {
    using eng::tr;
    app.option_defaults()->group(tr("Options"));
    app.set_help_flag("-h,--help", tr("Print this help message and exit"));
    auto formatter = app.get_formatter();
    formatter->label("Usage", tr("Usage"));
    formatter->label("OPTIONS", tr("OPTIONS"));
    formatter->label("SUBCOMMAND", tr("SUBCOMMAND"));
    formatter->label("Positionals", tr("Positionals"));
    formatter->label("REQUIRED", tr("REQUIRED"));
    // As CLI11's own simple message, in the player's language; subcommands made later inherit it.
    app.failure_message([](const CLI::App* a, const CLI::Error& e) {
        std::string text = commandLineError(e.what()) + "\n";
        if (const CLI::Option* help = a->get_help_ptr())
            text += eng::trf(tr("Run with %s for more information."), help->get_name().c_str()) + "\n";
        return text;
    });
}

// Subcommands make their help flag before the translated group reaches them.
inline void translateSubcommandHelp(CLI::App& app) {
    for (CLI::App* sub : app.get_subcommands({})) sub->set_help_flag("-h,--help", eng::tr("Print this help message and exit"));
}

#pragma once
// The command line's own words (usage, options, the help flag) in the
// player's language, for the three mains. Call translateCommandLine on a new
// CLI::App before any option is added (options take their group from it),
// and translateSubcommandHelp once its subcommands are added.
#include <CLI/CLI.hpp>

#include "engine/Text.h"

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
}

// Subcommands make their help flag before the translated group reaches them.
inline void translateSubcommandHelp(CLI::App& app) {
    for (CLI::App* sub : app.get_subcommands({})) sub->set_help_flag("-h,--help", eng::tr("Print this help message and exit"));
}

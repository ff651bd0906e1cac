// The window opens with X's input method reading no compose table, and the
// player's own XCOMPOSEFILE, or its absence, is what the rest of the run sees.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/System.h"

namespace {

std::optional<std::string> composeFile() {
    const char* v = std::getenv("XCOMPOSEFILE");
    return v ? std::optional<std::string>(v) : std::nullopt;
}

void setComposeFile(const std::optional<std::string>& v) {
    if (v)
        ::setenv("XCOMPOSEFILE", v->c_str(), 1);
    else
        ::unsetenv("XCOMPOSEFILE");
}

}  // namespace

TEST(ComposeTable, TheWindowSeesNoTableUnlessThePlayerNamedOneAndTheVariableIsAsItWasAfter) {
    const std::optional<std::string> before = composeFile();
    struct Case {
        std::optional<std::string> given;
        std::string seenWhileOpening;
    };
    const Case cases[] = {
        {std::nullopt, "/dev/null"},
        {std::string("/home/player/.XCompose"), "/home/player/.XCompose"},
        {std::string(""), ""},
    };
    for (const Case& c : cases) {
        setComposeFile(c.given);
        std::optional<std::string> seen;
        int calls = 0;
        platform::withoutComposeTable([&] {
            seen = composeFile();
            ++calls;
        });
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(seen, std::optional<std::string>(c.seenWhileOpening)) << c.given.value_or("(unset)");
        EXPECT_EQ(composeFile(), c.given) << c.given.value_or("(unset)");
    }
    setComposeFile(before);
}

#pragma once
// A short, printable quote of text that came from outside (a level code, a save
// file line) for a log line or an error message.
#include <cstddef>
#include <string>
#include <string_view>

namespace dulcora {

// The text in double quotes, cut after `maxChars` bytes (then "..." follows the
// closing quote), with quotes, backslashes and control bytes escaped: \" \\ \n
// \r \t and \xNN for the rest.
std::string quotedExcerpt(std::string_view text, std::size_t maxChars = 24);

}  // namespace dulcora

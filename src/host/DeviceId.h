#pragma once
// The identifier the ad client receives as its user id. It is not taken from
// the hardware: a random UUID is made the first time and kept in
// "device_id.txt" in the data folder, so it stays the same across sessions and
// goes away with the app's data.
#include <optional>
#include <string>
#include <string_view>

namespace eng {
class Log;
}

namespace dulcora {

// Trouble with the file goes to `log`. An identifier that could not be stored
// (or, without `mayStore`, was not) is kept in `remembered`, so it holds for
// the session that asked.
std::string deviceIdentifier(const std::string& dataFolder, eng::Log& log, std::string& remembered,
                             bool mayStore = true);

// True for the 8-4-4-4-12 hexadecimal form.
bool isDeviceIdentifierForm(const std::string& text);

// The identifier on the first line of a device_id.txt text, when it has the form.
std::optional<std::string> readDeviceIdentifierText(std::string_view text);

}  // namespace dulcora

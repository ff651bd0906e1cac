#pragma once
// The identifier the ad client receives as its user id. It is not taken from
// the hardware: a random UUID is made the first time and kept in
// "device_id.txt" in the data folder, so it stays the same across sessions and
// goes away with the app's data.
#include <string>

namespace dulcora {

std::string deviceIdentifier(const std::string& dataFolder);

// True for the 8-4-4-4-12 hexadecimal form.
bool isDeviceIdentifierForm(const std::string& text);

}  // namespace dulcora

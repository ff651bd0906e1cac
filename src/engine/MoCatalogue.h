#pragma once
// A compiled gettext catalogue (.mo) read from its bytes, for front ends
// without the system's gettext (the page): the same catalogue the desktop's
// gettext reads.
#include <memory>
#include <string>

#include "engine/Text.h"

namespace eng {

// Null with the reason in *error when the bytes are not a catalogue.
std::unique_ptr<Catalogue> readMoCatalogue(const std::string& bytes, std::string* error = nullptr);

}  // namespace eng

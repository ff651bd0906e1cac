// Any bytes as device_id.txt: read without a fault; what is accepted has the
// identifier's form and is the first line of the file, trimmed.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/DeviceId.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto id = dulcora::readDeviceIdentifierText(text);
    if (id && !dulcora::isDeviceIdentifierForm(*id)) std::abort();
    if (id && text.substr(0, text.find('\n')).find(*id) == std::string::npos) std::abort();
    return 0;
}

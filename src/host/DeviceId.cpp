#include "host/DeviceId.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <random>
#include <system_error>

#include "engine/Log.h"
#include "progress/SafeFile.h"

namespace dulcora {
namespace {

constexpr const char* kFileName = "device_id.txt";

// Drawn from the system's entropy, never from the game's seeded source: a
// replayed seed must not give two players the same identity.
std::string freshIdentifier() {
    std::random_device entropy;
    std::array<uint8_t, 16> bytes{};
    for (size_t i = 0; i < bytes.size(); i += 4) {
        const uint32_t word = entropy();
        for (size_t k = 0; k < 4; ++k) bytes[i + k] = static_cast<uint8_t>(word >> (8 * k));
    }
    // Stamp version 4 and the standard variant so services read it as a random UUID.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    static const char* digits = "0123456789abcdef";
    std::string id;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) id += '-';
        id += digits[bytes[i] >> 4];
        id += digits[bytes[i] & 0x0F];
    }
    return id;
}

std::string trim(const std::string& s) {
    const char* space = " \t\r\n";
    const auto first = s.find_first_not_of(space);
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

// Written beside and renamed over, so a crash mid-write never leaves half an id.
bool store(const std::filesystem::path& folder, const std::string& id) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return replaceFile((folder / kFileName).string(), id + "\n").empty();
}

}  // namespace

bool isDeviceIdentifierForm(const std::string& text) {
    if (text.size() != 36) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> readDeviceIdentifierText(std::string_view text) {
    const std::string line = trim(std::string(text.substr(0, text.find('\n'))));
    if (!isDeviceIdentifierForm(line)) return std::nullopt;
    return line;
}

std::string deviceIdentifier(const std::string& dataFolder, eng::Log& log, std::string& remembered,
                             bool mayStore) {
    const std::filesystem::path folder(dataFolder);
    const std::filesystem::path file = folder / kFileName;
    // A temporary left by a kill mid-write is of no use.
    if (mayStore) removeStaleTemporary(file.string());
    // Refused unread when it is not a plain file of an id's size (a pipe would hang the start).
    const SmallFileRead read = readSmallFile(file.string(), 4096);
    if (read.status == SmallFileRead::ok)
        if (auto id = readDeviceIdentifierText(read.content)) return *id;

    if (!remembered.empty()) return remembered;

    // The file holds nothing but this id, so a damaged one is replaced rather than kept.
    if (read.status != SmallFileRead::missing)
        log.write("device id: device_id.txt is unreadable or malformed; making a new identifier");
    std::string id = freshIdentifier();
    if (!mayStore) {
        remembered = id;
    } else if (!store(folder, id)) {
        log.write("device id: cannot write " + file.string() + "; the identifier holds for this session only");
        remembered = id;
    }
    return id;
}

}  // namespace dulcora

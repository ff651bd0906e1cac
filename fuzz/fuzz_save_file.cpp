// Any bytes as the save file: it loads without a fault, is written, and the
// written file loads to the very same values.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Log.h"
#include "progress/saveData.h"

namespace {

// The scratch folder, removed when the fuzzer ends.
struct Scratch {
    std::filesystem::path path;
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

const std::filesystem::path& folder() {
    static const Scratch dir{[] {
        // A memory-backed folder where there is one: every save is flushed to disk.
        std::error_code ec;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (base / "dulcora-fuzz-save-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        return std::filesystem::path(pattern);
    }()};
    return dir.path;
}

struct Values {
    std::string playerString, str2;
    bool musicEnabled, fxEnabled;
    int language, winNum, loseNum, realScore, tieNum, var0, var1;
    bool operator==(const Values&) const = default;
};

Values valuesOf(const dulcora::saveData& s) {
    return {s.playerString, s.str2, s.musicEnabled, s.fxEnabled, s.language, s.winNum,
            s.loseNum,      s.realScore, s.tieNum,  s.var0,      s.var1};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path& dir = folder();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) std::filesystem::remove_all(entry.path(), ec);
    {
        std::ofstream out(dir / "dulcora_v2.txt", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    eng::Log log;
    dulcora::saveData first(log);
    first.setDataFolder(dir.string());
    first.resetToDefaults();
    first.Init();
    if (first.realScore < 0) std::abort();
    const Values loaded = valuesOf(first);
    first.Write();

    dulcora::saveData second(log);
    second.setDataFolder(dir.string());
    second.resetToDefaults();
    second.Init();
    if (!(valuesOf(second) == loaded)) std::abort();
    return 0;
}

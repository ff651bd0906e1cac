// The other files a game writes beside the save, guarded as the save is: the
// diagnostic log and a game record never follow a link planted in their place
// nor wait on a pipe, and the log stays bounded.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/Game.h"
#include "engine/Log.h"
#include "host/Recorder.h"
#include "platform/LogFile.h"
#include "session/Session.h"
#include "../support/Files.h"

namespace fs = std::filesystem;

namespace {

using Folder = ScratchFolder;

// Puts something other than a plain file at the path the game is about to write. The path must
// still be free when it is called, as neither a link nor a pipe can be made over an existing
// entry; the victim is the file that must come through unchanged.
struct Planted {
    const char* what;
    std::function<void(const fs::path& at, const fs::path& victim)> plant;
};

// Opening a pipe for writing normally waits until someone reads it, so a careless open would hang
// the test here and not just fail it.
const Planted kPlanted[] = {
    {"a link to a file outside", [](const fs::path& at, const fs::path& victim) { fs::create_symlink(victim, at); }},
    {"a link to a device", [](const fs::path& at, const fs::path&) { fs::create_symlink("/dev/null", at); }},
    {"a pipe", [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); }},
};

}  // namespace

TEST(DataFolderFiles, TheLogKeepsThisSessionAndTheOneBefore) {
    Folder dir;
    // Log and file live for one pass only, so each session is closed before the next one opens. By
    // the third, the second has moved to the previous name and the first is gone.
    for (const char* session : {"first", "second", "third"}) {
        eng::Log log;
        platform::LogFile file(log, dir.path.string());
        ASSERT_TRUE(file.open()) << file.error();
        log.write(std::string("a line of the ") + session + " session");
    }
    EXPECT_EQ(readFile(dir.path / "dulcora.log"), "a line of the third session\n");
    EXPECT_EQ(readFile(dir.path / "dulcora.previous.log"), "a line of the second session\n");
}

TEST(DataFolderFiles, TheLogRefusesWhatIsNotAFileInItsPlace) {
    for (const Planted& p : kPlanted) {
        SCOPED_TRACE(p.what);
        Folder dir;
        const fs::path victim = dir.path / "outside.txt";
        writeFile(victim, "precious");
        // Both names: the session before is moved aside first.
        p.plant(dir.path / "dulcora.log", victim);
        fs::create_symlink(victim, dir.path / "dulcora.previous.log");
        eng::Log log;
        platform::LogFile file(log, dir.path.string());
        // Written before open() is asked, so a line that slipped through the link would already
        // show in the victim.
        log.write("a line");
        // Comparing the whole text catches both an emptied file and an appended line.
        EXPECT_EQ(readFile(victim), "precious");
        EXPECT_FALSE(file.open());
        EXPECT_NE(file.error().find("dulcora.log"), std::string::npos) << file.error();
    }
}

TEST(DataFolderFiles, TheLogStaysBounded) {
    Folder dir;
    eng::Log log;
    platform::LogFile file(log, dir.path.string());
    const std::string line(200, 'x');
    // Each line takes 201 bytes with its newline, so this writes over 19,000 bytes more than two
    // full files hold. The log has to change files and drop its oldest lines to pass.
    const std::size_t lines = 2 * platform::LogFile::kLimitBytes / line.size() + 100;
    for (std::size_t k = 0; k < lines; ++k) log.write(line);
    // One line and its newline are allowed on top, for the line that crosses the limit. Asking for
    // the size throws when the file is missing, so the next check also proves that a previous log
    // was made.
    EXPECT_LE(fs::file_size(dir.path / "dulcora.log"), platform::LogFile::kLimitBytes + line.size() + 1);
    EXPECT_LE(fs::file_size(dir.path / "dulcora.previous.log"), platform::LogFile::kLimitBytes + line.size() + 1);
}

TEST(DataFolderFiles, AGameRecordRefusesWhatIsNotAFileInItsPlace) {
    for (const Planted& p : kPlanted) {
        SCOPED_TRACE(p.what);
        Folder dir;
        const fs::path victim = dir.path / "outside.txt";
        writeFile(victim, "precious");
        const fs::path record = dir.path / "game.sim";
        p.plant(record, victim);
        dulcora::Recorder r(record.string(), {});
        EXPECT_FALSE(r.ok());
        // The message has to carry the full path, so that the player can tell which record was
        // refused.
        EXPECT_NE(r.error().find(record.string()), std::string::npos) << r.error();
        EXPECT_EQ(readFile(victim), "precious");
    }
    // The other half of the rule: an ordinary file in that place is no obstacle and is
    // overwritten.
    Folder dir;
    writeFile(dir.path / "game.sim", "an older record that is replaced");
    dulcora::Session session;
    eng::Game game(session);
    {
        // The inner scope destroys the recorder before the file is read back.
        dulcora::Recorder r((dir.path / "game.sim").string(), {});
        ASSERT_TRUE(r.ok()) << r.error();
        r.key(game, "R");
        r.finish(game);
        EXPECT_TRUE(r.writeFailure().empty());
    }
    const std::string text = readFile(dir.path / "game.sim");
    // Searching backwards from position 0 can match only at the very start, so this fails if the
    // new record was appended to the older text.
    EXPECT_EQ(text.rfind("# A game of Dulcora", 0), 0u) << text;
    EXPECT_NE(text.find("input key R\n"), std::string::npos) << text;
}

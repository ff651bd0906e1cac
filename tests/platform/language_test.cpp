// The game's own texts in the player's language: which language a locale or
// a browser's name is, the catalogue read alike by the system's gettext and
// by the page's reader, and the menu's captions drawn in Chinese and in
// English off-screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "Shots.h"
#include "engine/MoCatalogue.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "host/Language.h"

namespace {

namespace fs = std::filesystem;

// Each case leaves the texts English again.
struct LanguageChoice : ::testing::Test {
    // Runs even when a failed ASSERT has left the test early, so a Chinese catalogue never carries
    // over into a later case that expects English texts.
    void TearDown() override { eng::useCatalogue(nullptr); }
};

TEST(Language, LocaleAndBrowserNamesAreReadAsTheGamesLanguages) {
    // An empty answer means a language the game does not have. Region and encoding do not matter
    // ("zh_SG.GB2312" gives "zh_CN"), but the language part must match whole: "zhx" and "english"
    // begin like known names and still give nothing.
    const std::pair<const char*, const char*> cases[] = {
        {"zh_CN.UTF-8", "zh_CN"}, {"zh_CN", "zh_CN"}, {"zh", "zh_CN"},   {"zh-CN", "zh_CN"}, {"zh-Hans-CN", "zh_CN"},
        {"zh_SG.GB2312", "zh_CN"}, {"zh_CN:en", "zh_CN"}, {"ZH_cn", "zh_CN"}, {"en_GB.UTF-8", "en"}, {"en-US", "en"},
        {"en", "en"},             {"C", "en"},           {"POSIX", "en"},   {"C.UTF-8", "en"},  {"de_DE.UTF-8", ""},
        {"fr", ""},               {"", ""},              {"zhx", ""},       {"english", ""},
    };
    for (const auto& [name, want] : cases) EXPECT_EQ(dulcora::knownLanguage(name), want) << name;
}

TEST(Language, LangIsFoundBeforeTheCommandLineIsParsed) {
    const char* a[] = {"dulcora", "--seed", "3", "--lang", "zh_CN"};
    const char* b[] = {"dulcora", "--lang=en", "--verbose"};
    const char* c[] = {"dulcora", "--verbose"};
    // With --lang as the last word the answer is an empty string, not nullopt, so a caller can
    // tell a missing value from a missing option.
    const char* d[] = {"dulcora", "--lang"};
    EXPECT_EQ(dulcora::langArgument(5, const_cast<char**>(a)), "zh_CN");
    EXPECT_EQ(dulcora::langArgument(3, const_cast<char**>(b)), "en");
    EXPECT_EQ(dulcora::langArgument(2, const_cast<char**>(c)), std::nullopt);
    EXPECT_EQ(dulcora::langArgument(2, const_cast<char**>(d)), "");
}

// Texts of the menu, the hint and the command line, one with a plural.
const char* const kTexts[] = {"Picture %d of %d", "Day %d done", "All pictures done", "picture finished!",
                              "the level is already won", "Print this help message and exit"};

// The same .mo file is read twice, through useLanguage and by readMoCatalogue from its bytes, and
// the answers are compared text by text.
TEST_F(LanguageChoice, GettextAndThePagesReaderReadTheCatalogueAlike) {
    std::string error;
    ASSERT_TRUE(dulcora::useLanguage("zh_CN", &error)) << error;
    // Opened as binary, since a text-mode read may alter bytes on some platforms and shift the
    // offsets inside the catalogue.
    std::ifstream in(dulcora::localeFolder() + "/zh_CN/LC_MESSAGES/dulcora.mo", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::unique_ptr<eng::Catalogue> page = eng::readMoCatalogue(bytes.str(), &error);
    ASSERT_TRUE(page) << error;
    for (const char* text : kTexts) {
        // Held as a std::string so that the checks below compare characters; two const char* would
        // be compared by address.
        const std::string system = eng::tr(text);
        EXPECT_NE(system, text) << "no Chinese for " << text;
        ASSERT_NE(page->find(text), nullptr) << text;
        EXPECT_EQ(system, page->find(text));
    }
    // Chinese has one form for all counts, so 1, 2 and 5 must all pick the same text. It is then
    // filled in with 2 whatever n was, hence the one expected result.
    for (unsigned long n : {1ul, 2ul, 5ul}) {
        const std::string system = eng::trn("%d day to go", "%d days to go", n);
        ASSERT_NE(page->findPlural("%d day to go", "%d days to go", n), nullptr);
        EXPECT_EQ(system, page->findPlural("%d day to go", "%d days to go", n));
        EXPECT_EQ(eng::trf(system.c_str(), 2), "还剩 2 天");
    }
    // An unknown text gives null from the catalogue itself, while tr falls back to the text it was
    // given.
    EXPECT_EQ(page->find("a text of no catalogue"), nullptr);
    EXPECT_STREQ(eng::tr("a text of no catalogue"), "a text of no catalogue");
    // Back to English: the texts as written.
    ASSERT_TRUE(dulcora::useLanguage("en", &error));
    EXPECT_STREQ(eng::tr("Picture %d of %d"), "Picture %d of %d");
    EXPECT_STREQ(eng::trn("%d day to go", "%d days to go", 2), "%d days to go");
}

TEST(Language, WhatIsNotACatalogueIsRefused) {
    std::string error;
    // The last input contains zero bytes, so its length of 28 is passed; built from the pointer
    // alone, the string would end after the first four bytes.
    for (const std::string& bytes : {std::string(), std::string("not a catalogue at all, just text"),
                                     std::string("\xde\x12\x04\x95\0\0\0\0\xff\xff\xff\x0f\x1c\0\0\0\x1c\0\0\0\0\0\0\0\0\0\0\0", 28)}) {
        EXPECT_EQ(eng::readMoCatalogue(bytes, &error), nullptr);
        EXPECT_FALSE(error.empty());
    }
    EXPECT_FALSE(dulcora::useLanguage("xx_YY", &error));
    EXPECT_NE(error.find("no catalogue for xx_YY"), std::string::npos) << error;
}

// A new player's day 1 won, and the menu after it with its captions filled in.
struct Menu {
    std::string folder;
    std::unique_ptr<dulcora::SimDriver> sim;
    explicit Menu(const std::string& tag) {
        std::random_device rd;
        // The random number gives each run a folder of its own, so no progress saved by an earlier
        // run is found and the player really is new.
        folder = (fs::temp_directory_path() / ("dulcora-lang-" + tag + std::to_string(rd()))).string();
        dulcora::SimOptions o;
        o.dataDir = folder;
        o.width = 540;
        o.height = 960;
        sim = std::make_unique<dulcora::SimDriver>(o);
        sim->wait(0.2);
        sim->tap(1, 1);
        sim->press(2, 4);
        sim->release(2, 4);
        sim->wait(6.4);
    }
    ~Menu() {
        // With an error code remove_all reports failure instead of throwing, which would end the
        // program from a destructor.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    // The object must exist in the current scene, as the result of find is used unchecked.
    std::string text(const char* object) const { return sim->game().scene()->find(object)->visual().text; }
};

TEST_F(LanguageChoice, TheMenuIsDrawnInTheChosenLanguage) {
    std::string error;
    ASSERT_TRUE(dulcora::useLanguage("zh_CN", &error)) << error;
    // Built after the language is chosen, because the captions are filled in while the menu is
    // being reached.
    Menu zh("zh");
    ASSERT_EQ(zh.sim->screen(), "_menu");
    EXPECT_EQ(zh.text("title"), "第 1 幅图，共 5 幅");
    EXPECT_EQ(zh.text("daysLeft"), "第 1 天完成 \u00b7 还剩 2 天");
    ASSERT_TRUE(dulcora::useLanguage("en", &error)) << error;
    Menu en("en");
    EXPECT_EQ(en.text("title"), "Picture 1 of 5");
    EXPECT_EQ(en.text("daysLeft"), "Day 1 done \u00b7 2 days to go");

    Shot a, b, c;
    // English is already in use when the Chinese menu is drawn. The frame still shows Chinese
    // because the captions are stored in the objects as finished text.
    const render::Image chinese = a.take(*zh.sim), english = b.take(*en.sim);
    ASSERT_TRUE(chinese.valid() && english.valid());
    // The captions are drawn (a frame without them differs where they stand)
    // and differ between the languages; the board's picture between them does not.
    zh.sim->game().scene()->find("title")->editVisual().text.clear();
    // Taken through a third Shot, since the canvases of the first two are still needed for the
    // pictures saved at the end.
    const render::Image untitled = c.take(*zh.sim);
    EXPECT_GT(changed(chinese, untitled, 270, 151, 20), 60);
    EXPECT_GT(changed(chinese, english, 270, 151, 20), 60);
    EXPECT_GT(changed(chinese, english, 270, 621, 12), 30);
    // Both menus were reached by the same taps and waits, so not one pixel may differ here.
    EXPECT_EQ(changed(chinese, english, 270, 360, 60), 0);
    // Pictures are written only when the variable names a folder; the checks do not depend on it.
    if (const char* dir = std::getenv("DULCORA_LANG_SHOTS")) {
        a.canvas->savePng(std::string(dir) + "/menu_zh_CN.png");
        b.canvas->savePng(std::string(dir) + "/menu_en.png");
    }
}

}  // namespace

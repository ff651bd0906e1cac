// The window's remembered size, place and full-screen state: what the game
// writes it reads back, a file edited or damaged by hand costs only the
// lines that cannot be read, and nothing but a plain small file is read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/WindowPlace.h"

namespace {

namespace fs = std::filesystem;
using platform::WindowPlace;

class WindowPlaceTest : public ::testing::Test {
protected:
    std::string folder;
    void SetUp() override {
        std::random_device rd;
        folder = (fs::temp_directory_path() / ("dulcora-window-" + std::to_string(rd()) + "-" + std::to_string(rd())))
                     .string() + "/";
        fs::create_directories(folder);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    void write(const std::string& text) { std::ofstream(folder + platform::kWindowPlaceFile, std::ios::binary) << text; }
};

TEST_F(WindowPlaceTest, WhatIsWrittenIsReadBack) {
    for (const WindowPlace& place : {WindowPlace{540, 960, 130, 170, true, false}, WindowPlace{600, 900, -40, 2200, true, true},
                                     WindowPlace{1080, 1920, 0, 0, false, true}}) {
        ASSERT_EQ(platform::writeWindowPlace(folder, place), "");
        std::string note;
        const auto read = platform::readWindowPlace(folder, &note);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, place);
        EXPECT_EQ(note, "");
    }
}

TEST_F(WindowPlaceTest, LinesThatCannotBeReadAreLeftOutAndNamed) {
    struct Case {
        const char* text;
        bool found;
        WindowPlace want;
        const char* note;
    };
    const Case cases[] = {
        {"width = 700\nheight = 1000\nx = 5\ny = 6\nfullscreen = 1\n", true, {700, 1000, 5, 6, true, true}, ""},
        // Spaces and comments as a person writes them; a place needs both x and y.
        {"  # mine\r\nwidth=700\r\n height =1000 \r\nx = 5\r\n", true, {700, 1000, 0, 0, false, false}, ""},
        {"width = 700\nheight = 10\nx = 5\ny = 6\n", false, {}, "window.cfg: line 2 left out (not a setting of the window)"},
        {"width = 700\nheight = 1000\nx = far\ny = 6\nfullscreen = yes\nsize = big\n", true,
         {700, 1000, 0, 0, false, false}, "window.cfg: line 3, 5, 6 left out (not a setting of the window)"},
        {"width = 99999999999\nheight = 1000\n", false, {}, "window.cfg: line 1 left out (not a setting of the window)"},
        {"", false, {}, ""},
    };
    for (const Case& c : cases) {
        write(c.text);
        std::string note;
        const auto read = platform::readWindowPlace(folder, &note);
        EXPECT_EQ(read.has_value(), c.found) << c.text;
        if (read && c.found) {
            EXPECT_EQ(*read, c.want) << c.text;
        }
        EXPECT_EQ(note, c.note) << c.text;
    }
}

TEST_F(WindowPlaceTest, NoFileNoFolderOrAFolderInItsPlaceMeansNoPlace) {
    EXPECT_FALSE(platform::readWindowPlace(folder).has_value());
    EXPECT_FALSE(platform::readWindowPlace("").has_value());
    EXPECT_NE(platform::writeWindowPlace("", {540, 960, 0, 0, false, false}), "");
    fs::create_directories(folder + platform::kWindowPlaceFile);
    std::string note;
    EXPECT_FALSE(platform::readWindowPlace(folder, &note).has_value());
    EXPECT_NE(note.find("window.cfg: "), std::string::npos) << note;
    // ... and a write over it fails without touching it.
    EXPECT_NE(platform::writeWindowPlace(folder, {540, 960, 0, 0, false, false}), "");
    EXPECT_TRUE(fs::is_directory(folder + platform::kWindowPlaceFile));
}

}  // namespace

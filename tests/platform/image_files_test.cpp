// Picture files through SDL_image opened at first use: what the installed
// library writes reads back the same, and a library that is not there gives
// a reason instead of a crash or a file.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "../support/Files.h"
#include "platform/ImageFiles.h"
#include "platform/PngFile.h"

namespace {

namespace fs = std::filesystem;

// Six pixels, each of its own colour, one of them half seen.
const unsigned char kPixels[] = {255, 0,  0,   255, 0,  255, 0,  255, 0,   0,   255, 255,
                                 10,  20, 30,  128, 250, 250, 0, 255, 255, 255, 255, 255};

// The surface borrows the constant array without copying it: 3 by 2 pixels, 32 bits each, 12 bytes
// to a row. Freeing it leaves the array alone, and nothing may draw into it. RGBA32 names the byte
// order in memory, so the array reads the same on any machine.
SDL_Surface* sixPixels() {
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(kPixels), 3, 2, 32, 12,
                                              SDL_PIXELFORMAT_RGBA32);
}

// The picture's pixels as RGBA bytes, row after row.
std::string rgbaOf(SDL_Surface* s) {
    // A loaded picture may come in another pixel format, so a converted copy is read. Only that
    // copy is freed below; the surface passed in stays with the caller.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    std::string out;
    // Rows are copied one by one because a surface may pad them, making the pitch larger than four
    // bytes times the width.
    for (int y = 0; y < rgba->h; ++y)
        out.append(static_cast<const char*>(rgba->pixels) + y * rgba->pitch, std::size_t(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    return out;
}

TEST(ImageFiles, WhatIsWrittenReadsBackAndWhatIsNotAPictureIsRefused) {
    ScratchFolder dir("images");
    platform::ImageFiles& files = platform::ImageFiles::shared();
    SDL_Surface* source = sixPixels();
    const std::string png = (dir.path / "six.png").string();
    const std::string jpg = (dir.path / "six.jpg").string();
    std::string error;
    ASSERT_TRUE(files.savePng(source, png, error)) << error;
    ASSERT_TRUE(files.saveJpg(source, jpg, 90, error)) << error;
    SDL_Surface* back = files.load(png, error);
    ASSERT_NE(back, nullptr) << error;
    // PNG loses nothing, so all 24 bytes must return, the half-transparent pixel's alpha of 128
    // included.
    EXPECT_EQ(rgbaOf(back), std::string(reinterpret_cast<const char*>(kPixels), sizeof kPixels));
    SDL_FreeSurface(back);
    // JPEG alters colours and has no alpha, so only the size is compared.
    back = files.load(jpg, error);
    ASSERT_NE(back, nullptr) << error;
    EXPECT_EQ(back->w, 3);
    EXPECT_EQ(back->h, 2);
    SDL_FreeSurface(back);
    SDL_FreeSurface(source);

    // The icons' writer goes the same way.
    const std::vector<unsigned char> bytes(kPixels, kPixels + sizeof kPixels);
    const std::string icon = (dir.path / "icon.png").string();
    ASSERT_TRUE(platform::writeRgbaPng(icon, 3, 2, bytes, &error)) << error;
    // Equal bytes in both files show that the two writers encode alike, which is stricter than
    // equal pixels.
    EXPECT_EQ(readFile(icon), readFile(png));

    // The name ends in .png but the content is text, so the refusal has to come from reading the
    // file.
    const std::string text = (dir.path / "notes.png").string();
    writeFile(text, "not a picture");
    // Cleared before each call, so that a message left by an earlier one cannot satisfy the check.
    error.clear();
    EXPECT_EQ(files.load(text, error), nullptr);
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_EQ(files.load((dir.path / "missing.png").string(), error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(ImageFiles, AMissingLibraryIsReportedEveryTimeAndWritesNothing) {
    ScratchFolder dir("images");
    // A separate instance with a library name of its own, because the shared one may already have
    // the real library open.
    platform::ImageFiles missing({"libdulcora-no-such-picture-library.so.9"});
    SDL_Surface* source = sixPixels();
    const fs::path png = dir.path / "six.png";
    // The second round checks that a failed load is remembered or tried again with the same
    // report, and never taken for success.
    for (int round = 0; round < 2; ++round) {
        std::string error;
        EXPECT_FALSE(missing.savePng(source, png.string(), error));
        EXPECT_NE(error.find("libdulcora-no-such-picture-library.so.9"), std::string::npos) << error;
        error.clear();
        EXPECT_FALSE(missing.saveJpg(source, (dir.path / "six.jpg").string(), 90, error));
        EXPECT_NE(error.find("did not load"), std::string::npos) << error;
        error.clear();
        EXPECT_EQ(missing.load(png.string(), error), nullptr);
        // The picture does not exist either, so the wording matters: the library must be named as
        // the cause, not the absent file.
        EXPECT_NE(error.find("did not load"), std::string::npos) << error;
    }
    // The library has to be found before any target is created, or an empty file would be left
    // here.
    EXPECT_TRUE(fs::is_empty(dir.path));
    SDL_FreeSurface(source);
}

}  // namespace

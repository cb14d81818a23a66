// `jisang --screenshot-dir DIR --frames N` saves the last frame, also without a window.
#include <gtest/gtest.h>

#include "support/RunGame.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "engine/render/ImageFile.h"

namespace {
// Each test starts the game with one command line and judges it by exit status, output text and
// files left behind.
GameRun Jisang(const std::string& args) { return RunGame(args); }
}  // namespace

TEST(ScreenshotCommand, HeadlessRunSavesItsLastFrameAsAPng) {
    // The process id keeps test runs at the same time apart. Clearing the folder first means a
    // frame found later was saved by this run.
    const std::string dir = "/tmp/jisang-shots-" + std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    const GameRun r = Jisang("--headless --scene Demo --frames 30 --seed 1 --data-dir " + dir + "/data --screenshot-dir " + dir);
    ASSERT_EQ(r.status, 0) << r.output;
    // The number in the name follows --frames, so the two change together.
    const std::string png = dir + "/frame-30.png";
    ASSERT_TRUE(std::filesystem::exists(png)) << r.output;
    const engine::SpriteImage image = engine::ImageFile::Load(png);
    EXPECT_EQ(image.width, 540);
    EXPECT_EQ(image.height, 960);
    // The scene's sprites and widgets make a picture of many colours, not a cleared frame.
    std::set<uint32_t> colours;
    // Every seventh pixel is read, about 74,000 of 518,400, and the loop stops at the hundredth
    // colour.
    for (size_t i = 0; i < image.rgba.size() && colours.size() < 100; i += 4 * 7)
        colours.insert((uint32_t(image.rgba[i]) << 16) | (uint32_t(image.rgba[i + 1]) << 8) | image.rgba[i + 2]);
    EXPECT_GE(colours.size(), 100u);
    std::filesystem::remove_all(dir);
}

TEST(ScreenshotCommand, AFolderIsRequired) {
    const GameRun r = Jisang("--headless --screenshot-dir");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("--screenshot-dir"), std::string::npos) << r.output;
}

TEST(ScreenshotCommand, APictureThatCannotBeWrittenFailsTheRun) {
    const std::string dir = "/tmp/jisang-shots-file-" + std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // A plain file stands where the folder should be, so nothing can be created beneath it,
    // whatever rights the user has. The data folder stays usable, leaving the picture as the cause
    // of failure.
    const std::string notAFolder = dir + "/a-file";
    std::FILE* f = std::fopen(notAFolder.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    const GameRun r = Jisang("--headless --scene Demo --frames 5 --data-dir " + dir + "/data --screenshot-dir " + notAFolder);
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("could not be written"), std::string::npos) << r.output;
    std::filesystem::remove_all(dir);
}

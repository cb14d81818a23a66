// `jisang --map-preview N --seed S --screenshot-dir DIR` builds stage N's map and saves a picture
// of the whole of it.
#include <gtest/gtest.h>

#include "support/RunGame.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "engine/render/ImageFile.h"

namespace {
GameRun Jisang(const std::string& args) { return RunGame(args); }
}  // namespace

TEST(MapPreviewCommand, SavesAPictureOfTheWholeMap) {
    // The process id keeps runs going on at the same time out of each other's folders.
    const std::string dir = "/tmp/jisang-map-preview-" + std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    // The data folder sits inside the test's own folder, so the removal at the end clears both.
    const GameRun r = Jisang("--headless --map-preview 5 --seed 3 --data-dir " + dir + "/data --screenshot-dir " + dir);
    ASSERT_EQ(r.status, 0) << r.output;
    // The stage is padded to two digits in the file name, the seed is not.
    const std::string png = dir + "/map-stage-05-seed-3.png";
    ASSERT_TRUE(std::filesystem::exists(png)) << r.output;
    EXPECT_NE(r.output.find(png), std::string::npos);
    const engine::SpriteImage image = engine::ImageFile::Load(png);
    EXPECT_EQ(image.width, 1080);
    EXPECT_EQ(image.height, 1920);
    // Tiles of many colours fill the middle of the picture.
    std::set<uint32_t> colours;
    const size_t row = static_cast<size_t>(image.width) * 4;
    // Samples a grid of 54 rows by 46 columns, 2484 pixels, away from the picture's edges; a blank
    // or single-colour picture would give one colour.
    for (size_t y = 600; y < 1300; y += 13)
        for (size_t x = 300; x < 800; x += 11) {
            // Four bytes a pixel, rows end to end: x 300, y 600 starts at 600 * 4320 + 1200. Alpha
            // is left out of the packed colour.
            const uint8_t* p = &image.rgba[y * row + x * 4];
            colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
        }
    EXPECT_GT(colours.size(), 50u);
    std::filesystem::remove_all(dir);
}

TEST(MapPreviewCommand, BadRequestsSayWhatIsWrong) {
    const std::string dir = "/tmp/jisang-map-preview-bad-" + std::to_string(::getpid());
    GameRun r = Jisang("--headless --map-preview 5");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("--map-preview needs --screenshot-dir"), std::string::npos) << r.output;
    r = Jisang("--headless --map-preview zero --screenshot-dir " + dir);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("stage number"), std::string::npos) << r.output;
    // Unlike "zero", 99 reads as a number, so the refusal comes from the map lookup and the
    // message names the missing MapInfo_99.
    r = Jisang("--headless --map-preview 99 --data-dir " + dir + "/data --screenshot-dir " + dir);
    EXPECT_EQ(r.status, 2) << "a stage with no map is a bad value";
    EXPECT_NE(r.output.find("MapInfo_99"), std::string::npos) << r.output;
    std::filesystem::remove_all(dir);
}

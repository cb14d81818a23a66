// `jisang --screenshot-dir DIR --frames N` saves the last frame, also without a window.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "engine/render/ImageFile.h"

namespace {
struct RunResult {
    int status;
    std::string output;
};
RunResult Jisang(const std::string& args) {
    const std::string cmd = std::string(JISANG_BINARY) + " " + args + " 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
    const int raw = pclose(pipe);
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, out};
}
}  // namespace

TEST(ScreenshotCommand, HeadlessRunSavesItsLastFrameAsAPng) {
    const std::string dir = "/tmp/jisang-shots-" + std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    const RunResult r = Jisang("--headless --scene Demo --frames 30 --seed 1 --data-dir " + dir + "/data --screenshot-dir " + dir);
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string png = dir + "/frame-30.png";
    ASSERT_TRUE(std::filesystem::exists(png)) << r.output;
    const engine::SpriteImage image = engine::ImageFile::Load(png);
    EXPECT_EQ(image.width, 540);
    EXPECT_EQ(image.height, 960);
    // The scene's sprites and widgets make a picture of many colours, not a cleared frame.
    std::set<uint32_t> colours;
    for (size_t i = 0; i < image.rgba.size() && colours.size() < 100; i += 4 * 7)
        colours.insert((uint32_t(image.rgba[i]) << 16) | (uint32_t(image.rgba[i + 1]) << 8) | image.rgba[i + 2]);
    EXPECT_GE(colours.size(), 100u);
    std::filesystem::remove_all(dir);
}

TEST(ScreenshotCommand, AFolderIsRequired) {
    const RunResult r = Jisang("--headless --screenshot-dir");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.output.find("--screenshot-dir"), std::string::npos) << r.output;
}

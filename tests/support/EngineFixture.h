/*
 * Gives each test a private folder tree in the system's temporary directory and points the
 * engine's resources and data files at it. SetUp resets the engine and builds the tree, and
 * TearDown resets the engine again and deletes the tree. In between, a test writes its input
 * files, moves time on with Frames and reads back what was saved. The helpers build their paths
 * from root_, so a derived fixture that overrides SetUp must call this one before using them.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/Core.h"
#include "engine/core/Json.h"  // tests write and read documents throughout

/// A clean engine for one test: a scratch assets folder the test writes templates and scenes
/// into, a scratch data folder, and frames of exactly 1/60 s.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::ResetAll();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id, suite and test name together keep test processes running side by side out of
        // each other's folders.
        root_ = std::filesystem::temp_directory_path() /
                ("jisang-test-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        // Clears anything left by an interrupted run whose process id has come round again; a
        // missing folder is no error.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "assets" / "templates");
        std::filesystem::create_directories(root_ / "assets" / "scenes");
        std::filesystem::create_directories(root_ / "assets" / "settings");
        std::filesystem::create_directories(root_ / "data");
        engine::Resources::SetRoot((root_ / "assets").string());
        engine::Files::SetDataFolder((root_ / "data").string());
        engine::Templates::ClearCache();
    }
    void TearDown() override {
        // The engine is reset while its folders still exist, and they are removed afterwards.
        engine::Engine::ResetAll();
        std::filesystem::remove_all(root_);
    }

    /// Writes assets/<relative> (e.g. "templates/Ball.json").
    void WriteAsset(const std::string& relative, const std::string& text) {
        const auto path = root_ / "assets" / relative;
        std::filesystem::create_directories(path.parent_path());
        engine::Files::WriteAllTextAtomic(path.string(), text);
        // Both caches are dropped, so a test can overwrite an asset and have the next load read
        // the new text.
        engine::Templates::ClearCache();
        engine::Resources::ClearCache();
    }
    // Runs the frames back to back without waiting for real time; Frames(30) moves the engine on
    // by half a second.
    void Frames(int n, float dt = engine::Time::kFrameOf60Hz) {
        for (int i = 0; i < n; ++i) engine::Engine::Frame(dt);
    }
    std::string DataPath(const std::string& name) const { return (root_ / "data" / name).string(); }
    /// Whole contents of a file under the data folder ("" when missing).
    std::string ReadData(const std::string& relative) const {
        // A missing file gives the same "" as an empty one; DataExists tells them apart.
        std::ifstream in(DataPath(relative), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    void WriteData(const std::string& relative, const std::string& text) const {
        const std::filesystem::path p(DataPath(relative));
        std::filesystem::create_directories(p.parent_path());
        // Replaces any earlier contents. The temporary stream closes at the end of the statement,
        // so the text is on disk before a test reads it.
        std::ofstream(p, std::ios::binary) << text;
    }
    bool DataExists(const std::string& relative) const { return std::filesystem::exists(DataPath(relative)); }
    std::filesystem::path root_;
};

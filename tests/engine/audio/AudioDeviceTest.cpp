/*
 * Runs AudioModule in headless mode, with a driver name SDL does not have, and with SDL's dummy
 * driver, and checks whether game frames or the device move sounds forward. WindowRun changes
 * process-wide state, the environment variable and the headless flag, so it must be declared
 * before the module: the module then sees the window settings, and is destroyed before they are
 * restored.
 */
#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/AudioModule.h"
#include "tests/engine/audio/AudioFixture.h"

using namespace engine;

namespace {
// Runs a window-mode module with SDL choosing the named audio driver.
class WindowRun {
public:
    explicit WindowRun(const char* driver) {
        // The value is copied because setenv may invalidate the pointer that getenv returned.
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
        setenv("SDL_AUDIODRIVER", driver, 1);
        Engine::SetHeadless(false);
    }
    ~WindowRun() {
        Engine::SetHeadless(true);
        // Empty means there was no earlier value, so the variable is removed, not left set to an
        // empty string.
        if (old_.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
    }

private:
    std::string old_;
};
}  // namespace

TEST_F(AudioTest, HeadlessRunsOpenNoDevice) {
    ASSERT_TRUE(Engine::IsHeadless());
    AudioModule module;
    EXPECT_FALSE(module.deviceOpen());
    EXPECT_FALSE(AudioOutput::IsOpen());
    EXPECT_EQ(Logged(LogLevel::Info, {"sound device"}) + Logged(LogLevel::Warning, {"sound device"}), 0);
}

TEST_F(AudioTest, AWindowRunWithoutADeviceWarnsOnceAndKeepsTime) {
    const AudioClip* clip = Add(Constant("Beep", 0.25f, 1000, 22050));
    WindowRun run("no-such-driver");
    AudioModule module;
    EXPECT_FALSE(module.deviceOpen());
    EXPECT_EQ(Logged(LogLevel::Warning, {"no sound device", "without sound"}), 1);
    AudioSource* s = Source(clip);
    s->Play();
    // 0.25 s is 15 frames of 1/60 s, so frames move the sound on when no device does.
    EXPECT_NEAR(FramesUntilSilent(s), 15, 1);
}

TEST_F(AudioTest, TheDeviceThreadPlaysClipsToTheirEnd) {
    WindowRun run("dummy");  // SDL's driver that consumes sound in real time without hardware
    AudioModule module;
    if (!module.deviceOpen()) GTEST_SKIP() << "SDL has no dummy audio driver here";
    const AudioClip* clip = Add(Constant("Blip", 0.1f, 1000, 22050));
    AudioSource* s = Source(clip);
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    // Game frames do not move it: the device does, in real time.
    const auto start = std::chrono::steady_clock::now();
    // The clip lasts 0.1 s; the ten-second limit only keeps a stalled device from hanging the
    // test.
    while (s->isPlaying() && std::chrono::steady_clock::now() - start < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(AudioOutput::ActiveVoices(), 0);
}

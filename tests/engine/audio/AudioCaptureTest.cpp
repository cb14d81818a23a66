// The mix at its loudest, and a headless run's mix kept, measured and written as WAV.
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioCapture.h"
#include "tests/engine/audio/AudioFixture.h"

using namespace engine;

TEST_F(AudioTest, ALoudMixBendsUnderFullScaleInsteadOfClipping) {
    // {sources of a 0.6 full-scale tone, expected level}: one passes untouched, more bend.
    const AudioClip* tone = Add(Constant("Tone", 1.0f, 19661));  // 0.6 of full scale
    std::vector<int16_t> levels;
    for (int sources = 1; sources <= 4; ++sources) {
        Source(tone)->Play();
        Mix(64);
        levels.push_back(Mix(64)[10]);
    }
    EXPECT_EQ(levels[0], 19661);
    for (size_t i = 1; i < levels.size(); ++i) {
        EXPECT_GT(levels[i], levels[i - 1]) << i;  // louder stays louder
        EXPECT_LT(levels[i], 32767) << i;          // never cut off at full scale
    }
}

TEST_F(AudioTest, ACaptureKeepsTheMixOfEachFrameAndWritesIt) {
    const AudioClip* tone = Add(Constant("Tone", 0.5f, 16384));  // half of full scale: -6.02 dBFS
    AudioCapture::Start();
    ASSERT_TRUE(AudioCapture::IsActive());
    Source(tone)->Play();
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        AudioCapture::Advance(1.0f / 60.0f);  // the audio module's end of frame
    }
    EXPECT_NEAR(AudioCapture::Seconds(), 1.0f, 1.0f / kOutputRate);
    const std::vector<int16_t> mix = AudioCapture::Stop();
    EXPECT_FALSE(AudioCapture::IsActive());

    // The capture moved the sound on: half a second of tone, then silence.
    const AudioCapture::Levels l = AudioCapture::Measure(mix, kOutputRate);
    EXPECT_NEAR(l.peakDb, -6.02f, 0.05f);
    EXPECT_NEAR(l.rmsDb, -6.02f - 3.01f, 0.1f);  // half the time at that level: half the power
    EXPECT_NEAR(l.loudestWindowDb, -6.02f, 0.05f);
    EXPECT_EQ(l.clippedSamples, 0);
    EXPECT_NEAR(l.seconds, 1.0f, 0.001f);

    const std::string path = DataPath("mix.wav");
    std::string error;
    ASSERT_TRUE(AudioCapture::WriteWav(path, mix, kOutputRate, kOutputChannels, error)) << error;
    EXPECT_EQ(std::filesystem::file_size(path), 44 + mix.size() * 2);
    std::ifstream in(path, std::ios::binary);
    char head[12];
    in.read(head, 12);
    EXPECT_EQ(std::string(head, 4), "RIFF");
    EXPECT_EQ(std::string(head + 8, 4), "WAVE");
    EXPECT_FALSE(AudioCapture::WriteWav(DataPath("no/such/folder/mix.wav"), mix, kOutputRate, 2, error));
    EXPECT_NE(error.find("no/such/folder"), std::string::npos);
}

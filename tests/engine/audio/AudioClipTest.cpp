/*
 * Exercises the clip registry: lookup by name, registration, generation on demand, unheard music
 * and replacement by sound files. A clip's address stays the same while its contents change, which
 * lets sources keep plain pointers across re-registration and file overrides. Bad input is
 * expected to leave a log line and not stop the game, so many checks count captured lines by level
 * and words. Tests that compare the full list of names rely on starting with an empty registry.
 */
#include <cstring>
#include <fstream>

#include "tests/engine/audio/AudioFixture.h"

using namespace engine;

namespace {
// A 16-bit PCM WAV file.
std::string Wav(int rate, int channels, const std::vector<int16_t>& samples) {
    // Copies the integer's bytes as they lie in memory; WAV fields are little-endian, so this
    // needs a little-endian host.
    auto u32 = [](std::string& s, uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::string& s, uint16_t v) { s.append(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    std::string s = "RIFF";
    // Counts everything after this field: 4 bytes for WAVE, 24 for the format chunk and 8 for the
    // data chunk's header, then the samples.
    u32(s, 36 + bytes);
    s += "WAVEfmt ";
    // Length of the format fields that follow, up to the bits per sample; the 1 after it marks
    // uncompressed PCM.
    u32(s, 16);
    u16(s, 1);
    u16(s, static_cast<uint16_t>(channels));
    u32(s, static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per frame: 8000 Hz stereo gives 32000 and 4.
    u32(s, static_cast<uint32_t>(rate * channels * 2));
    u16(s, static_cast<uint16_t>(channels * 2));
    u16(s, 16);
    s += "data";
    u32(s, bytes);
    s.append(reinterpret_cast<const char*>(samples.data()), bytes);
    return s;
}
}  // namespace

TEST_F(AudioTest, UnknownClipsAreNullWithOneWarning) {
    EXPECT_EQ(AudioClips::Get("Nope"), nullptr);
    // Asked twice on purpose: Get warns once per name, while Find, used for "Other", stays silent.
    EXPECT_EQ(AudioClips::Get("Nope"), nullptr);
    EXPECT_EQ(AudioClips::Find("Other"), nullptr);
    EXPECT_EQ(Logged(LogLevel::Warning, {"\"Nope\""}), 1);
    EXPECT_EQ(Logged(LogLevel::Warning, {"\"Other\""}), 0);

    WriteAsset("templates/Mistyped.json", R"({"components": [{"type": "AudioSource", "clip": "Player_Dgi"}]})");
    auto* s = Instantiate("Mistyped")->GetComponent<AudioSource>();
    EXPECT_EQ(s->clip(), nullptr);
    s->Play();
    // Playing a null clip must do nothing and add no second warning; the only one comes from
    // loading the template and names file, field and value.
    s->PlayOneShot(AudioClips::Find("Player_Dgi"));
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(Logged(LogLevel::Warning, {"Mistyped.json", "AudioSource.clip", "\"Player_Dgi\""}), 1);
}

TEST_F(AudioTest, RegisteredClipsKeepTheirPlaceAndLength) {
    AudioClipData stereo = Constant("Wide", 0.0f, 0, 22050);
    stereo.channels = 2;
    // Samples are interleaved, so one second of stereo takes 44100 values, while samples() below
    // counts 22050 frames.
    stereo.samples.assign(22050 * 2, 100);
    AudioClips::Register({Constant("Short", 0.2f, 1000, 22050, true), stereo});
    const AudioClip* shortClip = AudioClips::Get("Short");
    ASSERT_NE(shortClip, nullptr);
    EXPECT_EQ(shortClip->name(), "Short");
    EXPECT_FLOAT_EQ(shortClip->length(), 0.2f);
    EXPECT_TRUE(shortClip->isMusic());
    EXPECT_FLOAT_EQ(AudioClips::Get("Wide")->length(), 1.0f);
    EXPECT_EQ(AudioClips::Get("Wide")->samples(), 22050);

    AudioClips::Register({Constant("Short", 0.4f, 1000, 22050)});  // a new sound, the same clip
    // Registering a known name refills the existing clip, so pointers already held see the new
    // length and music flag.
    EXPECT_EQ(AudioClips::Get("Short"), shortClip);
    EXPECT_FLOAT_EQ(shortClip->length(), 0.4f);
    EXPECT_FALSE(shortClip->isMusic());
    EXPECT_EQ(AudioClips::Names(), (std::vector<std::string>{"Short", "Wide"}));
}

TEST_F(AudioTest, MalformedClipsAreSkippedByName) {
    AudioClipData noRate = Constant("NoRate", 0.1f);
    noRate.sampleRate = 0;
    AudioClipData surround = Constant("Surround", 0.1f);
    surround.channels = 6;
    AudioClipData ragged = Constant("Ragged", 0.0f);
    ragged.channels = 2;
    // Three values cannot be divided into whole stereo frames.
    ragged.samples = {1, 2, 3};
    AudioClips::Register({noRate, surround, ragged, Constant("", 0.1f)});
    EXPECT_TRUE(AudioClips::Names().empty());
    EXPECT_EQ(Logged(LogLevel::Error, {"\"NoRate\"", "sample rate"}), 1);
    EXPECT_EQ(Logged(LogLevel::Error, {"\"Surround\"", "channels"}), 1);
    EXPECT_EQ(Logged(LogLevel::Error, {"\"Ragged\"", "frames"}), 1);
    EXPECT_EQ(Logged(LogLevel::Error, {"no name"}), 1);
}

TEST_F(AudioTest, GeneratedClipsAreMadeOnFirstUse) {
    std::vector<std::string> made;
    AudioClips::RegisterGenerator({"Dig", "Lobby", "Broken"}, [&made](const std::string& name) {
        // Records each call, so the test can tell when a sound is really made and that none is
        // made twice.
        made.push_back(name);
        if (name == "Broken") throw std::runtime_error("no recipe");
        // The name in the returned data does not matter; the clip keeps the one it was registered
        // under.
        return Constant("ignored", name == "Lobby" ? 2.0f : 0.2f, 1000, 22050, name == "Lobby");
    });
    const AudioClip* dig = AudioClips::Find("Dig");
    ASSERT_NE(dig, nullptr);
    EXPECT_EQ(dig->name(), "Dig");
    EXPECT_TRUE(made.empty());  // looking a clip up makes nothing

    AudioSource* s = Source(dig);
    s->Play();
    EXPECT_EQ(made, std::vector<std::string>{"Dig"});
    // 0.2 s at 60 frames per second is 12 frames, with one frame of tolerance at the ends.
    EXPECT_NEAR(FramesUntilSilent(s), 12, 1);

    AudioClips::MakeAll();
    // MakeAll makes only what is still missing, so Dig is not repeated. Broken throws before Lobby
    // is reached, which shows that one failing generator does not stop the rest.
    EXPECT_EQ(made, (std::vector<std::string>{"Dig", "Broken", "Lobby"}));
    EXPECT_TRUE(AudioClips::Find("Lobby")->isMusic());
    EXPECT_FLOAT_EQ(AudioClips::Find("Lobby")->length(), 2.0f);
    EXPECT_EQ(Logged(LogLevel::Error, {"\"Broken\"", "no recipe"}), 1);
    AudioSource* broken = Source(AudioClips::Find("Broken"));
    broken->Play();
    EXPECT_FALSE(broken->isPlaying());
}

TEST_F(AudioTest, MusicNothingHearsIsTimedNotMade) {
    std::vector<std::string> made;
    AudioClips::RegisterGenerator(
        {"Dig", "Lobby"},
        [&made](const std::string& name) {
            made.push_back(name);
            return Constant("ignored", name == "Lobby" ? 2.0f : 0.2f, 1000, 22050, name == "Lobby");
        },
        [](const std::string& name) { return name == "Lobby"; });
    AudioClips::SetMusicUnheard(true);
    const AudioClip* lobby = AudioClips::Find("Lobby");
    AudioSource* music = Source(lobby);
    music->SetLoop(true);
    music->Play();
    EXPECT_TRUE(lobby->isMusic());
    // The real track would last 2 s; until it is made, the clip reports a fixed length, and its
    // music flag comes from the predicate passed at registration.
    EXPECT_FLOAT_EQ(lobby->length(), AudioClips::kUnheardMusicSeconds);
    // Two seconds of game time, over which the looping source must keep playing although no
    // samples exist for it.
    Frames(120);
    EXPECT_TRUE(music->isPlaying());
    AudioSource* dig = Source(AudioClips::Find("Dig"));
    dig->Play();  // effects are made: their lengths time the game's sounds
    EXPECT_NEAR(FramesUntilSilent(dig), 12, 1);
    EXPECT_EQ(made, std::vector<std::string>{"Dig"}) << "the music was never synthesised";

    AudioClips::SetMusicUnheard(false);  // heard again (a recording starts): the real track
    // Playing again is what makes the track, and from then on the clip has its true length.
    music->Play();
    EXPECT_FLOAT_EQ(lobby->length(), 2.0f);
    EXPECT_EQ(made, (std::vector<std::string>{"Dig", "Lobby"}));
}

TEST_F(AudioTest, SoundFilesReplaceClipsByName) {
    AudioClips::Register({Constant("Dig", 0.2f, 1000, 22050), Constant("Lobby", 3.0f, 1000, 22050, true)});
    std::vector<int16_t> stereo(8000 * 2, 3000);  // one second of stereo at 8 kHz
    WriteAsset("audio/Dig.wav", Wav(8000, 2, stereo));
    // 11025 / 2 rounds down to 5512 samples, slightly under half a second, hence the tolerance in
    // the length check below.
    WriteAsset("audio/music/Boss.wav", Wav(11025, 1, std::vector<int16_t>(11025 / 2, 500)));
    WriteAsset("audio/Lobby.wav", "RIFF this is not a sound");
    WriteAsset("audio/readme.txt", "not audio");

    const AudioClip* dig = AudioClips::Find("Dig");
    // Counts the files that were applied, Dig and Boss; the broken Lobby.wav and the text file do
    // not count.
    EXPECT_EQ(AudioClips::LoadFileOverrides(), 2);
    EXPECT_EQ(AudioClips::Find("Dig"), dig);
    EXPECT_FLOAT_EQ(dig->length(), 1.0f);
    EXPECT_EQ(dig->channels(), 2);
    EXPECT_FALSE(dig->isMusic());
    EXPECT_NEAR(AudioClips::Find("Boss")->length(), 0.5f, 1e-3f);
    // Boss was never registered, so its file adds a new clip, and the one from the music folder
    // comes out as music.
    EXPECT_TRUE(AudioClips::Find("Boss")->isMusic());
    // The broken file is named and the generated track stays.
    EXPECT_EQ(Logged(LogLevel::Error, {"Lobby.wav", "\"Lobby\" keeps its generated sound"}), 1);
    EXPECT_FLOAT_EQ(AudioClips::Find("Lobby")->length(), 3.0f);

    AudioClips::Register({Constant("Dig", 0.2f, 1000, 22050)});  // registering later does not undo the file
    EXPECT_FLOAT_EQ(dig->length(), 1.0f);
}

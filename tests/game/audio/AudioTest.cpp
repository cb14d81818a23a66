// Music and sound effects: the track each scene and stage plays, the catalogues, the mixer
// volumes in decibels, and every effect name the game's code asks for.
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "content/audio/SoundSynth.h"
#include "engine/ui/Selectable.h"
#include "game/audio/AudioManager.h"
#include "game/audio/BGMAssets.h"
#include "game/audio/BGMPlayer.h"
#include "game/audio/SFXAssets.h"
#include "game/audio/SFXPlayer.h"
#include "game/creatures/Enemy.h"
#include "game/flow/GameManager.h"
#include "game/common/Settings.h"
#include "support/RunGame.h"
#include "tests/engine/audio/AudioFixture.h"

using namespace engine;

namespace {
const std::vector<std::string> kTracks = {"Lobby", "Chapter1_Farming", "Chapter1_Tracing",
                                          "Chapter2_Farming", "Chapter2_Tracing", "Chapter3_Farming",
                                          "Chapter3_Tracing", "Chapter4_Farming", "Chapter4_Tracing"};

/// A boot scene of its own (audio manager, the two catalogues, the settings panel) and scenes
/// holding nothing but a BGMPlayer, with short stand-in clips under the game's names.
class MusicTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        for (const std::string& name : kTracks) Add(Constant(name, 2.0f, 8000, 22050, true));
        Add(Constant("Player_Dig", 0.2f));
        Add(Constant("UI_Click", 0.05f));
    }
    /// Writes the boot scene with these tracks in the music catalogue and loads it.
    void Boot(const std::vector<std::string>& tracks = kTracks) {
        std::string bgms;
        for (const std::string& t : tracks)
            bgms += (bgms.empty() ? "" : ",") + std::string(R"({"name": ")") + t + R"(", "clip": ")" + t + R"(", "loop": true})";
        WriteAsset("scenes/Boot.json", R"({"objects": [
            {"name": "AudioManager", "components": [{"type": "AudioManager", "bgmMixerGroup": "BGM", "sfxMixerGroup": "SFX"}]},
            {"name": "BGMAssets", "components": [{"type": "BGMAssets", "bgmMixerGroup": "BGM", "bgms": [)" +
                                           bgms + R"(]}]},
            {"name": "SFXAssets", "components": [{"type": "SFXAssets", "sfxMixerGroup": "SFX",
                "sfxs": [{"name": "dig", "clip": "Player_Dig", "pitchVariation": 0.05}, {"name": "click", "clip": "UI_Click"}]}]},
            {"name": "Settings", "components": [{"type": "Settings", "bgmMixer": "BGM", "sfxMixer": "SFX"}]}]})");
        for (const char* scene : {"Lobby", "Stage", "Login"})
            WriteAsset(std::string("scenes/") + scene + ".json",
                       R"({"objects": [{"name": "Music", "components": [{"type": "BGMPlayer"}]}]})");
        Enter("Boot");
    }
    void Enter(const std::string& scene) {
        World::LoadScene(scene);
        World::SwitchPendingScene();
        Frames(2);
    }
    void EnterStage(int stage) {
        GameManager::currentStage = stage;
        Enter("Stage");
    }
    /// The track the audio manager plays ("" for none).
    static std::string Playing() {
        const Sound* s = AudioManager::instance ? AudioManager::instance->currentBGM : nullptr;
        return s && s->source && s->source->isPlaying() ? s->ClipName() : std::string();
    }
    static int PlayingSources() {
        int n = 0;
        for (const Sound& s : BGMAssets::instance->bgms) n += s.source->isPlaying() ? 1 : 0;
        return n;
    }
    static float MixerDb(const char* mixer) {
        float db = 99.0f;
        AudioMixer::Find(mixer)->GetFloat("VolumeExposed", db);
        return db;
    }
};
}  // namespace

TEST_F(MusicTest, TheTrackTableCoversEveryStageAndNothingElse) {
    const std::vector<std::pair<int, std::string>> table = {
        {1, "Chapter1_Farming"}, {2, "Chapter1_Farming"}, {3, "Chapter1_Farming"}, {4, "Chapter1_Tracing"}, {5, "Chapter2_Farming"}, {6, "Chapter2_Farming"}, {7, "Chapter2_Farming"}, {8, "Chapter2_Tracing"}, {9, "Chapter3_Farming"}, {10, "Chapter3_Farming"}, {11, "Chapter3_Farming"}, {12, "Chapter3_Tracing"}, {13, "Chapter4_Farming"}, {14, "Chapter4_Farming"}, {15, "Chapter4_Farming"}, {16, "Chapter4_Tracing"}, {0, ""}, {17, ""}, {-1, ""}};
    for (const auto& [stage, track] : table) EXPECT_EQ(BGMPlayer::TrackName("Stage", stage), track) << stage;
    EXPECT_EQ(BGMPlayer::TrackName("Lobby", 7), "Lobby");
    EXPECT_EQ(BGMPlayer::TrackName("Login", 1), "Login");
    EXPECT_EQ(BGMPlayer::TrackName("Temp", 1), "");
}

TEST_F(MusicTest, EachStageSceneStartsItsChapterTrackAndOneTrackPlaysAtATime) {
    Boot();
    Enter("Lobby");
    EXPECT_EQ(Playing(), "Lobby");
    for (int stage = 1; stage <= 16; ++stage) {
        EnterStage(stage);
        EXPECT_EQ(Playing(), BGMPlayer::TrackName("Stage", stage)) << stage;
        EXPECT_EQ(PlayingSources(), 1) << stage;
    }
    // No music for stage 17 or a scene without a track: the last track plays on.
    EnterStage(17);
    EXPECT_EQ(Playing(), "Chapter4_Tracing");
    Enter("Login");
    EXPECT_EQ(Playing(), "Chapter4_Tracing");
}

TEST_F(MusicTest, TheLoginScreenAndTheStoriesHaveTracksAndTheScenesOwnComesBackAfterAStory) {
    std::vector<std::string> tracks = kTracks;
    for (const char* t : {"Login", "Story"}) {
        Add(Constant(t, 2.0f, 8000, 22050, true));
        tracks.push_back(t);
    }
    Boot(tracks);
    Enter("Login");
    EXPECT_EQ(Playing(), "Login");
    Enter("Lobby");
    Sound* lobby = BGMAssets::GetBGM("Lobby");
    Frames(60);
    // A story lends the music its own track; at its end the scene's track comes back.
    BGMPlayer::PlayTrack(BGMAssets::GetBGM("Story"));
    EXPECT_EQ(Playing(), "Story");
    BGMPlayer::PlayTrack(BGMAssets::GetBGM("Story"));  // a story after a story: it goes on
    Frames(30);
    EXPECT_GT(BGMAssets::GetBGM("Story")->source->time(), 0.3f);
    BGMPlayer::PlaySceneTrack();
    EXPECT_EQ(Playing(), "Lobby");
    EXPECT_EQ(PlayingSources(), 1);
    EXPECT_LT(lobby->source->time(), 0.1f);
}

TEST_F(MusicTest, ATrackNoClipHasStartsNothing) {
    Boot({"Lobby", "Chapter1_Farming"});
    EnterStage(1);
    EXPECT_EQ(Playing(), "Chapter1_Farming");
    EnterStage(5);
    EXPECT_EQ(Playing(), "Chapter1_Farming");
    EXPECT_EQ(BGMAssets::GetBGM("Chapter2_Farming"), nullptr);
    // Looked up by the clip's name, not the record's.
    EXPECT_EQ(BGMAssets::GetBGM("NoSuchTrack"), nullptr);
    EXPECT_NE(BGMAssets::GetBGM("Lobby"), nullptr);
}

TEST_F(MusicTest, PlayingThePlayingTrackRestartsIt) {
    Boot();
    Enter("Lobby");
    Sound* lobby = BGMAssets::GetBGM("Lobby");
    ASSERT_NE(lobby, nullptr);
    Frames(60);
    EXPECT_GT(lobby->source->time(), 0.5f);
    AudioManager::instance->PlayBGM(lobby);
    EXPECT_LT(lobby->source->time(), 0.05f);
    EXPECT_TRUE(lobby->source->isPlaying());
    // Re-entering the lobby does the same.
    Frames(60);
    Enter("Lobby");
    EXPECT_LT(lobby->source->time(), 0.1f);
    AudioManager::instance->PlayBGM(nullptr);  // none: nothing changes
    EXPECT_EQ(Playing(), "Lobby");
}

TEST_F(MusicTest, TheMusicWaitsForItsGameState) {
    Boot();
    WriteAsset("scenes/Lobby.json",
               R"({"objects": [{"name": "Music", "components": [{"type": "BGMPlayer", "playConditionState": "WaitForPrologueFinished"}]}]})");
    GameManager::SetGameState(GameState::PlayPrologue);
    Enter("Lobby");
    EXPECT_EQ(Playing(), "");
    GameManager::SetGameState(GameState::OnLobby);
    Frames(1);
    EXPECT_EQ(Playing(), "Lobby");
}

TEST_F(MusicTest, MixerVolumesAreTheStoredVolumesInDecibels) {
    // {slider value, decibels}: 0 has no finite level and rests on the mixer's floor.
    const std::vector<std::pair<float, float>> table = {{1.0f, 0.0f}, {0.5f, -6.0206f}, {0.3f, -10.4576f}, {0.0f, kMinDecibels}};
    for (const auto& [volume, db] : table) {
        Engine::ResetAll();
        SetUp();
        Prefs::SetInt("PrefsDataExist", 1);
        Prefs::SetFloat("Sound_BGMVolume", volume);
        Prefs::SetFloat("sound_SFXVolume", volume);
        AudioMixer::Find("BGM")->SetFloat("VolumeExposed", 7.0f);
        Boot();
        EXPECT_NEAR(MixerDb("BGM"), db, 0.01f) << volume;
        EXPECT_NEAR(MixerDb("SFX"), db, 0.01f) << volume;
    }
    // The sliders move the mixers at once.
    Settings::instance->OnValueChange_BGMSlider(0.5f);
    EXPECT_NEAR(MixerDb("BGM"), -6.0206f, 0.01f);
    Settings::instance->OnValueChange_SFXSlider(1.0f);
    EXPECT_NEAR(MixerDb("SFX"), 0.0f, 0.01f);
}

TEST_F(MusicTest, EffectsPlayThroughTheEffectsGroupAndDigsWanderInPitch) {
    Boot();
    Sound* dig = SFXAssets::GetSFX("Player_Dig");
    ASSERT_NE(dig, nullptr);
    EXPECT_EQ(dig->source->outputAudioMixerGroup(), AudioMixerGroup::Find("SFX"));
    EXPECT_EQ(BGMAssets::GetBGM("Lobby")->source->outputAudioMixerGroup(), AudioMixerGroup::Find("BGM"));
    std::set<float> pitches;
    for (int i = 0; i < 8; ++i) {
        AudioManager::PlaySFX(dig);
        EXPECT_TRUE(dig->source->isPlaying());
        EXPECT_NEAR(dig->source->pitch(), 1.0f, 0.05f + 1e-4f);
        pitches.insert(dig->source->pitch());
    }
    EXPECT_GT(pitches.size(), 4u);
    AudioManager::PlaySFX(nullptr);  // a missing effect is silent, not a crash
    AudioManager::PlaySFX(SFXAssets::GetSFX("Nothing"));
}

TEST_F(MusicTest, AnSFXPlayerPlaysItsOwnSoundAndStopsWithItsObject) {
    Boot();
    WriteAsset("templates/Jingle.json",
               R"({"components": [{"type": "SFXPlayer", "playOnStart": true, "sound": {"name": "j", "clip": "Player_Dig"}}]})");
    GameObject* go = Instantiate("Jingle", Vector3{}, Vector3{});
    Frames(1);
    auto* player = go->GetComponent<SFXPlayer>();
    ASSERT_NE(player->sound.source, nullptr);
    EXPECT_EQ(player->sound.source->gameObject(), AudioManager::instance->gameObject());
    EXPECT_TRUE(player->sound.source->isPlaying());
    AudioSource* source = player->sound.source;
    go->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(MusicTest, EveryButtonTicksWhileTheAudioManagerLives) {
    Boot();
    auto* button = CreateGameObject("Button")->AddComponent<Button>();
    button->Press();
    EXPECT_TRUE(SFXAssets::GetSFX("UI_Click")->source->isPlaying());
    Destroy(AudioManager::instance->gameObject());
    Frames(1);
    EXPECT_FALSE(static_cast<bool>(Button::anyPressed));
    button->Press();  // no manager, no sound, no crash
}

// The real catalogue: every effect and track name the game's code asks for is a clip the
// synthesiser makes and a record of the boot scene's catalogues, so a renamed clip fails here.
namespace {
std::set<std::string> NamesAskedForInCode(const std::regex& call) {
    std::set<std::string> names;
    const std::filesystem::path game = std::filesystem::path(JISANG_ASSETS_DIR).parent_path() / "game";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(game)) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        for (std::sregex_iterator it(s.begin(), s.end(), call), end; it != end; ++it) names.insert((*it)[1]);
    }
    return names;
}

class SoundCatalogueTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        Resources::SetRoot(JISANG_ASSETS_DIR);
        Templates::ClearCache();
        Resources::ClearCache();
        std::vector<std::string> names;
        for (const content::SoundListing& s : content::ListSounds()) names.push_back(s.name);
        AudioClips::RegisterGenerator(names, content::GenerateSound);
        World::LoadScene("Boot");
        World::SwitchPendingScene();
        Frames(1);
    }
};
}  // namespace

TEST_F(SoundCatalogueTest, EveryNameTheCodeAsksForIsInTheCatalogues) {
    std::set<std::string> effects = NamesAskedForInCode(std::regex(R"re((?:GetSFX\(|PlaySFX\(|PlayOnce\("[A-Za-z0-9_]+", )"([A-Za-z0-9_]+)"[,)])re"));
    // The names the other screens and actors are known to ask for, so the scan cannot pass empty.
    for (const char* name : {"Player_Dig", "Player_Attack", "Player_Hurt", "Player_Die", "Player_Heal", "Player_Respawn",
                             "Creature_Hurt", "MapTile_Hit", "MapTile_Break", "Item_PickUp", "TimeCapsule_Open",
                             "Trap_Hit", "Lasor_Shot", "Buff_Remove", "Stage_Clear", "Stage_GameOver", "UI_Click",
                             "UI_PopUp", "UI_Close", "Upgrade_Success", "Upgrade_Fail", "Story_Type", "EndingCard_Get"})
        EXPECT_TRUE(effects.count(name)) << name << " is no longer asked for by the code";
    effects.insert({"Creature_Death", "Creature_Dig"});
    for (const std::string& name : effects) {
        const Sound* s = SFXAssets::GetSFX(name);
        ASSERT_NE(s, nullptr) << name << " is not in the effects catalogue";
        // Effects end by themselves, but for the chaser's rumble, which lasts as long as its
        // warning is up and is stopped with it.
        EXPECT_EQ(s->loop, name == "Tracer_Rumble") << name;
        EXPECT_FALSE(s->clip->isMusic()) << name;
    }
    for (const std::string& name : kTracks) {
        const Sound* s = BGMAssets::GetBGM(name);
        ASSERT_NE(s, nullptr) << name << " is not in the music catalogue";
        EXPECT_TRUE(s->loop) << name;
        EXPECT_TRUE(s->clip->isMusic()) << name;
    }
    EXPECT_EQ(AudioManager::instance->sfxMixerGroup, AudioMixerGroup::Find("SFX"));

    // The creatures' effects come through the catalogue too.
    ASSERT_NE(Enemy::playSFX, nullptr);
    Enemy::playSFX(nullptr, "Creature_Death");
    EXPECT_TRUE(SFXAssets::GetSFX("Creature_Death")->source->isPlaying());
}

// The mix a player hears, recorded from a headless run: the stage's music under the bot's digging.
TEST(RecordAudio, AHeadlessRunWritesTheMixOfAStageWithItsLevels) {
    const std::string dir = "/tmp/jisang-record-" + std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    const std::string wav = dir + "/stage1.wav";
    std::filesystem::create_directories(dir);
    const GameRun r = RunGame("--headless --offline --seed 7 --autoplay --stages 1 --data-dir " + dir +
                              "/data --record-audio " + wav + " --record-scene Stage --record-seconds 5");
    EXPECT_EQ(r.status, 0) << r.output;
    const size_t at = r.output.find("recorded " + wav + ": peak ");
    ASSERT_NE(at, std::string::npos) << r.output;
    // Five seconds of 16-bit stereo at 44100 Hz after the 44-byte header.
    EXPECT_EQ(std::filesystem::file_size(wav), 44u + 5u * 44100u * 4u);
    float peak = 0.0f, rms = 0.0f, loudest = 0.0f;
    long long clipped = -1;
    ASSERT_EQ(std::sscanf(r.output.c_str() + at + std::string("recorded : ").size() + wav.size(), "peak %f dBFS, loudness %f dBFS RMS (loudest 0.4 s %f), %lld",
                          &peak, &rms, &loudest, &clipped),
              4)
        << r.output.substr(at);
    EXPECT_GT(rms, -40.0f) << "the stage's music is heard";
    EXPECT_LT(peak, -1.0f) << "headroom at the first-run volumes";
    EXPECT_EQ(clipped, 0);
    std::filesystem::remove_all(dir);
}

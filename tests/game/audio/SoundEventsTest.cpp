// The effects heard at the game's events where a rule decides which one, or how often: a blow a
// tile holds against the one that breaks it, a heal against a respawn, the typing ticks, the
// pop-ups opening and closing, a remover that ends a status or finds none.
#include <set>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Text.h"
#include "game/audio/SFXAssets.h"
#include "game/buffs/BuffGenerator.h"
#include "game/buffs/BuffManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerHooks.h"
#include "game/story/TextTypingEffect.h"
#include "game/tiles/MapTile.h"
#include "game/ui/PopUpTool.h"
#include "game/world/ObjectPool.h"
#include "tests/game/map/MapFixture.h"
#include "tests/game/support/StandInEffects.h"

using namespace engine;

namespace {
const char* const kEffects[] = {"MapTile_Hit", "MapTile_Break", "Player_Heal", "Player_Respawn", "Story_Type",
                                "UI_PopUp", "UI_Close", "Buff_Remove"};

/// The map fixture with a catalogue of stand-in effects (a second of sound each) under the
/// game's names, and a player.
class SoundEventsTest : public MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        InstallStandInEffects(kEffects);
        hero = CreateGameObject("Hero");
        hero->layer = Layers::NameToLayer("Player");
        player = hero->AddComponent<Player>();
        Frames(1);
        Heard();
    }
    /// The effects sounding now; each is stopped, so the next event starts from silence.
    static std::set<std::string> Heard() { return EffectsHeard(); }
    using Names = std::set<std::string>;

    GameObject* hero = nullptr;
    Player* player = nullptr;
};
}  // namespace

TEST_F(SoundEventsTest, ADigTheTileHoldsKnocksAndTheOneThatBreaksItSoundsOnlyTheBreak) {
    WriteGround("Soil", 10, "");
    ObjectPool* pool = ObjectPool::instance();
    pool->AddPoolElement({"Soil", "Soil", 1});
    pool->CreatePoolElements();
    GameObject* tile = ObjectPool::SpawnFromPool("Soil", {2, 3});
    EXPECT_EQ(Heard(), Names{});  // set up at full strength: no blow
    PlayerHooks::digTile(tile, 3.0f);
    EXPECT_EQ(Heard(), Names{"MapTile_Hit"});
    PlayerHooks::digTile(tile, 7.0f);  // exactly what is left
    EXPECT_FALSE(tile->activeSelf());
    EXPECT_EQ(Heard(), Names{"MapTile_Break"});
}

TEST_F(SoundEventsTest, AGainWhileAliveHealsButStartingAndRespawningDoNot) {
    EXPECT_FLOAT_EQ(player->hp(), player->hpMax);
    EXPECT_EQ(Heard(), Names{});  // the start fills the hit points silently
    player->SetHp(40.0f);
    EXPECT_EQ(Heard(), Names{});
    player->SetHp(70.0f);
    EXPECT_EQ(Heard(), Names{"Player_Heal"});
    player->SetHp(player->hpMax + 50.0f);  // held at full: a heal still
    EXPECT_EQ(Heard(), Names{"Player_Heal"});
    player->SetHp(player->hpMax);  // no change, no sound
    EXPECT_EQ(Heard(), Names{});
    player->SetHp(0.0f);
    player->Respawn();
    EXPECT_EQ(Heard(), Names{"Player_Respawn"});
}

TEST_F(SoundEventsTest, TypingTicksEveryFewLettersAndASkipIsSilent) {
    GameObject* narration = CreateGameObject("Narration");
    narration->SetActive(false);
    auto* text = narration->AddComponent<Text>();
    text->text = "지상을 보고싶어요!";  // ten letters
    auto* typing = narration->AddComponent<TextTypingEffect>();
    typing->typingDelay = 0.04f;  // as the story pages type: a letter every second frame
    Sound* tick = SFXAssets::GetSFX("Story_Type");
    // Counted a frame at a time: at most one tick starts in a frame.
    const auto ticksOver = [tick, this](int frames) {
        int ticks = 0;
        for (int i = 0; i < frames; ++i) {
            if (tick->source->isPlaying()) ++ticks;
            tick->source->Stop();
            Frames(1);
        }
        return ticks;
    };

    narration->SetActive(true);
    EXPECT_EQ(ticksOver(40), 4);  // letters 1, 4, 7 and 10
    EXPECT_FALSE(typing->isTyping());
    EXPECT_EQ(text->text, "지상을 보고싶어요!");

    typing->Restart();
    EXPECT_EQ(ticksOver(3), 1);
    typing->ShowWhole();
    EXPECT_EQ(ticksOver(40), 0);
    EXPECT_EQ(text->text, "지상을 보고싶어요!");
}

TEST_F(SoundEventsTest, APopUpIsHeardOpeningFromItsFirstFrameAndClosingOnlyIfItWasHeardOpening) {
    GameObject* popUp = CreateGameObject("PopUp");
    popUp->SetActive(false);
    popUp->AddComponent<PopUpTool>();

    popUp->SetActive(true);
    Frames(1);
    EXPECT_EQ(Heard(), Names{"UI_PopUp"});
    Frames(5);
    EXPECT_EQ(Heard(), Names{});  // once per showing
    popUp->SetActive(false);
    EXPECT_EQ(Heard(), Names{"UI_Close"});

    // Shown and hidden before it was ever on screen (a scene built showing a panel it hides at
    // start): neither.
    popUp->SetActive(true);
    popUp->SetActive(false);
    Frames(2);
    EXPECT_EQ(Heard(), Names{});

    // Going away with its scene is no closing.
    popUp->SetActive(true);
    Frames(1);
    Heard();
    Destroy(popUp);
    Frames(1);
    EXPECT_EQ(Heard(), Names{});
}

TEST_F(SoundEventsTest, ARemoverChimesOnlyWhenItEndsAStatus) {
    WriteAsset("templates/Buffs.json", R"({"components": [{"type": "BuffManager", "buffs": [{"ref": "Burn"}]}],
        "children": [{"name": "Burn", "components": [{"type": "Buff", "buffType": "Burn", "duration": 100}]}]})");
    Instantiate("Buffs");
    auto* body = hero->AddComponent<BoxCollider2D>();
    auto* remover = CreateGameObject("Water")->AddComponent<BuffRemover>();
    remover->buffType = BuffType::Burn;
    remover->targetLayer = 1 << hero->layer;
    Frames(1);
    Heard();

    remover->OnTriggerStay2D(body);  // nothing to end
    EXPECT_EQ(Heard(), Names{});
    BuffManager::ActiveBuff(BuffType::Burn, nullptr);
    remover->OnTriggerStay2D(body);
    EXPECT_FALSE(BuffManager::IsActive(BuffType::Burn));
    EXPECT_EQ(Heard(), Names{"Buff_Remove"});
    remover->OnTriggerStay2D(body);  // standing on it after: silent
    EXPECT_EQ(Heard(), Names{});
}

#pragma once
// The story's tests: the real assets headless, a fresh account's record and a story player
// driven frame by frame, with scenes built in code where a case needs its own.
#include <string>
#include <vector>

#include "game/common/GameSession.h"
#include "game/common/PlayStateManager.h"
#include "game/data/InventoryData.h"
#include "game/data/PlayerDataManager.h"
#include "game/story/Story.h"
#include "game/story/StoryPlayer.h"
#include "game/support/FlowFixture.h"

class StoryTest : public FlowTest {
protected:
    static constexpr const char* kNick = "이야기꾼";

    void SetUp() override {
        FlowTest::SetUp();
        GameSession::nickName = kNick;
        PlayerDataManager::CreateData(kNick);
        GameSession::characterSelected = CharacterType::Mice;
        PlayStateManager::instance().SetState(PlayState::Play);
    }

    std::shared_ptr<PlayerData> Record() { return PlayerDataManager::data(); }
    std::string PlayerFile() const { return std::string("PlayerDatas/Player_") + kNick + ".json"; }

    /// A scene of `pages` plain pages (the last may be given an effect).
    static Story Scene(int pages, StoryEffectType show = StoryEffectType::None, StoryEffectType hide = StoryEffectType::None,
                       const std::string& popUp = "") {
        Story s;
        s.name = "TestScene";
        s.characterType = CharacterType::Mice;
        s.showEffect = show;
        s.hideEffect = hide;
        s.popUp = popUp;
        for (int i = 0; i < pages; ++i) s.pages.push_back({"story_burrow", PageEffectType::None, "쪽 " + std::to_string(i + 1)});
        return s;
    }
    StoryPlayer& Player() { return StoryPlayer::instance(); }
    PlayState Play() { return PlayStateManager::instance().currentPlayState(); }
};

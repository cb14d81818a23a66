#pragma once
// Types shared by every subsystem of the game. The integer values are stored in saved files and
// compared numerically by the state machines, so they never change.
#include <cstdint>
#include <string>

/// The four playable characters. `None` marks "no selection".
enum class CharacterType : int32_t { None = 0,
                                     Mice = 1,
                                     Laila = 2,
                                     DrillGgabijo = 3,
                                     Ailey = 4 };

/// The steps of the game flow from start-up to the lobby and into stages. The order matters:
/// entering any state up to OnLobby clears the selection, and the music compares values.
enum class GameState : int32_t {
    Idle = 0,
    WaitForAssetsLoaded = 1,
    WaitForInternetConnection = 2,
    WaitForLogin = 3,
    LoadPlayerData = 4,
    GoLobby = 5,
    PlayPrologue = 6,
    WaitForPrologueFinished = 7,
    OnLobby = 8,
    StartStage = 9,
    LoadStage = 10,
    WaitForStageLoaded = 11,
    StageLoaded = 12,
};

/// Whether the stage clock runs. Pausing stops game time (time scale 0).
enum class PlayState : int32_t { Idle = 0,
                                 Play = 1,
                                 Paused = 2 };

/// The steps of one stage attempt, driven once per frame by the stage controller.
enum class StageState : int32_t {
    Idle = 0,
    StartLoading = 1,
    SpawnMap = 2,
    WaitForMapSpanwed = 3,
    FinishLoading = 4,
    WaitForLoadingFinished = 5,
    StoryPlayBeforeStage = 6,
    WaitForStoryPlayBeforeStageFinished = 7,
    CheckTutorialBeforeStart = 8,
    WaitForTutorialBeforeStartFinished = 9,
    StartStage = 10,
    OnStage = 11,
    Finish = 12,
    StoryPlayAfterStage = 13,
    WaitForStoryPlayAfterStageFinished = 14,
    GameOver = 15,
    CheckTutorialAfterClear = 16,
    WaitForTutorialAfterClearFinished = 17,
    WaitForUserSelection = 18,
};

/// The player character's behaviour states.
enum class PlayerState : int32_t { Idle = 0,
                                   Movement = 1,
                                   Dig = 2,
                                   Attack = 3,
                                   Hurt = 4,
                                   Die = 5 };

/// Chapters of the stage catalogue; the Korean member name is the title shown.
enum class Chapter : int32_t { 프롤로그 = 0,
                               화산지대 = 1,
                               수정동굴 = 2,
                               연구소 = 3,
                               잔해더미 = 4 };

enum class ItemType : int32_t { None = 0,
                                Special = 1,
                                Resources = 2,
                                ETC = 3 };
enum class ItemTag : int32_t { None = 0,
                               Chapter1 = 1,
                               Chapter2 = 2,
                               Chapter3 = 3,
                               Chapter4 = 4 };

/// The four tool upgrades; levels live in the character record.
enum class UpgradeType : int32_t { None = 0,
                                   DiggingForce = 1,
                                   Attack = 2,
                                   Speed = 3,
                                   Luck = 4 };

enum class BuffType : int32_t { None = 0,
                                Burn = 1,
                                Freeze = 2,
                                Shock = 3,
                                Despair = 4,
                                Poison = 5,
                                Stun = 6,
                                Blind = 7 };

/// The state of an asynchronous command such as the ads SDK start.
enum class CMDState : int32_t { IDLE = 0,
                                BUSY = 1,
                                ERROR = 2 };

/// The floors of the game: four chapters of four after the prologue. The stage catalogue, the
/// saved records' ranges, the music of each floor and the bot's default run all count to it.
inline constexpr int32_t kStageCount = 16;

/// A map cell address; row 0 is the bottom row.
struct coordIndex {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const coordIndex&) const = default;
};

/// Member names as they appear in saved files and file names.
const char* ToString(CharacterType type);
const char* ToString(GameState state);
const char* ToString(PlayState state);
const char* ToString(StageState state);
const char* ToString(PlayerState state);
const char* ToString(Chapter chapter);
const char* ToString(UpgradeType type);
const char* ToString(BuffType type);

/// The state that follows `s` (value + 1), as the per-frame machines step.
template <class E>
constexpr E NextOf(E s) {
    return static_cast<E>(static_cast<int32_t>(s) + 1);
}

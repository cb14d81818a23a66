/*
 * Turns the game's enum values into fixed text. Two overloads use a switch; the others index a
 * table by the numeric value, so each table must list its names in the enum's order with no gaps.
 * A value outside the enum still yields a string, not a null pointer. The results are string
 * literals, so callers may keep the pointer and must not free it.
 */
#include "game/GameTypes.h"

#include <iterator>

const char* ToString(CharacterType type) {
    switch (type) {
        case CharacterType::None: return "None";
        case CharacterType::Mice: return "Mice";
        case CharacterType::Laila: return "Laila";
        case CharacterType::DrillGgabijo: return "DrillGgabijo";
        case CharacterType::Ailey: return "Ailey";
    }
    // Reached only by a number that matches no enumerator, such as 5; the result reads the same as
    // a real None, so a caller cannot tell the two apart.
    return "None";
}

const char* ToString(GameState state) {
    static const char* const names[] = {"Idle", "WaitForAssetsLoaded", "WaitForInternetConnection",
                                        "WaitForLogin", "LoadPlayerData", "GoLobby",
                                        "PlayPrologue", "WaitForPrologueFinished", "OnLobby",
                                        "StartStage", "LoadStage", "WaitForStageLoaded",
                                        "StageLoaded"};
    const int i = static_cast<int>(state);
    // The first test keeps negatives from indexing the array; the second uses the array's own
    // length, 13 here. NextOf(GameState::StageLoaded) is 13, so it gives "Unknown" instead of
    // reading past the end.
    return i >= 0 && i < static_cast<int>(std::size(names)) ? names[i] : "Unknown";
}

const char* ToString(PlayState state) {
    switch (state) {
        case PlayState::Idle: return "Idle";
        case PlayState::Play: return "Play";
        case PlayState::Paused: return "Paused";
    }
    // NextOf(PlayState::Paused) is 3, matches no case and comes out as "Idle", where the table
    // overloads would say "Unknown".
    return "Idle";
}

const char* ToString(StageState state) {
    // A new step must go in at the same position as in StageState. OnStage is 11 and picks the
    // twelfth entry; with one name missing above it, it would print "Finish".
    static const char* const names[] = {"Idle",
                                        "StartLoading",
                                        "SpawnMap",
                                        "WaitForMapSpanwed",
                                        "FinishLoading",
                                        "WaitForLoadingFinished",
                                        "StoryPlayBeforeStage",
                                        "WaitForStoryPlayBeforeStageFinished",
                                        "CheckTutorialBeforeStart",
                                        "WaitForTutorialBeforeStartFinished",
                                        "StartStage",
                                        "OnStage",
                                        "Finish",
                                        "StoryPlayAfterStage",
                                        "WaitForStoryPlayAfterStageFinished",
                                        "GameOver",
                                        "CheckTutorialAfterClear",
                                        "WaitForTutorialAfterClearFinished",
                                        "WaitForUserSelection"};
    const int i = static_cast<int>(state);
    return i >= 0 && i < static_cast<int>(std::size(names)) ? names[i] : "Unknown";
}

const char* ToString(PlayerState state) {
    static const char* const names[] = {"Idle", "Movement", "Dig", "Attack", "Hurt", "Die"};
    const int i = static_cast<int>(state);
    return i >= 0 && i < static_cast<int>(std::size(names)) ? names[i] : "Unknown";
}

const char* ToString(Chapter chapter) {
    // The fallback for a value outside 0 to 4 is English, unlike the titles.
    static const char* const names[] = {"프롤로그", "화산지대", "수정동굴", "연구소", "잔해더미"};
    const int i = static_cast<int>(chapter);
    return i >= 0 && i < static_cast<int>(std::size(names)) ? names[i] : "Unknown";
}

const char* ToString(UpgradeType type) {
    static const char* const names[] = {"None", "DiggingForce", "Attack", "Speed", "Luck"};
    const int i = static_cast<int>(type);
    return i >= 0 && i < static_cast<int>(std::size(names)) ? names[i] : "Unknown";
}

const char* ToString(BuffType type) {
    static const char* const names[] = {"None", "Burn", "Freeze", "Shock", "Despair", "Poison", "Stun", "Blind"};
    const int i = static_cast<int>(type);
    return i >= 0 && i < static_cast<int>(std::size(names)) ? names[i] : "Unknown";
}

#pragma once
// The process-wide selection every floor of the game reads: which character plays which stage,
// under which nickname, and where the game flow stands. The game flow owns and changes it
// (`GameManager::characterSelected`, `GameManager::currentStage`, `LoginManager::nickName` are
// these same values); everything below the flow reads it here.
#include <cstdint>
#include <string>

#include "game/GameTypes.h"

struct GameSession {
    /// The character whose records the stage, inventory, upgrades and lobby use.
    static CharacterType characterSelected;
    /// The stage being played (the catalogue's stage number).
    static int32_t currentStage;
    /// The account's nickname once known; it names the saved files.
    static std::string nickName;
    /// The game flow's current state.
    static GameState gameState;
    /// A recorded run is being played back: nothing of it may be saved, and the stage plays
    /// the recording's input instead of the player's.
    static bool replaying;
};

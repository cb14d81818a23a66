/*
 * Defines the session's shared values and registers a reset that returns each to its starting
 * value; a new one needs a line in both places.
 */
#include "game/common/GameSession.h"

#include "engine/core/StaticReset.h"

CharacterType GameSession::characterSelected = CharacterType::None;
int32_t GameSession::currentStage = 0;
std::string GameSession::nickName;
GameState GameSession::gameState = GameState::Idle;
bool GameSession::replaying = false;

namespace {
const engine::StaticReset resetSession([] {
    GameSession::characterSelected = CharacterType::None;
    GameSession::currentStage = 0;
    GameSession::nickName.clear();
    GameSession::gameState = GameState::Idle;
    GameSession::replaying = false;
});
}  // namespace

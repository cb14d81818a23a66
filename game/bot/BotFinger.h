#pragma once
// The demo bot's fingers: presses, moves and releases injected into the engine's input queue,
// the same queue the screen's touches fill, so the game cannot tell the bot from a player.
#include <string>

#include "engine/Core.h"

class BotFinger {
public:
    explicit BotFinger(int pointerId) : id_(pointerId) {}

    /// Puts the finger down at a canvas point (lifting it first if it was down elsewhere).
    void Press(engine::Vector2 at);
    /// Slides a finger that is down to a canvas point; nothing when it is up.
    void MoveTo(engine::Vector2 at);
    /// Lifts the finger where it is; nothing when it is up.
    void Release();

    bool isDown() const { return down_; }
    engine::Vector2 position() const { return at_; }
    int pointerId() const { return id_; }

private:
    int id_;
    bool down_ = false;
    engine::Vector2 at_;
};

/// Where a finger must press to hit a widget: the centre of its rectangle. False, with the reason
/// in why, when the widget is missing, not shown, off screen or covered by another one.
bool BotPressPoint(engine::GameObject* widget, engine::Vector2& at, std::string* why = nullptr);

/// The first shown object with that name, or null.
engine::GameObject* BotFindShown(const std::string& name);

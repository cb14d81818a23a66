#pragma once
// The little icon that rises above the player's head and fades when an item is picked up, so
// the player sees what was gained without looking away from the digging.
#include <string>

#include "engine/Core.h"

class PickUpIcon : public engine::Component {
public:
    /// World units it rises over its life.
    float rise = 0.6f;
    /// Seconds of game time until it is gone.
    float life = 0.6f;

    /// A new icon of this sprite at a world point (above the player's head).
    static PickUpIcon* Show(const std::string& sprite, engine::Vector3 at);

    void Update() override;

private:
    engine::Vector3 start_{};
    float age_ = 0.0f;
};

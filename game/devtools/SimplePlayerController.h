#pragma once
// The developer's simplified player controller: free movement through the map with the arrow
// keys (or WASD), through walls and ground alike, the camera following. For looking round a map
// in the map lab; it refuses to work outside the developer account (or --developer-tools).
#include "engine/Core.h"

class SimplePlayerController : public engine::Component {
public:
    /// World units a second.
    float speed = 8.0f;

    /// Whether the controller may be used in this run.
    static bool Allowed();
    /// Adds the controller to target; null (and a warning) where it is not allowed.
    static SimplePlayerController* Attach(engine::GameObject* target);

    /// Moves by whole cells (the lab's arrow buttons).
    void Nudge(engine::Vector2 cells, engine::Vector2 cellSize);

    void Read(engine::Fields& f) override;
    void Awake() override;
    void Update() override;

private:
    void Follow();
};

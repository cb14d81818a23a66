#pragma once
// What the interface's layout keeps of a rectangle's subtree between frames: the place it was
// laid out from, and what the subtree gave the canvas's draw and hit list. A subtree whose
// objects did not change (Transform::changedSinceLook) and whose place is the same is taken
// from here instead of being laid out again.
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Transform.h"

namespace engine {

class Graphic;

/// One graphic of a canvas's draw list: its alpha (its canvas groups' product), the clip of the
/// masks above it, and whether the groups above let pointers reach it.
struct UiDrawItem {
    Graphic* graphic = nullptr;
    float alpha = 1.0f;
    bool clipped = false;
    Rect clip{};
    bool blocks = true;
};

/// What a parent hands down to its children: the groups' alpha and blocking, the masks' clip.
struct UiWalk {
    float alpha = 1.0f;
    bool blocks = true;
    bool clipped = false;
    Rect clip{};
};

struct UiLayoutCache {
    bool valid = false;
    Rect parentRect{};
    Matrix2D parentMap{};
    UiWalk walk{};
    /// The subtree's draw items, in drawing order.
    std::vector<UiDrawItem> items;
};

}  // namespace engine

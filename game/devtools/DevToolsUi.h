#pragma once
// What the developer's screens share for laying out their widgets in code.
#include "engine/Core.h"
#include "engine/ui/RectTransform.h"

namespace devtools {
/// A rectangle of size canvas pixels whose top-left corner sits at `anchored` from its parent's
/// top-left corner (y up: below the corner is negative).
inline engine::RectTransform* PlaceTopLeft(engine::GameObject* go, engine::Vector2 anchored, engine::Vector2 size) {
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->SetAnchors({0, 1}, {0, 1});
    rt->SetPivot({0, 1});
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(anchored);
    return rt;
}
}  // namespace devtools

#pragma once
// A tab bar: a row of images and two parallel sets of objects, entry i of each belonging to
// tab i. Exactly one tab is selected: its image greyed, its objects shown, the others hidden.
#include <cstdint>
#include <vector>

#include "engine/Core.h"

namespace engine {
class Image;
}

class ToggleUITool : public engine::Component {
public:
    std::vector<engine::Image*> images;
    std::vector<engine::GameObject*> gameObjects1;
    std::vector<engine::GameObject*> gameObjects2;

    /// Selects tab index (the tab buttons call it); an index outside the arrays selects none.
    void Select(int32_t index);
    static void NegativeColor(engine::Image* image);
    static void RollBackColor(engine::Image* image);

    void Read(engine::Fields& f) override;
    void Start() override;
};

/*
 * Switches a tab bar by index: Select tints the images and toggles both object lists, and Start
 * selects tab 0, replacing whatever state was authored.
 */
#include "game/ui/ToggleUITool.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/UIEvent.h"

using namespace engine;

JISANG_COMPONENT(ToggleUITool);
JISANG_UI_METHOD(ToggleUITool, Select);

namespace {
// Null entries are skipped, and an index outside the list, such as -1, hides every object.
void ShowOnly(const std::vector<GameObject*>& objects, int32_t index) {
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i]) objects[i]->SetActive(static_cast<int32_t>(i) == index);
}
}  // namespace

void ToggleUITool::Select(int32_t index) {
    for (size_t i = 0; i < images.size(); ++i) {
        if (!images[i]) continue;
        if (static_cast<int32_t>(i) == index)
            NegativeColor(images[i]);
        else
            RollBackColor(images[i]);
    }
    ShowOnly(gameObjects1, index);
    ShowOnly(gameObjects2, index);
}

void ToggleUITool::NegativeColor(Image* image) {
    if (image) image->color = Color{0.5f, 0.5f, 0.5f, 1.0f};
}

void ToggleUITool::RollBackColor(Image* image) {
    // Goes to white, not to a remembered colour, so a tint authored on the image is lost once its
    // tab is unselected.
    if (image) image->color = Color::white();
}

void ToggleUITool::Read(Fields& f) {
    f.GetRefs("images", images);
    f.GetRefs("gameObjects1", gameObjects1);
    f.GetRefs("gameObjects2", gameObjects2);
}

void ToggleUITool::Start() { Select(0); }

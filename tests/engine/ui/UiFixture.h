#pragma once
#include <string>

#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "support/EngineFixture.h"

/// An engine with the input and interface modules installed, as the game runs them, headless.
class UiTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetSize(540, 960);
        engine::Engine::AddModule(&input_);
        engine::Engine::AddModule(&ui_);
    }
    void TearDown() override {
        engine::Engine::RemoveModule(&ui_);
        engine::Engine::RemoveModule(&input_);
        EngineTest::TearDown();
    }
    /// Builds an object tree (template syntax) at the scene root.
    engine::GameObject* Build(const std::string& json) {
        return engine::Templates::BuildFromJson(engine::ParseJson(json, "test"), "test.json");
    }
    engine::GameObject* Find(const std::string& path) {
        const size_t slash = path.find('/');
        engine::GameObject* root = engine::GameObject::Find(path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        engine::Transform* t = root->transform().Find(path.substr(slash + 1));
        return t ? t->gameObject() : nullptr;
    }
    engine::Rect RectOf(const std::string& path) {
        engine::Rect r;
        engine::UI::CanvasRectOf(Find(path), r);
        return r;
    }
    /// Press and release a finger at a canvas point, a frame each.
    void Tap(engine::Vector2 p, int finger = 0) {
        engine::Input::InjectPointerDown(p, finger);
        Frames(1);
        engine::Input::InjectPointerUp(p, finger);
        Frames(1);
    }
    /// Press, move in steps to `to`, release; a frame per step.
    void Drag(engine::Vector2 from, engine::Vector2 to, int steps = 5, int finger = 0) {
        engine::Input::InjectPointerDown(from, finger);
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
            engine::Input::InjectPointerMove(engine::Vector2::Lerp(from, to, static_cast<float>(i) / steps), finger);
            Frames(1);
        }
        engine::Input::InjectPointerUp(to, finger);
        Frames(1);
    }

    engine::InputModule input_;
    engine::UIModule ui_;
};

/// A canvas node holding the given children (JSON array items).
inline std::string CanvasWith(const std::string& children, int sortingOrder = 0, const std::string& name = "UI") {
    return R"({"name": ")" + name + R"(", "components": [{"type": "Canvas", "sortingOrder": )" + std::to_string(sortingOrder) +
           R"(}], "children": [)" + children + "]}";
}

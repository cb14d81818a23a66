/*
 * Places a pop-up each time it is enabled, starts its optional timers for hiding and destroying,
 * and signals its opening and closing. Awake records the starting position before OnEnable can
 * move the object. The opening is told from the first Update rather than from OnEnable, and two
 * flags carry that state so that a close is told only after an opening.
 */
#include "game/ui/PopUpTool.h"

#include "engine/input/CanvasSpace.h"
#include "engine/ui/RectTransform.h"
#include "game/common/Signals.h"

using namespace engine;

JISANG_COMPONENT(PopUpTool);

void PopUpType::Read(Fields& f) {
    f.Get("usePopUpPositionType", usePopUpPositionType);
    f.GetEnum("popUpPositionType", popUpPositionType,
              {{"AwakenPosition", e_PopUpPositionType::AwakenPosition},
               {"Middle", e_PopUpPositionType::Middle},
               {"Top", e_PopUpPositionType::Top},
               {"Bottm", e_PopUpPositionType::Bottm},
               {"Left", e_PopUpPositionType::Left},
               {"Right", e_PopUpPositionType::Right},
               {"TopLeft", e_PopUpPositionType::TopLeft},
               {"TopRight", e_PopUpPositionType::TopRight},
               {"BottomLeft", e_PopUpPositionType::BottomLeft},
               {"BottomRight", e_PopUpPositionType::BottomRight}});
}

bool PopUpTool::Placement(e_PopUpPositionType type, int W, int H, float w, float h, Vector3 awaken, Vector3& out) {
    // Integer division drops the half pixel: a width of 1281 gives 640.
    const float midX = static_cast<float>(W / 2), midY = static_cast<float>(H / 2);
    // The pop-up's full size serves as the margin on both sides: with W 1000 and w 200, Left is at
    // 200 and Right at 800.
    const float right = static_cast<float>(W) - w, bottom = static_cast<float>(H) - h;
    switch (type) {
        case e_PopUpPositionType::AwakenPosition: out = awaken; return true;
        case e_PopUpPositionType::Middle: out = {midX, midY, 0.0f}; return true;
        case e_PopUpPositionType::Top: out = {midX, h, 0.0f}; return true;
        case e_PopUpPositionType::Bottm: out = {midX, bottom, 0.0f}; return true;
        case e_PopUpPositionType::Left: out = {w, midY, 0.0f}; return true;
        case e_PopUpPositionType::Right: out = {right, midY, 0.0f}; return true;
        case e_PopUpPositionType::TopLeft: out = {w, h, 0.0f}; return true;
        case e_PopUpPositionType::TopRight: out = {right, h, 0.0f}; return true;
        case e_PopUpPositionType::BottomLeft: out = {w, bottom, 0.0f}; return true;
        case e_PopUpPositionType::BottomRight: out = {right, bottom, 0.0f}; return true;
    }
    // Reached only by a value outside the enumeration; out is then left untouched.
    return false;
}

void PopUpTool::SetPosition() {
    if (!popUpType.usePopUpPositionType) return;
    // The screen pop-ups live on is the interface canvas.
    const int W = static_cast<int>(CanvasSpace::kWidth), H = static_cast<int>(CanvasSpace::kHeight);
    // Without a RectTransform the size stays 0, so the edge positions fall on the canvas border
    // itself.
    float w = 0.0f, h = 0.0f;
    if (const auto* rect = gameObject()->GetComponent<RectTransform>()) {
        w = rect->rect().width;
        h = rect->rect().height;
    }
    Vector3 p;
    // When Placement returns false, p holds no position and the pop-up stays where it is.
    if (Placement(popUpType.popUpPositionType, W, H, w, h, awakenPosition, p)) transform().SetPosition(p);
}

Routine PopUpTool::CloseAfterDelay(float seconds) {
    co_await WaitForSeconds{seconds};
    gameObject()->SetActive(false);
}

Routine PopUpTool::DestroyAfterDelay(float seconds) {
    co_await WaitForSeconds{seconds};
    Destroy(gameObject());
}

void PopUpTool::Read(Fields& f) {
    f.Get("popUpType", popUpType);
    f.Get("autoClose", autoClose);
    f.Get("autoCloseDelayTime", autoCloseDelayTime);
    f.Get("autoDestroy", autoDestroy);
    f.Get("autoDestroyTime", autoDestroyTime);
}

void PopUpTool::Awake() { awakenPosition = transform().position(); }

void PopUpTool::OnEnable() {
    SetPosition();
    // Both delays count from this same enabling, so with both set the shorter one acts first.
    if (autoClose) StartCoroutine(CloseAfterDelay(autoCloseDelayTime));
    if (autoDestroy) StartCoroutine(DestroyAfterDelay(autoDestroyTime));
    openingToTell_ = true;
}

void PopUpTool::Update() {
    // Told from its first frame on screen, so a pop-up a scene is built showing and hides at once
    // (the settings panel at start-up) is never heard.
    if (!openingToTell_) return;
    // Both flags change before the signal goes out, so a listener that hides the pop-up at once
    // still gets the matching close from OnDisable.
    openingToTell_ = false;
    toldOpen_ = true;
    UISignals::popUpOpened();
}

void PopUpTool::OnDisable() {
    // Hidden before its first Update, the pop-up drops the pending opening and tells neither
    // signal.
    openingToTell_ = false;
    if (!toldOpen_) return;
    toldOpen_ = false;
    // A pop-up that goes by being destroyed closes without the signal.
    if (!gameObject()->isDestroyed()) UISignals::popUpClosed();
}

#pragma once
// Placed on a pop-up: puts it at a named screen position each time it is shown, and can hide
// or destroy it after a delay of game time. Its opening and closing are told to the sounds.
#include "engine/Core.h"
#include "game/ui/PopUpType.h"

class PopUpTool : public engine::Component {
public:
    PopUpType popUpType;
    bool autoClose = false;
    /// Seconds of game time.
    float autoCloseDelayTime = 0.0f;
    bool autoDestroy = false;
    /// Seconds of game time.
    float autoDestroyTime = 0.0f;
    /// Where the pop-up stood when it first woke (AwakenPosition puts it back there).
    engine::Vector3 awakenPosition{};

    /// Places the pop-up by popUpType on the screen.
    virtual void SetPosition();
    engine::Routine CloseAfterDelay(float seconds);
    engine::Routine DestroyAfterDelay(float seconds);

    /// The position for a member on a screen of W x H pixels, for a pop-up of w x h (integer
    /// halves of the screen; the members named Top take h as y, those named Bottom H - h). False
    /// for a value outside the enumeration.
    static bool Placement(e_PopUpPositionType type, int W, int H, float w, float h, engine::Vector3 awaken,
                          engine::Vector3& out);

    void Read(engine::Fields& f) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    bool openingToTell_ = false;
    bool toldOpen_ = false;
};

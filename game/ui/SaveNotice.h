#pragma once
// The notice every screen shows when a save could not be written (a full disk, a read-only
// folder): one line in Korean at the top of the screen for a few seconds. It lives from the
// boot scene on, and shows again only once it has been gone a while, so a step that keeps
// failing does not keep it up for good.
#include "engine/Core.h"

class SaveNotice : public engine::Component {
public:
    /// The panel shown (a child of this object).
    engine::GameObject* panel = nullptr;
    /// Seconds it stays, real time.
    float shownSeconds = 4.0f;

    void Read(engine::Fields& f) override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    /// Shows the panel (the save signal calls it).
    void Notify();

private:
    int connection_ = 0;
    double hideAt_ = 0.0;
    double quietUntil_ = 0.0;
};

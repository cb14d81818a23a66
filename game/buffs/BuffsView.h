#pragma once
// The row of status-effect icons on the stage screen: an icon shows while its kind is active,
// with the whole seconds it has left written under it.
#include "engine/Core.h"
#include "game/GameTypes.h"

class BuffsView : public engine::Component {
public:
    /// The live view (the newest one wins).
    static BuffsView* instance;

    engine::GameObject* burnIcon = nullptr;
    engine::GameObject* freezeIcon = nullptr;
    engine::GameObject* shockIcon = nullptr;
    engine::GameObject* despairIcon = nullptr;
    engine::GameObject* poisonIcon = nullptr;
    engine::GameObject* stunIcon = nullptr;
    engine::GameObject* blindIcon = nullptr;

    void Read(engine::Fields& f) override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
};

#pragma once
// A faint ghost of the floor's quickest kept run, walking its path by the floor's clock beside
// the character, for a player racing their own best. Every attempt has a map of its own (but
// the same day's daily floor), so the path is laid from this map's start: the ghost shows how far
// the best run had got by now. A setting (off at first, on the pause
// pop-up); it has no body and touches nothing, so a run is the same with it or without it.
#include <vector>

#include "engine/Core.h"
#include "game/ui/PreferenceToggle.h"

class RunGhost : public engine::Component {
public:
    /// The device preference.
    static constexpr const char* kSettingKey = "Stage_GhostOfBestRun";
    static bool Enabled();
    static void SetEnabled(bool on);
    /// At the start of play: a ghost of the quickest kept run of this floor and character, when
    /// the setting is on, one is kept and a run is not being watched.
    static void SpawnForThisStage();

    std::vector<engine::Vector2> path;
    float alpha = 0.35f;
    /// Drawn over the ground (the tiles draw at 28 to 30), which it walks through where this
    /// attempt has not dug yet.
    static constexpr int kSortingOrder = 35;

    void Read(engine::Fields& f) override;
    void Update() override;
};

/// The setting's switch (on the pause pop-up), as FloatingJoyStickToggle is for the stick.
class RunGhostToggle : public PreferenceToggle {
protected:
    bool Current() const override { return RunGhost::Enabled(); }
    /// At once in the stage under way too.
    void Changed(bool on) override;
};

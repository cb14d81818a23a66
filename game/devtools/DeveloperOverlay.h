#pragma once
// The developer's overlay (F3): frames per second and a graph of the last frames' time split into
// the game's own work, physics, interface layout and drawing; the flow, stage and play states;
// the status line; how many objects, bodies and contacts the world holds; how much of the object
// pool is in use. Every figure is one of the engine's or the game's own counters, read as it is.
// Only the developer account, or a run with --developer-tools, can show it.
#include <array>
#include <string>

#include "engine/Engine.h"
#include "engine/scene/Object.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace DeveloperTools {
/// Whether the developer's tools are open to this run: --developer-tools, or the developer
/// account signed in.
bool Available();
}  // namespace DeveloperTools

/// What the overlay shows, as read in one frame.
struct OverlayFigures {
    double fps = 0.0;                  ///< frames a second of wall time over the graph's frames
    engine::Engine::FrameTimes frame;  ///< the last frame's split
    std::string flowState, stageState, playState, status;
    int objects = 0;
    int bodies = 0, contacts = 0, touching = 0;
    int poolObjects = 0, poolInUse = 0;  ///< -1 when no pool stands
};

class DeveloperOverlay : public engine::EngineModule {
public:
    static constexpr int kGraphFrames = 120;

    /// Shown from the start (the --developer-tools runs) or after F3.
    explicit DeveloperOverlay(bool shown = false);
    ~DeveloperOverlay() override;

    void BeginFrame() override;
    void EndFrame() override;

    bool shown() const { return shown_; }
    /// Shows or hides it; showing is refused (false) where the tools are not available.
    bool SetShown(bool shown);
    /// A screen with a panel of its own across the top (the map lab) keeps the overlay below it:
    /// canvas pixels from the top that the overlay leaves free, 0 for none. The screen sets it
    /// while it stands and puts 0 back when it goes.
    static void KeepTopClear(float pixels);
    /// The figures as they stand now (the last frame's times, the world as it is).
    OverlayFigures Collect() const;
    /// The text the overlay shows for a set of figures.
    static std::string Describe(const OverlayFigures& figures);
    /// The frames of the graph (each frame enters it at the start of the next), the newest at
    /// historyNewest(); historySize() of them, at most kGraphFrames.
    const std::array<engine::Engine::FrameTimes, kGraphFrames>& history() const { return history_; }
    int historyNewest() const { return (next_ + kGraphFrames - 1) % kGraphFrames; }
    int historySize() const { return count_; }

private:
    void Build();
    void Refresh();

    bool shown_ = false;
    engine::WeakRef<engine::GameObject> root_;
    engine::WeakRef<engine::GameObject> panel_;
    engine::Text* text_ = nullptr;
    std::array<engine::Engine::FrameTimes, kGraphFrames> history_{};
    std::array<double, kGraphFrames> realDelta_{};
    int count_ = 0, next_ = 0;
};

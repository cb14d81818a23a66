#pragma once
// The demo scene's interface: a button that drops a handful of circles, a slider for the music
// volume and a knob to drag about, with labels that say what they do.
#include <string>

#include "engine/Core.h"

namespace engine {
class Text;
class Slider;
class Draggable;
}  // namespace engine

/// Glue between the demo's widgets and the demo itself. The widgets call it through their
/// authored events (onClick -> SpawnCircles, onValueChanged -> SetMusicVolume, onMoved -> KnobMoved).
class DemoControls : public engine::Component {
public:
    void Read(engine::Fields& f) override;
    void Start() override;
    void Update() override;

    /// Drops `burst` circles: through the demo's spawner when there is one, else from the template.
    void SpawnCircles();
    /// Sets the music mixer from a slider's 0..1 (0 dB at 1, silent at 0).
    void SetMusicVolume(float volume);
    void KnobMoved();

    int burst = 5;
    std::string ballTemplate = "DemoBall";
    engine::Text* countLabel = nullptr;
    engine::Text* volumeLabel = nullptr;
    engine::Text* knobLabel = nullptr;
    engine::Draggable* knob = nullptr;
    engine::Slider* volumeSlider = nullptr;
    /// Circles the button has dropped.
    int spawnedByButton = 0;
};

/*
 * Links the demo's widgets to the spawner and the audio mixer. Widget events call the three
 * registered methods, while Update refreshes the ball count by polling the scene. Start runs two
 * of the handlers itself, so the volume and labels match the widgets before an event arrives.
 */
#include "game/demo/DemoUI.h"

#include <cmath>

#include "engine/audio/AudioMixer.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"
#include "engine/ui/WorldFollower.h"
#include "game/demo/Demo.h"

using namespace engine;

JISANG_COMPONENT(DemoControls);
JISANG_UI_METHOD(DemoControls, SpawnCircles);
JISANG_UI_METHOD(DemoControls, SetMusicVolume);
JISANG_UI_METHOD(DemoControls, KnobMoved);

void DemoControls::Read(Fields& f) {
    f.Get("burst", burst);
    f.GetTemplate("ballTemplate", ballTemplate);
    f.GetRef("countLabel", countLabel);
    f.GetRef("volumeLabel", volumeLabel);
    f.GetRef("knobLabel", knobLabel);
    f.GetRef("knob", knob);
    f.GetRef("volumeSlider", volumeSlider);
}

void DemoControls::Start() {
    if (volumeSlider) SetMusicVolume(volumeSlider->value());
    KnobMoved();
}

void DemoControls::Update() {
    if (!countLabel) return;
    // This counts bodies present now, whatever made them, while spawnedByButton only grows; the
    // two numbers need not agree.
    const int alive = static_cast<int>(FindObjectsOfType<Rigidbody2D>().size());
    countLabel->text = "떨어지는 공 " + std::to_string(alive) + "개\n버튼으로 만든 공 " + std::to_string(spawnedByButton) + "개";
}

void DemoControls::SpawnCircles() {
    for (int i = 0; i < burst; ++i) {
        // Going through the spawner also raises its own total, which the fallback cannot do.
        if (DemoSpawner::instance)
            DemoSpawner::instance->SpawnOne();
        else
            Instantiate(ballTemplate, Vector3{Random::Range(-4.0f, 4.0f), 8.0f, 0.0f});
        ++spawnedByButton;
    }
    Log::Info("Demo: the button dropped " + std::to_string(burst) + " circles (" + std::to_string(spawnedByButton) +
              " so far)");
}

void DemoControls::SetMusicVolume(float volume) {
    // Rounded, not truncated, so 0.756 shows as 76%. The label stays linear while the mixer
    // receives decibels.
    const int percent = static_cast<int>(std::lround(volume * 100.0f));
    AudioMixer::SetGlobalFloat("BGMVolume", LinearToDecibel(volume));
    if (volumeLabel) volumeLabel->text = "음악 볼륨 " + std::to_string(percent) + "%";
}

void DemoControls::KnobMoved() {
    // Start calls this unconditionally, so a scene without a knob or its label must pass through
    // here harmlessly.
    if (!knobLabel || !knob) return;
    const Vector2 o = knob->offset();
    knobLabel->text = "손잡이를 끌어 보세요 (" + std::to_string(static_cast<int>(std::lround(o.x))) + ", " +
                      std::to_string(static_cast<int>(std::lround(o.y))) + ")";
}

/*
 * Binds a Toggle to a preference: Awake hooks flips to Changed, OnEnable redraws from Current, and
 * OnDestroy unhooks the listener.
 */
#include "game/ui/PreferenceToggle.h"

#include "engine/ui/Toggle.h"

using namespace engine;

void PreferenceToggle::Awake() {
    Toggle* toggle = gameObject()->GetComponent<Toggle>();
    if (!toggle) {
        Log::Warning(gameObject()->name + ": " + typeName() + " needs a Toggle on the same object");
        return;
    }
    toggle_ = toggle;
    listener_ = toggle->onValueChanged.AddListener([this](bool on) { Changed(on); });
}

void PreferenceToggle::OnEnable() {
    // Without notifying, so that showing the stored value does not run Changed.
    if (Toggle* toggle = toggle_.get()) toggle->SetIsOnWithoutNotify(Current());
}

void PreferenceToggle::OnDestroy() {
    if (Toggle* toggle = toggle_.get()) toggle->onValueChanged.RemoveListener(listener_);
}

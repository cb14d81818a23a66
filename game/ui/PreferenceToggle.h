#pragma once
// A switch on a Toggle for one device preference: it shows the preference each time it is shown
// and changes it when flipped. A subclass says how the preference is read and what flipping does.
#include "engine/Core.h"

namespace engine {
class Toggle;
}

class PreferenceToggle : public engine::Component {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

protected:
    virtual bool Current() const = 0;
    virtual void Changed(bool on) = 0;

private:
    engine::WeakRef<engine::Toggle> toggle_;
    int listener_ = 0;
};

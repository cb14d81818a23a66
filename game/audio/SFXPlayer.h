#pragma once
// Placed on an object that makes one sound of its own (a jingle when a panel opens): the sound
// plays through the effects group, at start or when Play is called.
#include "game/audio/Sound.h"

class SFXPlayer : public engine::Component {
public:
    bool playOnStart = false;
    Sound sound;

    void Play();

    void Read(engine::Fields& f) override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // On the audio manager's object, so it outlives this one; gone with the manager.
    engine::WeakRef<engine::AudioSource> source_;
};

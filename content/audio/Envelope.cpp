#include "content/audio/Envelope.h"

#include <algorithm>
#include <cmath>

namespace content::synth {
namespace {

/// Level while the gate is open.
float HeldLevel(const Adsr& env, float t) {
    if (t < env.attack) return t / env.attack;
    if (env.decay <= 0.0f) return env.sustain;
    // Exponential approach to the sustain level: 98 % of the way there after `decay` seconds.
    const float x = (t - env.attack) / env.decay;
    return env.sustain + (1.0f - env.sustain) * std::exp(-4.0f * x);
}

}  // namespace

float Adsr::At(float t, float gate) const {
    if (t < 0.0f) return 0.0f;
    if (t < gate) return HeldLevel(*this, t);
    if (release <= 0.0f) return 0.0f;
    const float x = (t - gate) / release;
    if (x >= 1.0f) return 0.0f;
    // A squared fall: steep at first like a natural release, and flat as it touches zero.
    const float left = 1.0f - x;
    return HeldLevel(*this, gate) * left * left;
}

AdsrStepper::AdsrStepper(const Adsr& env, float gate, int sampleRate)
    : env_(env),
      gateSamples_(std::lround(std::max(gate, 0.0f) * sampleRate)),
      releaseSamples_(std::lround(std::max(env.release, 0.0f) * sampleRate)),
      attackSamples_(std::lround(std::max(env.attack, 0.0f) * sampleRate)) {
    // Matches HeldLevel: the distance to the sustain level shrinks by e^-4 over `decay` seconds.
    if (env.decay > 0.0f)
        decayFactor_ = std::exp(-4.0f / (env.decay * sampleRate));
    else
        decayFactor_ = 0.0f;
}

float AdsrStepper::Next() {
    if (done_) return 0.0f;
    float out = 0.0f;
    if (index_ < gateSamples_) {
        if (index_ < attackSamples_) {
            level_ = static_cast<float>(index_) / static_cast<float>(attackSamples_);
        } else {
            level_ = env_.sustain + (1.0f - env_.sustain) * distance_;
            distance_ *= decayFactor_;
            // A bell (no sustain) that has died away needs no more samples.
            if (env_.sustain <= 0.0f && level_ < 1e-4f) done_ = true;
        }
        out = level_;
        releaseFrom_ = level_;
    } else {
        const long into = index_ - gateSamples_;
        if (into >= releaseSamples_) {
            done_ = true;
            return 0.0f;
        }
        const float left = 1.0f - static_cast<float>(into) / static_cast<float>(releaseSamples_);
        out = releaseFrom_ * left * left;
    }
    ++index_;
    return out;
}

float DecayAt(float t, float seconds) {
    if (t < 0.0f) return 0.0f;
    return std::exp(-6.9f * t / std::max(seconds, 1e-4f));
}

}  // namespace content::synth

#include "engine/render/Animator.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"

namespace engine {

JISANG_COMPONENT(Animator);

void AnimatorState::Read(Fields& f) {
    f.Get("name", name);
    f.Get("frames", frames);
    f.Get("length", length);
    f.Get("loop", loop);
    if (name.empty()) f.Fail("name", "every state needs a name");
    if (!(length > 0.0f)) f.Fail("length", "state \"" + name + "\" needs a clip length above 0 seconds");
}

void Animator::Read(Fields& f) {
    f.Get("states", states);
    f.Get("defaultState", defaultState);
    f.Get("speed", speed);
    for (size_t i = 0; i < states.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (states[i].name == states[j].name) f.Fail("states", "two states are named \"" + states[i].name + "\"");
    if (!defaultState.empty() && !HasState(defaultState))
        f.Fail("defaultState", "no state is named \"" + defaultState + "\"");
}

void Animator::Awake() {
    if (current_ >= 0 || states.empty()) return;
    Play(defaultState.empty() ? states.front().name : defaultState);
}

void Animator::LateUpdate() { Advance(Time::deltaTime); }

void Animator::Advance(float deltaTime) {
    // States given in code after the animator woke start here.
    if (current_ < 0 && !states.empty()) Play(defaultState.empty() ? states.front().name : defaultState);
    if (current_ < 0) return;
    time_ += deltaTime * speed;
    if (time_ < 0.0f) time_ = 0.0f;
    ShowFrame();
}

void Animator::Play(const std::string& state) {
    const AnimatorState* now = Current();
    if (now && now->name == state) return;
    Play(state, 0.0f);
}

void Animator::Play(const std::string& state, float normalizedTime) {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name != state) continue;
        current_ = static_cast<int>(i);
        time_ = std::max(0.0f, normalizedTime) * states[i].length;
        ShowFrame();
        return;
    }
    Log::Warning("Animator on '" + (gameObject() ? gameObject()->name : std::string("?")) + "' has no state \"" +
                 state + "\"");
}

float Animator::GetClipLength(const std::string& name) const {
    for (const AnimatorState& s : states)
        if (s.name == name) return s.length;
    return -1.0f;
}

bool Animator::HasState(const std::string& name) const { return GetClipLength(name) >= 0.0f; }

float Animator::GetFloat(const std::string& name) const {
    const auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

const AnimatorState* Animator::Current() const {
    return current_ >= 0 && current_ < static_cast<int>(states.size()) ? &states[current_] : nullptr;
}

const std::string& Animator::currentStateName() const {
    static const std::string none;
    const AnimatorState* s = Current();
    return s ? s->name : none;
}

float Animator::normalizedTime() const {
    const AnimatorState* s = Current();
    return s && s->length > 0.0f ? time_ / s->length : 0.0f;
}

int Animator::currentFrame() const {
    const AnimatorState* s = Current();
    if (!s || s->frames.empty()) return 0;
    const int n = static_cast<int>(s->frames.size());
    const float t = normalizedTime();
    if (!s->loop && t >= 1.0f) return n - 1;
    const float within = t - std::floor(t);
    return std::min(static_cast<int>(within * n), n - 1);
}

void Animator::ShowFrame() {
    const AnimatorState* s = Current();
    if (!s || s->frames.empty()) return;
    SpriteRenderer* renderer = gameObject() ? gameObject()->GetComponent<SpriteRenderer>() : nullptr;
    if (!renderer) return;
    if (framesState_ != current_ || framesGeneration_ != SpriteAtlas::generation()) {
        frameSprites_.clear();
        for (const std::string& name : s->frames) frameSprites_.push_back(Sprites::Get(name));
        framesState_ = current_;
        framesGeneration_ = SpriteAtlas::generation();
    }
    const Sprite* frame = frameSprites_[currentFrame()];
    if (renderer->sprite() != frame) renderer->SetSprite(frame);
}

}  // namespace engine

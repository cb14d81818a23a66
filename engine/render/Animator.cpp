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
    std::string culling = "AlwaysAnimate";
    f.Get("cullingMode", culling);
    if (culling == "CullCompletely")
        cullingMode = Culling::CullCompletely;
    else if (culling != "AlwaysAnimate")
        f.Fail("cullingMode", "\"" + culling + "\" is neither \"AlwaysAnimate\" nor \"CullCompletely\"");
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

void Animator::LateUpdate() {
    if (cullingMode == Culling::CullCompletely) {
        SpriteRenderer* renderer = Renderer();
        if (!renderer || renderer->drawnAt_ + 1 < Time::frameCount) {
            // Not drawn last frame: stand still until the renderer is drawn again.
            if (renderer) SleepHooks(kLateUpdate);
            return;
        }
    }
    Advance(Time::deltaTime);
}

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

namespace {
// The frame of a clip of n frames over length seconds shown at time (a clip that does not loop
// holds its last).
int FrameOfClip(float time, float length, int n, bool loop) {
    const float t = length > 0.0f ? time / length : 0.0f;
    if (!loop && t >= 1.0f) return n - 1;
    const float within = t - std::floor(t);
    return std::min(static_cast<int>(within * n), n - 1);
}
}  // namespace

int Animator::currentFrame() const {
    const AnimatorState* s = Current();
    if (!s || s->frames.empty()) return 0;
    return FrameOfClip(time_, s->length, static_cast<int>(s->frames.size()), s->loop);
}

Animator::~Animator() {
    if (renderer_ && renderer_->driver_ == this) renderer_->driver_ = nullptr;
}

SpriteRenderer* Animator::Renderer() {
    GameObject* go = gameObject();
    if (!go) return nullptr;
    if (rendererVersion_ != go->componentsVersion()) {
        SpriteRenderer* found = go->GetComponent<SpriteRenderer>();
        if (found != renderer_) {
            // The renderer tells the animator that drives it when someone else sets its sprite.
            if (renderer_ && renderer_->driver_ == this) renderer_->driver_ = nullptr;
            renderer_ = found;
            if (renderer_) renderer_->driver_ = this;
            spriteTouched_ = true;
        }
        rendererVersion_ = go->componentsVersion();
    }
    return renderer_;
}

// The frame of the clip taken from the current state at its time, as currentFrame() finds it.
int Animator::FrameAt() const { return FrameOfClip(time_, clipLength_, clipFrames_, clipLoop_); }

// Every frame of every animator on the map (hundreds of drops on a large one) comes here, so the
// frame is found from the animator's own fields, and the renderer is left alone while it shows
// the frame already: the state and its sprites are read when it starts and when the atlas is
// rebuilt, the renderer when someone else gives it a sprite.
void Animator::ShowFrame() {
    const uint32_t generation = SpriteAtlas::generation();
    const bool fresh = current_ >= 0 && framesState_ == current_ && framesGeneration_ == generation;
    if (fresh && !spriteTouched_ && gameObject() && rendererVersion_ == gameObject()->componentsVersion() &&
        FrameAt() == shownIndex_)
        return;  // the renderer shows this frame already
    if (!fresh) {
        if (current_ < 0 || current_ >= static_cast<int>(states.size()) || states[current_].frames.empty()) return;
    }
    SpriteRenderer* renderer = Renderer();
    if (!renderer) return;
    if (!fresh) {
        const AnimatorState& s = states[current_];
        frameSprites_.clear();
        for (const std::string& name : s.frames) frameSprites_.push_back(Sprites::Get(name));
        framesState_ = current_;
        framesGeneration_ = generation;
        clipLength_ = s.length;
        clipFrames_ = static_cast<int>(s.frames.size());
        clipLoop_ = s.loop;
        shownIndex_ = -1;
    }
    const int index = FrameAt();
    if (index == shownIndex_ && !spriteTouched_) return;
    if (index != shownIndex_) {
        shownIndex_ = index;
        shownSprite_ = frameSprites_[index];
    }
    if (renderer->sprite() != shownSprite_) renderer->SetSprite(shownSprite_);
    spriteTouched_ = false;
}

}  // namespace engine

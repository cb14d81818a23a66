#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Draw.h"
#include "engine/scene/Component.h"

namespace engine {

class SpriteRenderer;
class Fields;

/// One state of an animator: a clip of sprite frames shown evenly over `length` seconds.
struct AnimatorState {
    std::string name;
    std::vector<std::string> frames;  ///< sprite names, in order
    float length = 1.0f;              ///< the clip's length in seconds
    bool loop = true;                 ///< start over at the end, or hold the last frame

    void Read(Fields& fields);
};

/// Plays frame animations on the sprite renderer of its object. Time runs with the scaled frame
/// time times `speed`; the frame is chosen after every Update (in LateUpdate) and at once when a
/// state starts.
///
/// Authored fields: "states": [{"name", "frames": [...], "length", "loop"}], "defaultState"
/// (the first state when absent), "speed", "cullingMode" ("AlwaysAnimate" | "CullCompletely").
class Animator : public Component {
public:
    /// Playback rate: 1 normal, 0 frozen, 2 twice as fast.
    float speed = 1.0f;
    /// AlwaysAnimate: time runs every frame. CullCompletely, for animations nothing but the
    /// picture depends on (a drop's shimmer): while its renderer was not drawn the frame before,
    /// the animator stands still and costs nothing; drawn again, it goes on from where it stood.
    enum class Culling : uint8_t { AlwaysAnimate,
                                   CullCompletely };
    Culling cullingMode = Culling::AlwaysAnimate;

private:
    friend class SpriteRenderer;
    // What every frame reads, together: the playing state, its time, the clip as it was taken
    // from the state when it started (its length, frames, loop), the frame it gave the renderer
    // and whether anyone has given the renderer another sprite since.
    int current_ = -1;
    float time_ = 0.0f;
    int framesState_ = -1;  // the state the clip was taken from
    uint32_t framesGeneration_ = 0;
    float clipLength_ = 0.0f;
    int clipFrames_ = 0;
    int shownIndex_ = -1;
    uint32_t rendererVersion_ = 0;
    bool clipLoop_ = true;
    bool spriteTouched_ = true;  // the renderer's sprite may not be shownSprite_
    const Sprite* shownSprite_ = nullptr;
    SpriteRenderer* renderer_ = nullptr;  // the object's renderer, as of rendererVersion_

public:
    /// Read once, when a state starts playing: change them before.
    std::vector<AnimatorState> states;
    std::string defaultState;

    /// Switches to a state from its start. Playing the state that is already playing changes
    /// nothing (it keeps its time); an unknown name is logged and ignored.
    void Play(const std::string& state);
    /// Switches (or restarts) at a point of the clip: 0 start, 0.5 half way.
    void Play(const std::string& state, float normalizedTime);
    /// The length in seconds of the clip of that name, or -1 when there is none.
    float GetClipLength(const std::string& name) const;
    bool HasState(const std::string& name) const;

    void SetFloat(const std::string& name, float value) { floats_[name] = value; }
    /// The parameter's value; 0 for one never set.
    float GetFloat(const std::string& name) const;

    /// The playing state's name ("" before any).
    const std::string& currentStateName() const;
    /// Seconds into the playing state (scaled by speed).
    float stateTime() const { return time_; }
    /// Time in the state over the clip length: goes past 1 (1.5 is half way through the second
    /// loop, or the held end of a clip that does not loop).
    float normalizedTime() const;
    /// The frame shown now, 0-based.
    int currentFrame() const;
    /// Moves time on by deltaTime * speed and shows the frame (what LateUpdate does each frame).
    void Advance(float deltaTime);

    ~Animator() override;
    void Read(Fields& fields) override;
    void Awake() override;
    void LateUpdate() override;

private:
    const AnimatorState* Current() const;
    void ShowFrame();
    SpriteRenderer* Renderer();
    int FrameAt() const;

    std::unordered_map<std::string, float> floats_;
    // Sprites of the current state's frames, looked up again when the atlas is rebuilt.
    std::vector<const Sprite*> frameSprites_;
};

}  // namespace engine

#pragma once
// The player's looks: three sprite rigs (front, back, side), exactly one shown, each with its own
// animator; the colour blink the status effects use; and the sprite outline.
#include <string>
#include <vector>

#include "engine/Core.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"

class SpriteOutline;

class PlayerModelManager : public engine::Component {
public:
    /// Playback speed of the three animators; the workflows count down by frame time times it.
    float animationSpeedGain = 1.0f;
    engine::GameObject* frontModel = nullptr;
    engine::GameObject* backModel = nullptr;
    engine::GameObject* sideModel = nullptr;
    engine::Animator* frontAnimator = nullptr;
    engine::Animator* backAnimator = nullptr;
    engine::Animator* sideAnimator = nullptr;
    engine::Animator* currentAnimator = nullptr;

    // The blink paints these; when a list is not authored it holds every renderer (outline) of
    // its rig.
    std::vector<engine::SpriteRenderer*> frontSpriteRenderers, backSpriteRenderers, sideSpriteRenderers;
    std::vector<SpriteOutline*> frontSpriteOutLines, backSpriteOutLines, sideSpriteOutLines;
    engine::Color tmpColor = engine::Color::white();
    /// The least alpha a blink draws the rigs with: a burning character stays in sight in the
    /// lava it burns in (0: the blink may hide it wholly).
    float minBlinkAlpha = 0.0f;

    void LookFront();
    void LookBack();
    /// The side rig turned 180 degrees about the vertical axis.
    void LookLeft();
    void LookRight();
    /// The current animator plays that state. "Die" first turns a front view right and a back
    /// view left, so the fall is always seen from the side.
    void Play(const std::string& clipName);
    /// The length of the side animator's clip of that name, or -1.
    float GetAnimationTime(const std::string& clipName) const;
    void SetFloat(const std::string& name, float value);
    /// Blinks the rigs in a colour for `time` seconds (several may run at once).
    void StartBlink(engine::Color blinkColor, float time, float period, bool onlyOutline);
    engine::Routine E_Blink(engine::Color blinkColor, float time, float period, bool onlyOutline);
    /// A hit's flash: the rigs tinted `color` for `seconds`, then white again unless a blink is
    /// painting them.
    void Flash(engine::Color color, float seconds);
    /// The rigs jolt `distance` towards `direction` and back within `seconds` (a push against
    /// a block that holds); the body does not move.
    void Nudge(engine::Vector2 direction, float distance, float seconds);
    /// Whether a flash or a nudge is running.
    bool flashing() const { return flashes_ > 0; }
    bool nudging() const { return nudges_ > 0; }

    /// The state last asked for through Play ("" before any).
    const std::string& playingClip() const { return clip_; }

    void Read(engine::Fields& f) override;
    void Awake() override;
    void LateUpdate() override;

private:
    void Show(engine::GameObject* model, engine::Animator* animator);
    void ShowClip();
    void PaintRenderers(engine::Color color);
    void PaintOutlines(engine::Color color, int size);
    engine::Routine E_Flash(engine::Color color, float seconds);
    engine::Routine E_Nudge(engine::Vector2 direction, float distance, float seconds);
    std::string clip_;
    int blinks_ = 0;
    int flashes_ = 0;
    int nudges_ = 0;
};

/// An outline around the sprite of its object, written into the renderer's per-renderer
/// properties every frame while enabled.
class SpriteOutline : public engine::Component {
public:
    engine::Color color = engine::Color::white();
    int outlineSize = 1;
    /// Sprite pixels per unit of outlineSize. The blink asks for a size of 16, a glow that in
    /// our pixel art reads well two pixels thick.
    float pixelsPerSize = 0.125f;
    engine::SpriteRenderer* spriteRenderer = nullptr;

    /// Writes "_Outline" (1 or 0), "_OutlineColor" and "_OutlineSize" (outlineSize in sprite
    /// pixels).
    void UpdateOutline(bool outline);

    void Read(engine::Fields& f) override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
};

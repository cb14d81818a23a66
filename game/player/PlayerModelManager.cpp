/*
 * Shows the player through one of three rigs and keeps the last requested clip playing on
 * whichever rig is visible. The Look functions go through Show, which swaps the active rig, makes
 * its animator the current one and hands it the remembered clip; Play and SetFloat then act on
 * that animator alone. Blinks, flashes and nudges run as coroutines that touch all three rigs,
 * hidden ones too, so turning in the middle of an effect does not lose it. Their counters let a
 * flash leave a running blink alone and keep two nudges from overlapping. The outline component
 * copies its colour and size into the renderer, which is how a blink's outline reaches the screen.
 */
#include "game/player/PlayerModelManager.h"

#include <algorithm>

using namespace engine;

JISANG_COMPONENT(PlayerModelManager);
JISANG_COMPONENT(SpriteOutline);

namespace {
// Lifts the blink colour on its first paint. The alpha is added as well, so a blink colour with
// alpha 0 still starts at 1.
constexpr Color kGray{0.5f, 0.5f, 0.5f, 1.0f};

Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }

template <class T>
void CollectFrom(GameObject* model, std::vector<T*>& out) {
    // A list with even one authored entry is kept as it is; only an empty one is filled from the
    // rig.
    if (!out.empty() || !model) return;
    out = model->GetComponentsInChildren<T>(true);
}
}  // namespace

// --- PlayerModelManager -------------------------------------------------------------------------

void PlayerModelManager::Read(Fields& f) {
    f.Get("animationSpeedGain", animationSpeedGain);
    f.Get("minBlinkAlpha", minBlinkAlpha);
    f.GetRef("frontModel", frontModel);
    f.GetRef("backModel", backModel);
    f.GetRef("sideModel", sideModel);
    f.GetRef("frontAnimator", frontAnimator);
    f.GetRef("backAnimator", backAnimator);
    f.GetRef("sideAnimator", sideAnimator);
    f.GetRefs("frontSpriteRenderers", frontSpriteRenderers);
    f.GetRefs("backSpriteRenderers", backSpriteRenderers);
    f.GetRefs("sideSpriteRenderers", sideSpriteRenderers);
    f.GetRefs("frontSpriteOutLines", frontSpriteOutLines);
    f.GetRefs("backSpriteOutLines", backSpriteOutLines);
    f.GetRefs("sideSpriteOutLines", sideSpriteOutLines);
}

// The animators have to be found before the speed is set and before LookFront makes one of them
// current.
void PlayerModelManager::Awake() {
    // A rig's animator and renderers default to those on the rig itself.
    auto animatorOf = [](GameObject* model, Animator*& animator) {
        if (!animator && model) animator = model->GetComponent<Animator>();
    };
    animatorOf(frontModel, frontAnimator);
    animatorOf(backModel, backAnimator);
    animatorOf(sideModel, sideAnimator);
    CollectFrom(frontModel, frontSpriteRenderers);
    CollectFrom(backModel, backSpriteRenderers);
    CollectFrom(sideModel, sideSpriteRenderers);
    CollectFrom(frontModel, frontSpriteOutLines);
    CollectFrom(backModel, backSpriteOutLines);
    CollectFrom(sideModel, sideSpriteOutLines);

    for (Animator* a : {frontAnimator, backAnimator, sideAnimator})
        if (a) a->speed = animationSpeedGain;
    LookFront();
}

void PlayerModelManager::Show(GameObject* model, Animator* animator) {
    // The wanted rig is skipped here, so a turn from left to right, which shares the side rig,
    // does not switch it off and on again.
    for (GameObject* m : {frontModel, backModel, sideModel})
        if (m && m != model) m->SetActive(false);
    if (model) model->SetActive(true);
    // Has to change before ShowClip, which plays on the current animator; the other way round the
    // clip would go to the rig just hidden.
    currentAnimator = animator;
    ShowClip();
}

void PlayerModelManager::LookFront() { Show(frontModel, frontAnimator); }
void PlayerModelManager::LookBack() { Show(backModel, backAnimator); }

void PlayerModelManager::LookLeft() {
    Show(sideModel, sideAnimator);
    // The angle is set outright rather than added, so repeated calls do not turn the rig further.
    // LookRight must write 0 for the same rig, or it would stay mirrored.
    if (sideModel) sideModel->transform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
}

void PlayerModelManager::LookRight() {
    Show(sideModel, sideAnimator);
    if (sideModel) sideModel->transform().SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
}

void PlayerModelManager::Play(const std::string& clipName) {
    if (clipName == "Die") {
        // A side view matches neither branch and keeps its facing. The turn comes first because it
        // changes currentAnimator, and the death clip must start on the side animator.
        if (currentAnimator && currentAnimator == frontAnimator)
            LookRight();
        else if (currentAnimator && currentAnimator == backAnimator)
            LookLeft();
    }
    // Remembered even without an animator, so the next Show can still start it.
    clip_ = clipName;
    if (!currentAnimator) return;
    // A workflow's clip starts from its beginning every time, so a dig that follows a dig
    // swings again in step with its timer; walking carries on where it was.
    if (clipName == "Movement")
        ShowClip();
    else
        currentAnimator->Play(clipName, 0.0f);
}

void PlayerModelManager::ShowClip() {
    if (!currentAnimator || clip_.empty()) return;
    // Movement is where the character stands or walks: with no input the animator shows its
    // idle clip.
    std::string name = clip_;
    // Only the local name becomes "Idle"; clip_ stays "Movement", so LateUpdate keeps choosing
    // between the two as h and v change.
    if (name == "Movement" && currentAnimator->GetFloat("h") == 0.0f && currentAnimator->GetFloat("v") == 0.0f &&
        currentAnimator->HasState("Idle"))
        name = "Idle";
    if (currentAnimator->HasState(name)) currentAnimator->Play(name);
}

// Chooses again between walking and idle after the frame's updates have written h and v. Other
// clips are left to run, since Play started them once from the beginning.
void PlayerModelManager::LateUpdate() {
    if (clip_ == "Movement") ShowClip();
}

// The side clip's length serves all three views, so a state lasts equally long whichever way the
// character faces.
float PlayerModelManager::GetAnimationTime(const std::string& clipName) const {
    // Asked by the machines as they wake, which may be before this component does.
    const Animator* side = sideAnimator ? sideAnimator : (sideModel ? sideModel->GetComponent<Animator>() : nullptr);
    return side ? side->GetClipLength(clipName) : -1.0f;
}

// The other two animators keep their old values, so after a turn the caller has to write its
// parameters again, as SetDirection does at its end.
void PlayerModelManager::SetFloat(const std::string& name, float value) {
    if (currentAnimator) currentAnimator->SetFloat(name, value);
}

void PlayerModelManager::StartBlink(Color blinkColor, float time, float period, bool onlyOutline) {
    StartCoroutine(E_Blink(blinkColor, time, period, onlyOutline));
}

void PlayerModelManager::PaintRenderers(Color color) {
    for (auto* list : {&frontSpriteRenderers, &backSpriteRenderers, &sideSpriteRenderers})
        for (SpriteRenderer* r : *list)
            if (r) r->color = color;
}

// A negative size changes the colour and leaves the thickness alone; 0 or more sets both.
void PlayerModelManager::PaintOutlines(Color color, int size) {
    for (auto* list : {&frontSpriteOutLines, &backSpriteOutLines, &sideSpriteOutLines})
        for (SpriteOutline* o : *list) {
            if (!o) continue;
            o->color = color;
            if (size >= 0) o->outlineSize = size;
        }
}

Routine PlayerModelManager::E_Blink(Color blinkColor, float time, float period, bool onlyOutline) {
    // The guard below lowers the count when the coroutine's frame is destroyed, so a blink stopped
    // halfway is not counted as running for ever.
    ++blinks_;
    struct Count {
        int& n;
        ~Count() { --n; }
    } count{blinks_};
    tmpColor = blinkColor;
    float timer = time;
    float blinkTimer = period;
    PaintRenderers(Add(tmpColor, kGray));
    PaintOutlines(tmpColor, 16);
    // Each half period moves the alpha by period squared: with a period of 0.5 it falls from 1 to
    // about 0.75 in a quarter of a second and climbs back in the next. The rigs are drawn no
    // fainter than minBlinkAlpha, while the outline takes the alpha as it is.
    while (timer > 0.0f) {
        // The alpha moves by 2 * period per second: down in the first half of each period, up
        // in the second.
        if (blinkTimer > 0.5f * period)
            tmpColor.a -= Time::deltaTime * period * 2.0f;
        else if (blinkTimer > 0.0f)
            tmpColor.a += Time::deltaTime * period * 2.0f;
        else
            blinkTimer = period;
        blinkTimer -= Time::deltaTime;
        if (!onlyOutline)
            PaintRenderers({tmpColor.r + 0.5f, tmpColor.g + 0.5f, tmpColor.b + 0.5f, std::max(tmpColor.a, minBlinkAlpha)});
        PaintOutlines(tmpColor, -1);
        timer -= Time::deltaTime;
        co_await NextFrame{};
    }
    tmpColor = Color::white();
    PaintRenderers(Color::white());
    PaintOutlines(Color::white(), 0);
}

void PlayerModelManager::Flash(Color color, float seconds) {
    if (seconds > 0.0f && gameObject()->activeInHierarchy()) StartCoroutine(E_Flash(color, seconds));
}

Routine PlayerModelManager::E_Flash(Color color, float seconds) {
    ++flashes_;
    struct Count {
        int& n;
        ~Count() { --n; }
    } count{flashes_};
    PaintRenderers(color);
    // Real time: the hit that ends a stage pauses the clock, and the flash still ends.
    co_await WaitForSecondsRealtime{seconds};
    // A running blink repaints the rigs itself; white here would break into its colour.
    if (blinks_ == 0) PaintRenderers(Color::white());
}

// A second nudge starting midway would take the displaced position for the resting one and leave
// the rigs there, so it is dropped.
void PlayerModelManager::Nudge(Vector2 direction, float distance, float seconds) {
    if (seconds > 0.0f && nudges_ == 0 && gameObject()->activeInHierarchy())
        StartCoroutine(E_Nudge(direction, distance, seconds));
}

Routine PlayerModelManager::E_Nudge(Vector2 direction, float distance, float seconds) {
    ++nudges_;
    struct Count {
        int& n;
        ~Count() { --n; }
    } count{nudges_};
    std::vector<std::pair<WeakRef<GameObject>, Vector3>> rest;
    // The weak references let a rig that is destroyed during the jolt be skipped.
    for (GameObject* model : {frontModel, backModel, sideModel})
        if (model) rest.emplace_back(model, model->transform().localPosition());
    for (float t = 0.0f; t < seconds; t += Time::unscaledDeltaTime) {
        // Out fast, back slower: a jolt, not a sway.
        const float k = t / seconds;
        // With a distance of 0.09 over 0.18 seconds the peak comes at 0.054 seconds; at k = 0.65
        // the way back is half done and the offset is 0.045.
        const float out = k < 0.3f ? k / 0.3f : 1.0f - (k - 0.3f) / 0.7f;
        for (auto& [model, at] : rest)
            if (model) model->transform().SetLocalPosition(at + Vector3{direction.x, direction.y, 0.0f} * (distance * out));
        co_await NextFrame{};
    }
    // The loop ends after a frame drawn at some k below 1, so the exact resting position is
    // written back here.
    for (auto& [model, at] : rest)
        if (model) model->transform().SetLocalPosition(at);
}

// --- SpriteOutline ------------------------------------------------------------------------------

void SpriteOutline::Read(Fields& f) {
    f.Get("color", color);
    f.Get("outlineSize", outlineSize);
    f.Get("pixelsPerSize", pixelsPerSize);
}

void SpriteOutline::OnEnable() {
    spriteRenderer = gameObject()->GetComponent<SpriteRenderer>();
    UpdateOutline(true);
}

// Written again each frame, so a colour or size that a blink has just set shows without a further
// call.
void SpriteOutline::Update() { UpdateOutline(true); }

void SpriteOutline::OnDisable() { UpdateOutline(false); }

void SpriteOutline::UpdateOutline(bool outline) {
    if (!spriteRenderer) return;
    MaterialPropertyBlock block;
    // The current block is read first, so that writing it back keeps the properties other code has
    // set on this renderer.
    spriteRenderer->GetPropertyBlock(block);
    block.SetFloat("_Outline", outline ? 1.0f : 0.0f);
    block.SetColor("_OutlineColor", color);
    block.SetFloat("_OutlineSize", static_cast<float>(outlineSize) * pixelsPerSize);
    spriteRenderer->SetPropertyBlock(block);
}

#include "game/bot/BotChaseWatch.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/stage/StageResults.h"
#include "game/player/Player.h"
#include "game/tiles/Hazards.h"

using namespace engine;

namespace {
// The rising chaser's rule: a fifth faster after every five seconds of climbing.
constexpr float kSpeedUpEvery = 5.0f;
constexpr float kSpeedUp = 1.2f;
// Steps of the carried-on climb, seconds.
constexpr float kStep = 1.0f / 60.0f;

std::string Seconds(float s) { return s < 0.0f ? "never" : FormatSeconds(s) + " s"; }

}  // namespace

void DemoBotChaseWatch::Begin() { *this = DemoBotChaseWatch(); }

void DemoBotChaseWatch::Frame(float elapsed) {
    lastFrame_ = elapsed;
    if (Player::instance) bot_.push_back({elapsed, Player::instance->transform().position().y});
    Tracer* tracer = nullptr;
    for (Tracer* t : Tracer::Live())
        if (t->isActiveAndEnabled() && !t->gameObject()->isDestroyed()) tracer = t;
    if (!tracer) return;
    if (dynamic_cast<Tracer_Lasor*>(tracer)) {
        if (kind_ != Kind::Laser) firstDue_ = elapsed + static_cast<Tracer_Lasor*>(tracer)->shotDelay + kSpeedUpEvery;
        kind_ = Kind::Laser;
        const int live = LiveBeams();
        if (live > lasersLive_) {
            shots_ += live - lasersLive_;
            if (firstShot_ < 0.0f) firstShot_ = elapsed;
        }
        lasersLive_ = live;
        return;
    }
    float top = tracer->transform().position().y;
    if (const BoxCollider2D* col = tracer->col) top += col->offset.y + col->size.y * 0.5f;
    if (kind_ != Kind::Rising) {
        kind_ = Kind::Rising;
        startTop_ = top;
        speed_ = tracer->speed;
    }
    if (risesAt_ < 0.0f && top > startTop_ + 1e-4f) risesAt_ = elapsed;
    if (tracer->speed > speed_ + 1e-6f) speededAt_ = elapsed;
    speed_ = tracer->speed;
    chaser_.push_back({elapsed, top});
    if (reachesBotAt_ < 0.0f && !bot_.empty() && top >= bot_.back().second) reachesBotAt_ = elapsed;
}

int DemoBotChaseWatch::LiveBeams() {
    // The world lists its objects in the order they were made, so the ones made since the last
    // look stand after the last one looked at; only those are asked whether they are a beam.
    const std::vector<GameObject*>& objects = World::AllObjects();
    const auto fresh = std::partition_point(objects.begin(), objects.end(), [this](const GameObject* go) { return go->instanceId() <= lookedUpTo_; });
    for (auto it = fresh; it != objects.end(); ++it)
        if ((*it)->GetComponent<Lasor>()) beams_.emplace_back(*it);
    if (!objects.empty()) lookedUpTo_ = std::max(lookedUpTo_, objects.back()->instanceId());
    std::erase_if(beams_, [](const WeakRef<GameObject>& beam) { return !beam; });
    int live = 0;
    for (const WeakRef<GameObject>& beam : beams_)
        if (beam->activeInHierarchy()) live += static_cast<int>(beam->GetComponents<Lasor>().size());
    return live;
}

float DemoBotChaseWatch::BotHeightAt(float t) const {
    if (bot_.empty()) return 0.0f;
    auto it = std::lower_bound(bot_.begin(), bot_.end(), t, [](const auto& s, float v) { return s.first < v; });
    return it == bot_.end() ? bot_.back().second : it->second;
}

float DemoBotChaseWatch::ChaserTopAt(float t) const {
    if (chaser_.empty()) return -1e9f;
    if (t <= chaser_.back().first) {
        auto it = std::lower_bound(chaser_.begin(), chaser_.end(), t, [](const auto& s, float v) { return s.first < v; });
        return it->second;
    }
    // Carried on from the last frame: still waiting, or climbing faster every five seconds.
    float top = chaser_.back().second;
    float now = chaser_.back().first;
    float speed = speed_;
    float since = speededAt_ >= 0.0f ? now - speededAt_ : risesAt_ >= 0.0f ? now - risesAt_
                                                                           : 0.0f;
    if (risesAt_ < 0.0f) return top;  // a chaser that never started is not guessed at
    while (now < t) {
        if (since >= kSpeedUpEvery) {
            speed *= kSpeedUp;
            since = 0.0f;
        }
        top += speed * kStep;
        now += kStep;
        since += kStep;
    }
    return top;
}

std::string DemoBotChaseWatch::Line(float ended) const {
    const std::string pace = "1.75x pace";
    if (kind_ == Kind::Laser) {
        // One every five seconds from the first, at the slower pace too.
        const float first = firstShot_ >= 0.0f ? firstShot_ : firstDue_;
        const float longer = kPersonPace * ended;
        const int later = longer < first ? 0 : 1 + static_cast<int>(std::floor((longer - first) / kSpeedUpEvery));
        return "laser fires first at " + Seconds(firstShot_) + ", due at " + Seconds(first) + ", " + std::to_string(shots_) +
               " shots, " + std::to_string(std::max(later, shots_)) + " at " + pace;
    }
    if (kind_ != Kind::Rising) return "no chaser";
    // A player at the slower pace stands where the bot stood at t / pace.
    float reachesPerson = -1.0f;
    for (float t = 0.0f; t <= kPersonPace * ended; t += 0.1f)
        if (ChaserTopAt(t) >= BotHeightAt(t / kPersonPace)) {
            reachesPerson = t;
            break;
        }
    return "chaser rises at " + Seconds(risesAt_) + ", reaches the bot " + Seconds(reachesBotAt_) + ", reaches a player at " +
           pace + " " + (reachesPerson < 0.0f ? "never" : "at " + Seconds(reachesPerson));
}

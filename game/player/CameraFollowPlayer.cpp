#include "game/player/CameraFollowPlayer.h"

#include <cmath>

#include "game/world/MapGrid.h"
#include "game/player/Player.h"

using namespace engine;

JISANG_COMPONENT(CameraFollowPlayer);

CameraFollowPlayer* CameraFollowPlayer::instance = nullptr;

namespace {
const StaticReset resetCamera([] { CameraFollowPlayer::instance = nullptr; });
}

void CameraFollowPlayer::Read(Fields& f) {
    f.Get("offset", offset);
    f.Get("smoothness", smoothness);
    f.GetRef("boundingShape", boundingShape);
    f.Get("fitToMap", fitToMap);
    f.Get("belowMapMargin", belowMapMargin);
    f.Get("lookAhead", lookAhead);
    f.Get("lookAheadRate", lookAheadRate);
    f.Get("climbSpeed", climbSpeed);
    f.Get("climbWindow", climbWindow);
    if (belowMapMargin < 0.0f) f.Fail("belowMapMargin", "cannot be negative");
    if (lookAhead < 0.0f) f.Fail("lookAhead", "cannot be negative");
}

void CameraFollowPlayer::Start() {
    instance = this;
    cam = gameObject()->GetComponent<Camera>();
    tr = &transform();
    ComputeEdges();
}

void CameraFollowPlayer::ComputeEdges() {
    if (!boundingShape) return;
    const Vector3 p = boundingShape->transform().position();
    const Vector2 o = boundingShape->offset;
    const Vector2 s = boundingShape->size;
    leftEdge = p.x + o.x - 0.5f * s.x;
    rightEdge = p.x + o.x + 0.5f * s.x;
    bottomEdge = p.y + o.y - 0.5f * s.y;
    topEdge = p.y + o.y + 0.5f * s.y;
}

void CameraFollowPlayer::SetBounds(Rect area) {
    if (boundingShape) {
        const Vector2 centre = area.center();
        boundingShape->transform().SetPosition({centre.x, centre.y, boundingShape->transform().position().z});
        boundingShape->SetOffset({0.0f, 0.0f});
        boundingShape->SetSize({area.width, area.height});
        ComputeEdges();
        return;
    }
    leftEdge = area.x;
    rightEdge = area.x + area.width;
    bottomEdge = area.y;
    topEdge = area.y + area.height;
}

Rect CameraFollowPlayer::MapArea(int width, int height, Vector2 sizeUnit) {
    // Cell (0, 0) is centred at the builder's cell position; the map reaches half a cell beyond
    // the outer cell centres.
    const Vector3 first = MapGrid::CellPosition(0, 0, width, height);
    return {first.x - 0.5f * sizeUnit.x, first.y - 0.5f * sizeUnit.y, sizeUnit.x * static_cast<float>(width),
            sizeUnit.y * static_cast<float>(height)};
}

void CameraFollowPlayer::FitToMapWhenBuilt() {
    if (!MapGrid::isStanding()) {
        fitted_ = false;  // a map built again is fitted again
        return;
    }
    if (fitted_) return;
    fitted_ = true;
    Rect area = MapArea(MapGrid::width, MapGrid::height, MapGrid::sizeUnit);
    area.y -= belowMapMargin;
    area.height += belowMapMargin;
    SetBounds(area);
}

void CameraFollowPlayer::FixedUpdate() {
    if (fitToMap) FitToMapWhenBuilt();
    RemoveShake();
    Follow();
}

void CameraFollowPlayer::Shake(float strength, float seconds) {
    CameraFollowPlayer* camera = instance;
    if (!camera || Engine::IsHeadless() || seconds <= 0.0f) return;
    // A stronger shake takes over; a weaker one does not cut a stronger one short.
    const float left = camera->shakeLength_ > 0.0f ? 1.0f - camera->shakeTime_ / camera->shakeLength_ : 0.0f;
    if (strength < camera->shakeStrength_ * left) return;
    camera->shakeStrength_ = strength;
    camera->shakeLength_ = seconds;
    camera->shakeTime_ = 0.0f;
}

void CameraFollowPlayer::RemoveShake() {
    if (!tr || (shakeApplied_.x == 0.0f && shakeApplied_.y == 0.0f)) return;
    tr->SetPosition(tr->position() - shakeApplied_);
    shakeApplied_ = {};
}

void CameraFollowPlayer::LateUpdate() {
    RemoveShake();
    if (!tr || shakeTime_ >= shakeLength_) return;
    shakeTime_ += Time::unscaledDeltaTime;
    const float fade = 1.0f - Mathf::Clamp01(shakeTime_ / shakeLength_);
    // Two quick sines at unrelated rates: a jitter without the draws of the game's generator.
    const float phase = shakeTime_ * 60.0f;
    const float amount = shakeStrength_ * fade * fade;
    shakeApplied_ = {amount * std::sin(phase * 1.7f), amount * std::sin(phase * 2.3f + 1.0f), 0.0f};
    tr->SetPosition(tr->position() + shakeApplied_);
}

void CameraFollowPlayer::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void CameraFollowPlayer::Follow() {
    Player* player = Player::instance;
    if (!player || !tr) return;
    const float t = Mathf::Clamp01(smoothness * Time::fixedDeltaTime);
    const Vector3 cur = tr->position();
    const Vector3 p = player->transform().position();
    // Climbing is rising faster than climbSpeed on average over about climbWindow seconds, so the
    // pauses of digging upward still count; the lead builds while it lasts and fades when it
    // stops, both gently. A jump of more than a few cells in one step (a respawn) is no climb.
    const float dt = Time::fixedDeltaTime;
    float rise = hasLastPlayerY_ && dt > 0.0f ? (p.y - lastPlayerY_) / dt : 0.0f;
    if (std::fabs(p.y - lastPlayerY_) > 3.0f) rise = 0.0f;
    lastPlayerY_ = p.y;
    hasLastPlayerY_ = true;
    averageRise += (rise - averageRise) * Mathf::Clamp01(climbWindow > 0.0f ? dt / climbWindow : 1.0f);
    lead = Mathf::MoveTowards(lead, averageRise > climbSpeed ? lookAhead : 0.0f, lookAheadRate * dt);
    const Vector3 target{p.x + offset.x, p.y + offset.y + lead, cur.z + offset.z};
    const Vector3 next = cur + (target - cur) * t;

    float w = 0.0f, h = 0.0f;
    if (cam) {
        // The corners are taken where the view would be after the move.
        tr->SetPosition(next);
        const Vector3 lo = cam->ViewportToWorldPoint({0.0f, 0.0f, 0.0f});
        const Vector3 hi = cam->ViewportToWorldPoint({1.0f, 1.0f, 0.0f});
        w = (hi.x - lo.x) * 0.5f;
        h = (hi.y - lo.y) * 0.5f;
    }
    float x = next.x;
    if (leftEdge > next.x - w)
        x = leftEdge + w;
    else if (next.x + w > rightEdge)
        x = rightEdge - w;
    float y = next.y;
    if (bottomEdge > next.y - h)
        y = bottomEdge + h;
    else if (next.y + h > topEdge)
        y = topEdge - h;
    tr->SetPosition({x, y, next.z});
}

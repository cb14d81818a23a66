#include "game/player/CameraFollowPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Draw.h"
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
    f.Get("aboveMapMargin", aboveMapMargin);
    f.Get("reservedTop", reservedTop);
    f.Get("reservedBottom", reservedBottom);
    f.Get("reservedLeft", reservedLeft);
    f.Get("reservedRight", reservedRight);
    f.Get("goalRows", goalRows);
    f.Get("exitInViewRows", exitInViewRows);
    f.Get("lookAhead", lookAhead);
    f.Get("lookAheadRate", lookAheadRate);
    f.Get("climbSpeed", climbSpeed);
    f.Get("climbWindow", climbWindow);
    if (belowMapMargin < 0.0f) f.Fail("belowMapMargin", "cannot be negative");
    if (lookAhead < 0.0f) f.Fail("lookAhead", "cannot be negative");
    if (aboveMapMargin < 0.0f) f.Fail("aboveMapMargin", "cannot be negative");
    if (reservedTop < 0.0f || reservedBottom < 0.0f || reservedTop + reservedBottom >= Draw::kCanvasHeight)
        f.Fail("reservedTop", "the top and bottom strips must leave some of the 1920 pixels' height to play in");
    if (reservedLeft < 0.0f || reservedRight < 0.0f || reservedLeft + reservedRight >= Draw::kCanvasWidth)
        f.Fail("reservedLeft", "the side strips must leave some of the 1080 pixels' width to play in");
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
    area.height += belowMapMargin + aboveMapMargin;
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
    // The view followed before the physics step; the step may have moved the player a little
    // since (a push off a wall), and its cell still keeps clear of the strips.
    if (tr && Player::instance) {
        const Vector3 c = tr->position();
        float x = c.x, y = c.y;
        KeepCellClear(Player::instance->transform().position(), x, y);
        if (x != c.x || y != c.y) tr->SetPosition({x, y, c.z});
    }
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

Vector2 CameraFollowPlayer::HalfView() const {
    if (!cam) return {};
    const Vector3 lo = cam->ViewportToWorldPoint({0.0f, 0.0f, 0.0f});
    const Vector3 hi = cam->ViewportToWorldPoint({1.0f, 1.0f, 0.0f});
    return {(hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f};
}

Rect CameraFollowPlayer::PlayfieldCanvasRect() const {
    return {reservedLeft, reservedBottom, Draw::kCanvasWidth - reservedLeft - reservedRight,
            Draw::kCanvasHeight - reservedTop - reservedBottom};
}

namespace {
/// The playfield's edges as offsets from the camera's centre, in world units.
struct PlayfieldOffsets {
    float left, right, bottom, top;
};
PlayfieldOffsets OffsetsOf(const CameraFollowPlayer& c, Vector2 half) {
    const float perX = 2.0f * half.x / Draw::kCanvasWidth;
    const float perY = 2.0f * half.y / Draw::kCanvasHeight;
    return {-half.x + c.reservedLeft * perX, half.x - c.reservedRight * perX, -half.y + c.reservedBottom * perY,
            half.y - c.reservedTop * perY};
}
/// Holds v so that [v + lo, v + hi] stays inside [minEdge, maxEdge]; the lower edge wins when the
/// span does not fit.
float HoldInside(float v, float lo, float hi, float minEdge, float maxEdge) {
    if (minEdge > v + lo) return minEdge - lo;
    if (v + hi > maxEdge) return maxEdge - hi;
    return v;
}
}  // namespace

Rect CameraFollowPlayer::PlayfieldWorldRect() const {
    if (!tr) return {};
    const PlayfieldOffsets o = OffsetsOf(*this, HalfView());
    const Vector3 c = tr->position();
    return {c.x + o.left, c.y + o.bottom, o.right - o.left, o.top - o.bottom};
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

    const Vector2 half = HalfView();
    const PlayfieldOffsets o = OffsetsOf(*this, half);
    // The player is followed at the playfield's centre, not the view's.
    const float centreX = (o.left + o.right) * 0.5f;
    const float centreY = (o.bottom + o.top) * 0.5f;
    Vector3 target{p.x + offset.x - centreX, p.y + offset.y + lead - centreY, cur.z + offset.z};

    // Near the top the goal comes into sight: the view rises to the top and leans towards the
    // exit's column, as far as the playfield's width allows with the player in it.
    const Vector2 cell = MapGrid::sizeUnit;
    Transform* exit = MapGrid::exitTile.get();
    const float rowsBelowExit = exit && cell.y > 0.0f ? (exit->position().y - p.y) / cell.y : 1e9f;
    if (exit && goalRows > 0.0f && rowsBelowExit <= goalRows) {
        target.y = topEdge - o.top;
        const float between = (exit->position().x + p.x) * 0.5f;
        target.x = between - centreX;
    }
    const Vector3 next = cur + (target - cur) * t;

    float x = HoldInside(next.x, o.left, o.right, leftEdge, rightEdge);
    float y = HoldInside(next.y, o.bottom, o.top, bottomEdge, topEdge);
    if (exit && rowsBelowExit <= exitInViewRows) {
        // However the view lags, the exit row is inside the playfield.
        const float exitTop = exit->position().y + cell.y * 0.5f;
        y = std::max(y, exitTop - o.top);
    }
    // Nothing of the player's cell is ever under a strip, wherever the lag left the view.
    KeepCellClear(p, x, y);
    tr->SetPosition({x, y, next.z});
}

void CameraFollowPlayer::KeepCellClear(Vector3 p, float& x, float& y) const {
    const bool strips = reservedTop > 0.0f || reservedBottom > 0.0f || reservedLeft > 0.0f || reservedRight > 0.0f;
    const Vector2 cell = MapGrid::sizeUnit;
    if (!strips) return;
    const PlayfieldOffsets o = OffsetsOf(*this, HalfView());
    if (cell.x > 0.0f && p.x >= leftEdge && p.x <= rightEdge && o.right - o.left >= cell.x)
        x = std::clamp(x, p.x + cell.x * 0.5f - o.right, p.x - cell.x * 0.5f - o.left);
    if (cell.y > 0.0f && p.y >= bottomEdge && p.y <= topEdge && o.top - o.bottom >= cell.y)
        y = std::clamp(y, p.y + cell.y * 0.5f - o.top, p.y - cell.y * 0.5f - o.bottom);
}

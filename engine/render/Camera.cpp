/*
 * Keeps a list of the enabled cameras and converts points between world, viewport, canvas and
 * window pixels. The conversions build on worldRect(): viewport points are fractions of that
 * rectangle, canvas points are viewport points scaled with y flipped, and screen points pass
 * through the fit from Screen on top of that. Nothing is cached, so each call uses the object's
 * position and orthographicSize as they are then.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/StaticReset.h"
#include "engine/render/Draw.h"
#include "engine/render/Screen.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Fields.h"
#include "engine/scene/GameObject.h"

namespace engine {

JISANG_COMPONENT(Camera);

namespace {
// The pointers are not owned, so a camera has to leave this list before its memory goes.
std::vector<Camera*>& Enabled() {
    static std::vector<Camera*> cameras;
    return cameras;
}
}  // namespace

void Camera::Read(Fields& f) {
    f.Get("orthographicSize", orthographicSize);
    f.Get("backgroundColor", backgroundColor);
    // Written as a negated test so that NaN fails too. A size of 0 would make WorldToViewportPoint
    // divide by zero.
    if (!(orthographicSize > 0.0f)) f.Fail("orthographicSize", "must be above 0");
}

void Camera::OnEnable() {
    auto& list = Enabled();
    // Enabling twice must not list a camera twice; a new entry goes last, which keeps the enabling
    // order main() relies on.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Camera::OnDisable() { std::erase(Enabled(), this); }

// Covers a camera destroyed without a prior OnDisable; erasing one that is already gone does
// nothing.
Camera::~Camera() { std::erase(Enabled(), this); }

Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : Enabled()) {
        // Unlike allCameras(), this passes over listed cameras that have no object or are already
        // marked destroyed.
        if (!c->gameObject() || c->isDestroyed()) continue;
        if (c->gameObject()->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

// This is the live list, not a copy: enabling or disabling a camera while looping over it
// invalidates the iterators.
const std::vector<Camera*>& Camera::allCameras() { return Enabled(); }

float Camera::aspect() const { return Draw::kCanvasWidth / Draw::kCanvasHeight; }

Rect Camera::worldRect() const {
    const Vector3 p = transform().position();
    // Half extents: at size 5, h is 5 and w is 5 * 0.5625 = 2.8125, giving a rectangle 5.625 wide
    // and 10 high.
    const float h = orthographicSize, w = orthographicSize * aspect();
    return {p.x - w, p.y - h, 2.0f * w, 2.0f * h};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    const Rect r = worldRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, transform().position().z + v.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 w) const {
    const Rect r = worldRect();
    return {(w.x - r.x) / r.width, (w.y - r.y) / r.height, w.z - transform().position().z};
}

Vector2 Camera::WorldToCanvasPoint(Vector3 world) const {
    const Vector3 v = WorldToViewportPoint(world);
    // Viewport y grows upwards and canvas y downwards, hence the flip: v.y = 1 lands on canvas row
    // 0.
    return {v.x * Draw::kCanvasWidth, (1.0f - v.y) * Draw::kCanvasHeight};
}

Vector3 Camera::CanvasToWorldPoint(Vector2 canvas) const {
    return ViewportToWorldPoint({canvas.x / Draw::kCanvasWidth, 1.0f - canvas.y / Draw::kCanvasHeight, 0.0f});
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Vector2 canvas = Screen::canvasFit().ToCanvas({screen.x, screen.y});
    Vector3 w = CanvasToWorldPoint(canvas);
    // CanvasToWorldPoint gives the camera's own z, so screen.z acts as a distance from the camera,
    // matching the z WorldToScreenPoint returns.
    w.z += screen.z;
    return w;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector2 s = Screen::canvasFit().ToFrame(WorldToCanvasPoint(world));
    return {s.x, s.y, world.z - transform().position().z};
}

}  // namespace engine

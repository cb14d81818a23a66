#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

/// The view of the world: orthographic, in world units with y up, centred on the object's
/// position (its rotation is not used). It fills the 1080 x 1920 canvas, so the visible area is
/// 2 * orthographicSize high and 9/16 of that wide.
///
/// Points come in four spaces: world units; viewport (0, 0) bottom-left to (1, 1) top-right;
/// canvas pixels (0, 0) top-left to (1080, 1920), y down, as Draw and the interface use; screen,
/// the window's pixels as SDL reports them (top-left origin, y down), bars included.
class Camera : public Component {
public:
    /// Half the visible height in world units.
    float orthographicSize = 5.0f;
    /// What the canvas shows where no sprite is.
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

    void Read(Fields& fields) override;
    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;

    /// The camera that draws the world: the first enabled one tagged "MainCamera", else the first
    /// enabled one; null when there is none.
    static Camera* main();
    /// Every enabled camera, in the order they were enabled.
    static const std::vector<Camera*>& allCameras();

    /// Width over height of the view (the canvas's 9/16).
    float aspect() const;
    /// The visible world rectangle (x, y = lower-left corner).
    Rect worldRect() const;
    /// True when the world rectangle overlaps the visible area.
    bool Sees(const Rect& worldBounds) const { return worldRect().Overlaps(worldBounds); }

    /// Viewport (0..1, y up; z added to the camera's z) to world.
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    /// World to viewport; z is the distance in front of the camera (world z minus camera z).
    Vector3 WorldToViewportPoint(Vector3 world) const;
    /// World to canvas pixels (top-left origin, y down): where world-space widgets go.
    Vector2 WorldToCanvasPoint(Vector3 world) const;
    Vector3 CanvasToWorldPoint(Vector2 canvas) const;
    /// Window pixels (top-left origin, y down) to world, through the letterboxed canvas.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
};

}  // namespace engine

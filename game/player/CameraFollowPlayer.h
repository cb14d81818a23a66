#pragma once
// The stage camera: follows the player smoothly and never shows anything outside a rectangular
// world area, the authored bounding box or, with fitToMap, the map being played. The screen's
// edges are partly the HUD's: strips reserved for the top bar and gauges, the height gauge and
// the stick, so the camera fits the map into the playfield between them, not into the whole view.
// Under the map's bottom row and over its top row it may show belowMapMargin and aboveMapMargin
// of dark rock, so the start stands above the stick and the exit row below the top bar; while
// the character climbs, the view leads upward by up to lookAhead so the way ahead shows, and
// within goalRows of the top it rises to show the exit row and leans towards the exit.
#include "engine/Core.h"
#include "engine/render/Camera.h"

class CameraFollowPlayer : public engine::Component {
public:
    /// Added to the followed point.
    engine::Vector3 offset;
    /// Catch-up rate: times the physics step, held within 0..1, is the share closed per step.
    float smoothness = 5.0f;
    /// The world area the view stays inside; none leaves the view unbounded.
    engine::BoxCollider2D* boundingShape = nullptr;
    /// When the stage's map stands, the bounding area becomes the map's rectangle, reaching
    /// belowMapMargin further down.
    bool fitToMap = false;
    float belowMapMargin = 0.0f;
    float aboveMapMargin = 0.0f;
    /// The HUD's strips along the screen's edges, in pixels of the 1080 x 1920 reference canvas
    /// (which every window shows whole, letterboxed): the playfield is what lies between them.
    float reservedTop = 0.0f;
    float reservedBottom = 0.0f;
    float reservedLeft = 0.0f;
    float reservedRight = 0.0f;
    /// Within this many rows under the map's top row the view rises to the top (0: never), and
    /// from exitInViewRows rows on the exit row is held inside the playfield, whatever the lag.
    float goalRows = 0.0f;
    float exitInViewRows = 5.0f;
    /// The upward lead while climbing (world units), how fast it builds and fades (units per
    /// second), and the average rising speed over climbWindow seconds that counts as climbing
    /// (units per second).
    float lookAhead = 0.0f;
    float lookAheadRate = 2.0f;
    float climbSpeed = 0.3f;
    float climbWindow = 1.0f;
    /// The lead now, and the character's recent rising speed.
    float lead = 0.0f;
    float averageRise = 0.0f;
    float leftEdge = -engine::Mathf::Infinity;
    float rightEdge = engine::Mathf::Infinity;
    float bottomEdge = -engine::Mathf::Infinity;
    float topEdge = engine::Mathf::Infinity;
    engine::Transform* tr = nullptr;
    engine::Camera* cam = nullptr;

    /// The edges from the bounding box: its position plus offset, half its size each way.
    void ComputeEdges();
    /// The bounding area becomes this world rectangle (and the box, if any, covers it).
    void SetBounds(engine::Rect area);
    /// The rectangle of a width x height map of cells sizeUnit big, as the map builder lays it.
    static engine::Rect MapArea(int width, int height, engine::Vector2 sizeUnit);
    /// One step of following: the camera closes in on the player, then is held inside the edges,
    /// and the player's cell inside the playfield.
    void Follow();
    /// The playfield on the reference canvas (pixels, origin bottom left, y up).
    engine::Rect PlayfieldCanvasRect() const;
    /// The playfield in the world, where the camera stands now.
    engine::Rect PlayfieldWorldRect() const;
    /// The view's half width and half height in world units (0 without a camera).
    engine::Vector2 HalfView() const;
    /// A short shake of the live camera, strength world units at first and dying away over
    /// seconds (a block breaking, the player hurt). Drawn only: the followed position is
    /// untouched, and headless runs, whose frames tests and the bot read, do not shake.
    static void Shake(float strength, float seconds);
    /// The live camera (the last one to start).
    static CameraFollowPlayer* instance;

    void Read(engine::Fields& f) override;
    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void FitToMapWhenBuilt();
    /// Takes the drawn shake back off, so following starts from the true place.
    void RemoveShake();
    /// Moves the view the least that keeps the player's cell out of the HUD strips (x, y: where
    /// the view would stand); a player outside the area altogether is not followed out of it.
    void KeepCellClear(engine::Vector3 p, float& x, float& y) const;
    bool fitted_ = false;
    engine::Vector3 shakeApplied_{};
    float shakeStrength_ = 0.0f;
    float shakeTime_ = 0.0f;
    float shakeLength_ = 0.0f;
    float lastPlayerY_ = 0.0f;
    bool hasLastPlayerY_ = false;
};

/*
 * Drives two aids on the stage screen: an arrow on the playfield's edge towards an exit that is
 * out of sight, and a banner with one-line hints about lava, walls and the chaser. The arrow is
 * worked out afresh in LateUpdate, in canvas pixels, and nudged off the character's cell before it
 * is placed. Hints start from a wall-bump signal or from the polling in Update; both go through
 * Count, which remembers how often a hint was shown, and Show, which stores the new count. Both
 * aids follow StageManager::state, so they end with the stage.
 */
#include "game/stage/PlayCues.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/Draw.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/common/PlayStateManager.h"
#include "game/common/Settings.h"
#include "game/player/CameraFollowPlayer.h"
#include "game/player/Player.h"
#include "game/player/PlayerHooks.h"
#include "game/stage/StageManager.h"
#include "game/stage/StageViews.h"
#include "game/tiles/DangerCues.h"
#include "game/tiles/Fluid.h"
#include "game/world/MapGrid.h"

using namespace engine;

JISANG_COMPONENT(ExitPointer);
JISANG_COMPONENT(PlayHints);

PlayHints* PlayHints::instance = nullptr;

namespace {
const StaticReset resetHints([] { PlayHints::instance = nullptr; });

// These names are also the keys under which Settings keeps the shown counts, so a renamed one
// would no longer find its stored count.
constexpr const char* kLava = "FirstLava";
constexpr const char* kWall = "FirstWall";
constexpr const char* kChaser = "FirstChaser";

bool Playing() {
    return PlayStateManager::instance().currentPlayState() == PlayState::Play && StageManager::state == StageState::OnStage;
}

/// A world point on the reference canvas (pixels, origin bottom left, y up).
Vector2 ToCanvas(const Camera& cam, Vector3 world) {
    const Vector3 v = cam.WorldToViewportPoint(world);
    return {v.x * Draw::kCanvasWidth, v.y * Draw::kCanvasHeight};
}
}  // namespace

// --- Exit pointer --------------------------------------------------------------------------------

void ExitPointer::Read(Fields& f) {
    f.GetRef("arrow", arrow);
    f.GetRef("pointer", pointer);
    f.Get("orbit", orbit);
    f.Get("inset", inset);
    f.Get("clearance", clearance);
}

void ExitPointer::Start() {
    if (arrow) arrow->SetActive(false);
}

// The exit's whole cell is tested, not its centre: with cells 1 wide and an edge at x = 5, an exit
// at 4.5 is inside and one at 4.6 is outside. A missing camera follower or exit also gives false,
// so LateUpdate checks for both itself.
bool ExitPointer::ExitInPlayfield() {
    const CameraFollowPlayer* follow = CameraFollowPlayer::instance;
    const Transform* exit = MapGrid::exitTile.get();
    if (!follow || !exit) return false;
    const Rect field = follow->PlayfieldWorldRect();
    const Vector3 e = exit->position();
    const Vector2 half = MapGrid::sizeUnit * 0.5f;
    // A hair of slack: the exit row held at the playfield's very edge counts as inside.
    constexpr float slack = 1e-3f;
    return e.x - half.x >= field.xMin() - slack && e.x + half.x <= field.xMax() + slack &&
           e.y - half.y >= field.yMin() - slack && e.y + half.y <= field.yMax() + slack;
}

bool ExitPointer::SlideClear(Vector2& at, bool onSide, Vector2 character, Vector2 keepOff, Vector2 centre, Vector2 half) {
    // Being clear on one axis is enough, since the two areas overlap only when both distances are
    // too small.
    if (std::fabs(at.x - character.x) >= keepOff.x || std::fabs(at.y - character.y) >= keepOff.y) return true;
    // Along the edge: y on a side edge, x on the top or bottom one; the nearer way out that
    // stays on the edge.
    float& along = onSide ? at.y : at.x;
    // With the character at 500 and 160 to keep, the candidates are 340 and 660; an arrow at 520
    // goes to 660, which is 140 away against 180. A tie goes to the lower one.
    const float from = onSide ? character.y : character.x;
    const float room = onSide ? keepOff.y : keepOff.x;
    const float lo = (onSide ? centre.y : centre.x) - (onSide ? half.y : half.x);
    const float hi = (onSide ? centre.y : centre.x) + (onSide ? half.y : half.x);
    const float below = from - room, above = from + room;
    const bool belowFits = below >= lo, aboveFits = above <= hi;
    if (!belowFits && !aboveFits) return false;
    if (belowFits && (!aboveFits || along - below <= above - along))
        along = below;
    else
        along = above;
    return true;
}

void ExitPointer::LateUpdate() {
    const CameraFollowPlayer* follow = CameraFollowPlayer::instance;
    const Transform* exit = MapGrid::exitTile.get();
    const Camera* cam = Camera::main();
    // The range test relies on the order of the StageState values. ExitInPlayfield comes last,
    // once the pointers are known to be there.
    const bool show = arrow && follow && exit && cam && Player::instance && StageManager::state >= StageState::OnStage &&
                      StageManager::state < StageState::Finish && !ExitInPlayfield();
    pointing_ = show;
    if (arrow && arrow->activeSelf() != show) arrow->SetActive(show);
    if (!show) return;
    const Rect field = follow->PlayfieldCanvasRect();
    const Vector2 centre = field.center();
    const Vector2 d = ToCanvas(*cam, exit->position()) - centre;
    const float length = d.magnitude();
    // Avoids dividing by zero when the exit sits on the playfield's centre; the arrow then keeps
    // its last place and direction.
    if (length < 1e-3f) return;
    direction_ = d / length;
    // Along the way to the exit, as far as the playfield's edge less the inset.
    const float hx = std::max(field.width * 0.5f - inset, 0.0f);
    const float hy = std::max(field.height * 0.5f - inset, 0.0f);
    // The nearer edge along the direction wins. With hx 430, hy 730 and d (600, 800), the
    // direction is (0.6, 0.8): the side is met after about 717 and the top after 912, so the arrow
    // stops on the side, about (430, 573) from the centre. An exit nearer than both edges keeps
    // its own distance. The 1e-3 tests guard the divisions.
    float reach = length;
    bool onSide = false;  // stopped by the left or right edge (else the top or bottom one)
    if (std::fabs(d.x) > 1e-3f && hx / std::fabs(direction_.x) < reach) {
        reach = hx / std::fabs(direction_.x);
        onSide = true;
    }
    if (std::fabs(d.y) > 1e-3f && hy / std::fabs(direction_.y) < reach) {
        reach = hy / std::fabs(direction_.y);
        onSide = false;
    }
    Vector2 at = centre + direction_ * reach;
    // Never on the character: the arrow slides along its edge out of the way, or stays hidden
    // while there is no room beside the character.
    const Vector3 p = Player::instance->transform().position();
    const Vector2 me = ToCanvas(*cam, p);
    // Projecting a point one cell further on gives the cell's size in canvas pixels at the current
    // zoom.
    const Vector2 cell = ToCanvas(*cam, p + Vector3{MapGrid::sizeUnit.x, MapGrid::sizeUnit.y, 0.0f}) - me;
    const Vector2 keepOff{std::fabs(cell.x) * 0.5f + clearance, std::fabs(cell.y) * 0.5f + clearance};
    if (!SlideClear(at, onSide, me, keepOff, centre, {hx, hy})) {
        pointing_ = false;
        arrow->SetActive(false);
        return;
    }
    if (auto* rt = arrow->GetComponent<RectTransform>()) rt->SetPosition(at);
    const float degrees = std::atan2(direction_.y, direction_.x) * Mathf::Rad2Deg;
    GameObject* head = pointer ? pointer : arrow;
    head->transform().SetLocalEulerAngles({0.0f, 0.0f, -degrees});
    if (pointer)
        if (auto* rt = pointer->GetComponent<RectTransform>()) rt->SetAnchoredPosition(direction_ * orbit);
}

// --- Hints ---------------------------------------------------------------------------------------

void PlayHints::Read(Fields& f) {
    f.GetRef("banner", banner);
    f.GetRef("text", text);
    f.Get("showSeconds", showSeconds);
    f.Get("lavaCells", lavaCells);
    f.Get("wallHintTimes", wallHintTimes);
    f.Get("lavaText", lavaText);
    f.Get("wallText", wallText);
    f.Get("chaserText", chaserText);
}

void PlayHints::Awake() {
    instance = this;
    // The handler captures this, so OnDestroy has to disconnect it.
    bumpConnection_ = PlayerSignals::wallBumped.Connect([this](Vector2) { OnWallBumped(); });
}

void PlayHints::Start() {
    if (banner) banner->SetActive(false);
    if (ChaserWarning* warning = FindObjectOfType<ChaserWarning>()) chaserWarning_ = warning->gameObject();
}

// Settings is asked only the first time a hint is looked up; later calls use the copy in counts_.
int PlayHints::Count(const std::string& hint) {
    for (const auto& [name, count] : counts_)
        if (name == hint) return count;
    counts_.emplace_back(hint, Settings::Current().HintShownCount(hint));
    return counts_.back().second;
}

void PlayHints::OnDestroy() {
    PlayerSignals::wallBumped.Disconnect(bumpConnection_);
    // Another PlayHints may have taken over instance in its Awake, and its pointer must survive.
    if (instance == this) instance = nullptr;
}

void PlayHints::Show(const std::string& hint, const std::string& line) {
    // Count comes first because it creates the entry that the loop below updates.
    const int shown = Count(hint) + 1;
    for (auto& [name, count] : counts_)
        if (name == hint) count = shown;
    Settings::Current().SetHintShownCount(hint, shown);
    showing_ = hint;
    left_ = showSeconds;
    if (text) text->text = line;
    if (banner) banner->SetActive(true);
}

// A bump replaces a lava or chaser hint that is up, while those two wait for a free banner. With
// wallHintTimes at 3, stored counts 0, 1 and 2 still show the hint.
void PlayHints::OnWallBumped() {
    // Holding the stick into the wall while its hint is up is the same time, not another.
    if (!Playing() || showing_ == kWall) return;
    if (Count(kWall) < wallHintTimes) Show(kWall, wallText);
}

void PlayHints::Update() {
    if (!showing_.empty()) {
        // The time runs down even while play is halted by PlayStateManager, as Playing is tested
        // only further down.
        left_ -= Time::deltaTime;
        if (left_ <= 0.0f || StageManager::state >= StageState::Finish) {
            showing_.clear();
            if (banner) banner->SetActive(false);
        }
    }
    if (!Playing() || !showing_.empty()) return;
    // The count is tested first, so the search for fluid stops once the hint has been shown.
    if (Count(kLava) == 0)
        if (GameObject* drop = FluidWarning::FluidNear(lavaCells); drop && drop->GetComponent<Fluid_Lava>()) {
            Show(kLava, lavaText);
            // Without this return, the chaser's hint could replace the lava one in the same frame.
            return;
        }
    if (GameObject* go = chaserWarning_.get(); go && Count(kChaser) == 0)
        if (ChaserWarning* warning = go->GetComponent<ChaserWarning>(); warning && warning->shown()) Show(kChaser, chaserText);
}

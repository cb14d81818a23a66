/*
 * Builds a stage's map from adjustable settings, then finds and marks the route from its start to
 * its exit. Rebuild clears the old map and Update carries the work on over the following frames:
 * it starts the builder once the old objects are gone, polls it, and hands over to FinishBuild.
 * The builder takes its size and passes from the shared map descriptions, so the lab's values are
 * lent to the stage's description during a build and the authored ones put back afterwards.
 * Writing the default map and walking about are possible only once a build has reached the ready
 * phase.
 */
#include "game/devtools/MapLab.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/common/GameSession.h"
#include "game/common/PlayStateManager.h"
#include "game/devtools/DevToolsUi.h"
#include "game/devtools/DeveloperOverlay.h"
#include "game/devtools/SimplePlayerController.h"
#include "game/flow/LoginManager.h"
#include "game/map/MapCreater.h"
#include "game/tiles/MapTile.h"
#include "game/world/ObjectPool.h"

using namespace engine;
using devtools::PlaceTopLeft;

JISANG_COMPONENT(MapLab);
JISANG_COMPONENT(DeveloperLabButton);

void DeveloperLabButton::Awake() {
    if (auto* button = gameObject()->GetComponent<Button>()) button->onClick.AddListener([] { World::LoadScene("MapLab"); });
}

// Checked at every enabling, so the button hides itself again when its screen opens for an account
// without the tools.
void DeveloperLabButton::OnEnable() {
    if (!DeveloperTools::Available()) gameObject()->SetActive(false);
}

namespace {
constexpr int kMaxStage = 16;
constexpr int kMaxPasses = 12;
constexpr int kMinSide = 8, kMaxSide = 160;
constexpr const char* kCloudFile = "jisang_lab_test";

// Makes an outlined white label with no text yet; the caller fills it in.
Text* AddLabel(GameObject* parent, const std::string& name, Vector2 at, Vector2 size, float fontSize) {
    GameObject* go = CreateGameObject(name, &parent->transform());
    PlaceTopLeft(go, at, size);
    auto* text = go->AddComponent<Text>();
    text->fontSize = fontSize;
    text->color = Color::white();
    text->outlineWidth = 3.0f;
    text->outlineColor = Color{0.1f, 0.07f, 0.05f, 1.0f};
    return text;
}

Button* AddButton(GameObject* parent, const std::string& name, const std::string& label, Vector2 at, Vector2 size,
                  std::function<void()> onClick) {
    GameObject* go = CreateGameObject(name, &parent->transform());
    PlaceTopLeft(go, at, size);
    auto* image = go->AddComponent<Image>();
    image->sprite = "ui_button_normal";
    image->type = Image::Type::Sliced;
    image->borderScale = 4.0f;
    auto* button = go->AddComponent<Button>();
    button->transition = Selectable::Transition::SpriteSwap;
    button->pressedSprite = "ui_button_pressed";
    button->disabledSprite = "ui_button_disabled";
    button->onClick.AddListener(std::move(onClick));
    GameObject* textObject = CreateGameObject("Label", &go->transform());
    auto* rt = textObject->AddComponent<RectTransform>();
    // Anchors at opposite corners with no extra size make the label cover the whole button, so
    // centring the text centres it on the button.
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    auto* text = textObject->AddComponent<Text>();
    // The size test below counts bytes, not characters. An arrow such as ▲ takes 3 bytes in UTF-8
    // and so still counts as short, while three Korean syllables take 9 and do not.
    text->text = label;
    // Short labels (the - and + of a value) read larger.
    text->fontSize = label.size() <= 3 ? size.y * 0.8f : size.y * 0.42f;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = Color{0.24f, 0.15f, 0.09f, 1.0f};
    return button;
}

std::string Cell(coordIndex c) { return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")"; }
}  // namespace

// With buildControls off, only the settings are loaded; no map is made until Rebuild is called.
void MapLab::Awake() {
    // Taken before anything is built: FinishBuild treats root objects that are not in this list as
    // parts of the map, and ClearMap later destroys those.
    for (GameObject* go : World::AllObjects()) ownObjects_.push_back(go);
    LoadStage(settings.stage);
    if (buildControls) {
        BuildControls();
        Rebuild();
    }
}

void MapLab::OnDestroy() {
    // A build interrupted by leaving the scene gives the description back as authored.
    if (authored_)
        for (MapInfo& info : MapInfoAssets::instance()->mapInfos)
            if (info.name == authored_->name) info = *authored_;
    authored_.reset();
    if (buildControls) DeveloperOverlay::KeepTopClear(0.0f);
}

// Replaces passes and size with the stage's authored values, dropping what was set by hand; seed
// and camera stay. A stage without a description keeps the values shown before. The map itself
// changes only at the next Rebuild.
void MapLab::LoadStage(int32_t stage) {
    settings.stage = std::clamp(stage, 1, kMaxStage);
    if (const MapInfo* info = MapInfoAssets::GetMapInfo(settings.stage)) {
        settings.passes = info->algoNum;
        settings.width = static_cast<int32_t>(info->size.x);
        settings.height = static_cast<int32_t>(info->size.y);
    }
    RefreshLabels();
}

// Asking again during the clearing phase is allowed: it clears once more and starts the wait over.
// Only a build already under way refuses, since its objects are not yet listed and its description
// is still on loan.
void MapLab::Rebuild() {
    if (phase_ == Phase::Building) return;  // one build at a time
    ClearMap();
    phase_ = Phase::Clearing;
    waitFrames_ = 0;
    message_ = "맵을 만드는 중...";
    RefreshLabels();
}

// Takes down the marks, the walker, the map's root objects and the pool, and forgets the route.
// The references are weak because some of these objects may be gone already.
void MapLab::ClearMap() {
    for (auto& ref : routeMarks_)
        if (GameObject* go = ref.get()) Destroy(go);
    routeMarks_.clear();
    if (GameObject* go = walker_.get()) Destroy(go);
    walker_.Reset(nullptr);
    for (auto& ref : mapObjects_)
        if (GameObject* go = ref.get()) Destroy(go);
    mapObjects_.clear();
    // The pool holds the last map's kinds; the next build registers its own in a fresh one.
    if (ObjectPool* pool = ObjectPool::current()) Destroy(pool->gameObject());
    // builder_ is a plain pointer to a component of the object just given up, so it is cleared
    // along with it.
    builder_ = nullptr;
    builderObject_.Reset(nullptr);
    route_ = Plan{};
    mapWidth_ = mapHeight_ = 0;
}

// Lends the lab's values to the stage's description, seeds the generator and starts the builder.
// It looks the entry up by name in the registry itself, since it needs one it can change in place.
void MapLab::StartBuild() {
    MapInfo* info = nullptr;
    for (MapInfo& i : MapInfoAssets::instance()->mapInfos)
        if (i.name == "MapInfo_" + std::to_string(settings.stage)) info = &i;
    if (!info) {
        phase_ = Phase::Failed;
        message_ = "스테이지 " + std::to_string(settings.stage) + "의 맵 설명이 없습니다";
        return;
    }
    // The build reads the registry's description: the lab's values go in for this build and
    // the authored ones come back once it is done.
    authored_ = *info;
    info->algoNum = settings.passes;
    info->size = {static_cast<float>(settings.width), static_cast<float>(settings.height)};
    // A copy with the lab's values in it: CurrentMapData still needs the description's element
    // names after the registry has its own entry back.
    built_ = *info;
    // Seeded just before the builder is made, so builds with the same seed begin from the same
    // generator state.
    Random::InitState(settings.seed);
    PlayStateManager::instance().SetState(PlayState::Idle);
    const size_t before = World::AllObjects().size();
    GameObject* go = Instantiate("MapCreater");
    builderObject_.Reset(go);
    builder_ = go->GetComponent<MapCreater>();
    builder_->CreateMap(settings.stage);
    (void)before;
    // CreateMap may leave work for later frames; Update watches the builder from here on.
    phase_ = Phase::Building;
    waitFrames_ = 0;
}

// Reached when the builder succeeds, fails, disappears or takes too long. The description is given
// back first, so no outcome leaves the lab's values in the registry.
void MapLab::FinishBuild() {
    if (authored_)
        for (MapInfo& info : MapInfoAssets::instance()->mapInfos)
            if (info.name == authored_->name) info = *authored_;
    authored_.reset();
    // Everything at the root that is not the lab's own belongs to the map now.
    for (GameObject* go : World::AllObjects()) {
        // Children are skipped because destroying their root takes them along.
        if (go->transform().parent() || go->isDestroyed()) continue;
        if (std::find(ownObjects_.begin(), ownObjects_.end(), go) != ownObjects_.end()) continue;
        // Objects kept across scenes, such as the frame overlay's panel, can appear during a build
        // without belonging to the map.
        if (go->keptAcrossScenes()) continue;
        mapObjects_.emplace_back(go);
    }
    if (!builder_ || !builder_->buildError.empty()) {
        phase_ = Phase::Failed;
        message_ = "맵을 만들지 못했습니다: " + (builder_ ? builder_->buildError : std::string("만드는 이가 없습니다"));
        RefreshLabels();
        return;
    }
    mapWidth_ = MapGrid::width;
    mapHeight_ = MapGrid::height;
    // Turns a world position into a cell: round to whole cells, then shift by half the map, since
    // the world's origin lies mid-map. With cells of size 1 and a width of 40, x = -3 gives column
    // 17. A missing tile counts as the origin and so gives the middle cell.
    auto cellOf = [&](Transform* t) {
        const Vector3 p = t ? t->position() : Vector3{};
        return coordIndex{static_cast<int32_t>(std::lround(p.x / MapGrid::sizeUnit.x)) + mapWidth_ / 2,
                          static_cast<int32_t>(std::lround(p.y / MapGrid::sizeUnit.y)) + mapHeight_ / 2};
    };
    start_ = cellOf(builder_->mapTile_Start.get());
    exit_ = cellOf(builder_->mapTile_End.get());
    // The order matters: the marks need the route, and the route, the marks and the camera all
    // need the size and the start cell worked out above.
    FindRoute();
    ShowRoute();
    PlaceCamera();
    // Set before the labels are refreshed, because they show the route only in this phase.
    phase_ = Phase::Ready;
    char line[160];
    std::snprintf(line, sizeof line, "%d x %d칸, 다듬기 %d번, 벽 %d칸 열림", mapWidth_, mapHeight_, settings.passes,
                  builder_->wallsOpened);
    message_ = line;
    RefreshLabels();
}

void MapLab::FindRoute() {
    // The whole map as the bot would know it after seeing every cell.
    BotGrid grid(mapWidth_, mapHeight_);
    for (int x = 0; x < mapWidth_; ++x)
        for (int y = 0; y < mapHeight_; ++y) {
            const Vector3 p = MapGrid::CellPosition(x, y, mapWidth_, mapHeight_);
            BotCell& cell = grid.at({x, y});
            cell.kind = BotCellKind::Open;
            // Only colliders over the cell's centre count. Several can lie on one cell and their
            // order is not relied on: whatever blocks for good wins over a diggable tile,
            // whichever is met first.
            for (Collider2D* col : Physics2D::OverlapPointAll({p.x, p.y})) {
                GameObject* go = col->gameObject();
                if (go->isDestroyed()) continue;
                if (auto* tile = go->GetComponent<MapTile_Destroyable>(); tile && go->CompareTag("Destroyable")) {
                    if (cell.kind != BotCellKind::Solid) {
                        cell.kind = BotCellKind::Diggable;
                        // Of several diggable tiles on one cell the toughest counts: 3 and 5 hit
                        // points give 5.
                        cell.hp = std::max(cell.hp, tile->hp());
                    }
                } else if (!col->isTrigger && !col->attachedRigidbody()) {
                    // Triggers can be walked through and things on a rigidbody can move, so
                    // neither makes a cell solid. A destroyable tile without the tag lands here
                    // too if its collider is a plain one.
                    cell.kind = BotCellKind::Solid;
                }
            }
        }
    // Start and exit are opened whatever stands on them; a collider of their own tiles would
    // otherwise close off the ends of the route.
    grid.at(start_).kind = BotCellKind::Open;
    grid.at(exit_).kind = BotCellKind::Open;
    PlanRequest request;
    request.from = start_;
    request.goals = {exit_};
    route_ = FindPath(grid, request);
}

// Puts a small square on each step of the route and larger ones on start and exit. With no route
// found the two ends can still be seen.
void MapLab::ShowRoute() {
    auto mark = [&](coordIndex c, Color colour, float size) {
        const Vector3 p = MapGrid::CellPosition(c.x, c.y, mapWidth_, mapHeight_);
        GameObject* go = CreateGameObject("RouteMark");
        go->transform().SetPosition({p.x, p.y, -1.0f});
        go->transform().SetLocalScale({size, size, 1.0f});
        auto* r = go->AddComponent<SpriteRenderer>();
        r->SetSprite("square");
        r->color = colour;
        r->sortingOrder = 60;
        // Kept apart from mapObjects_, which was filled before the marks existed; ClearMap relies
        // on this list to remove them.
        routeMarks_.emplace_back(go);
    };
    // Orange marks a step that needs digging, yellow one that is simply walked.
    for (const PlanStep& s : route_.steps) mark(s.cell, s.hits > 0 ? Color{1.0f, 0.55f, 0.1f, 0.85f} : Color{1.0f, 0.95f, 0.3f, 0.85f}, 0.3f);
    mark(start_, Color{0.3f, 1.0f, 0.4f, 0.9f}, 0.55f);
    mark(exit_, Color{0.3f, 0.7f, 1.0f, 0.9f}, 0.55f);
}

void MapLab::PlaceCamera() {
    Camera* camera = Camera::main();
    if (!camera) return;
    // The zoom is applied even while somebody walks; only the position is left to the walker.
    camera->orthographicSize = settings.cameraSize;
    if (walker_.get()) return;  // the walker's controller keeps the camera on it
    // Looks six rows beyond the start, but not past the last row: in a map 10 high with the start
    // in row 7 it takes row 9. The camera's own z is kept.
    const Vector3 p = MapGrid::CellPosition(start_.x, std::min(start_.y + 6, mapHeight_ - 1), mapWidth_, mapHeight_);
    camera->transform().SetPosition({p.x, p.y, camera->transform().position().z});
}

void MapLab::Update() {
    switch (phase_) {
        // waitFrames_ counts the Updates since the request: the first sees 0 and only counts, the
        // second sees 1 and builds.
        case Phase::Clearing:
            // The old map goes at the end of a frame: the one this was asked in, or this one when
            // it was asked between frames.
            if (waitFrames_++ > 0) StartBuild();
            break;
        case Phase::Building:
            // Four things end the wait: the map is made, the builder reports an error, its object
            // is gone, or more than 600 Updates have passed. The counter stands last, so it rises
            // only while none of the others holds.
            if ((builder_ && (builder_->isCreated || !builder_->buildError.empty())) || !builderObject_.get() ||
                ++waitFrames_ > 600)
                FinishBuild();
            break;
        default: break;
    }
}

// Sorts the map's live pool objects into the lists of a map file by comparing their names with
// those in the description used for the build. Outside the ready phase, or without a pool, the
// result is empty.
MapData MapLab::CurrentMapData() const {
    MapData data;
    if (!built_ || phase_ != Phase::Ready) return data;
    const MapInfo& info = *built_;
    auto in = [](const std::vector<std::string>& names, const std::string& n) {
        return std::find(names.begin(), names.end(), n) != names.end();
    };
    ObjectPool* pool = ObjectPool::current();
    if (!pool) return data;
    for (GameObject* go : pool->spawnedObjects) {
        // Waiting objects sit unused in the pool and are not part of the map, though they are
        // still listed as spawned.
        if (go->isDestroyed() || pool->IsWaiting(go)) continue;
        const Vector3 p = go->transform().position();
        const MapElement e{go->name, {p.x, p.y}};
        // The first match decides, so a name found in two lists goes to the earlier one, and an
        // object with an unlisted name is left out. Traps go in with the obstacles as event
        // elements.
        if (go->name == info.MapElement_Start)
            data.MapElement_Start = e;
        else if (go->name == info.MapElement_End)
            data.MapElement_End = e;
        else if (in(info.MapElements_Boundary, go->name))
            data.MapElements_Boundary.push_back(e);
        else if (in(info.MapElements_Basic, go->name))
            data.MapElements_Basic.push_back(e);
        else if (in(info.MapElements_FluidBundle, go->name))
            data.MapElements_FluidBundle.push_back(e);
        else if (in(info.MapElements_Obstacle, go->name) || go->name == info.trapInfo.trap)
            data.MapElements_Event.push_back(e);
    }
    return data;
}

bool MapLab::WriteDefaultMap() {
    if (phase_ != Phase::Ready) {
        message_ = "먼저 맵을 만드세요";
        RefreshLabels();
        return false;
    }
    // A failed write is turned into a message and a false result, so it does not end the lab.
    try {
        MapDataManager::CreateDefaultData(settings.stage, CurrentMapData());
        message_ = "기본 맵 파일을 썼습니다: " + MapDataManager::FilePathOf(settings.stage);
    } catch (const std::exception& e) {
        message_ = std::string("기본 맵 파일을 쓰지 못했습니다: ") + e.what();
        RefreshLabels();
        return false;
    }
    RefreshLabels();
    return true;
}

// Works as a switch: a second call takes the walker away and also returns true. False means that
// no map is ready or that the account may not walk.
bool MapLab::StartFreeMovement() {
    if (phase_ != Phase::Ready) return false;
    if (GameObject* go = walker_.get()) {
        Destroy(go);
        // Dropped before PlaceCamera, which leaves the camera alone while it can still find a
        // walker.
        walker_.Reset(nullptr);
        message_ = "자유 이동을 껐습니다";
        PlaceCamera();
        RefreshLabels();
        return true;
    }
    if (!SimplePlayerController::Allowed()) {
        message_ = "자유 이동은 개발자 계정에서만 쓸 수 있습니다";
        RefreshLabels();
        return false;
    }
    GameObject* go = CreateGameObject("LabWalker");
    const Vector3 p = MapGrid::CellPosition(start_.x, start_.y, mapWidth_, mapHeight_);
    // In front of the route marks, which stand at z -1 with sorting order 60.
    go->transform().SetPosition({p.x, p.y, -2.0f});
    auto* r = go->AddComponent<SpriteRenderer>();
    r->SetSprite("Mice_front_idle_0");
    r->sortingOrder = 70;
    SimplePlayerController::Attach(go);
    walker_.Reset(go);
    message_ = "자유 이동: 화살표 키(또는 WASD)나 아래 화살표 단추로 움직입니다";
    RefreshLabels();
    return true;
}

// Changes a setting within its limits and shows it; the map follows at the next Rebuild. A width
// of 160 stays 160 when raised.
void MapLab::Step(int& value, int delta, int lo, int hi) {
    value = std::clamp(value + delta, lo, hi);
    RefreshLabels();
}

// Either label may be missing: Awake loads the stage before the controls exist, and a lab without
// controls has none at all.
void MapLab::RefreshLabels() {
    if (settingsText_) {
        char b[256];
        std::snprintf(b, sizeof b, "스테이지 %d\n시드 %llu\n다듬기 %d번\n가로 %d칸\n세로 %d칸\n카메라 %.0f", settings.stage,
                      static_cast<unsigned long long>(settings.seed), settings.passes, settings.width, settings.height,
                      settings.cameraSize);
        settingsText_->text = b;
    }
    if (statusText_) {
        std::string s = message_;
        if (phase_ == Phase::Ready) {
            s += "\n출발 " + Cell(start_) + " → 출구 " + Cell(exit_) + ": ";
            if (route_.found) {
                int digs = 0;
                // Adds up hits, not tiles: steps needing 0, 3 and 2 hits give 5.
                for (const PlanStep& step : route_.steps) digs += step.hits;
                char b[96];
                std::snprintf(b, sizeof b, "길 %zu칸, 캐기 %d번, 약 %.0f초", route_.steps.size(), digs, route_.seconds);
                s += b;
            } else {
                s += "길이 없습니다";
            }
        }
        statusText_->text = s;
    }
}

// Sends one request to the game services and shows the answer when its callback runs. A word other
// than the four below does nothing.
void MapLab::ServicesCall(const std::string& what) {
    // The callbacks take copies of this function, since an answer may come after ServicesCall has
    // returned.
    auto show = [this](const std::string& line) {
        if (servicesText_) servicesText_->text = line;
        Log::Info("map lab: game services: " + line);
    };
    GPGSBinder& services = GPGSBinder::Inst();
    if (what == "login") {
        services.Login([show](bool ok, const platform::LocalUser& user) {
            show(ok ? "로그인: " + user.userName : std::string("로그인 실패 (이 기기에는 게임 서비스 계정이 없습니다)"));
        });
    } else if (what == "save") {
        // The frame count in the text lets a later load show which save it got back.
        services.SaveCloud(kCloudFile, "map lab " + std::to_string(Time::frameCount),
                           [show](bool ok) { show(ok ? "클라우드 저장 성공" : "클라우드 저장 실패"); });
    } else if (what == "load") {
        services.LoadCloud(kCloudFile, [show](bool ok, const std::string& data) {
            show(ok ? "불러오기 성공: \"" + data + "\"" : std::string("불러오기 실패"));
        });
    } else if (what == "delete") {
        services.DeleteCloud(kCloudFile, [show](bool ok) { show(ok ? "삭제 성공" : "삭제 실패"); });
    }
}

void MapLab::BuildControls() {
    GameObject* canvasObject = CreateGameObject("MapLabUI");
    canvasObject->AddComponent<Canvas>()->sortingOrder = 100;
    canvasObject->AddComponent<RectTransform>();
    // Made after Awake took its list, so it has to be added by hand, or the first build would
    // claim the controls as part of the map. The panels and buttons are its children and need no
    // entry.
    ownObjects_.push_back(canvasObject);
    GameObject* panel = CreateGameObject("Settings", &canvasObject->transform());
    PlaceTopLeft(panel, {20, -20}, {1040, 560});
    auto* back = panel->AddComponent<Image>();
    back->color = Color{0.08f, 0.05f, 0.04f, 0.78f};
    AddLabel(panel, "Title", {24, -14}, {700, 60}, 46)->text = "맵 실험실";
    settingsText_ = AddLabel(panel, "Values", {24, -84}, {360, 460}, 38);
    settingsText_->lineSpacing = 1.16f;
    // One row of - and + for each value, beside its line.
    struct Row {
        const char* name;
        std::function<void(int)> change;
    };
    // A tap passes -1 or +1 and the row decides what that means: width moves by 2, height by 4,
    // the others by 1.
    const std::vector<Row> rows = {
        {"Stage", [this](int d) { LoadStage(settings.stage + d); }},
        {"Seed", [this](int d) {
             // Worked out as a signed number, so lowering a seed of 1 gives 0, which is lifted
             // back to 1, instead of wrapping round to a huge value.
             settings.seed = static_cast<uint64_t>(std::max<int64_t>(1, static_cast<int64_t>(settings.seed) + d));
             RefreshLabels();
         }},
        {"Passes", [this](int d) { Step(settings.passes, d, 0, kMaxPasses); }},
        {"Width", [this](int d) { Step(settings.width, d * 2, kMinSide, kMaxSide); }},
        {"Height", [this](int d) { Step(settings.height, d * 4, kMinSide, kMaxSide); }},
        {"Camera", [this](int d) {
             settings.cameraSize = std::clamp(settings.cameraSize + d, 4.0f, 60.0f);
             // The camera is the one value that acts on a standing map at once.
             if (phase_ == Phase::Ready) PlaceCamera();
             RefreshLabels();
         }},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        // Follows the text lines of settingsText_, with the same 1.16 as its line spacing: the
        // first row stands at -82, the second at -142.32. Changing the label's font or spacing
        // means changing this too.
        const float y = -84.0f - static_cast<float>(i) * 52.0f * 1.16f + 2.0f;
        // Copied for the buttons, because rows is gone by the time they are tapped.
        const auto change = rows[i].change;
        AddButton(panel, std::string(rows[i].name) + "Down", "-", {390, y}, {96, 54}, [change] { change(-1); });
        AddButton(panel, std::string(rows[i].name) + "Up", "+", {496, y}, {96, 54}, [change] { change(+1); });
    }
    AddButton(panel, "RebuildButton", "다시 만들기", {630, -90}, {380, 90}, [this] { Rebuild(); });
    AddButton(panel, "WriteMapButton", "기본 맵 파일 쓰기", {630, -190}, {380, 90}, [this] { WriteDefaultMap(); });
    AddButton(panel, "FreeMoveButton", "자유 이동", {630, -290}, {380, 90}, [this] { StartFreeMovement(); });
    AddButton(panel, "BackButton", "나가기", {630, -390}, {380, 90},
              [] { World::LoadScene(GameSession::nickName.empty() ? "Boot" : "Lobby"); });
    statusText_ = AddLabel(canvasObject, "Status", {30, -590}, {1020, 120}, 32);
    // 590 and 120 repeat the status label's top and height just above; move them together.
    DeveloperOverlay::KeepTopClear(590.0f + 120.0f);  // the frame overlay goes below the status line

    // The free walker's arrows, one cell a tap.
    GameObject* pad = CreateGameObject("WalkPad", &canvasObject->transform());
    PlaceTopLeft(pad, {760, -1380}, {300, 300});
    // Taps do nothing unless a walker stands on the map, so the pad can stay on screen the whole
    // time.
    auto nudge = [this](Vector2 d) {
        if (GameObject* go = walker_.get())
            if (auto* c = go->GetComponent<SimplePlayerController>()) c->Nudge(d, MapGrid::sizeUnit);
    };
    AddButton(pad, "WalkUp", "▲", {100, 0}, {100, 100}, [nudge] { nudge({0, 1}); });
    AddButton(pad, "WalkLeft", "◀", {0, -100}, {100, 100}, [nudge] { nudge({-1, 0}); });
    AddButton(pad, "WalkRight", "▶", {200, -100}, {100, 100}, [nudge] { nudge({1, 0}); });
    AddButton(pad, "WalkDown", "▼", {100, -200}, {100, 100}, [nudge] { nudge({0, -1}); });

    // The game-services panel.
    GameObject* services = CreateGameObject("GameServicesPanel", &canvasObject->transform());
    PlaceTopLeft(services, {20, -1700}, {1040, 200});
    auto* sback = services->AddComponent<Image>();
    sback->color = Color{0.08f, 0.05f, 0.04f, 0.78f};
    AddLabel(services, "Title", {20, -8}, {600, 50}, 34)->text = "게임 서비스 시험";
    const char* names[] = {"login", "save", "load", "delete"};
    const char* labels[] = {"로그인", "클라우드 저장", "불러오기", "삭제"};
    // Four buttons 240 wide, 255 apart, leave gaps of 15 and end at 1025, inside the panel's 1040.
    for (int i = 0; i < 4; ++i) {
        const std::string what = names[i];
        AddButton(services, std::string("Services_") + names[i], labels[i], {20.0f + i * 255.0f, -60}, {240, 76},
                  [this, what] { ServicesCall(what); });
    }
    servicesText_ = AddLabel(services, "Result", {20, -144}, {1000, 50}, 30);
    servicesText_->text = "결과가 여기에 나옵니다";
    // The first time both labels exist, so the settings loaded earlier in Awake appear here.
    RefreshLabels();
}

// What the demo bot reads off a built map: tiles and their hit points, walls, the start and the
// exit, what is off screen, a trap that shows only once its tile is dug, fluid drops, the chaser's
// edge and speed, the cells a laser beam crosses and the beat the laser chaser fires on; and the
// chase watch's count of the beams that came into play.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/render/Camera.h"
#include "game/bot/BotChaseWatch.h"
#include "game/bot/BotMapView.h"
#include "game/flow/GameManager.h"
#include "game/tiles/MapTile.h"
#include "tests/game/map/MapFixture.h"

using namespace engine;

namespace {
constexpr int W = 9;
constexpr int H = 14;

class BotMapViewTest : public MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        WriteAsset("templates/Chaser.json", R"({"layer": "Tracer", "components": [
            {"type": "BoxCollider2D", "size": [30, 4], "isTrigger": true}, {"type": "Tracer"}]})");
        WriteAsset("templates/Beam.json", R"({"layer": "Tracer", "components": [
            {"type": "BoxCollider2D", "size": [1, 1], "offset": [0.5, 0], "isTrigger": true}, {"type": "Lasor"}]})");
        WriteAsset("templates/Emitter.json", R"({"layer": "Tracer", "components": [
            {"type": "BoxCollider2D", "size": [2, 2], "offset": [0, 1], "isTrigger": true}, {"type": "Tracer_Lasor"}]})");
        WriteAsset("templates/Drop.json", R"({"layer": "Fluid", "components": [
            {"type": "CircleCollider2D", "radius": 0.22}]})");
        WriteDescriptions(Description(1, W, H, R"("algoNum": 0)"));
        map_ = Build(1, 7);
        ASSERT_NE(map_, nullptr);
        GameManager::currentStage = 1;
        Frames(1);
    }
    /// A camera over the whole map, or over the rows around `row` only.
    void LookAt(float row, float halfHeight) {
        GameObject* cam = CreateGameObject("Main Camera");
        cam->tag = "MainCamera";
        camera_ = cam->AddComponent<Camera>();
        camera_->orthographicSize = halfHeight;
        const Vector3 centre = MapCreater::CellPosition(W / 2, 0, W, H);
        cam->transform().SetPosition({centre.x, centre.y + row, -10.0f});
    }
    coordIndex CellOf(Transform* t) const {
        const Vector3 p = t->position();
        return {static_cast<int>(std::lround(p.x)) + W / 2, static_cast<int>(std::lround(p.y)) + H / 2};
    }
    Vector3 At(coordIndex c) const { return MapCreater::CellPosition(c.x, c.y, W, H); }
    /// A ground tile of the map's interior, not in the start's shaft.
    MapTile_Destroyable* SomeGround(coordIndex& where) {
        for (int y = 3; y < H - 3; ++y)
            for (int x = 1; x < W - 1; ++x)
                for (Collider2D* c : Physics2D::OverlapPointAll({At({x, y}).x, At({x, y}).y}))
                    if (auto* t = c->gameObject()->GetComponent<MapTile_Destroyable>()) {
                        where = {x, y};
                        return t;
                    }
        return nullptr;
    }
    /// The view attached under a camera over the whole map, and a ground tile in it.
    MapTile_Destroyable* SeeTheWholeMap(coordIndex& ground) {
        LookAt(H / 2.0f, H);
        std::string why;
        if (!view_.Attach(why)) {
            ADD_FAILURE() << why;
            return nullptr;
        }
        return SomeGround(ground);
    }

    MapCreater* map_ = nullptr;
    Camera* camera_ = nullptr;
    BotMapView view_;
};
}  // namespace

TEST_F(BotMapViewTest, ReadsEveryCellOnScreenAndFindsTheExit) {
    LookAt(H / 2.0f, H);
    std::string why;
    ASSERT_TRUE(view_.Attach(why)) << why;
    EXPECT_EQ(view_.width(), W);
    EXPECT_EQ(view_.height(), H);
    view_.Observe();
    const coordIndex start = CellOf(map_->mapTile_Start.get());
    const coordIndex exit = CellOf(map_->mapTile_End.get());
    ASSERT_TRUE(view_.exitSeen());
    EXPECT_EQ(view_.exit(), exit);
    EXPECT_EQ(view_.Goals(), std::vector<coordIndex>{exit});
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const coordIndex c{x, y};
            const BotCell& cell = view_.grid().at(c);
            EXPECT_NE(cell.kind, BotCellKind::Unknown) << x << "," << y;
            if (c == start || c == exit) {
                EXPECT_EQ(cell.kind, BotCellKind::Open) << x << "," << y;
            } else if (x == 0 || y == 0 || x == W - 1 || y == H - 1) {
                EXPECT_EQ(cell.kind, BotCellKind::Solid) << x << "," << y;
            } else if (cell.kind == BotCellKind::Diggable) {
                EXPECT_FLOAT_EQ(cell.hp, 2.0f) << x << "," << y;
            }
        }
    EXPECT_FLOAT_EQ(view_.TypicalHp(5.0f), 2.0f);
}

TEST_F(BotMapViewTest, WhatWasNeverOnScreenStaysUnknownAndABrokenTileOpensItsCell) {
    LookAt(2.0f, 3.0f);  // the bottom rows only
    std::string why;
    ASSERT_TRUE(view_.Attach(why)) << why;
    view_.Observe();
    EXPECT_FALSE(view_.exitSeen());
    EXPECT_EQ(view_.grid().at({W / 2, H - 1}).kind, BotCellKind::Unknown);
    // Not seen: the whole row under the top border is a goal.
    EXPECT_EQ(view_.Goals().size(), static_cast<size_t>(W - 2));
    EXPECT_FLOAT_EQ(view_.TypicalHp(5.0f), 2.0f);

    coordIndex ground;
    camera_->transform().SetPosition({0.0f, 0.0f, -10.0f});
    camera_->orthographicSize = static_cast<float>(H);
    MapTile_Destroyable* tile = SomeGround(ground);
    ASSERT_NE(tile, nullptr);
    view_.Observe();
    ASSERT_EQ(view_.grid().at(ground).kind, BotCellKind::Diggable);
    EXPECT_FALSE(view_.Observe());  // nothing changed
    tile->SetHp(1.0f);
    view_.Observe();
    EXPECT_FLOAT_EQ(view_.grid().at(ground).hp, 1.0f);
    tile->SetHp(0.0f);  // breaks
    Frames(1);
    EXPECT_TRUE(view_.Observe());
    EXPECT_EQ(view_.grid().at(ground).kind, BotCellKind::Open);
    EXPECT_EQ(view_.cellsOpened(), 1);
    // Off screen again, the cell is remembered as it was last seen.
    camera_->orthographicSize = 1.0f;
    camera_->transform().SetPosition({100.0f, 100.0f, -10.0f});
    view_.Observe();
    EXPECT_EQ(view_.grid().at(ground).kind, BotCellKind::Open);
}

TEST_F(BotMapViewTest, ATrapShowsOnlyOnceItsTileIsGoneAndDropsMarkFluid) {
    coordIndex ground;
    MapTile_Destroyable* tile = SeeTheWholeMap(ground);
    ASSERT_NE(tile, nullptr);
    Instantiate("Spike", At(ground), Vector3{});
    view_.Observe();
    EXPECT_FALSE(view_.grid().at(ground).trap);  // buried
    tile->SetHp(0.0f);
    Frames(1);
    view_.Observe();
    EXPECT_TRUE(view_.grid().at(ground).trap);

    const coordIndex wet{ground.x, ground.y + 1};
    Instantiate("Drop", At(wet) + Vector3{0.2f, 0.1f, 0.0f}, Vector3{});
    view_.Observe();
    EXPECT_TRUE(view_.grid().at(wet).fluid);
    EXPECT_FALSE(view_.grid().at({ground.x, ground.y + 3}).fluid);
}

TEST_F(BotMapViewTest, ACellIsReadAfreshWhenWhatStandsInItChangesAndDropsAreSeenWhereverTheyStand) {
    coordIndex ground;
    MapTile_Destroyable* tile = SeeTheWholeMap(ground);
    ASSERT_NE(tile, nullptr);
    view_.Observe();
    ASSERT_EQ(view_.grid().at(ground).kind, BotCellKind::Diggable);
    // Another tile made where the first one stood (perhaps in its very memory) is read as itself,
    // and so is a tile that lost what made it diggable.
    Destroy(tile->gameObject());
    Frames(1);
    GameObject* rock = Instantiate("Rock", At(ground), Vector3{});
    Frames(1);
    view_.Observe();
    EXPECT_EQ(view_.grid().at(ground).kind, BotCellKind::Diggable);
    EXPECT_FLOAT_EQ(view_.grid().at(ground).hp, 6.0f);
    Destroy(rock->GetComponent<MapTile_Destroyable>());
    Frames(1);
    view_.Observe();
    EXPECT_EQ(view_.grid().at(ground).kind, BotCellKind::Solid);

    // A drop walked across a cell and its neighbours, a little at a time: every cell on screen
    // holds fluid exactly when a drop overlaps the circle the bot reads around its centre.
    GameObject* drop = Instantiate("Drop", At(ground), Vector3{});
    const float reach = 0.45f * std::min(MapCreater::sizeUnit.x, MapCreater::sizeUnit.y);
    for (int i = -6; i <= 6; ++i)
        for (int j = -6; j <= 6; ++j) {
            drop->transform().SetPosition(At(ground) + Vector3{i * 0.25f, j * 0.25f, 0.0f});
            view_.Observe();
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const Vector3 at = At({x, y});
                    const bool wet = Physics2D::OverlapCircle({at.x, at.y}, reach, Layers::GetMask({"Fluid"})) != nullptr;
                    ASSERT_EQ(view_.grid().at({x, y}).fluid, wet) << "drop at " << i << "," << j << ", cell " << x << "," << y;
                }
        }
}

TEST_F(BotMapViewTest, TheChasersEdgeIsReadAndItsSpeedMeasured) {
    LookAt(H / 2.0f, H);
    std::string why;
    ASSERT_TRUE(view_.Attach(why)) << why;
    view_.Observe();
    EXPECT_FALSE(view_.chaser().present);
    // Its top two rows under row 1.
    GameObject* chaser = Instantiate("Chaser", At({W / 2, 0}) + Vector3{0.0f, -1.0f, 0.0f}, Vector3{});
    view_.Observe();
    ASSERT_TRUE(view_.chaser().present);
    EXPECT_NEAR(view_.chaser().top, 1.0f, 0.02);  // the shape's contact skin included
    // It rises half a row per second.
    for (int i = 0; i < 60; ++i) {
        chaser->transform().SetPosition(chaser->transform().position() + Vector3{0.0f, 0.5f / 60.0f, 0.0f});
        Frames(1);
        view_.Observe();
    }
    EXPECT_NEAR(view_.chaser().top, 1.5f, 0.02);
    EXPECT_NEAR(view_.chaser().speed, 0.5f, 0.05);
    // Gone from the screen, it is where it should have got to.
    camera_->transform().SetPosition({0.0f, 500.0f, -10.0f});
    Frames(60);
    view_.Observe();
    EXPECT_GT(view_.chaser().top, 1.9f);
}

TEST_F(BotMapViewTest, ALaserBeamMakesTheCellsItCrossesHazardous) {
    LookAt(H / 2.0f, H);
    std::string why;
    ASSERT_TRUE(view_.Attach(why)) << why;
    // A beam along row 5, from left of the map towards the right (no player: it keeps its aim).
    Instantiate("Beam", At({0, 5}) + Vector3{-2.0f, 0.0f, 0.0f}, Vector3{});
    view_.Observe();
    ASSERT_EQ(view_.beams().size(), 1u);
    // It goes once it has grown to twice the map's height, at its growth speed.
    const float lifetime = 2.0f * MapCreater::mapHeight / 10.0f;
    for (int x = 1; x < W - 1; ++x) {
        EXPECT_GT(view_.grid().at({x, 5}).hazard, 0.0f) << x;
        EXPECT_GT(view_.grid().at({x, 5}).dwell, 0.0f) << x;
        EXPECT_EQ(view_.grid().at({x, 7}).hazard, 0.0f) << x;
        EXPECT_GT(view_.BeamSecondsAt({x, 5}), 0.0f) << x;
        EXPECT_LE(view_.BeamSecondsAt({x, 5}), lifetime) << x;
        EXPECT_EQ(view_.BeamSecondsAt({x, 7}), 0.0f) << x;
    }
}

TEST_F(BotMapViewTest, TheLasersBeatIsMadeOutFromTheBeamsSeen) {
    LookAt(H / 2.0f, H);
    std::string why;
    ASSERT_TRUE(view_.Attach(why)) << why;
    const float first = static_cast<float>(Time::time);
    Instantiate("Beam", At({0, 5}) + Vector3{-2.0f, 0.0f, 0.0f}, Vector3{});
    view_.Observe();
    EXPECT_NEAR(view_.lastShotAt(), first, 0.05f);
    EXPECT_LT(view_.ShotDueAfter(first + 1.0f), 0.0f) << "one shot tells no beat";
    // Five seconds on, a second beam, first looked at half a second after it came: how far it
    // has grown tells when it was fired.
    Frames(300);
    const float second = static_cast<float>(Time::time);
    Instantiate("Beam", At({0, 8}) + Vector3{-2.0f, 0.0f, 0.0f}, Vector3{});
    Frames(30);
    view_.Observe();
    EXPECT_NEAR(view_.lastShotAt(), second, 0.05f);
    EXPECT_NEAR(view_.shotEvery(), second - first, 0.05f);
    // It starts one unit long and grows at 10 a second to twice the map's height.
    EXPECT_NEAR(view_.beamLifetime(), (2.0f * MapCreater::mapHeight - 1.0f) / 10.0f, 0.01f);
    // The same beam seen again is no new shot; the next is due a beat after the last.
    Frames(10);
    view_.Observe();
    EXPECT_NEAR(view_.shotEvery(), second - first, 0.05f);
    const float now = static_cast<float>(Time::time);
    EXPECT_NEAR(view_.ShotDueAfter(now), second + (second - first), 0.1f);
    EXPECT_NEAR(view_.ShotDueAfter(second + (second - first) + 0.1f), second + 2.0f * (second - first), 0.1f);
}

TEST_F(BotMapViewTest, ACreatureThatLeftTheScreenIsExpectedWhereItWasForAWhile) {
    // Otherwise a creature at the screen's edge comes and goes with the camera, and the way round
    // it with it: the bot walks to and fro.
    WriteAsset("templates/Critter.json", R"({"layer": "Enemy", "components": [{"type": "BoxCollider2D", "size": [0.5, 0.5]}]})");
    LookAt(3.0f, 3.0f);
    std::string why;
    ASSERT_TRUE(view_.Attach(why)) << why;
    Instantiate("Critter", At({4, 4}), Vector3{});
    view_.Observe();
    ASSERT_EQ(view_.creatures().size(), 1u);
    EXPECT_GT(view_.grid().at({4, 4}).hazard, 0.0f);
    // The camera moves up: the creature is off screen, its cells still to be kept out of.
    camera_->transform().SetPosition(camera_->transform().position() + Vector3{0.0f, 8.0f, 0.0f});
    Frames(1);
    view_.Observe();
    EXPECT_TRUE(view_.creatures().empty());
    EXPECT_GT(view_.grid().at({4, 4}).hazard, 0.0f);
    // A few seconds later it may be anywhere: the memory fades.
    Frames(static_cast<int>(60.0f * (BotMapView::kCreatureMemorySeconds + 0.5f)));
    view_.Observe();
    EXPECT_EQ(view_.grid().at({4, 4}).hazard, 0.0f);
}

TEST_F(BotMapViewTest, TheSignOverTheStartTellsWhichWayTheExitIs) {
    WriteAsset("templates/Sign.json", R"({"components": [{"type": "ArrowSign"}]})");
    LookAt(2.0f, 4.0f);  // the bottom rows only: the exit is off screen
    std::string why;
    ASSERT_TRUE(view_.Attach(why)) << why;
    const coordIndex start = CellOf(map_->mapTile_Start.get());
    const coordIndex exit = CellOf(map_->mapTile_End.get());
    view_.Observe();
    EXPECT_EQ(view_.exitColumnHint(), -1);
    Instantiate("Sign", At({start.x, start.y + 3}), Vector3{});
    view_.Observe();
    ASSERT_FALSE(view_.exitSeen());
    EXPECT_EQ(view_.exitColumnHint(), exit.x);
    // The bot heads for the row under the top border near that column.
    for (const coordIndex& g : view_.Goals()) {
        EXPECT_EQ(g.y, H - 2);
        EXPECT_LE(std::abs(g.x - exit.x), 1);
    }
    EXPECT_FALSE(view_.Goals().empty());
}

TEST_F(BotMapViewTest, TheLaserChasersBodyIsAPlaceToKeepOutOf) {
    LookAt(H / 2.0f, H);
    std::string why;
    ASSERT_TRUE(view_.Attach(why)) << why;
    // The laser chaser stands on the bottom-left cell; its body reaches a cell up and across.
    Instantiate("Emitter", At({0, 0}), Vector3{});
    view_.Observe();
    ASSERT_EQ(view_.chaserBodies().size(), 1u);
    EXPECT_FALSE(view_.chaser().present);  // it does not rise
    for (const coordIndex c : {coordIndex{1, 0}, coordIndex{1, 1}, coordIndex{1, 2}}) {
        EXPECT_GT(view_.grid().at(c).hazard, 0.0f) << c.x << "," << c.y;
        EXPECT_GT(view_.grid().at(c).dwell, 0.0f) << c.x << "," << c.y;
    }
    for (const coordIndex c : {coordIndex{2, 0}, coordIndex{2, 1}, coordIndex{1, 3}})
        EXPECT_EQ(view_.grid().at(c).hazard, 0.0f) << c.x << "," << c.y;
}

TEST_F(BotMapViewTest, TheChaseWatchCountsEveryBeamThatComesIntoPlay) {
    Instantiate("Emitter", At({1, 1}), Vector3{});
    DemoBotChaseWatch watch;
    watch.Begin();
    watch.Frame(0.0f);
    auto shots = [&watch] {
        const std::string line = watch.Line(10.0f);
        const size_t end = line.find(" shots");
        return end == std::string::npos ? -1 : std::stoi(line.substr(line.rfind(' ', end - 1) + 1));
    };
    EXPECT_EQ(shots(), 0);
    // Beams made between looks, one switched off and on again, one gone: each coming counts.
    GameObject* first = Instantiate("Beam", At({4, 4}), Vector3{});
    watch.Frame(1.0f);
    EXPECT_EQ(shots(), 1);
    Instantiate("Beam", At({4, 6}), Vector3{});
    GameObject* third = Instantiate("Beam", At({4, 8}), Vector3{});
    watch.Frame(2.0f);
    EXPECT_EQ(shots(), 3);
    first->SetActive(false);
    Destroy(third);
    Frames(1);
    watch.Frame(3.0f);
    EXPECT_EQ(shots(), 3);
    first->SetActive(true);
    Instantiate("Beam", At({4, 10}), Vector3{});
    watch.Frame(4.0f);
    EXPECT_EQ(shots(), 5);
}

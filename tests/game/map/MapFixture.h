/*
 * Writes a set of JSON templates and settings for each test, then builds maps from descriptions
 * the test supplies. SetUp puts the templates down, the test registers its descriptions with
 * WriteDescriptions, and Build seeds the random generator and steps frames until the builder
 * reports a finished map. Names tie the pieces together: a stage number picks a description called
 * MapInfo_<stage>, and that description picks its tiles by template name. The descriptions must
 * therefore be written before Build asks for their stage.
 */
#pragma once
// A small, fully controlled set of map templates for the map and tile tests: the project's layer
// names, walls, ground, start, exit, obstacle, fluid, trap, capsule and filler templates without
// pictures, the crack effects, and a map description registry the test fills in.
#include <string>

#include "engine/Core.h"
#include "game/common/PlayStateManager.h"
#include "game/map/MapCreater.h"
#include "support/EngineFixture.h"

// The fixture has no fields of its own. Its templates are files, so a test can reset the engine,
// set the asset root again and build another map without writing them a second time.
class MapFixture : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        WriteAsset("settings/Layers.json", R"({
          "layers": ["Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "",
                     "Player", "Item", "TimeCapsule", "MapTile", "MapTileDestroyable", "Enemy", "Fluid", "Trap",
                     "Tracer", "Obstacle", "Effect", "Bounds"],
          "tags": []})");
        // The templates below refer to layers by name, so the list just written has to be read
        // before one of them is used.
        engine::Layers::Reload();
        WriteAsset("templates/ObjectPool.json", R"({"position": [0, -1000], "components": [{"type": "ObjectPool"}]})");
        // What sets a wall apart from ground and rock is a plain MapTile of type Boundary and no
        // Destroyable tag.
        WriteAsset("templates/Wall.json", R"({"layer": "MapTileDestroyable", "components": [
            {"type": "BoxCollider2D", "size": [1, 1]},
            {"type": "MapTile", "tileType": "Boundary", "layer": ["MapTile", "MapTileDestroyable"]}]})");
        WriteAsset("templates/WallB.json", R"({"layer": "MapTileDestroyable", "components": [
            {"type": "BoxCollider2D", "size": [1, 1]},
            {"type": "MapTile", "tileType": "Boundary", "layer": ["MapTile", "MapTileDestroyable"]}]})");
        WriteGround("Ground", 2, "");
        // Same digging component as the ground, but with 6 hit points against the ground's 2.
        WriteAsset("templates/Rock.json", R"({"tag": "Destroyable", "layer": "MapTileDestroyable", "components": [
            {"type": "BoxCollider2D", "size": [1, 1]},
            {"type": "MapTile_Destroyable", "tileType": "Obstacle", "layer": ["MapTile", "MapTileDestroyable"], "hpMax": 6},
            {"type": "Obstacle"}]})");
        // Bounds is among the layers to destroy because with an even map height one filler of the
        // bottom band stands in the start's cell.
        WriteAsset("templates/Start.json", R"({"layer": "MapTile", "components": [
            {"type": "BoxCollider2D", "size": [1, 1], "isTrigger": true},
            {"type": "MapTile_Start", "tileType": "Start", "layer": ["MapTile", "MapTileDestroyable"],
             "playerLayer": ["Player"], "destroyTargetLayer": ["MapTile", "MapTileDestroyable", "Bounds"]}]})");
        WriteAsset("templates/Exit.json", R"({"layer": "MapTile", "components": [
            {"type": "BoxCollider2D", "size": [1, 1], "isTrigger": true},
            {"type": "MapTile_End", "tileType": "End", "layer": ["MapTile", "MapTileDestroyable"],
             "playerLayer": ["Player"], "destroyTargetLayer": ["MapTile", "MapTileDestroyable", "Bounds"]}]})");
        // The drops sit 0.48 apart with a radius of 0.22, which leaves a gap of 0.04 between them.
        // Their outer edges reach 0.24 + 0.22 = 0.46, just inside a cell that ends at 0.5.
        WriteAsset("templates/Bundle.json", R"({"layer": "Fluid", "components": [
            {"type": "FluidBundle", "mapTileLayer": ["MapTile", "MapTileDestroyable"]}],
          "children": [
            {"name": "D0", "layer": "Fluid", "position": [-0.24, -0.24], "components": [
              {"type": "Rigidbody2D", "freezeRotation": true}, {"type": "CircleCollider2D", "radius": 0.22}, {"type": "Fluid_Lava"}]},
            {"name": "D1", "layer": "Fluid", "position": [0.24, -0.24], "components": [
              {"type": "Rigidbody2D", "freezeRotation": true}, {"type": "CircleCollider2D", "radius": 0.22}, {"type": "Fluid_Lava"}]}]})");
        WriteAsset("templates/Capsule.json", R"({"layer": "TimeCapsule", "components": [
            {"type": "CircleCollider2D", "radius": 0.35, "isTrigger": true}]})");
        WriteAsset("templates/Spike.json", R"({"layer": "Trap", "components": [
            {"type": "BoxCollider2D", "size": [0.8, 0.8], "isTrigger": true}, {"type": "Trap", "damage": 7}]})");
        // Without a collider no overlap query returns a creature, so tests look it up by name.
        WriteAsset("templates/Critter.json", R"({"layer": "Enemy", "components": []})");
        // The two fillers differ only in the collider, and their names let a test tell the nearest
        // rows of the frame from those farther out.
        WriteAsset("templates/Filler.json", R"({"layer": "Bounds", "components": [{"type": "BoxCollider2D", "size": [1, 1]}]})");
        WriteAsset("templates/FillerPlain.json", R"({"layer": "Bounds", "components": []})");
        // The optimizer field is filled by reference to the child declared in this same template.
        WriteAsset("templates/Builder.json", R"({"components": [{"type": "MapCreater",
            "timeCapsulePrefab": "Capsule", "mapTile_DummyWithCollider": "Filler", "mapTile_Dummy": "FillerPlain",
            "optimizer": {"ref": "Optimizer"}, "destroyTargetLayer": ["MapTileDestroyable", "Bounds"]}],
          "children": [{"name": "Optimizer", "components": [{"type": "MapOptimizer", "targetsLayer": ["Trap"]}]}]})");
        for (int i = 1; i <= 3; ++i)
            WriteAsset("templates/crack_0" + std::to_string(i) + ".json", R"({"layer": "Effect", "components": []})");
        WriteAsset("Assets/MapTileEffectAssets.json",
                   R"({"components": [{"type": "MapTileEffectAssets", "effects": ["crack_01", "crack_02", "crack_03"]}]})");
    }

    /// A diggable ground template: hit points and extra MapTile_Destroyable fields (",..." JSON).
    void WriteGround(const std::string& name, float hp, const std::string& extra) {
        // The extra text lands straight after the number, so it must begin with its own comma: hp
        // 2 with ,"x": 1 gives "hpMax": 2.000000,"x": 1.
        WriteAsset("templates/" + name + ".json",
                   R"({"tag": "Destroyable", "layer": "MapTileDestroyable", "components": [
                       {"type": "BoxCollider2D", "size": [1, 1]},
                       {"type": "MapTile_Destroyable", "tileType": "Basic", "layer": ["MapTile", "MapTileDestroyable"],
                        "hpMax": )" +
                       std::to_string(hp) + extra + "}]}");
    }

    /// One map description named MapInfo_<stage>; fields is the JSON members after the size.
    static std::string Description(int stage, int w, int h, const std::string& fields = "") {
        // The separating comma is added only when there are fields, so the object stays valid JSON
        // without them. A test may repeat a field set here, such as an empty MapElements_Boundary,
        // and expects the later one to count.
        return R"({"name": "MapInfo_)" + std::to_string(stage) + R"(", "size": [)" + std::to_string(w) + ", " +
               std::to_string(h) + R"(], "MapElements_Boundary": ["Wall"], "MapElements_Basic": ["Ground"],
                 "MapElement_Start": "Start", "MapElement_End": "Exit")" +
               (fields.empty() ? "" : ", " + fields) + "}";
    }
    void WriteDescriptions(const std::string& commaSeparated) {
        // The text becomes the whole list, with the caller supplying the commas between
        // descriptions. The registry is loaded once, so this has to run before its first use or
        // after an engine reset.
        WriteAsset("Assets/MapInfoAssets.json",
                   R"({"components": [{"type": "MapInfoAssets", "mapInfos": [)" + commaSeparated + "]}]}");
    }

    /// Builds stage's map with a fresh builder and returns it once complete (null when the build
    /// stopped without completing within a few frames).
    MapCreater* Build(int stage, uint64_t seed) {
        // Seeding comes before the builder exists, so that the build's draws start from the given
        // seed.
        engine::Random::InitState(seed);
        auto* builder = engine::Instantiate("Builder")->GetComponent<MapCreater>();
        builder->CreateMap(stage);
        // No frame runs if CreateMap has already finished, and at most three run otherwise. A
        // build that stops, for example because the stage has no description, ends the loop with
        // isCreated still false.
        for (int i = 0; i < 3 && !builder->isCreated; ++i) Frames(1);
        return builder->isCreated ? builder : nullptr;
    }

    void Play() { PlayStateManager::instance().SetState(PlayState::Play); }
};

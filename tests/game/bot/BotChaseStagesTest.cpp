// Whether the chase stages can be won by the bot at all, from the data: on maps built by the real
// builder from many seeds, the bot's own planner (with the whole map known, so the best it could
// ever do) finds the quickest way to the exit that keeps out of fluid, and that time is set
// against the chaser's authored rule: a rising chaser reaching the exit row, or the laser chaser
// wearing down a fresh character's hit points at a hit per laser (a beam comes on screen a few
// tenths of a second before it arrives, too late to step aside while a dig is under way), or,
// where a sight warns of each shot in time to end a dig, slowing the climb by that warning for
// every shot until the stage's time runs out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Core.h"
#include "engine/render/Camera.h"
#include "game/bot/BotMapView.h"
#include "game/bot/BotPilot.h"
#include "game/flow/GameManager.h"
#include "game/common/PlayStateManager.h"
#include "game/map/MapCreater.h"
#include "game/map/MapInfo.h"
#include "game/player/Player.h"
#include "game/player/PlayerStateMachine.h"
#include "game/stage/StageInfoAssets.h"
#include "game/tiles/Hazards.h"
#include "tests/game/support/GameFixture.h"

using namespace engine;

namespace {
constexpr int kMaps = 40;
// The share of maps on which the bot must be able to beat the chaser.
constexpr double kWinnableShare = 0.75;

/// The fields of one component of a template, or null.
const Json* ComponentOf(const Json& doc, const std::string& type) {
    if (const auto comps = doc.find("components"); comps != doc.end() && comps->is_array())
        for (const Json& c : *comps)
            if (c.value("type", std::string()) == type) return &c;
    return nullptr;
}

class BotChaseStagesTest : public GameDataTest, public ::testing::WithParamInterface<int> {
protected:
    struct Character {
        PlanCosts costs;
        float hpMax = 100.0f;
        float halfHeight = 0.42f;
    };
    /// The mouse as a fresh account plays it.
    Character Mice() {
        Character c;
        Instantiate("Mice", Vector3{0.0f, -500.0f, 0.0f}, Vector3{});
        Frames(1);
        EXPECT_NE(PlayerStateMachineManager::instance, nullptr);
        if (PlayerStateMachineManager* m = PlayerStateMachineManager::instance) {
            c.costs = BotPilot::CharacterCosts(*m, true);
            c.halfHeight = m->colliderSize().y * 0.5f;
        }
        if (Player::instance) c.hpMax = Player::instance->hpMax;
        ClearSceneObjects();
        return c;
    }
    /// Seconds after the stage starts at which a rising chaser, as authored, has its top at row
    /// `row` (row 0's centre is 0; the stage starts it with its top two units under row 0).
    static float RisingChaserReaches(const Json& tracer, float row) {
        const Json* t = ComponentOf(tracer, "Tracer");
        float speed = t ? t->value("speed", 0.1f) : 0.1f;
        const float delay = t ? t->value("delayTime", 4.0f) : 4.0f;
        float top = -2.0f, time = delay, elapsed = 0.0f;
        constexpr float dt = 1.0f / 60.0f;
        while (top < row && time < 1000.0f) {
            if (elapsed / 5.0f >= 1.0f) {
                speed *= 1.2f;
                elapsed = 0.0f;
            }
            top += speed * dt;
            elapsed += dt;
            time += dt;
        }
        return time;
    }
};
}  // namespace

TEST_P(BotChaseStagesTest, TheChaserCanBeBeatenOnMostMaps) {
    const int stage = GetParam();
    const MapInfo* info = MapInfoAssets::GetMapInfo(stage);
    ASSERT_NE(info, nullptr);
    ASSERT_FALSE(info->tracer.empty()) << info->name << " is not a chase stage";
    const Json& tracer = Templates::Document(info->tracer);
    const bool laser = ComponentOf(tracer, "Tracer_Lasor") != nullptr;
    const int W = static_cast<int>(info->size.x), H = static_cast<int>(info->size.y);
    const Character mice = Mice();

    // The time the chaser leaves.
    float deadline = 0.0f;
    // On the laser floor, the pace the way is climbed at once the shots come.
    float slowdown = 1.0f, laserFrom = 0.0f;
    if (laser) {
        const Json* t = ComponentOf(tracer, "Tracer_Lasor");
        const float shotDelay = t ? t->value("shotDelay", 4.0f) : 4.0f;
        const float shotEvery = t ? t->value("shotEvery", 5.0f) : 5.0f;
        const float warnBefore = t ? t->value("warnBefore", 0.0f) : 0.0f;
        const Json* beam = ComponentOf(Templates::Document(t ? t->value("lasorPrefab", std::string()) : std::string()), "Lasor");
        const float damage = beam ? beam->value("damage", 10.0f) : 10.0f;
        if (warnBefore >= mice.costs.hitSeconds) {
            // Warned in time to end the dig under way, the character steps out of every shot's
            // way: each costs it the warning at most, and time is what runs out.
            laserFrom = shotDelay + shotEvery;
            slowdown = shotEvery / std::max(shotEvery - warnBefore, 0.1f);
            const StageInfo* stageInfo = StageInfoAssets::GetStageInfo(stage);
            deadline = stageInfo ? stageInfo->timeLimit : 0.0f;
        } else {
            const int hitsToDie = static_cast<int>(std::ceil(mice.hpMax / damage));
            deadline = shotDelay + shotEvery * static_cast<float>(hitsToDie);  // the last laser it survives
        }
    } else {
        deadline = RisingChaserReaches(tracer, static_cast<float>(H - 1) - mice.halfHeight);
    }

    GameManager::currentStage = stage;
    std::vector<float> times;
    for (int seed = 1; seed <= kMaps; ++seed) {
        Random::InitState(static_cast<uint64_t>(stage) * 7919u + static_cast<uint64_t>(seed));
        PlayStateManager::instance().SetState(PlayState::Idle);
        auto* builder = Instantiate("MapCreater")->GetComponent<MapCreater>();
        builder->CreateMap(stage);
        for (int i = 0; i < 5 && !builder->isCreated; ++i) Frames(1);
        ASSERT_TRUE(builder->isCreated) << info->name << " seed " << seed;
        Frames(1);
        GameObject* eye = CreateGameObject("Main Camera");  // over the whole map
        eye->AddComponent<Camera>()->orthographicSize = static_cast<float>(H);
        eye->transform().SetPosition({0.0f, 0.0f, -10.0f});
        BotMapView view;
        std::string why;
        ASSERT_TRUE(view.Attach(why)) << why;
        view.Observe();
        PlanRequest request;
        const Vector3 start = builder->mapTile_Start->position();
        request.from = view.CellAt({start.x, start.y});
        request.goals = view.Goals();
        request.costs = mice.costs;
        const Plan plan = FindPath(view.grid(), request);
        ASSERT_TRUE(plan.found) << info->name << " seed " << seed;
        times.push_back(plan.seconds <= laserFrom ? plan.seconds : laserFrom + (plan.seconds - laserFrom) * slowdown);
        ClearSceneObjects();
    }
    std::sort(times.begin(), times.end());
    const int beaten = static_cast<int>(std::count_if(times.begin(), times.end(), [deadline](float t) { return t < deadline; }));
    char summary[320];
    std::snprintf(summary, sizeof summary,
                  "%s (%d x %d): the quickest way to the exit that keeps out of fluid takes %.0f s on the median map "
                  "(%.0f to %.0f); %s after %.0f s; beaten on %d of %d maps",
                  info->name.c_str(), W, H, times[times.size() / 2], times.front(), times.back(),
                  laser ? (slowdown > 1.0f ? "the time runs out with every warned shot stepped out of"
                                           : "a fresh character has taken a hit from each laser and is out of hit points")
                        : "the chaser reaches the exit row",
                  deadline, beaten, kMaps);
    const int needed = static_cast<int>(std::ceil(kWinnableShare * kMaps));
    EXPECT_GE(beaten, needed) << summary;
    if (beaten >= needed) std::printf("%s\n", summary);
}

INSTANTIATE_TEST_SUITE_P(ChaseStages, BotChaseStagesTest, ::testing::Values(4, 8, 12, 16),
                         [](const ::testing::TestParamInfo<int>& p) { return "Stage" + std::to_string(p.param); });

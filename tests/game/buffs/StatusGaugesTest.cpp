// The chapters' gauges: the rule of one gauge (the fall, a drain, emptying once, the refill after
// its effect), the characters' stats against the fall, and on the real character the freeze and
// despair an empty gauge brings, the blocks that drain, warm and cost, the reversed stick while
// despairing, and the ghosts a low mentality calls up.
#include <gtest/gtest.h>

#include <map>

#include "game/buffs/StatusGauges.h"
#include "game/creatures/Ghosts.h"
#include "game/data/PlayerData.h"
#include "game/data/PlayerDataManager.h"
#include "game/map/MapInfo.h"
#include "game/tiles/GaugeTiles.h"
#include "game/tiles/MapTile.h"
#include "game/world/ObjectPool.h"
#include "tests/game/buffs/BuffFixture.h"

using namespace engine;

namespace {
GaugeTuning Tuning(float max, float fall, float resist = 0.0f) {
    GaugeTuning t;
    t.max = max;
    t.fallPerSecond = fall;
    t.resistPerPoint = resist;
    return t;
}
}  // namespace

TEST(StatusGauge, FallsSteadilyFasterWhileDrainedEmptiesOnceAndRefillsWhenItsEffectEnds) {
    StatusGauge g;
    g.Configure(Tuning(100.0f, 2.0f), 0.0f);
    EXPECT_FLOAT_EQ(g.value(), 100.0f);
    EXPECT_FALSE(g.Step(10.0f, 0.0f, false));
    EXPECT_FLOAT_EQ(g.value(), 80.0f);
    EXPECT_FALSE(g.Step(1.0f, 8.0f, false));  // touching something that drains: 2 + 8 a second
    EXPECT_FLOAT_EQ(g.value(), 70.0f);
    EXPECT_TRUE(g.Step(40.0f, 0.0f, false));  // runs out: the effect comes on, once
    EXPECT_FLOAT_EQ(g.value(), 0.0f);
    EXPECT_TRUE(g.empty());
    EXPECT_FALSE(g.Step(1.0f, 0.0f, true));  // stays empty while the effect lasts
    g.Change(50.0f);                         // nothing warms an empty gauge
    EXPECT_FLOAT_EQ(g.value(), 0.0f);
    EXPECT_FALSE(g.Step(1.0f / 60.0f, 0.0f, false));  // the effect is over: full again
    EXPECT_FLOAT_EQ(g.value(), 100.0f);
    EXPECT_FALSE(g.empty());
}

TEST(StatusGauge, ChangesStayWithinItsRangeAndALossToZeroEmptiesItOnTheNextStep) {
    StatusGauge g;
    g.Configure(Tuning(50.0f, 0.0f), 0.0f);
    g.Change(30.0f);
    EXPECT_FLOAT_EQ(g.value(), 50.0f);
    g.Change(-80.0f);
    EXPECT_FLOAT_EQ(g.value(), 0.0f);
    EXPECT_TRUE(g.Step(1.0f / 60.0f, 0.0f, false));
    // A gauge the stage does not keep does nothing and reads full.
    StatusGauge off;
    EXPECT_FALSE(off.Step(100.0f, 10.0f, false));
    EXPECT_FLOAT_EQ(off.share(), 1.0f);
}

class StatusGaugesTest : public BuffTest {
protected:
    void SetUp() override {
        BuffTest::SetUp();
        CreateGameObject("Gauges")->AddComponent<StatusGauges>();
    }
    /// A body at rest sleeps and meets nothing new: the character takes a step into the block.
    void StepIn() {
        M().SetStickDirection(Vector2::left());
        Frames(1);
        M().SetStickDirection(Vector2::zero());
    }
};

TEST_F(StatusGaugesTest, TheCharactersStatsSetTheFallAsTheirLobbyStatsSay) {
    const std::shared_ptr<PlayerData> record = PlayerDataManager::LoadDefaultData();
    ASSERT_NE(record, nullptr);
    const MapInfo* cave = MapInfoAssets::GetMapInfo(5);
    const MapInfo* rubble = MapInfoAssets::GetMapInfo(13);
    ASSERT_TRUE(cave && cave->coldLimit && rubble && rubble->mentality);
    std::map<CharacterType, float> coldFall, mindFall;
    for (CharacterType who : {CharacterType::Mice, CharacterType::Laila, CharacterType::DrillGgabijo, CharacterType::Ailey}) {
        const Stats s = record->GetCharacterData(who)->stats;
        StatusGauge cold, mind;
        cold.Configure(*cave->coldLimit, s.coldResistance);
        mind.Configure(*rubble->mentality, s.mentality);
        coldFall[who] = cold.fallPerSecond();
        mindFall[who] = mind.fallPerSecond();
        EXPECT_FLOAT_EQ(cold.fallPerSecond(),
                        cave->coldLimit->fallPerSecond / (1.0f + cave->coldLimit->resistPerPoint * s.coldResistance));
    }
    // Cold resistance 1, 2, 1, 3 and mentality 3, 3, 2, 4: the more of the stat, the slower.
    EXPECT_GT(coldFall[CharacterType::Mice], coldFall[CharacterType::Laila]);
    EXPECT_GT(coldFall[CharacterType::Laila], coldFall[CharacterType::Ailey]);
    EXPECT_FLOAT_EQ(coldFall[CharacterType::Mice], coldFall[CharacterType::DrillGgabijo]);
    EXPECT_GT(mindFall[CharacterType::DrillGgabijo], mindFall[CharacterType::Mice]);
    EXPECT_FLOAT_EQ(mindFall[CharacterType::Mice], mindFall[CharacterType::Laila]);
    EXPECT_GT(mindFall[CharacterType::Mice], mindFall[CharacterType::Ailey]);
}

TEST_F(StatusGaugesTest, AnEmptyGaugeBringsItsEffectWithItsBlinkAndDamageThenFillsUp) {
    const struct {
        GaugeKind kind;
        BuffType effect;
    } cases[] = {{GaugeKind::Cold, BuffType::Freeze}, {GaugeKind::Mentality, BuffType::Despair}};
    for (const auto& c : cases) {
        auto* effect = BuffOf<Buff_DamageOverTime>(c.effect);
        ASSERT_NE(effect, nullptr);
        effect->duration = 3.0f;
        effect->period = 1.0f;
        const GaugeTuning t = Tuning(10.0f, 10.0f);
        StatusGauges::Configure(c.kind, &t, 0.0f);
        const float hp = P().hp();
        Frames(62);  // a second empties it
        EXPECT_TRUE(BuffManager::IsActive(c.effect)) << static_cast<int>(c.kind);
        EXPECT_TRUE(StatusGauges::instance->Get(c.kind).empty());
        EXPECT_NE(Model().tmpColor, Color::white());  // the blink is on
        Frames(150);
        EXPECT_LT(P().hp(), hp);  // it hurt
        EXPECT_FLOAT_EQ(StatusGauges::Share(c.kind), 0.0f);
        for (int i = 0; i < 60 && BuffManager::IsActive(c.effect); ++i) Frames(1);
        Frames(1);  // the effect is over: full again
        EXPECT_FALSE(BuffManager::IsActive(c.effect));
        EXPECT_GT(StatusGauges::Share(c.kind), 0.95f);
        StatusGauges::Configure(c.kind, nullptr, 0.0f);
    }
}

TEST_F(StatusGaugesTest, AnIceCrystalTouchedDrainsTheColdLimitAndAFlameCrystalWarmsItAndSpeedsUp) {
    const GaugeTuning t = Tuning(100.0f, 1.0f);
    StatusGauges::Configure(GaugeKind::Cold, &t, 0.0f);
    Frames(60);
    const float untouched = StatusGauges::instance->cold.value();
    EXPECT_NEAR(untouched, 99.0f, 0.1f);
    auto* ice = Toucher<GaugeDrain>();
    ice->perSecond = 9.0f;
    StepIn();
    Frames(59);
    EXPECT_LT(StatusGauges::instance->cold.value(), untouched - 8.0f);  // 1 + 9 a second of contact
    Destroy(ice->gameObject());
    Frames(1);

    const float walk = M().moveSpeed;
    EXPECT_FLOAT_EQ(M().currentSpeed(), walk);
    auto* flame = Toucher<FlameCrystal>();
    flame->warmthPerSecond = 20.0f;
    flame->speedGain = 1.5f;
    flame->boostSeconds = 2.0f;
    const float before = StatusGauges::instance->cold.value();
    StepIn();
    Frames(29);
    EXPECT_GT(StatusGauges::instance->cold.value(), before + 8.0f);
    EXPECT_FLOAT_EQ(M().currentSpeed(), walk * 1.5f);
    Destroy(flame->gameObject());
    Frames(130);  // the speed-up wears off
    EXPECT_FLOAT_EQ(M().currentSpeed(), walk);
}

TEST_F(StatusGaugesTest, BreakingACursedBlockCostsMentality) {
    const GaugeTuning t = Tuning(100.0f, 0.0f);
    StatusGauges::Configure(GaugeKind::Mentality, &t, 0.0f);
    ObjectPool* pool = ObjectPool::instance();
    pool->AddPoolElement({"Obstacle_Rubble_Cursed", "Obstacle_Rubble_Cursed", 1});
    pool->CreatePoolElements();
    GameObject* cursed = ObjectPool::SpawnFromPool("Obstacle_Rubble_Cursed", {4, 0});
    auto* tile = cursed->GetComponent<MapTile_Destroyable>();
    ASSERT_NE(tile, nullptr);
    ASSERT_GT(tile->gaugeLossWhenDestroy.amount, 0.0f);
    tile->Hurt(tile->hpMax - 0.5f);  // a crack costs nothing
    EXPECT_FLOAT_EQ(StatusGauges::instance->mentality.value(), 100.0f);
    tile->Hurt(1.0f);
    EXPECT_FLOAT_EQ(StatusGauges::instance->mentality.value(), 100.0f - tile->gaugeLossWhenDestroy.amount);
}

TEST_F(StatusGaugesTest, TheStickIsReversedOnlyWhileDespairing) {
    auto* despair = BuffOf<Buff_Despair>(BuffType::Despair);
    despair->duration = 1.0f;
    M().SetStickDirection(Vector2::up());
    EXPECT_EQ(M().direction(), Vector2::up());
    BuffManager::ActiveBuff(BuffType::Despair, nullptr);
    const struct {
        Vector2 pushed, goes;
    } ways[] = {{Vector2::up(), Vector2::down()}, {Vector2::left(), Vector2::right()}, {Vector2::right(), Vector2::left()}, {Vector2::down(), Vector2::up()}};
    for (const auto& w : ways) {
        M().SetStickDirection(w.pushed);
        EXPECT_EQ(M().direction(), w.goes);
    }
    // A push from outside (a knock-back) is not the stick: it is not turned round.
    M().SetDirection(Vector2::left());
    EXPECT_EQ(M().direction(), Vector2::left());
    Frames(65);
    EXPECT_FALSE(BuffManager::IsActive(BuffType::Despair));
    M().SetStickDirection(Vector2::up());
    EXPECT_EQ(M().direction(), Vector2::up());
}

TEST(GhostTuning, TheLowerTheMentalityTheLikelierAGhost) {
    GhostTuning t;
    t.chanceFull = 0.1f;
    t.chanceEmpty = 0.5f;
    const struct {
        float share, chance;
    } rows[] = {{1.0f, 0.1f}, {0.5f, 0.3f}, {0.0f, 0.5f}, {-1.0f, 0.5f}, {2.0f, 0.1f}};
    for (const auto& r : rows) EXPECT_FLOAT_EQ(t.ChanceAt(r.share), r.chance) << r.share;
}

TEST_F(StatusGaugesTest, GhostsComeWhenTheMentalityIsLowAndDriftThroughWalls) {
    auto* spawner = CreateGameObject("Ghosts")->AddComponent<GhostSpawner>();
    const GaugeTuning mind = Tuning(100.0f, 0.0f);
    StatusGauges::Configure(GaugeKind::Mentality, &mind, 0.0f);
    GhostTuning t;
    t.ghost = "Creature_Phantom";
    t.checkSeconds = 0.5f;
    t.chanceFull = 0.0f;
    t.chanceEmpty = 1.0f;
    t.maxAlive = 2;
    t.spawnDistance = 4.0f;
    GhostSpawner::Configure(&t);
    Frames(180);  // full: never
    EXPECT_EQ(spawner->alive(), 0);
    StatusGauges::Change(GaugeKind::Mentality, -99.0f);  // nearly empty: at every draw, up to the cap
    Frames(70);
    EXPECT_EQ(spawner->alive(), 2);
    // Walls all round the character do not keep a ghost out.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (dx || dy) Wall({static_cast<float>(dx), static_cast<float>(dy)});
    const float hp = P().hp();
    Frames(360);
    EXPECT_LT(P().hp(), hp);
}

// The status effects on the real character and the stage's buff manager: when the damage comes,
// what a second application and the removers do, the stun taking control away, the blindness
// overlay following the player, and the icons on the stage screen.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/buffs/Buff.h"
#include "game/buffs/BuffGenerator.h"
#include "game/buffs/BuffManager.h"
#include "game/buffs/BuffsView.h"
#include "tests/game/buffs/BuffFixture.h"

using namespace engine;

TEST_F(BuffTest, AFiveSecondBurnHurtsAfterTwoSecondsAndThenOncePerInvincibilityWindow) {
    auto* burn = BuffOf<Buff_Burn>(BuffType::Burn);
    ASSERT_NE(burn, nullptr);
    burn->duration = 5.0f;
    burn->damage = 2.0f;
    burn->period = 2.0f;
    const float full = P().hp();
    BuffManager::ActiveBuff(BuffType::Burn, nullptr);
    EXPECT_TRUE(BuffManager::IsActive(BuffType::Burn));
    const std::vector<float> hits = HitTimes(5.5f);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_NEAR(hits[0], 2.0f, 0.05f);
    EXPECT_NEAR(hits[1], 3.0f, 0.05f);
    EXPECT_NEAR(hits[2], 4.0f, 0.07f);
    EXPECT_FLOAT_EQ(P().hp(), full - 6.0f);
    EXPECT_FALSE(BuffManager::IsActive(BuffType::Burn));
}

TEST_F(BuffTest, AnActiveKindIsNotRestartedAndKindsRunSideBySide) {
    auto* freeze = BuffOf<Buff_Freeze>(BuffType::Freeze);
    auto* poison = BuffOf<Buff_Poison>(BuffType::Poison);
    freeze->duration = 2.0f;
    poison->duration = 3.0f;
    BuffManager::ActiveBuff(BuffType::Freeze, nullptr);
    BuffManager::ActiveBuff(BuffType::Poison, nullptr);
    Frames(60);
    BuffManager::ActiveBuff(BuffType::Freeze, nullptr);  // a second application: the end stays
    EXPECT_NEAR(BuffManager::TimeLeft(BuffType::Freeze), 1.0f, 0.05f);
    Frames(65);
    EXPECT_FALSE(BuffManager::IsActive(BuffType::Freeze));
    EXPECT_TRUE(BuffManager::IsActive(BuffType::Poison));
    Frames(60);
    EXPECT_FALSE(BuffManager::IsActive(BuffType::Poison));

    // A kind the manager does not hold cannot be switched on, silently.
    BuffManager::instance->buffs.erase(BuffManager::instance->buffs.begin());
    BuffManager::ActiveBuff(BuffType::Burn, nullptr);
    EXPECT_FALSE(BuffManager::IsActive(BuffType::Burn));
}

TEST_F(BuffTest, GeneratorsSwitchOnByTouchAndRemoversSwitchOff) {
    BuffOf<Buff>(BuffType::Shock)->duration = 30.0f;
    auto* generator = Toucher<BuffGenerator>(BuffType::Shock);
    Frames(2);
    EXPECT_TRUE(BuffManager::IsActive(BuffType::Shock));
    Destroy(generator->gameObject());

    Toucher<BuffRemover>(BuffType::Shock, {0, 0});
    Frames(2);
    EXPECT_FALSE(BuffManager::IsActive(BuffType::Shock));
    // A remover for a kind that is not on does nothing.
    Toucher<BuffRemover>(BuffType::Poison, {0, 0});
    Frames(2);
    EXPECT_FALSE(BuffManager::IsActive(BuffType::Poison));

    // Only the one layer of the mask sets them off.
    auto* picky = Toucher<BuffGenerator>(BuffType::Despair);
    picky->targetLayer = Layers::GetMask({"Player", "Enemy"});
    Frames(2);
    EXPECT_FALSE(BuffManager::IsActive(BuffType::Despair));
}

TEST_F(BuffTest, AStunPushesBackTakesControlAwayAndGivesItBack) {
    auto* stun = BuffOf<Buff_Stun>(BuffType::Stun);
    stun->duration = 1.0f;
    Face(Vector2::right());
    BuffManager::ActiveBuff(BuffType::Stun, nullptr);
    EXPECT_FALSE(M().controllable);
    EXPECT_LT(M().rb->velocity().x, 0.0f);         // pushed backwards
    M().SetDirection(Vector2::up());               // the stick is ignored
    EXPECT_EQ(M().direction(), Vector2::right());  // still turned towards the push
    Frames(62);
    EXPECT_TRUE(M().controllable);

    // Ended early through a remover: control comes back at once.
    stun->duration = 10.0f;
    BuffManager::ActiveBuff(BuffType::Stun, nullptr);
    EXPECT_FALSE(M().controllable);
    BuffManager::DeactiveBuff(BuffType::Stun, nullptr);
    EXPECT_TRUE(M().controllable);
}

TEST_F(BuffTest, BlindnessLaysTheOverlayOverThePlayerAndFollowsIt) {
    auto* blind = BuffOf<Buff_Blind>(BuffType::Blind);
    blind->duration = 1.0f;
    BuffManager::ActiveBuff(BuffType::Blind, nullptr);
    GameObject* overlay = blind->blind.get();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->name, "BlindOverlay");
    P().transform().SetPosition({2, 3, 0});
    M().rb->SetPosition({2, 3});
    Frames(2);
    EXPECT_NEAR(overlay->transform().position().x, 2.0f, 0.1f);
    EXPECT_NEAR(overlay->transform().position().y, 3.0f, 0.1f);
    WeakRef<GameObject> alive = overlay;
    Frames(60);
    EXPECT_FALSE(alive);
}

TEST_F(BuffTest, TheIconsShowTheActiveKindsWithTheirSecondsLeft) {
    GameObject* canvas = CreateGameObject("StageUI");
    canvas->AddComponent<Canvas>();
    GameObject* view = Instantiate("BuffsView", &canvas->transform());
    BuffsView* v = view->GetComponent<BuffsView>();
    BuffOf<Buff>(BuffType::Poison)->duration = 2.5f;
    BuffManager::ActiveBuff(BuffType::Poison, nullptr);
    Frames(2);
    EXPECT_EQ(BuffsView::instance, v);
    EXPECT_TRUE(v->poisonIcon->activeSelf());
    for (GameObject* other : {v->burnIcon, v->freezeIcon, v->shockIcon, v->despairIcon, v->stunIcon, v->blindIcon})
        EXPECT_FALSE(other->activeSelf()) << other->name;
    EXPECT_EQ(v->poisonIcon->GetComponentInChildren<Text>()->text, "3초");
    Frames(150);
    EXPECT_FALSE(v->poisonIcon->activeSelf());
}

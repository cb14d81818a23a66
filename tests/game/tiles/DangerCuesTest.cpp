// Dangers that read before they matter: a push into a wall answers with a bump, a hit flashes,
// and a block with fluid on it glows and drips while the character stands next to it.
#include <string>
#include <vector>

#include "engine/render/SpriteRenderer.h"
#include "game/tiles/DangerCues.h"
#include "tests/game/player/PlayerFixture.h"
#include "tests/game/support/StandInEffects.h"

using namespace engine;

namespace {
class DangerCuesTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        InstallStandInEffects(std::vector<const char*>{"Player_Bump", "Player_Hurt"});
    }
    /// Whether that effect sounds now; every effect is stopped after the look.
    static bool Heard(const std::string& name) { return EffectsHeard().count(name) > 0; }
    /// A drop of lava held where it is (no body: it does not fall).
    GameObject* Drop(Vector2 at) {
        GameObject* go = CreateGameObject("Drop");
        go->layer = Layers::NameToLayer("Fluid");
        go->AddComponent<CircleCollider2D>()->radius = 0.22f;
        go->AddComponent<SpriteRenderer>()->SetSprite("fluid_lava_drop_0");
        go->transform().SetPosition({at.x, at.y, 0.0f});
        return go;
    }
    /// A block the warning can tint.
    GameObject* LookedBlock(Vector2 at, float hp = 100.0f) {
        GameObject* go = Block(at, hp);
        go->AddComponent<SpriteRenderer>()->SetSprite("tile_volcano_ground_0");
        return go;
    }
    void Teleport(Vector2 p) {
        GameObject* go = P().gameObject();
        if (auto* rb = go->GetComponent<Rigidbody2D>()) rb->SetPosition(p);
        go->transform().SetPosition({p.x, p.y, 0.0f});
    }
    void PushFor(Vector2 dir, int frames) {
        for (int i = 0; i < frames; ++i) {
            M().SetDirection(dir);
            Frames(1);
        }
    }
};
}  // namespace

TEST_F(DangerCuesTest, AWallAnswersAPushWithABumpOncePerIntervalAndADiggableBlockIsDugInstead) {
    Spawn({0.0f, 0.0f});
    Wall({0.0f, 1.0f});
    Block({1.0f, 0.0f});
    std::vector<Vector2> bumped;
    const int id = PlayerSignals::wallBumped.Connect([&](Vector2 at) { bumped.push_back(at); });
    Frames(1);

    for (int i = 0; i < 20 && bumped.empty(); ++i) PushFor(Vector2::up(), 1);
    ASSERT_EQ(bumped.size(), 1u) << "the first push bumps at once";
    EXPECT_TRUE(Heard("Player_Bump")) << "with a thud";
    EXPECT_EQ(bumped[0], Vector2(0.0f, 1.0f)) << "at the wall pushed into";
    EXPECT_TRUE(Model().nudging()) << "the character jolts towards it";
    // Held against it: again after the interval, not every frame.
    PushFor(Vector2::up(), FramesOf(M().bumpInterval) - 3);
    EXPECT_EQ(bumped.size(), 1u);
    PushFor(Vector2::up(), 5);
    EXPECT_EQ(bumped.size(), 2u);
    EXPECT_EQ(M().bumps, 2);

    // Against ground that digs there is no bump: the dig starts.
    M().SetDirection(Vector2::zero());
    Frames(2);
    bool dug = false;
    for (int i = 0; i < 60 && !dug; ++i) {
        PushFor(Vector2::right(), 1);
        dug = M().state == PlayerState::Dig;
    }
    EXPECT_TRUE(dug);
    EXPECT_EQ(bumped.size(), 2u);
    PlayerSignals::wallBumped.Disconnect(id);
}

TEST_F(DangerCuesTest, EveryHitTintsTheCharacterForAMomentAndABlowOnTheDeadDoesNot) {
    Spawn({0.0f, 0.0f});
    auto* look = Model().sideSpriteRenderers.empty() ? nullptr : Model().sideSpriteRenderers.front();
    ASSERT_NE(look, nullptr);
    // An attack under way keeps the hurt workflow from starting; the hit is still seen and heard.
    M().ChangeState(PlayerState::Attack);
    Heard("");
    P().Hurt(10.0f);
    EXPECT_TRUE(Heard("Player_Hurt"));
    EXPECT_TRUE(Model().flashing());
    EXPECT_EQ(look->color, P().hurtFlashColor);
    EXPECT_EQ(P().hurts, 1);
    Frames(FramesOf(P().hurtFlashSeconds) + 2);
    EXPECT_FALSE(Model().flashing());
    EXPECT_EQ(look->color, Color::white());

    Frames(FramesOf(P().invincibleTime) + 2);
    P().Hurt(1000.0f);
    Frames(FramesOf(P().invincibleTime) + 2);
    P().Hurt(10.0f);
    EXPECT_EQ(P().hurts, 2) << "the lethal hit counts, a blow after death does not";
}

TEST_F(DangerCuesTest, ABlockWithLavaOnItGlowsAndDripsWhileTheCharacterIsNextToIt) {
    CreateGameObject("Warning")->AddComponent<FluidWarning>();
    Spawn({0.0f, 0.0f});
    GameObject* under = LookedBlock({0.0f, 1.0f});
    GameObject* dry = LookedBlock({-1.0f, 0.0f});
    Drop({0.0f, 2.0f});
    auto* look = under->GetComponent<SpriteRenderer>();
    Frames(2);

    EXPECT_TRUE(FluidWarning::FluidAgainst(under));
    EXPECT_TRUE(FluidWarning::IsWarned(under));
    EXPECT_FALSE(FluidWarning::IsWarned(dry)) << "no fluid on it, no warning";
    EXPECT_EQ(FluidWarning::WarnedCount(), 1);
    EXPECT_NE(look->color, Color::white()) << "it glows";
    Frames(30);
    EXPECT_FALSE(FindObjectsOfType<FluidDrip>().empty()) << "and drips";

    // Away from it, the block is itself again and the drips dry up.
    Teleport({6.0f, 0.0f});
    Frames(2);
    EXPECT_FALSE(FluidWarning::IsWarned(under));
    EXPECT_EQ(look->color, Color::white());
    Frames(40);
    EXPECT_TRUE(FindObjectsOfType<FluidDrip>().empty());

    // Fluid beside a block pours in sideways once it breaks: that warns too.
    GameObject* side = LookedBlock({6.0f, 1.0f});
    Drop({7.0f, 1.0f});
    Frames(2);
    EXPECT_TRUE(FluidWarning::IsWarned(side));
}

// A block that breaks in one blow is gone a moment after the character gets next to it, so the
// glow comes while the character is still digging towards it: up a shaft of such blocks with Up
// held, the one under the lava glows for more than a second before it breaks (next to it only, it
// was under half a second), and drips only once the character is next to it.
TEST_F(DangerCuesTest, AOneBlowBlockUnderLavaGlowsWellBeforeTheCharacterDigsIntoIt) {
    CreateGameObject("Warning")->AddComponent<FluidWarning>();
    Spawn({0.0f, 0.0f});
    for (int y = -1; y <= 6; ++y) {
        Wall({-1.0f, static_cast<float>(y)});
        Wall({1.0f, static_cast<float>(y)});
    }
    Wall({0.0f, -1.0f});
    GameObject* last = nullptr;
    for (int y = 1; y <= 4; ++y) last = LookedBlock({0.0f, static_cast<float>(y)}, 1.0f);
    Drop({0.0f, 5.0f});
    Frames(1);
    ASSERT_FALSE(FluidWarning::IsWarned(last)) << "four cells up, out of reach";

    const WeakRef<GameObject> target(last);
    int warned = -1, dripped = -1, broke = -1;
    for (int f = 0; f < 1200 && broke < 0; ++f) {
        PushFor(Vector2::up(), 1);
        GameObject* t = target.get();
        if (!t || t->isDestroyed() || !t->activeInHierarchy()) {
            broke = f;
        } else {
            if (warned < 0 && FluidWarning::IsWarned(t)) warned = f;
            if (dripped < 0 && !FindObjectsOfType<FluidDrip>().empty()) dripped = f;
        }
    }
    ASSERT_GE(broke, 0) << "the character dug up to the lava";
    ASSERT_GE(warned, 0);
    EXPECT_GE(broke - warned, 60) << "glowing " << broke - warned << " frames before it broke";
    EXPECT_GT(dripped, warned) << "no drips from two cells away";
}

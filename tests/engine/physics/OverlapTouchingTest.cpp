// Overlap queries test shapes as authored: the thin skin the physics adds around boxes for
// stable contacts must not make merely touching neighbours overlap.
#include <gtest/gtest.h>

#include "support/EngineFixture.h"

using namespace engine;

namespace {
GameObject* Tile(Vector2 at) {
    GameObject* go = CreateGameObject("Tile");
    go->transform().SetPosition(at);
    go->AddComponent<BoxCollider2D>()->SetSize({1, 1});
    return go;
}
}  // namespace

class OverlapTouchingTest : public EngineTest {};

TEST_F(OverlapTouchingTest, BoxesThatStopShortOfATileDoNotReachIt) {
    Tile({0, 0});
    Tile({1, 0});
    // A 4.99 box whose edge stops 0.005 short of the second tile finds only the first.
    EXPECT_EQ(Physics2D::OverlapBoxAll({-2.0f, 0}, {4.99f, 0.5f}, 0).size(), 1u);
    EXPECT_EQ(Physics2D::OverlapBoxAll({-1.99f, 0}, {4.99f, 0.5f}, 0).size(), 2u);
    // A box flush with the tile line and a small circle at a tile's centre.
    EXPECT_EQ(Physics2D::OverlapBoxAll({0, 0}, {0.99f, 0.99f}, 0).size(), 1u);
    EXPECT_EQ(Physics2D::OverlapCircleAll({1, 0}, 0.01f).size(), 1u);
    EXPECT_EQ(Physics2D::OverlapCircleAll({0.5f, 0}, 0.01f).size(), 2u);
    EXPECT_EQ(Physics2D::OverlapCircleAll({0, 0.515f}, 0.01f).size(), 0u);
}

// The ghost of the best run: off until the setting is on, then walking the kept run's path by the
// floor's clock from this map's start; the path survives the replay file.
#include "game/data/RunTape.h"
#include "game/stage/RunGhost.h"
#include "game/stage/StageReplay.h"
#include "tests/game/stage/StageFixture.h"

using namespace engine;

namespace {
class RunGhostTest : public StageTest {
protected:
    void KeepABestRunThatClimbs() {
        RunTape tape;
        tape.stage = 1;
        tape.character = CharacterType::Mice;
        tape.end.seconds = 30.0f;
        for (int i = 0; i < 300; ++i) tape.ghost.push_back({5.0f, 100.0f + 0.1f * static_cast<float>(i)});  // a unit a second
        Files::CreateDirectory(Files::Join(Files::DataFolder(), "Replays"));
        RunTapeFile::Write(StageReplay::BestFileOf(kNick, 1, CharacterType::Mice), tape);
    }
    RunGhost* Ghost() {
        const std::vector<RunGhost*> ghosts = FindObjectsOfType<RunGhost>();
        return ghosts.empty() ? nullptr : ghosts.front();
    }
};
}  // namespace

TEST_F(RunGhostTest, TheGhostIsOffUntilSetAndThenClimbsAsTheBestRunDidFromThisStart) {
    KeepABestRunThatClimbs();
    EXPECT_FALSE(RunGhost::Enabled()) << "off on a new device";
    Enter(1);
    Load();
    PlayIn();
    EXPECT_EQ(Ghost(), nullptr);

    RunGhost::SetEnabled(true);
    Enter(1);
    Load();
    PlayIn();
    RunGhost* ghost = Ghost();
    ASSERT_NE(ghost, nullptr);
    EXPECT_TRUE(ghost->gameObject()->GetComponent<engine::Collider2D>() == nullptr) << "it touches nothing";
    const Vector3 start = StartTile();
    Frames(3 * 60);  // three seconds of play
    const Vector3 at = ghost->transform().position();
    EXPECT_NEAR(at.x, start.x, 0.01f);
    EXPECT_NEAR(at.y - start.y, SM().GetElapsedTime(), 0.2f) << "a unit a second up from this map's start";
}

TEST_F(RunGhostTest, ThePathSurvivesTheFileToTheHundredth) {
    RunTape tape;
    tape.character = CharacterType::Laila;
    tape.ghost = {{1.234f, -5.0f}, {1.25f, -4.9f}, {-30.0f, 12.345f}};
    const RunTape back = RunTapeFile::Decode(RunTapeFile::Encode(tape), "ghost", false);
    ASSERT_EQ(back.ghost.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(back.ghost[i].x, tape.ghost[i].x, 0.006f);
        EXPECT_NEAR(back.ghost[i].y, tape.ghost[i].y, 0.006f);
    }
}

/*
 * Runs an animator built from a JSON template through play, looping, holding, speed, parameters,
 * rejection of bad data and culling, reading the outcome from the sprite name its renderer holds.
 * Most tests share one walker made in the fixture's setup, with the object, animator and renderer
 * kept as members. Time reaches the clip in two ways: Advance moves it by a given number of
 * seconds directly, while Frames runs the engine's loop, so speed, time scale, enabling and
 * culling take part. The last test also builds draw lists, because there the clock depends on what
 * was drawn.
 */
#include "engine/render/Animator.h"

#include "RenderTestSupport.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
// Frames of 1/60 s; "Walk" has four frames over 0.4 s (six frames of the game each), "Die"
// three over 0.3 s and holds its last.
class AnimatorTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        rendertest::BuildTestAtlas();
        WriteAsset("templates/Walker.json", R"({"components":[
            {"type":"SpriteRenderer"},
            {"type":"Animator","defaultState":"Idle","speed":1,"states":[
                {"name":"Idle","frames":["red"],"length":1.0,"loop":true},
                {"name":"Walk","frames":["red","green","blue","half"],"length":0.4,"loop":true},
                {"name":"Die","frames":["red","green","blue"],"length":0.3,"loop":false}]}]})");
        // Needs the template written above. Idle and Walk both begin with red, so a test that must
        // tell the two apart checks the state name too.
        go = Instantiate("Walker");
        animator = go->GetComponent<Animator>();
        renderer = go->GetComponent<SpriteRenderer>();
    }
    // A null sprite becomes "(none)", so a missing frame fails the comparison with a readable
    // message instead of being dereferenced.
    std::string Shown() const { return renderer->sprite() ? renderer->sprite()->name : "(none)"; }

    GameObject* go = nullptr;
    Animator* animator = nullptr;
    SpriteRenderer* renderer = nullptr;
};
}  // namespace

TEST_F(AnimatorTest, ClipLengthsByName) {
    EXPECT_FLOAT_EQ(animator->GetClipLength("Walk"), 0.4f);
    EXPECT_FLOAT_EQ(animator->GetClipLength("Die"), 0.3f);
    // An unknown name gives -1, which no real clip can be confused with: a state of length 0 is
    // already refused on loading.
    EXPECT_FLOAT_EQ(animator->GetClipLength("Attack"), -1.0f);
    EXPECT_TRUE(animator->HasState("Idle"));
    EXPECT_FALSE(animator->HasState("idle"));  // names match exactly
}

TEST_F(AnimatorTest, StartsInTheDefaultStateAndShowsItsFrameAtOnce) {
    EXPECT_EQ(animator->currentStateName(), "Idle");
    EXPECT_EQ(Shown(), "red");
    animator->Play("Walk");
    EXPECT_EQ(animator->currentStateName(), "Walk");
    EXPECT_EQ(Shown(), "red");  // frame 0 before any time passes
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.0f);
}

TEST_F(AnimatorTest, FramesFollowGameTimeAndLoop) {
    animator->Play("Walk");
    // Frame k of 4 shows from k * 0.1 s; the check samples mid-frame times to stay clear of edges.
    const struct {
        float time;
        const char* sprite;
    } cases[] = {{0.05f, "red"}, {0.15f, "green"}, {0.25f, "blue"}, {0.35f, "half"}, {0.45f, "red"}, {0.55f, "green"}};
    float t = 0.0f;
    for (const auto& c : cases) {
        // Advance takes a step, not an absolute time, so the time already played is subtracted.
        // The fifth case reaches 0.45 s, which wraps to 0.05 s and shows red again.
        animator->Advance(c.time - t);
        t = c.time;
        EXPECT_EQ(Shown(), c.sprite) << "at " << c.time << " s";
    }
    // Normalized time is not wrapped by looping: 0.55 / 0.4 is 1.375, one whole pass plus 0.375 of
    // the next.
    EXPECT_NEAR(animator->normalizedTime(), 0.55f / 0.4f, 1e-4f);

    // The frame loop drives it too: 9 frames of 1/60 s = 0.15 s into the clip.
    animator->Play("Walk", 0.0f);
    Frames(9);
    EXPECT_EQ(Shown(), "green");
    EXPECT_NEAR(animator->stateTime(), 0.15f, 1e-4f);
}

TEST_F(AnimatorTest, AClipThatDoesNotLoopHoldsItsLastFrame) {
    animator->Play("Die");
    animator->Advance(0.25f);
    EXPECT_EQ(Shown(), "blue");
    // The clip time runs on to 5.25 s while the frame index stays clamped at 2.
    animator->Advance(5.0f);
    EXPECT_EQ(Shown(), "blue");
    EXPECT_EQ(animator->currentFrame(), 2);
    EXPECT_GT(animator->normalizedTime(), 1.0f);  // past the end, as the clip's workflow can see
}

TEST_F(AnimatorTest, SpeedScalesPlaybackAndTimeScaleStopsIt) {
    animator->Play("Walk");
    animator->speed = 2.0f;
    Frames(7);  // 7/60 s of game time, twice that of clip: frame 2.33
    EXPECT_EQ(Shown(), "blue");
    EXPECT_NEAR(animator->stateTime(), 14.0f / 60.0f, 1e-4f);

    animator->speed = 0.0f;
    // Half a second at speed 1 would have ended on "half", and at speed 2 on red, so blue shows
    // that the clip stood still.
    Frames(30);
    EXPECT_EQ(Shown(), "blue");

    animator->speed = 1.0f;
    Time::timeScale = 0.0f;
    Frames(30);
    EXPECT_NEAR(animator->stateTime(), 14.0f / 60.0f, 1e-4f);
    // The time scale is global, not the animator's, so it is put back; the EXPECT above does not
    // end the test on failure, so this line is still reached.
    Time::timeScale = 1.0f;
}

TEST_F(AnimatorTest, PlayingTheCurrentStateKeepsItsTimeUnlessATimeIsGiven) {
    animator->Play("Walk");
    animator->Advance(0.15f);
    animator->Play("Walk");
    EXPECT_NEAR(animator->stateTime(), 0.15f, 1e-5f);
    EXPECT_EQ(Shown(), "green");
    // The second argument is a fraction of the clip: 0.5 of 0.4 s is 0.2 s, where frame 2 begins.
    // Giving it restarts even the state already playing.
    animator->Play("Walk", 0.5f);
    EXPECT_NEAR(animator->stateTime(), 0.2f, 1e-5f);
    EXPECT_EQ(Shown(), "blue");
    animator->Play("Idle");
    EXPECT_EQ(animator->currentStateName(), "Idle");
    EXPECT_FLOAT_EQ(animator->stateTime(), 0.0f);
    // An unknown state changes nothing.
    animator->Play("Fly");
    EXPECT_EQ(animator->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, FloatParameters) {
    EXPECT_FLOAT_EQ(animator->GetFloat("h"), 0.0f);
    animator->SetFloat("h", -1.0f);
    animator->SetFloat("v", 0.5f);
    EXPECT_FLOAT_EQ(animator->GetFloat("h"), -1.0f);
    EXPECT_FLOAT_EQ(animator->GetFloat("v"), 0.5f);
}

TEST_F(AnimatorTest, ADisabledAnimatorStandsStill) {
    animator->Play("Walk");
    animator->SetEnabled(false);
    Frames(12);
    EXPECT_FLOAT_EQ(animator->stateTime(), 0.0f);
    EXPECT_EQ(Shown(), "red");
}

TEST_F(EngineTest, AnimatorRejectsBadStates) {
    struct Case {
        const char* json;
        const char* mentions;
    };
    // Each entry breaks one rule: zero length, missing name, duplicate name, a default that names
    // no state, an unknown key, an unknown enum value. The second field must appear in the error
    // text.
    const Case cases[] = {
        {R"({"states":[{"name":"A","frames":["x"],"length":0}]})", "length"},
        {R"({"states":[{"frames":["x"],"length":1}]})", "name"},
        {R"({"states":[{"name":"A","length":1},{"name":"A","length":2}]})", "\"A\""},
        {R"({"states":[{"name":"A","length":1}],"defaultState":"B"})", "defaultState"},
        {R"({"states":[{"name":"A","length":1,"fps":12}]})", "fps"},
        {R"({"states":[{"name":"A","length":1}],"cullingMode":"WhenOffscreen"})", "cullingMode"},
    };
    for (const Case& c : cases) {
        std::string component = c.json;
        // Index 1 is just past the opening brace, so the type becomes the first key. The trailing
        // comma relies on every case having at least one key of its own.
        component.insert(1, R"("type":"Animator",)");
        WriteAsset("templates/Anim.json", std::string(R"({"components":[)") + component + "]}");
        try {
            Instantiate("Anim");
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
}

TEST_F(AnimatorTest, ASpriteSetByAnyoneElseGivesWayToTheFrameAtTheNextFrame) {
    animator->Play("Walk");
    Frames(2);  // 0.03 s: frame 0
    ASSERT_EQ(Shown(), "red");
    renderer->SetSprite("blue");
    EXPECT_EQ(Shown(), "blue");
    // Three frames make 0.05 s, still frame 0, so red returns although the frame index never
    // changed.
    Frames(1);
    EXPECT_EQ(Shown(), "red") << "the animator drives its renderer every frame";
    // A renderer put in place of the first is driven from the next frame.
    Destroy(renderer);
    Frames(1);
    auto* second = go->AddComponent<SpriteRenderer>();
    second->SetSprite("half");
    Frames(1);
    // Read through the new pointer, since Shown() would use the destroyed renderer. Five frames in
    // all are about 0.083 s, still frame 0.
    EXPECT_EQ(second->sprite()->name, "red");
}

TEST_F(AnimatorTest, OneThatCullsCompletelyStandsStillWhileItsRendererIsNotDrawn) {
    animator->cullingMode = Animator::Culling::CullCompletely;
    animator->Play("Walk");
    Frames(12);  // nothing draws the frames: it stands at its start
    EXPECT_EQ(Shown(), "red");
    EXPECT_FLOAT_EQ(animator->stateTime(), 0.0f);
    EXPECT_EQ(animator->asleepHooks(), Component::kLateUpdate);
    rendertest::MakeCamera({0, 0, -10}, 5.0f);
    // Each pass steps the game before building the draw list, so the animator can only learn of a
    // drawing one frame later. Frames alone never counts as drawn.
    const auto drawnFrames = [this](int n) {
        render::DrawList list;
        for (int i = 0; i < n; ++i) {
            Frames(1);
            render::BuildFrame(list, 540, 960);
        }
    };
    drawnFrames(9);  // drawn from the first: it goes on from the second, 8 frames of 1/60 s
    EXPECT_NEAR(animator->stateTime(), 8.0f / 60.0f, 1e-4f);
    EXPECT_EQ(Shown(), "green");
    go->transform().SetPosition({50, 0, 0});  // out of the camera's view
    // The first of these ten frames still follows a drawn one and advances the clip to 9/60 s; the
    // other nine follow frames without it and add nothing.
    drawnFrames(10);
    EXPECT_NEAR(animator->stateTime(), 9.0f / 60.0f, 1e-4f) << "one more frame: it was drawn the frame before";
    EXPECT_EQ(animator->asleepHooks(), Component::kLateUpdate);
}

// The medals: the rules of one clear (time strictly under the floor's target, every capsule,
// no hit), what the clear pop-up says was missed, a medal once won staying won in the medals
// file, a file that cannot be read left as it is, and the authored targets as a player can meet
// them (each floor has one, inside its time limit).
#include "game/data/Medals.h"
#include "game/stage/StageInfoAssets.h"
#include "game/stage/StageMedals.h"
#include "tests/game/support/GameFixture.h"

using namespace engine;

namespace {
class StageMedalsTest : public GameDataTest {};

// Ends each line with a newline, so a phrase searched for in the result has to sit within one line
// and cannot match across two.
std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}
}  // namespace

TEST_F(StageMedalsTest, EachMedalHasItsOwnRule) {
    struct Case {
        // Filled by position: the clear's seconds, the target's seconds, capsules found, capsules
        // in all, hits taken.
        ClearFacts facts;
        // In the order time, capsules, unhurt, which the sets in the other tests follow too.
        MedalSet won;
        // A part of one of the three described lines, not the whole text.
        const char* says;
    };
    const Case cases[] = {
        {{47.3f, 60.0f, 3, 3, 0}, {true, true, true}, "시간 메달 획득: 47.3초 (목표 60초)"},
        {{60.0f, 60.0f, 3, 3, 0}, {false, true, true}, "목표 60초보다 0.1초 늦음"},  // the target itself is not under it
        {{67.2f, 60.0f, 3, 3, 0}, {false, true, true}, "시간 메달 놓침: 67.2초, 목표 60초보다 7.2초 늦음"},
        {{30.0f, 0.0f, 3, 3, 0}, {false, true, true}, "이 층에는 목표 시간이 없습니다"},
        {{30.0f, 60.0f, 2, 3, 0}, {true, false, true}, "타임캡슐 메달 놓침: 2 / 3 찾음"},
        {{30.0f, 60.0f, 0, 0, 0}, {true, true, true}, "타임캡슐 메달 획득: 0 / 0 찾음"},  // nothing buried, nothing missed
        {{30.0f, 60.0f, 3, 3, 2}, {true, true, false}, "무피격 메달 놓침: 2번 맞음"},
        {{30.0f, 60.0f, 3, 3, 0}, {true, true, true}, "무피격 메달 획득"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MedalsOf(c.facts), c.won) << c.says;
        const std::string text = Joined(DescribeMedals(c.facts));
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        // A medal that was missed still gets its line, so the count stays three whatever was won.
        EXPECT_EQ(DescribeMedals(c.facts).size(), 3u);
    }
    EXPECT_EQ(MedalMarks({true, false, true}), "★☆★");
}

TEST_F(StageMedalsTest, AMedalOnceWonStaysWonAndTheMostCapsulesAreKept) {
    MedalsResult first = Medals::Record("봇", 2, 1, {true, false, false}, 1, 3);
    EXPECT_TRUE(first.problem.empty()) << first.problem;
    EXPECT_EQ(first.fresh, (MedalSet{true, false, false}));
    // This clear misses the time medal but wins the other two. What is held joins both clears,
    // while fresh leaves out the time medal because the first clear had already won it.
    MedalsResult second = Medals::Record("봇", 2, 1, {false, true, true}, 3, 3);
    EXPECT_EQ(second.held, (MedalSet{true, true, true})) << "the time medal of the first clear stays";
    EXPECT_EQ(second.fresh, (MedalSet{false, true, true}));
    // A worse clear on purpose: with 1, 3 and then 0 capsules found, the record has to stay at 3.
    Medals::Record("봇", 2, 1, {false, false, false}, 0, 3);
    const Medals::Table table = Medals::Read("봇");
    // The key is the stage, then the character. The record is a reference into the table, so the
    // table has to outlive it.
    const MedalRecord& r = table.at({2, 1});
    EXPECT_EQ(r.medals, (MedalSet{true, true, true}));
    EXPECT_EQ(r.capsulesFound, 3);
    EXPECT_EQ(r.capsulesInAll, 3);
    EXPECT_EQ(table.count({2, 2}), 0u) << "each character has its own";
    // Three clears leave one entry, since a repeated stage and character updates its row. The
    // comparison is of the exact text, so field order and spacing count.
    EXPECT_EQ(ReadData("Medals_봇.json"),
              R"({"medals":[{"stage":2,"character":1,"time":true,"capsules":true,"unhurt":true,"capsulesFound":3,"capsulesInAll":3}]})");
}

TEST_F(StageMedalsTest, AMedalsFileThatCannotBeReadIsLeftAsItIsAndNamed) {
    // In turn: JSON cut off before its closing brackets, a text where a true or false belongs, a
    // stage below 1, and more capsules found than there are.
    for (const char* text : {R"({"medals":[{"stage":2,"character":1,"time":true})", R"({"medals":[{"stage":2,"character":1,"time":"yes"}]})",
                             R"({"medals":[{"stage":0,"character":1}]})",
                             R"({"medals":[{"stage":2,"character":1,"capsulesFound":4,"capsulesInAll":3}]})"}) {
        WriteData("Medals_봇.json", text);
        const MedalsResult r = Medals::Record("봇", 2, 1, {true, true, true}, 3, 3);
        EXPECT_NE(r.problem.find("Medals_봇.json"), std::string::npos) << r.problem;
        EXPECT_EQ(r.fresh, MedalSet{});
        EXPECT_EQ(r.held, (MedalSet{true, true, true})) << "the clear's own medals are still shown";
        // Writing the new clear over an unreadable file would lose whatever medals it still holds.
        EXPECT_EQ(ReadData("Medals_봇.json"), text);
    }
}

TEST_F(StageMedalsTest, EveryFloorHasATargetInsideItsTimeLimit) {
    // Walks the stage catalogue, not the targets, so a stage that was given no target fails here.
    for (const StageInfo& info : StageInfoAssets::instance().stageInfos) {
        const float target = MedalTargets::TargetOf(info.stage);
        EXPECT_GT(target, 0.0f) << "stage " << info.stage;
        EXPECT_LT(target, info.timeLimit) << "stage " << info.stage << ": a target past the time limit cannot be met";
    }
    // Zero has to be refused as an authored target because the medal rules take it to mean that
    // the floor has none.
    EXPECT_NE(ErrorOf([] { MedalTargets::FromJson(ParseJson(R"({"medalTargets":[{"stage":1,"seconds":0}]})", "t"), "t.json"); })
                  .find("medalTargets[0].seconds"),
              std::string::npos);
    // Two targets for one stage are an error, so neither 5 nor 6 seconds silently wins.
    EXPECT_NE(ErrorOf([] {
                  MedalTargets::FromJson(ParseJson(R"({"medalTargets":[{"stage":1,"seconds":5},{"stage":1,"seconds":6}]})", "t"), "t.json");
              }).find("has a target already"),
              std::string::npos);
}

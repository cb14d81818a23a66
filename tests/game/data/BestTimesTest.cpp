// The best clear times: a first time kept, a better one replacing it, a worse one leaving it, each
// stage and character apart, and a file that cannot be read left exactly as it was.
#include "game/data/BestTimes.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {
class BestTimesTest : public EngineTest {};
}  // namespace

TEST_F(BestTimesTest, AFirstClearIsKeptABetterOneReplacesItAndASlowerOneLeavesIt) {
    const BestTimeResult first = BestTimes::Record("봇", 3, 1, 58.2f);
    EXPECT_TRUE(first.recorded);
    EXPECT_FALSE(first.hadRecord);
    EXPECT_FALSE(first.beaten) << "a first clear sets a record, it does not beat one";
    EXPECT_FLOAT_EQ(first.best, 58.2f);
    EXPECT_TRUE(first.problem.empty());
    EXPECT_EQ(ReadData("BestTimes_봇.json"), R"({"bestTimes":[{"stage":3,"character":1,"seconds":58.2}]})");

    const BestTimeResult slower = BestTimes::Record("봇", 3, 1, 61.0f);
    EXPECT_FALSE(slower.recorded);
    EXPECT_TRUE(slower.hadRecord);
    EXPECT_FALSE(slower.beaten);
    EXPECT_FLOAT_EQ(slower.best, 58.2f);
    const BestTimeResult tie = BestTimes::Record("봇", 3, 1, 58.2f);
    EXPECT_FALSE(tie.beaten) << "an equal time is no new record";

    const BestTimeResult better = BestTimes::Record("봇", 3, 1, 40.5f);
    EXPECT_TRUE(better.recorded);
    EXPECT_TRUE(better.beaten);
    EXPECT_FLOAT_EQ(better.previous, 58.2f);
    EXPECT_FLOAT_EQ(BestTimes::Best("봇", 3, 1), 40.5f);

    // Another character, another stage, another account: records of their own.
    EXPECT_FALSE(BestTimes::Record("봇", 3, 2, 70.0f).hadRecord);
    EXPECT_FALSE(BestTimes::Record("봇", 4, 1, 70.0f).hadRecord);
    EXPECT_LT(BestTimes::Best("다른", 3, 1), 0.0f);
    EXPECT_FLOAT_EQ(BestTimes::Best("봇", 3, 1), 40.5f);
    EXPECT_FLOAT_EQ(BestTimes::Best("봇", 3, 2), 70.0f);
}

TEST_F(BestTimesTest, AFileThatCannotBeReadIsLeftAsItIsAndTheProblemNamesIt) {
    const char* const broken[] = {
        R"({"bestTimes":[{"stage":3,"character":1,"seconds":58.2})",      // cut short
        R"({"bestTimes":[{"stage":3,"character":1,"seconds":"fast"}]})",  // wrong kind
        R"({"bestTimes":[{"stage":3,"character":1,"seconds":-4}]})",      // no such time
        R"({"bestTimes":[{"stage":0,"character":1,"seconds":12}]})",      // no such stage
    };
    for (const char* text : broken) {
        WriteData("BestTimes_봇.json", text);
        const BestTimeResult r = BestTimes::Record("봇", 3, 1, 10.0f);
        EXPECT_FALSE(r.recorded) << text;
        EXPECT_FALSE(r.beaten) << text;
        EXPECT_NE(r.problem.find("BestTimes_봇.json"), std::string::npos) << r.problem;
        EXPECT_EQ(ReadData("BestTimes_봇.json"), text) << "untouched";
        EXPECT_LT(BestTimes::Best("봇", 3, 1), 0.0f) << text;
    }
    // A nickname that could not name a file records nothing and says why.
    const BestTimeResult unsafe = BestTimes::Record("../x", 3, 1, 10.0f);
    EXPECT_FALSE(unsafe.recorded);
    EXPECT_FALSE(unsafe.problem.empty());
}

// The daily floor: the day's floors and maps come from the date alone (the same for everyone
// that day, other ones the next), one counted attempt a day per floor spent when it starts, a
// clock set back granting none, a file that cannot be read left as it is with only practice
// offered, and the clear's time kept as the day's result and best.
#include "game/data/DailyRecords.h"
#include "game/stage/StageDaily.h"
#include "tests/game/stage/StageFixture.h"

using namespace engine;

namespace {
const std::vector<std::pair<int32_t, int32_t>> kChapters = {{1, 4}, {5, 8}, {9, 12}, {13, 16}};

class StageDailyTest : public StageTest {
protected:
    /// The map of today's floor of chapter 1, as the stage builds it: every placed object's
    /// name and cell, in order.
    std::vector<std::string> DailyMap(const std::string& date) {
        const DailyFloor floor = Daily::FloorsOf(date, kChapters)[0];
        GameManager::characterSelected = CharacterType::Mice;
        Record()->SetStageSaved(CharacterType::Mice, 5);
        StageDaily::Arm({date, floor, false});
        Enter(floor.stage);
        Load();
        std::vector<std::string> cells;
        for (GameObject* go : World::AllObjects()) {
            if (go->isDestroyed() || go->transform().parent()) continue;
            const Vector3 p = go->transform().position();
            cells.push_back(go->name + "@" + std::to_string(static_cast<int>(std::lround(p.x * 10))) + "," +
                            std::to_string(static_cast<int>(std::lround(p.y * 10))));
        }
        std::sort(cells.begin(), cells.end());
        return cells;
    }
};
}  // namespace

TEST_F(StageDailyTest, TheSameDateGivesTheSameFloorsAndMapsAnotherDateOthers) {
    // The floors: one per chapter, inside it, the same for the same date.
    const std::vector<DailyFloor> a = Daily::FloorsOf("2027-01-05", kChapters);
    ASSERT_EQ(a.size(), 4u);
    for (size_t c = 0; c < 4; ++c) {
        EXPECT_EQ(a[c].chapter, static_cast<int32_t>(c + 1));
        EXPECT_GE(a[c].stage, kChapters[c].first);
        EXPECT_LE(a[c].stage, kChapters[c].second);
    }
    const std::vector<DailyFloor> again = Daily::FloorsOf("2027-01-05", kChapters);
    for (size_t c = 0; c < 4; ++c) EXPECT_EQ(again[c].seed, a[c].seed);
    // Over a month every floor of a chapter comes up, and no two days share a map seed.
    std::set<int32_t> stages;
    std::set<uint64_t> seeds;
    for (int day = 1; day <= 30; ++day) {
        const std::string date = std::string("2027-01-") + (day < 10 ? "0" : "") + std::to_string(day);
        const DailyFloor f = Daily::FloorsOf(date, kChapters)[0];
        stages.insert(f.stage);
        seeds.insert(f.seed);
    }
    EXPECT_EQ(stages.size(), 4u);
    EXPECT_EQ(seeds.size(), 30u);

    // The maps the stage builds: whatever the generator held before, the date decides.
    engine::Random::InitState(1);
    const std::vector<std::string> first = DailyMap("2027-01-05");
    engine::Random::InitState(999);
    const std::vector<std::string> second = DailyMap("2027-01-05");
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    // Another date on the same floor: find one, then its map differs.
    std::string other;
    for (int day = 6; day <= 40 && other.empty(); ++day) {
        const std::string date = "2027-02-" + std::string(day < 10 ? "0" : "") + std::to_string(day % 28 + 1);
        if (Daily::FloorsOf(date, kChapters)[0].stage == a[0].stage) other = date;
    }
    ASSERT_FALSE(other.empty());
    EXPECT_NE(DailyMap(other), first);
}

TEST_F(StageDailyTest, OneCountedAttemptADayAndAClockSetBackGrantsNone) {
    const DailyFloor floor = Daily::FloorsOf("2027-01-05", kChapters)[1];
    std::string problem;
    EXPECT_TRUE(Daily::OfferFor(kNick, "2027-01-05", 2).counted);
    EXPECT_TRUE(Daily::Begin(kNick, "2027-01-05", floor, 1, true, problem)) << problem;
    // Spent at the start, cleared or not: the next ones that day are practice.
    EXPECT_FALSE(Daily::OfferFor(kNick, "2027-01-05", 2).counted);
    EXPECT_FALSE(Daily::Begin(kNick, "2027-01-05", floor, 1, true, problem));
    EXPECT_FALSE(Daily::Begin(kNick, "2027-01-05", floor, 2, true, problem)) << "another character does not count again";
    // Another chapter's floor has its own attempt; the next day opens them again.
    EXPECT_TRUE(Daily::OfferFor(kNick, "2027-01-05", 3).counted);
    EXPECT_TRUE(Daily::OfferFor(kNick, "2027-01-06", 2).counted);
    EXPECT_TRUE(Daily::Begin(kNick, "2027-01-06", floor, 1, true, problem));
    // Setting the clock back to a day not yet played grants no counted attempt.
    const DailyOffer back = Daily::OfferFor(kNick, "2027-01-04", 2);
    EXPECT_FALSE(back.counted);
    EXPECT_NE(back.why.find("시계"), std::string::npos) << back.why;
    EXPECT_FALSE(Daily::Begin(kNick, "2027-01-04", floor, 1, true, problem));
    EXPECT_EQ(Daily::Read(kNick).lastDate, "2027-01-06");

    const DailyBook book = Daily::Read(kNick);
    const DailyResult* day = book.Find("2027-01-05", 2);
    ASSERT_NE(day, nullptr);
    EXPECT_TRUE(day->countedStarted);
    EXPECT_EQ(day->practices, 2);
}

TEST_F(StageDailyTest, AClearKeepsTheResultAndTheDaysBest) {
    const DailyFloor floor = Daily::FloorsOf("2027-01-05", kChapters)[0];
    std::string problem;
    ASSERT_TRUE(Daily::Begin(kNick, "2027-01-05", floor, 1, true, problem));
    EXPECT_FLOAT_EQ(Daily::RecordClear(kNick, "2027-01-05", floor, true, 50.0f, problem), 50.0f);
    EXPECT_FLOAT_EQ(Daily::RecordClear(kNick, "2027-01-05", floor, false, 42.5f, problem), 42.5f) << "practice may set the day's best";
    EXPECT_FLOAT_EQ(Daily::RecordClear(kNick, "2027-01-05", floor, false, 60.0f, problem), 42.5f);
    const DailyBook book = Daily::Read(kNick);  // the result points into it
    const DailyResult* r = book.Find("2027-01-05", 1);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->countedCleared);
    EXPECT_FLOAT_EQ(r->countedSeconds, 50.0f) << "the result is the counted run's, not practice's";
    EXPECT_FLOAT_EQ(r->best, 42.5f);
}

TEST_F(StageDailyTest, ADailyFileThatCannotBeReadIsLeftAsItIsAndOnlyPracticeIsOffered) {
    const DailyFloor floor = Daily::FloorsOf("2027-01-05", kChapters)[0];
    for (const char* text : {R"({"lastDate":"2027-01-05","days":[)", R"({"lastDate":"yesterday"})",
                             R"({"days":[{"date":"2027-01-05","chapter":9,"stage":1}]})"}) {
        WriteData(std::string("Daily_") + kNick + ".json", text);
        const DailyOffer offer = Daily::OfferFor(kNick, "2027-01-05", 1);
        EXPECT_FALSE(offer.counted) << text;
        EXPECT_NE(offer.why.find("읽지 못해"), std::string::npos) << offer.why;
        std::string problem;
        EXPECT_FALSE(Daily::Begin(kNick, "2027-01-05", floor, 1, true, problem)) << text;
        EXPECT_NE(problem.find("Daily_"), std::string::npos) << problem;
        Daily::RecordClear(kNick, "2027-01-05", floor, true, 40.0f, problem);
        EXPECT_FALSE(problem.empty());
        EXPECT_EQ(ReadData(std::string("Daily_") + kNick + ".json"), text) << "untouched";
    }
}

TEST_F(StageDailyTest, TodayFollowsTheCalendarUnlessSet) {
    const std::string today = Daily::Today();
    EXPECT_EQ(today.size(), 10u);
    EXPECT_EQ(today[4], '-');
    Daily::SetToday("2030-12-31");
    EXPECT_EQ(Daily::Today(), "2030-12-31");
    Daily::SetToday(std::nullopt);
    EXPECT_EQ(Daily::Today().size(), 10u);
}

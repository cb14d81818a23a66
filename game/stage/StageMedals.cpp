/*
 * Judges a clear on time, capsules and hits, and puts the verdict into words. A catalogue holds at
 * most one time target per floor, parsed by FromJson and looked up by TargetOf, while ClearFacts
 * carries the target beside what the player did. MedalsOf alone decides what is won and
 * DescribeMedals asks it, so a changed rule needs changing only there. Lines and marks keep the
 * order time, capsules, hits.
 */
#include "game/stage/StageMedals.h"

#include <algorithm>

#include "game/common/AuthoredFields.h"
#include "game/stage/StageResults.h"

using namespace engine;

namespace {
Catalogue<MedalTargets> medalTargets("Assets/MedalTargets");
}  // namespace

MedalTargets& MedalTargets::instance() { return medalTargets.Get(); }

float MedalTargets::TargetOf(int32_t stage) {
    for (const auto& [s, seconds] : instance().targets)
        if (s == stage) return seconds;
    return 0.0f;
}

std::unique_ptr<MedalTargets> MedalTargets::FromJson(const Json& json, const std::string& source) {
    auto result = std::make_unique<MedalTargets>();
    Fields doc(json, source);
    const bool listed = doc.GetEach("medalTargets", [&result](Fields& f) {
        int32_t stage = 0;
        float seconds = 0.0f;
        f.Require("stage", stage);
        f.Require("seconds", seconds);
        if (stage < 1) f.Fail("stage", "stage numbers start at 1");
        // The comparison is negated so that a value that is not a number is refused along with 0
        // and negatives.
        if (!(seconds > 0.0f)) f.Fail("seconds", "a target needs more than 0 seconds");
        if (std::any_of(result->targets.begin(), result->targets.end(), [stage](const auto& t) { return t.first == stage; }))
            f.Fail("stage", "stage " + std::to_string(stage) + " has a target already");
        result->targets.emplace_back(stage, seconds);
    });
    if (!listed) doc.Fail("medalTargets", "expected an array");
    doc.CheckAllUsed();
    return result;
}

void MedalTargets::Use(std::unique_ptr<MedalTargets> targets) { medalTargets.Use(std::move(targets)); }

MedalSet MedalsOf(const ClearFacts& facts) {
    MedalSet m;
    // Reaching the target exactly is a miss: 60 seconds against 60 wins nothing, 59.9 does.
    m.time = facts.target > 0.0f && facts.seconds < facts.target;
    m.capsules = facts.capsulesFound >= facts.capsulesInAll;
    m.unhurt = facts.hitsTaken == 0;
    return m;
}

std::vector<std::string> DescribeMedals(const ClearFacts& facts) {
    const MedalSet m = MedalsOf(facts);
    std::vector<std::string> lines;
    // At exactly the target the medal is lost with a difference of 0; std::max raises that to 0.1,
    // so a lost medal is not described as 0 seconds late.
    if (facts.target <= 0.0f)
        lines.push_back("시간 메달: 이 층에는 목표 시간이 없습니다");
    else if (m.time)
        lines.push_back("시간 메달 획득: " + FormatSeconds(facts.seconds) + "초 (목표 " + FormatSeconds(facts.target) + "초)");
    else
        lines.push_back("시간 메달 놓침: " + FormatSeconds(facts.seconds) + "초, 목표 " + FormatSeconds(facts.target) + "초보다 " +
                        FormatSeconds(std::max(facts.seconds - facts.target, 0.1f)) + "초 늦음");
    const std::string found = std::to_string(facts.capsulesFound) + " / " + std::to_string(facts.capsulesInAll);
    lines.push_back(std::string(m.capsules ? "타임캡슐 메달 획득: " : "타임캡슐 메달 놓침: ") + found + " 찾음");
    lines.push_back(m.unhurt ? std::string("무피격 메달 획득: 한 번도 맞지 않음")
                             : "무피격 메달 놓침: " + std::to_string(facts.hitsTaken) + "번 맞음");
    return lines;
}

std::string MedalMarks(const MedalSet& medals) {
    return std::string(medals.time ? "★" : "☆") + (medals.capsules ? "★" : "☆") + (medals.unhurt ? "★" : "☆");
}

#pragma once
// The medals a clear can win on each floor, for each character: a time under the floor's target
// (authored in "Assets/MedalTargets"; docs/medals.md says why each is what it is), every time
// capsule of the map found, and not one hit taken. The rules and the words the clear pop-up and
// the records screen use for them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/JsonFwd.h"
#include "game/data/Medals.h"

/// What a clear did that the medals look at.
struct ClearFacts {
    /// Time used and the floor's target, seconds (a target of 0 or less: the floor has none).
    float seconds = 0.0f;
    float target = 0.0f;
    int32_t capsulesFound = 0;
    int32_t capsulesInAll = 0;
    int32_t hitsTaken = 0;
};

class MedalTargets {
public:
    /// The targets, loaded from "Assets/MedalTargets" on first use (AssetError naming the file
    /// and the entry when missing or malformed).
    static MedalTargets& instance();
    /// The floor's target in seconds, or 0 when it has none.
    static float TargetOf(int32_t stage);
    /// A target above 0 for each stage number from 1, each once; source names the file in errors.
    static std::unique_ptr<MedalTargets> FromJson(const engine::Json& json, const std::string& source);
    /// Puts targets in place of the loaded ones (tests); null loads the resource again.
    static void Use(std::unique_ptr<MedalTargets> targets);

    std::vector<std::pair<int32_t, float>> targets;
};

/// The medals of one clear: time strictly under a target the floor has; every capsule found
/// (a map without capsules hides none to miss); no hit taken.
MedalSet MedalsOf(const ClearFacts& facts);

/// One line per medal, won or missed and by how much: "시간 메달 획득: 47.3초 (목표 60초)",
/// "타임캡슐 메달 놓침: 2 / 3 찾음", "무피격 메달 놓침: 2번 맞음".
std::vector<std::string> DescribeMedals(const ClearFacts& facts);
/// The three medals as marks for a tile or a table row: "★★☆" style, time, capsules, unhurt.
std::string MedalMarks(const MedalSet& medals);

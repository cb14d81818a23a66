#include "game/stage/StageDaily.h"

#include "engine/core/Random.h"
#include "engine/core/StaticReset.h"
#include "game/common/GameSession.h"
#include "game/stage/StageResults.h"

namespace {
std::optional<DailyAttempt>& Current() {
    static std::optional<DailyAttempt> attempt;
    return attempt;
}
// Whether a stage has built its map for the attempt: only that stage's end ends it, not the end
// of the scene the attempt was armed in.
bool& Used() {
    static bool used = false;
    return used;
}
const engine::StaticReset resetDaily([] {
    Current().reset();
    Used() = false;
});
}  // namespace

void StageDaily::Arm(const DailyAttempt& attempt) {
    Current() = attempt;
    Used() = false;
}
const DailyAttempt* StageDaily::current() { return Current() ? &*Current() : nullptr; }
void StageDaily::Disarm() {
    Current().reset();
    Used() = false;
}
void StageDaily::OnStageGone() {
    if (Used()) Disarm();
}

void StageDaily::OnMapBuild(int32_t stage) {
    // Only the floor it was armed for: the next floor after a clear is an ordinary one.
    if (Current() && Current()->floor.stage != stage) Current().reset();
    if (!Current()) return;
    Used() = true;
    engine::Random::InitState(Current()->floor.seed);
}

std::string StageDaily::OnClear(float seconds) {
    if (!Current() || GameSession::replaying) return "";
    const DailyAttempt a = *Current();
    std::string problem;
    const float best = Daily::RecordClear(GameSession::nickName, a.date, a.floor, a.counted, seconds, problem);
    if (!problem.empty()) return "오늘의 층 기록 파일을 읽지 못해 그대로 두었습니다";
    return std::string(a.counted ? "오늘의 층 도전 " : "오늘의 층 연습 (세지 않음) ") + FormatSeconds(seconds) + "초 · 오늘 최고 " +
           FormatSeconds(best) + "초";
}

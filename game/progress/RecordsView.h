#pragma once
// The records screen of the lobby: for one character at a time, each floor's best time, its
// medals and the most capsules found, and the quickest run kept of it, which can be watched
// again (다시 보기: paused and sped up on the band over it); above them the story pieces and
// ending cards collected, the medals won, and the daily floor's results.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Core.h"
#include "game/GameTypes.h"
#include "game/data/DailyRecords.h"
#include "game/data/Medals.h"

namespace engine {
class Text;
class RectTransform;
}  // namespace engine

/// One floor's line.
struct FloorRecord {
    int32_t stage = 0;
    int32_t chapter = 0;
    /// Seconds, or below 0 for none.
    float best = -1.0f;
    MedalRecord medals;
    /// The quickest run kept, when there is one that this game can play; else why not ("" for none kept).
    std::string replayPath;
    std::string replayProblem;
};

/// Everything the screen shows of one character.
struct RecordsBook {
    CharacterType who = CharacterType::Mice;
    std::vector<FloorRecord> floors;
    int32_t pieces = 0, piecesInAll = 0;
    int32_t cards = 0, cardsInAll = 0;
    int32_t medals = 0, medalsInAll = 0;
    /// The medals file could not be read (it is left as it is).
    std::string medalsProblem;

    static RecordsBook Of(const std::string& nickName, CharacterType who);
};

class RecordsView : public engine::Component {
public:
    /// Set when a watch starts from here: the lobby opens the screen again when the watcher is back.
    static bool reopenAfterWatch;
    engine::Text* characterText = nullptr;
    /// The daily floor's title; its four buttons and results are the children DailyChapter1..4
    /// and DailyResult1..4 beside it.
    engine::Text* dailyTitle = nullptr;
    engine::Text* summaryText = nullptr;
    /// Where a refused watch says why.
    engine::Text* statusText = nullptr;
    /// The list's content; rows from rowTemplate are laid from its top down, rowHeight apart.
    engine::RectTransform* content = nullptr;
    std::string rowTemplate;
    float rowHeight = 110.0f;

    CharacterType shown = CharacterType::None;
    RecordsBook book;

    void Refresh();
    void PrevCharacter();
    void NextCharacter();
    /// Watches the quickest kept run of a floor (the shown character's).
    void Watch(int32_t stage);
    /// Starts today's floor of a chapter with the shown character: the day's counted attempt
    /// while it is open, else practice.
    void PlayDaily(int32_t chapter);
    /// Today's floors, one per chapter.
    static std::vector<DailyFloor> TodaysFloors();

    void Read(engine::Fields& f) override;
    void OnEnable() override;

private:
    void RefreshDaily();
    std::vector<engine::WeakRef<engine::GameObject>> rows_;
};

/// On the lobby's records button: opens the records screen again when the lobby comes back from
/// a run watched from it.
class RecordsReopener : public engine::Component {
public:
    engine::GameObject* panel = nullptr;
    void Read(engine::Fields& f) override;
    void Start() override;
};

/*
 * Collects one character's records into a RecordsBook and draws them as one row per stage, with
 * today's daily floors above. Opening the screen or stepping to another character runs Refresh,
 * which builds the book first because the rows, the summary and a later Watch all read from it.
 * Rows lead to Watch by stage number, while PlayDaily arms a daily floor and signals a stage
 * start. File trouble met on the way turns into status or summary text, blank results or a log
 * line. The static reopenAfterWatch flag carries one fact past the view's own life, so that
 * RecordsReopener can show the panel again.
 */
#include "game/progress/RecordsView.h"

#include <algorithm>

#include "engine/core/Json.h"
#include "engine/core/Files.h"
#include "engine/core/StaticReset.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"
#include "game/common/GameSession.h"
#include "game/data/BestTimes.h"
#include "game/data/PlayerDataManager.h"
#include "game/data/RunTape.h"
#include "game/progress/CharacterUIManager.h"
#include "game/common/Signals.h"
#include "game/stage/StageDaily.h"
#include "game/stage/StageInfoAssets.h"
#include "game/stage/StageMedals.h"
#include "game/stage/StageReplay.h"
#include "game/stage/StageResults.h"
#include "game/story/EndingCard.h"
#include "game/story/PieceOfStory.h"

using namespace engine;

JISANG_COMPONENT(RecordsView);
JISANG_COMPONENT(RecordsReopener);
bool RecordsView::reopenAfterWatch = false;
namespace {
const engine::StaticReset resetReopen([] { RecordsView::reopenAfterWatch = false; });
}  // namespace
JISANG_UI_METHOD(RecordsView, PrevCharacter);
JISANG_UI_METHOD(RecordsView, NextCharacter);
JISANG_UI_METHOD(RecordsView, PlayDaily);

namespace {
const char* ShownName(CharacterType who) { return CharacterShownName(who); }
const char* const kChapters[] = {"프롤로그", "화산지대", "수정동굴", "연구소", "잔해더미"};

// Gives null both when the path finds no child and when the child has no Text. Callers test the
// result, so a template without one of the labels simply goes without it.
Text* TextAt(GameObject* row, const char* path) {
    Transform* t = row->transform().Find(path);
    return t ? t->gameObject()->GetComponent<Text>() : nullptr;
}
}  // namespace

RecordsBook RecordsBook::Of(const std::string& nickName, CharacterType who) {
    RecordsBook book;
    book.who = who;
    Medals::Table medals;
    // When the read throws, the table stays empty: every floor keeps a default MedalRecord, and
    // the message is kept for the summary line.
    try {
        medals = Medals::Read(nickName);
    } catch (const std::exception& e) {
        book.medalsProblem = e.what();
    }
    for (const StageInfo& info : StageInfoAssets::instance().stageInfos) {
        FloorRecord floor;
        floor.stage = info.stage;
        floor.chapter = info.chapter;
        floor.best = BestTimes::Best(nickName, info.stage, static_cast<int32_t>(who));
        if (const auto it = medals.find({info.stage, static_cast<int32_t>(who)}); it != medals.end()) floor.medals = it->second;
        book.medals += floor.medals.medals.count();
        // Every stage adds three to the total, played or not, so 10 stages give 30 medals to win.
        book.medalsInAll += 3;
        try {
            const std::string path = StageReplay::BestFileOf(nickName, info.stage, who);
            if (engine::Files::Exists(path)) {
                // The tape is read here only to test it, and the result is dropped. The path is
                // stored after the read, so a tape that throws never gets one. That leaves three
                // states for the row: a path means playable, a problem means there was trouble
                // with the kept run, and both empty means no file was found.
                RunTapeFile::Read(path);
                floor.replayPath = path;
            }
        } catch (const std::exception& e) {
            floor.replayProblem = e.what();
        }
        book.floors.push_back(floor);
    }
    if (const auto record = PlayerDataManager::current()) {
        book.pieces = static_cast<int32_t>(std::count(record->piecesOfStory.begin(), record->piecesOfStory.end(), true));
        book.cards = static_cast<int32_t>(std::count(record->endingCards.begin(), record->endingCards.end(), true));
    }
    // The totals are filled one after the other, so a failure in the first leaves both at 0, and a
    // failure in the second leaves only the card total at 0.
    try {
        book.piecesInAll = static_cast<int32_t>(PieceOfStoryAssets::instance().piecesOfStory.size());
        book.cardsInAll = static_cast<int32_t>(EndingCardAssets::instance().endingCardPairs.size());
    } catch (const std::exception&) {
    }
    return book;
}

void RecordsView::Read(Fields& f) {
    f.GetRef("characterText", characterText);
    f.GetRef("dailyTitle", dailyTitle);
    f.GetRef("summaryText", summaryText);
    f.GetRef("statusText", statusText);
    f.GetRef("content", content);
    f.GetTemplate("rowTemplate", rowTemplate);
    f.Get("rowHeight", rowHeight);
}

void RecordsView::OnEnable() {
    // The lobby's character, the first time; the one last looked at after that.
    if (shown == CharacterType::None)
        shown = GameSession::characterSelected == CharacterType::None ? CharacterType::Mice : GameSession::characterSelected;
    // Cleared before Refresh, because RefreshDaily writes its reason only into an empty status
    // text.
    if (statusText) statusText->text = "";
    Refresh();
}

void RecordsView::PrevCharacter() {
    // The characters form a ring: going back from Mice, or from a value below it, lands on Ailey,
    // and NextCharacter closes the ring at the other end.
    shown = shown <= CharacterType::Mice ? CharacterType::Ailey : static_cast<CharacterType>(static_cast<int>(shown) - 1);
    Refresh();
}

void RecordsView::NextCharacter() {
    shown = shown >= CharacterType::Ailey ? CharacterType::Mice : static_cast<CharacterType>(static_cast<int>(shown) + 1);
    Refresh();
}

// Looks the stage up in the book the rows were drawn from; a stage that is not in it does nothing.
void RecordsView::Watch(int32_t stage) {
    for (const FloorRecord& floor : book.floors) {
        if (floor.stage != stage) continue;
        if (floor.replayPath.empty()) {
            if (statusText) statusText->text = "이 층의 기록은 지금 게임과 규칙이 달라 다시 볼 수 없습니다";
            return;
        }
        try {
            // The book holds only the path, so the tape is read again at the press, and a file
            // damaged since the last Refresh ends in the catch. The flag is raised only after this
            // read has succeeded; raised earlier, a broken file would leave the panel marked for
            // reopening with no run watched.
            RunTape tape = RunTapeFile::Read(floor.replayPath);
            reopenAfterWatch = true;
            StageReplay::Watch(std::move(tape));
        } catch (const std::exception& e) {
            Log::Error(std::string("Records : ") + e.what());
            if (statusText) statusText->text = "이 기록을 읽지 못했습니다 (기록 파일이 손상되었습니다)";
        }
        return;
    }
}

std::vector<DailyFloor> RecordsView::TodaysFloors() {
    // Each chapter starts as {1, 0}, where last below first means "no stage yet"; the first stage
    // found sets both ends. Stages met as 11, 10, 12 give {11, 11}, then {10, 11}, then {10, 12}.
    // A chapter without stages keeps {1, 0}.
    std::vector<std::pair<int32_t, int32_t>> chapters(4, {1, 0});
    for (const StageInfo& info : StageInfoAssets::instance().stageInfos) {
        // Chapter 0 has no daily floor, and the range test also keeps chapter - 1 within the four
        // entries.
        if (info.chapter < 1 || info.chapter > 4) continue;
        auto& [first, last] = chapters[static_cast<size_t>(info.chapter - 1)];
        if (last < first) first = last = info.stage;
        first = std::min(first, info.stage);
        last = std::max(last, info.stage);
    }
    return Daily::FloorsOf(Daily::Today(), chapters);
}

namespace {
// Whether the character may play a floor: available, and the floor open for it.
bool OpenFor(CharacterType who, int32_t stage) {
    const auto record = PlayerDataManager::current();
    const auto c = record ? record->GetCharacterData(who) : nullptr;
    // stageSaved counts as open itself: with 7 saved, floor 7 may be played and floor 8 may not.
    // Missing player or character data means closed.
    return c && c->isAvailable && c->stageSaved >= stage;
}
}  // namespace

void RecordsView::PlayDaily(int32_t chapter) {
    for (const DailyFloor& floor : TodaysFloors()) {
        if (floor.chapter != chapter) continue;
        if (!OpenFor(shown, floor.stage)) {
            if (statusText) statusText->text = "이 캐릭터는 아직 " + std::to_string(floor.stage) + "층을 열지 못했습니다";
            return;
        }
        std::string problem;
        const std::string today = Daily::Today();
        // Begin answers whether this start is the day's counted attempt, and that answer travels
        // with the armed floor. The start signal goes last, so the floor is armed and the shown
        // character is the selected one by the time anything reacts to it. The lobby's own
        // selection changes with it.
        const bool counted = Daily::Begin(GameSession::nickName, today, floor, static_cast<int32_t>(shown), true, problem);
        StageDaily::Arm({today, floor, counted});
        GameSession::characterSelected = shown;
        FlowSignals::startStage(floor.stage);
        return;
    }
}

void RecordsView::RefreshDaily() {
    if (!dailyTitle) return;
    const std::string today = Daily::Today();
    dailyTitle->text = "오늘의 층 · " + today + " · 층마다 하루 한 번 도전";
    DailyBook daily;
    try {
        daily = Daily::Read(GameSession::nickName);
    } catch (const std::exception&) {
    }
    // Holds the first refusal that does not begin with the day's "done" wording; rfind with
    // position 0 serves as a starts-with test. Later reasons are dropped, since the status text
    // has room for one.
    std::string why;
    // The daily buttons and results are searched for by name under the title's parent, so they
    // have to stay its children.
    GameObject* slot = dailyTitle->gameObject()->transform().parent() ? dailyTitle->gameObject()->transform().parent()->gameObject() : nullptr;
    if (!slot) return;
    for (const DailyFloor& floor : TodaysFloors()) {
        const std::string c = std::to_string(floor.chapter);
        const DailyOffer offer = Daily::OfferFor(GameSession::nickName, today, floor.chapter);
        const bool open = OpenFor(shown, floor.stage);
        // The day's own "done" shows on its button; a clock set back or a file that cannot be read
        // is said once, below.
        if (!offer.counted && why.empty() && offer.why.rfind("오늘의 도전은", 0) != 0) why = offer.why;
        if (Transform* t = slot->transform().Find("DailyChapter" + c)) {
            // Only a closed floor disables the button. A used-up counted attempt leaves it
            // pressable, and the label turns from challenge to practice.
            if (Button* b = t->gameObject()->GetComponent<Button>()) b->interactable = open;
            if (Text* label = TextAt(t->gameObject(), "Label"))
                label->text = c + "장 " + std::to_string(floor.stage) + "층\n" + (!open ? "잠김" : offer.counted ? "도전"
                                                                                                                 : "연습");
        }
        if (Text* result = TextAt(slot, ("DailyResult" + c).c_str())) {
            std::string line;
            if (const DailyResult* r = daily.Find(today, floor.chapter)) {
                // Cleared is tested before started, since a start without a clear is what reads as
                // failed.
                if (r->countedCleared)
                    line = "도전 " + FormatSeconds(r->countedSeconds) + "초";
                else if (r->countedStarted)
                    line = "도전 실패";
                // Separators are added only when something stands before them. A failed attempt
                // with two practices and no best time gives "도전 실패" with "연습 2회" on the line
                // below; practices alone give "연습 2회" without a leading line break.
                if (r->best > 0.0f) line += std::string(line.empty() ? "" : " · ") + "최고 " + FormatSeconds(r->best) + "초";
                if (r->practices > 0) line += (line.empty() ? "" : "\n") + std::string("연습 ") + std::to_string(r->practices) + "회";
            }
            result->text = line;
        }
    }
    // A message already standing there, such as why a floor could not be started, is not
    // overwritten.
    if (statusText && !why.empty() && statusText->text.empty()) statusText->text = why;
}

void RecordsView::Refresh() {
    book = RecordsBook::Of(GameSession::nickName, shown);
    RefreshDaily();
    if (characterText) characterText->text = ShownName(shown);
    if (summaryText) {
        summaryText->text = "스토리 조각 " + std::to_string(book.pieces) + " / " + std::to_string(book.piecesInAll) + " · 엔딩 카드 " +
                            std::to_string(book.cards) + " / " + std::to_string(book.cardsInAll) + "\n" + ShownName(shown) + "의 메달 " +
                            std::to_string(book.medals) + " / " + std::to_string(book.medalsInAll);
        if (!book.medalsProblem.empty()) summaryText->text += " (메달 파일을 읽지 못해 그대로 두었습니다)";
    }
    // The rows are weak references, so one destroyed elsewhere yields null and is skipped.
    // Clearing the old rows comes before the early return, so none stay behind with another
    // character's figures.
    for (auto& row : rows_)
        if (GameObject* go = row.get()) Destroy(go);
    rows_.clear();
    if (!content || rowTemplate.empty()) return;
    for (size_t i = 0; i < book.floors.size(); ++i) {
        const FloorRecord& floor = book.floors[i];
        GameObject* row = Instantiate(rowTemplate, &content->transform());
        row->name = "Floor" + std::to_string(floor.stage);
        if (RectTransform* rt = row->GetComponent<RectTransform>()) {
            // Anchored to the content's top edge across its full width, with the pivot at the
            // row's own top. With rowHeight 110, the third row (i = 2) sits at y -220 and is 100
            // high, which leaves a gap of 10 below it.
            rt->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
            rt->SetPivot({0.5f, 1.0f});
            rt->SetAnchoredPosition({0.0f, -rowHeight * static_cast<float>(i)});
            rt->SetSizeDelta({0.0f, rowHeight - 10.0f});
        }
        // A chapter outside 0 to 4 gets an empty name instead of an index past the five names.
        const char* chapter = floor.chapter >= 0 && floor.chapter <= 4 ? kChapters[floor.chapter] : "";
        if (Text* t = TextAt(row, "Floor")) t->text = std::to_string(floor.stage) + "층 " + chapter;
        if (Text* t = TextAt(row, "Best")) t->text = floor.best > 0.0f ? FormatSeconds(floor.best) + "초" : "기록 없음";
        if (Text* t = TextAt(row, "Medals")) t->text = MedalMarks(floor.medals.medals);
        if (Text* t = TextAt(row, "Capsules"))
            t->text = floor.medals.capsulesInAll > 0
                          ? "캡슐 " + std::to_string(floor.medals.capsulesFound) + "/" + std::to_string(floor.medals.capsulesInAll)
                          : "";
        if (Transform* watch = row->transform().Find("WatchButton")) {
            Button* button = watch->gameObject()->GetComponent<Button>();
            const bool playable = !floor.replayPath.empty();
            if (button) {
                // A kept run that cannot be played still leaves the button pressable, so that
                // Watch can say why; only a floor with no kept run disables it.
                button->interactable = playable || !floor.replayProblem.empty();
                // The listener takes a copy of the number, because floor refers into the book, and
                // the next Refresh replaces that book.
                const int32_t stage = floor.stage;
                button->onClick.AddListener([this, stage] { Watch(stage); });
            }
            if (Text* t = TextAt(watch->gameObject(), "Label"))
                t->text = playable ? "다시 보기" : floor.replayProblem.empty() ? "-"
                                                                               : "볼 수 없음";
        }
        rows_.emplace_back(row);
    }
    // The height follows the row count, so 20 floors at 110 make 2200; the width is kept as it
    // was.
    content->SetSizeDelta({content->sizeDelta.x, rowHeight * static_cast<float>(book.floors.size())});
}

void RecordsReopener::Read(Fields& f) { f.GetRef("panel", panel); }

void RecordsReopener::Start() {
    if (!RecordsView::reopenAfterWatch) return;
    // Lowered before the panel is shown, so one watched run reopens the screen once and a later
    // lobby start leaves it closed.
    RecordsView::reopenAfterWatch = false;
    if (panel) panel->SetActive(true);
}

#include "game/progress/RecordsView.h"

#include <algorithm>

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

namespace {
const char* ShownName(CharacterType who) {
    switch (who) {
        case CharacterType::Mice: return "마이스";
        case CharacterType::Laila: return "라일라";
        case CharacterType::DrillGgabijo: return "드릴깨비조";
        case CharacterType::Ailey: return "에일리";
        default: return "";
    }
}
const char* const kChapters[] = {"프롤로그", "화산지대", "수정동굴", "연구소", "잔해더미"};

Text* TextAt(GameObject* row, const char* path) {
    Transform* t = row->transform().Find(path);
    return t ? t->gameObject()->GetComponent<Text>() : nullptr;
}
}  // namespace

RecordsBook RecordsBook::Of(const std::string& nickName, CharacterType who) {
    RecordsBook book;
    book.who = who;
    Medals::Table medals;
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
        book.medalsInAll += 3;
        try {
            const std::string path = StageReplay::BestFileOf(nickName, info.stage, who);
            if (engine::Files::Exists(path)) {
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
    try {
        book.piecesInAll = static_cast<int32_t>(PieceOfStoryAssets::instance().piecesOfStory.size());
        book.cardsInAll = static_cast<int32_t>(EndingCardAssets::instance().endingCardPairs.size());
    } catch (const std::exception&) {
    }
    return book;
}

void RecordsView::Read(Fields& f) {
    f.GetRef("characterText", characterText);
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
    if (statusText) statusText->text = "";
    Refresh();
}

void RecordsView::PrevCharacter() {
    shown = shown <= CharacterType::Mice ? CharacterType::Ailey : static_cast<CharacterType>(static_cast<int>(shown) - 1);
    Refresh();
}

void RecordsView::NextCharacter() {
    shown = shown >= CharacterType::Ailey ? CharacterType::Mice : static_cast<CharacterType>(static_cast<int>(shown) + 1);
    Refresh();
}

void RecordsView::Watch(int32_t stage) {
    for (const FloorRecord& floor : book.floors) {
        if (floor.stage != stage) continue;
        if (floor.replayPath.empty()) {
            if (statusText) statusText->text = "이 층의 기록은 지금 게임과 규칙이 달라 다시 볼 수 없습니다";
            return;
        }
        try {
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

void RecordsView::Refresh() {
    book = RecordsBook::Of(GameSession::nickName, shown);
    if (characterText) characterText->text = ShownName(shown);
    if (summaryText) {
        summaryText->text = "스토리 조각 " + std::to_string(book.pieces) + " / " + std::to_string(book.piecesInAll) + " · 엔딩 카드 " +
                            std::to_string(book.cards) + " / " + std::to_string(book.cardsInAll) + "\n" + ShownName(shown) + "의 메달 " +
                            std::to_string(book.medals) + " / " + std::to_string(book.medalsInAll);
        if (!book.medalsProblem.empty()) summaryText->text += " (메달 파일을 읽지 못해 그대로 두었습니다)";
    }
    for (auto& row : rows_)
        if (GameObject* go = row.get()) Destroy(go);
    rows_.clear();
    if (!content || rowTemplate.empty()) return;
    for (size_t i = 0; i < book.floors.size(); ++i) {
        const FloorRecord& floor = book.floors[i];
        GameObject* row = Instantiate(rowTemplate, &content->transform());
        row->name = "Floor" + std::to_string(floor.stage);
        if (RectTransform* rt = row->GetComponent<RectTransform>()) {
            rt->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
            rt->SetPivot({0.5f, 1.0f});
            rt->SetAnchoredPosition({0.0f, -rowHeight * static_cast<float>(i)});
            rt->SetSizeDelta({0.0f, rowHeight - 10.0f});
        }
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
                button->interactable = playable || !floor.replayProblem.empty();
                const int32_t stage = floor.stage;
                button->onClick.AddListener([this, stage] { Watch(stage); });
            }
            if (Text* t = TextAt(watch->gameObject(), "Label"))
                t->text = playable ? "다시 보기" : floor.replayProblem.empty() ? "-" : "볼 수 없음";
        }
        rows_.emplace_back(row);
    }
    content->SetSizeDelta({content->sizeDelta.x, rowHeight * static_cast<float>(book.floors.size())});
}

void RecordsReopener::Read(Fields& f) { f.GetRef("panel", panel); }

void RecordsReopener::Start() {
    if (!RecordsView::reopenAfterWatch) return;
    RecordsView::reopenAfterWatch = false;
    if (panel) panel->SetActive(true);
}

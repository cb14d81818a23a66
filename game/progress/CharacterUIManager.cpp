#include "game/progress/CharacterUIManager.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"
#include "game/data/PlayerDataManager.h"
#include "game/common/GameSession.h"
#include "game/progress/LobbyText.h"
#include "game/progress/UpgradeManager.h"
#include "game/stage/StageInfoAssets.h"
#include "game/story/PieceOfStory.h"

using namespace engine;

JISANG_COMPONENT(CharacterStatsUI);
JISANG_COMPONENT(CharacterUpgradeInfoUI);
JISANG_COMPONENT(CharacterTalkBoxUI);
JISANG_COMPONENT(CharacterUIManager);
JISANG_COMPONENT(CharacterPreview);
JISANG_UI_METHOD(CharacterUIManager, Next);
JISANG_UI_METHOD(CharacterUIManager, Prev);
JISANG_UI_METHOD(CharacterTalkBoxUI, OnClick);

namespace {
// The hit-point bonus weighs each collected piece by its rarity in the story pieces' catalogue;
// a number the catalogue does not have counts as an ordinary piece.
const bool heroicPiecesHooked = [] {
    // Installed during static initialisation, as the initialiser of a constant whose value is of
    // no interest. The catalogue itself is searched only when the predicate is called.
    CharacterStatsUI::isHeroicPiece = [](int32_t piece) {
        const PieceOfStory* p = PieceOfStoryAssets::GetPieceOfStory(piece);
        return p && p->rarity == PieceOfStoryRarity::Heroic;
    };
    return true;
}();
// Looked up afresh on each call, so it follows the selection. The result can be null, and callers
// here check it before use.
std::shared_ptr<CharacterData> Selected() { return PlayerDataManager::data()->GetCharacterData(GameSession::characterSelected); }

// A character without a record counts as locked.
bool IsAvailable(CharacterType type) {
    const std::shared_ptr<CharacterData> record = PlayerDataManager::data()->GetCharacterData(type);
    return record && record->isAvailable;
}

// A null label is skipped, so the refresh methods can write to their labels without checking each
// one.
void SetText(Text* text, const std::string& value) {
    if (text) text->text = value;
}

void Show(GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}

// Byte length of the first n letters of a UTF-8 line.
size_t PrefixOfLetters(const std::string& line, size_t letters) {
    size_t at = 0;
    // Each round takes one lead byte, then the inner loop swallows its continuation bytes
    // (10xxxxxx). For "쉬고 싶어 " one letter gives 3 bytes, two give 6 and three give 7, the space
    // being a single byte. An n beyond the end stops at the line's size.
    for (size_t n = 0; n < letters && at < line.size(); ++n) {
        ++at;
        while (at < line.size() && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80) ++at;
    }
    return at;
}

size_t LetterCount(const std::string& line) {
    size_t n = 0;
    // Counts the bytes that start a letter, the same rule PrefixOfLetters cuts by: "쉬고 싶어 " has 14
    // bytes but 6 letters.
    for (unsigned char c : line) n += (c & 0xC0) != 0x80;
    return n;
}
}  // namespace

// An unlisted type gives an empty string, not null, so the result can be dereferenced at once, as
// CharacterUIManager::Refresh does.
const char* CharacterShownName(CharacterType type) {
    switch (type) {
        case CharacterType::Mice: return "마이스";
        case CharacterType::Laila: return "라일라";
        case CharacterType::DrillGgabijo: return "드릴깨비조";
        case CharacterType::Ailey: return "에일리";
        default: return "";
    }
}

// Each condition names the character listed before it; the mouse has none and gets an empty text.
const char* CharacterConditionText(CharacterType type) {
    switch (type) {
        case CharacterType::Laila: return "[ 마이스 ] 로 \n 모든 층 클리어 ";
        case CharacterType::DrillGgabijo: return "[ 라일라 ] 로 \n 모든 층 클리어 ";
        case CharacterType::Ailey: return "[ 드릴깨비조 ] 로 \n 모든 층 클리어 ";
        default: return "";
    }
}

// --- Stats ---------------------------------------------------------------------------------------

void CharacterStatsUI::Read(Fields& f) {
    f.GetRef("hp", hp);
    f.GetRef("moveSpeed", moveSpeed);
    f.GetRef("coldResistance", coldResistance);
    f.GetRef("mentality", mentality);
}

void CharacterStatsUI::Refresh() {
    const std::shared_ptr<PlayerData> record = PlayerDataManager::data();
    // The index in piecesOfStory is the piece's number. A collected heroic piece adds 0.25 and
    // another one 0.125, so one heroic and two ordinary pieces show 0.5. With no predicate
    // installed each piece counts as ordinary.
    float bonus = 0.0f;
    for (size_t i = 0; i < record->piecesOfStory.size(); ++i)
        if (record->piecesOfStory[i]) bonus += isHeroicPiece && isHeroicPiece(static_cast<int32_t>(i)) ? 0.25f : 0.125f;
    const std::shared_ptr<CharacterData> who = Selected();
    // Without a record the default Stats are shown.
    const Stats stats = who ? who->stats : Stats{};
    SetText(hp, Format("{0} ( + {1} )", {FormatNumber(stats.hp), FormatNumber(bonus)}));
    // Only hit points get a bonus from the pieces; the zero in this row and the next two is fixed
    // text.
    SetText(moveSpeed, Format("{0} ( + 0 )", {FormatNumber(stats.moveSpeed)}));
    SetText(coldResistance, Format("{0} ( + 0 )", {FormatNumber(stats.coldResistance)}));
    SetText(mentality, Format("{0} ( + 0 )", {FormatNumber(stats.mentality)}));
}

void CharacterStatsUI::Clear() {
    for (Text* t : {hp, moveSpeed, coldResistance, mentality}) SetText(t, "???");
}

// --- Upgrade bonuses -----------------------------------------------------------------------------

void CharacterUpgradeInfoUI::Read(Fields& f) {
    f.GetRef("diggingForce", diggingForce);
    f.GetRef("attack", attack);
    f.GetRef("speed", speed);
    f.GetRef("luck", luck);
}

void CharacterUpgradeInfoUI::Refresh() {
    const std::shared_ptr<CharacterData> who = Selected();
    const ToolsLevel levels = who ? who->toolsLevel : ToolsLevel{};
    const std::pair<Text*, UpgradeType> rows[] = {
        {diggingForce, UpgradeType::DiggingForce}, {attack, UpgradeType::Attack}, {speed, UpgradeType::Speed}, {luck, UpgradeType::Luck}};
    for (const auto& [text, type] : rows)
        SetText(text, ToolFigure(type, UpgradeLevelOf(levels, type)));
}

void CharacterUpgradeInfoUI::Clear() {
    for (Text* t : {diggingForce, attack, speed, luck}) SetText(t, "???");
}

// --- Talk box ------------------------------------------------------------------------------------

CharacterTalkBoxUI::CharacterTalkBoxUI() {
    // Rows are picked by the number of the selected character, so row 0 is filler that keeps the
    // others aligned. The three columns match the Random::Range(0, 3) in Refresh; change both
    // together.
    characterScripts = {{
        {"Dummy", "Dummy", "Dummy"},
        {"나는 평범한 아기 쥐일 뿐이야. ", "지상을 보고싶어 ", "숟가락만 가지고 될까 "},
        {"작다고 하지 마! 빠르고 멀리 보니까! ", "엄마 미워.. 난 여길 떠날 거야! ", "돌아가고싶어... "},
        {"헷, 난 크고 튼튼하지! 좀 느리지만... ", "몸이 나쁘면 머리가 고생을 하는 법! ", "누구도 날 막을 수 없어! "},
        {"평범한 나라도... ", "누군가는 해야할 일이야. ", "쉬고 싶어 "},
    }};
}

void CharacterTalkBoxUI::Read(Fields& f) {
    f.GetRef("_text", _text);
    f.Get("typingDelay", typingDelay);
}

void CharacterTalkBoxUI::OnEnable() { Refresh(); }

void CharacterTalkBoxUI::Refresh() {
    const int32_t row = static_cast<int32_t>(GameSession::characterSelected);
    const int column = Random::Range(0, 3);
    target = row >= 0 && row < static_cast<int32_t>(characterScripts.size()) ? characterScripts[static_cast<size_t>(row)][static_cast<size_t>(column)] : "";
    // The old routine has to end before a new one starts, or two would write to the same label in
    // turns.
    if (typingRoutine) StopCoroutine(typingRoutine);
    typingRoutine = {};
    // On an inactive object no typing is started: the whole line goes in at once, and OnEnable
    // later draws a new one.
    if (!gameObject()->activeInHierarchy()) {
        SetText(_text, target);
        return;
    }
    typingRoutine = StartCoroutine(E_Typing());
}

Routine CharacterTalkBoxUI::E_Typing() {
    const size_t letters = LetterCount(target);
    // Starts from an empty text and adds a letter per typingDelay, so a line of 6 letters is
    // complete after 6 waits. Cutting by letters rather than bytes keeps a Hangul syllable from
    // being split.
    for (size_t i = 0; i < letters; ++i) {
        SetText(_text, target.substr(0, PrefixOfLetters(target, i)));
        co_await WaitForSeconds{typingDelay};
    }
    SetText(_text, target);
    // Clears the handle so that a later click or Refresh does not try to stop a routine that has
    // already ended.
    typingRoutine = {};
}

// Skips the typing and shows the full line; once typing has ended this just writes the same text
// again.
void CharacterTalkBoxUI::ShowOriginText() {
    if (typingRoutine) StopCoroutine(typingRoutine);
    typingRoutine = {};
    SetText(_text, target);
}

void CharacterTalkBoxUI::OnClick() { ShowOriginText(); }

// --- Previews ------------------------------------------------------------------------------------

void CharacterPreviewModels::Read(Fields& f) {
    f.GetRef("micePreviewModel", micePreviewModel);
    f.GetRef("lailaPreviewModel", lailaPreviewModel);
    f.GetRef("joePreviewModel", joePreviewModel);
    f.GetRef("aileyPreviewModel", aileyPreviewModel);
    f.GetRef("micePreviewModelNotAvailable", micePreviewModelNotAvailable);
    f.GetRef("lailaPreviewModelNotAvailable", lailaPreviewModelNotAvailable);
    f.GetRef("joePreviewModelNotAvailable", joePreviewModelNotAvailable);
    f.GetRef("aileyPreviewModelNotAvailable", aileyPreviewModelNotAvailable);
}

void CharacterPreviewModels::HideAll() {
    // The leading :: in the call below is needed: inside this class a plain Show would find the
    // member of that name.
    for (GameObject* go : {micePreviewModel, lailaPreviewModel, joePreviewModel, aileyPreviewModel, micePreviewModelNotAvailable,
                           lailaPreviewModelNotAvailable, joePreviewModelNotAvailable, aileyPreviewModelNotAvailable})
        ::Show(go, false);
}

// Turns one model on and leaves the others alone, so HideAll must come first or the previous
// character stays visible.
void CharacterPreviewModels::Show(CharacterType type, bool available) {
    switch (type) {
        case CharacterType::Mice: ::Show(available ? micePreviewModel : micePreviewModelNotAvailable, true); break;
        case CharacterType::Laila: ::Show(available ? lailaPreviewModel : lailaPreviewModelNotAvailable, true); break;
        case CharacterType::DrillGgabijo: ::Show(available ? joePreviewModel : joePreviewModelNotAvailable, true); break;
        case CharacterType::Ailey: ::Show(available ? aileyPreviewModel : aileyPreviewModelNotAvailable, true); break;
        default: break;
    }
}

void CharacterPreview::Read(Fields& f) { previews.Read(f); }
void CharacterPreview::OnEnable() { SwitchPreviewModel(); }

// Walks down from the selection to the first character that is available, and changes the shared
// selection on the way. With 3 and 2 locked, a selection of 3 becomes 2, then 1. The mouse is
// accepted even when locked, with its locked model, which is what guarantees that the loop ends.
void CharacterPreview::SwitchPreviewModel() {
    for (;;) {
        if (static_cast<int32_t>(GameSession::characterSelected) <= 1) GameSession::characterSelected = CharacterType::Mice;
        previews.HideAll();
        const CharacterType who = GameSession::characterSelected;
        // Beyond the last character the models stay hidden and the selection is left as it is.
        if (static_cast<int32_t>(who) > 4) return;
        const bool available = IsAvailable(who);
        if (who == CharacterType::Mice || available) {
            previews.Show(who, available);
            return;
        }
        GameSession::characterSelected = static_cast<CharacterType>(static_cast<int32_t>(who) - 1);
    }
}

// --- The screen ----------------------------------------------------------------------------------

void CharacterUIManager::Read(Fields& f) {
    f.GetRef("characterStatsUI", characterStatsUI);
    f.GetRef("characterUpgradeInfoUI", characterUpgradeInfoUI);
    f.GetRef("characterTalkBoxUI", characterTalkBoxUI);
    f.GetRef("openConditionPanel", openConditionPanel);
    f.GetRef("startStageButton", startStageButton);
    f.GetRef("startStageButtonNotAvailable", startStageButtonNotAvailable);
    f.GetRef("resetButton", resetButton);
    f.GetRef("nameText", nameText);
    f.GetRef("stagePreviewText", stagePreviewText);
    f.GetRef("stagePreivewIcon", stagePreivewIcon);
    f.Get("neverPlayedText", neverPlayedText);
    // The model references are read from this component's own fields, under the same names
    // CharacterPreview uses.
    previews.Read(f);
}

void CharacterUIManager::OnEnable() { Refresh(); }

// Entering the lobby clears the selection after the screen may already be up (the prologue's
// way in): the screen picks the mouse again, so the arrows and the stage selection always have
// a character to work with.
void CharacterUIManager::Update() {
    if (GameSession::characterSelected == CharacterType::None) {
        Refresh();
        return;
    }
    // Levels bought in the upgrade screen above show here as soon as it closes.
    const std::shared_ptr<CharacterData> who = Selected();
    if (who && who->isAvailable && characterUpgradeInfoUI) {
        const ToolsLevel& now = who->toolsLevel;
        if (now.diggingForceLevel != shownLevels_.diggingForceLevel || now.AttackLevel != shownLevels_.AttackLevel ||
            now.speedLevel != shownLevels_.speedLevel || now.luckLevel != shownLevels_.luckLevel) {
            // Only the upgrade rows are redrawn; a full Refresh would also draw a new line of talk
            // and start typing it.
            characterUpgradeInfoUI->Refresh();
            shownLevels_ = now;
        }
    }
}

void CharacterUIManager::Refresh() {
    if (GameSession::characterSelected == CharacterType::None) GameSession::characterSelected = CharacterType::Mice;
    const CharacterType who = GameSession::characterSelected;
    // A type without a name leaves the label as it was.
    if (const char* name = CharacterShownName(who); *name) SetText(nameText, name);
    previews.HideAll();
    const bool available = IsAvailable(who);
    previews.Show(who, available);
    if (available) {
        Show(resetButton, true);
        Show(openConditionPanel, false);
        Show(startStageButton, true);
        Show(startStageButtonNotAvailable, false);
        if (characterStatsUI) characterStatsUI->Refresh();
        if (characterUpgradeInfoUI) characterUpgradeInfoUI->Refresh();
        // Remembers the levels just drawn, so Update redraws only after one of them changes.
        if (const std::shared_ptr<CharacterData> record = Selected()) shownLevels_ = record->toolsLevel;
    } else {
        Show(resetButton, false);
        if (openConditionPanel) {
            const auto& children = openConditionPanel->transform().children();
            // The condition goes into the panel's second child; with fewer children, or no Text on
            // that one, the panel opens with its text untouched.
            if (children.size() > 1)
                if (Text* condition = children[1]->gameObject()->GetComponent<Text>()) condition->text = CharacterConditionText(who);
        }
        Show(openConditionPanel, true);
        Show(startStageButton, false);
        Show(startStageButtonNotAvailable, true);
        if (characterStatsUI) characterStatsUI->Clear();
        if (characterUpgradeInfoUI) characterUpgradeInfoUI->Clear();
    }
    if (characterTalkBoxUI) characterTalkBoxUI->Refresh();
    const std::shared_ptr<CharacterData> record = Selected();
    // No record is looked up as stage 0. Whenever the lookup finds nothing, the branch for a
    // character never played is taken.
    if (const StageInfo* info = StageInfoAssets::GetStageInfo(record ? record->stageLastPlayed : 0)) {
        SetText(stagePreviewText, Format("{0} {1}층", {ToString(static_cast<Chapter>(info->chapter)), std::to_string(info->stage)}));
        if (stagePreivewIcon) {
            stagePreivewIcon->sprite = info->icon;
            // Needed because the other branch disables the icon, and it would stay off when paging
            // from an unplayed character to a played one.
            stagePreivewIcon->SetEnabled(true);
        }
    } else {
        // Never played: another character's floor must not stay on the screen.
        SetText(stagePreviewText, neverPlayedText);
        if (stagePreivewIcon) stagePreivewIcon->SetEnabled(false);
    }
}

// Stops at 4 instead of wrapping round. Availability is not checked, so locked characters can be
// looked at and show their condition.
void CharacterUIManager::Next() {
    if (static_cast<int32_t>(GameSession::characterSelected) > 3) return;
    GameSession::characterSelected = NextOf(GameSession::characterSelected);
    Refresh();
}

void CharacterUIManager::Prev() {
    // Stops at the first character; from 3 the step below gives 2.
    if (static_cast<int32_t>(GameSession::characterSelected) <= 1) return;
    GameSession::characterSelected = static_cast<CharacterType>(static_cast<int32_t>(GameSession::characterSelected) - 1);
    Refresh();
}

#pragma once
// The lobby's diary: the story pieces found in time capsules and every ending card, in its
// collected or its not-yet-collected look. Each list is a scroll of slots; tapping a slot opens
// an info panel with the picture and the text. The views only read the collection.
#include <string>
#include <vector>

#include "engine/Core.h"
#include "engine/ui/PointerEvents.h"
#include "game/story/PieceOfStory.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

class DiaryView : public engine::Component {
public:
    /// The diary made last.
    static DiaryView* instance;

    engine::GameObject* pieceOfStoryInfoPanel = nullptr;
    engine::GameObject* endingCardInfoPanel = nullptr;
    /// Shown the first time the diary opens on this installation.
    engine::GameObject* tutorial = nullptr;

    void ActivePiecesOfStoryInfoPanel(const std::string& icon, const std::string& title, const std::string& discription);
    void ActiveEndingCardInfoPanel(const std::string& icon, const std::string& title, const std::string& indexText);
    /// The slot's fuller words on the panel just opened: a piece's date and rarity, a card's epilogue.
    void ShowPieceDetails(const std::string& details);
    void ShowCardEpilogue(const std::string& epilogue);

    void Read(engine::Fields& f) override;
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
};

class PiecesOfStoryView : public engine::Component {
public:
    static PiecesOfStoryView* instance;

    engine::Transform* itemContent = nullptr;
    /// The slots' parent as the template names it (taken into itemContent when the view wakes).
    engine::RectTransform* itemContentRect = nullptr;
    std::string slotPrefab;
    std::vector<engine::WeakRef<engine::GameObject>> slots;
    engine::GameObject* pieceOfStoryInfoPanel = nullptr;
    /// Optional: "모은 스토리 조각 n / 62".
    engine::Text* countText = nullptr;

    /// One slot per collected piece, oldest date first (undated pieces last, by number).
    void RefreshItemList();
    void ActiveInfoPanel(const std::string& icon, const std::string& title, const std::string& discription);

    void Read(engine::Fields& f) override;
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
};

class EndingCardsView : public engine::Component {
public:
    static EndingCardsView* instance;

    engine::Transform* itemContent = nullptr;
    /// The slots' parent as the template names it (taken into itemContent when the view wakes).
    engine::RectTransform* itemContentRect = nullptr;
    std::string slotPrefab;
    std::vector<engine::WeakRef<engine::GameObject>> slots;
    engine::GameObject* endingCardInfoPanel = nullptr;
    /// Optional: "모은 엔딩 카드 n / 20".
    engine::Text* countText = nullptr;

    /// One slot per ending card pair, collected or not: cards 1 to 20, then card 0.
    void RefreshItemList();
    void ActiveInfoPanel(const std::string& icon, const std::string& title, const std::string& indexText);

    void Read(engine::Fields& f) override;
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
};

class PieceOfStorySlot : public engine::Component, public engine::IPointerClickHandler {
public:
    engine::Image* _icon = nullptr;
    engine::Text* _title = nullptr;
    /// The piece's text, kept for the info panel.
    std::string _discription;
    /// Optional: the date line shown under the picture.
    engine::Text* _date = nullptr;
    /// The date and the rarity's name, kept for the info panel.
    std::string _dateLine;
    std::string _rarityName;

    void SetInfo(const std::string& icon, const std::string& title, const std::string& discription);
    /// The piece's date (shown; "????.??.??" reads "날짜 모름") and rarity.
    void SetDetails(const std::string& date, PieceOfStoryRarity rarity);
    void OnPointerClick(const engine::PointerEvent& e) override;
    void Read(engine::Fields& f) override;
};

class EndingCardSlot : public engine::Component, public engine::IPointerClickHandler {
public:
    engine::Image* _icon = nullptr;
    engine::Text* _title = nullptr;
    engine::Text* _index = nullptr;
    /// The card's epilogue, kept for the info panel.
    std::string _epilogue;

    /// The number reads as the player counts the cards (EndingCardNumberText).
    void SetInfo(const std::string& icon, const std::string& title, int32_t index);
    void OnPointerClick(const engine::PointerEvent& e) override;
    void Read(engine::Fields& f) override;
};

class PieceOfStoryInfoPanel : public engine::Component {
public:
    engine::Image* _icon = nullptr;
    engine::Text* _title = nullptr;
    engine::Text* _description = nullptr;
    /// Optional: "2041.06.01 · 희귀".
    engine::Text* _details = nullptr;

    void Setup(const std::string& icon, const std::string& title, const std::string& description);
    void SetDetails(const std::string& details);
    void Read(engine::Fields& f) override;
};

class EndingCardInfoPanel : public engine::Component {
public:
    engine::Image* _icon = nullptr;
    engine::Text* _title = nullptr;
    engine::Text* _index = nullptr;
    /// Optional: the card's epilogue.
    engine::Text* _epilogue = nullptr;

    void Setup(const std::string& icon, const std::string& title, const std::string& indexText);
    void SetEpilogue(const std::string& epilogue);
    void Read(engine::Fields& f) override;
};

/// On a list's content: lays its shown slots out in rows of `columns`, left to right and top to
/// bottom, centred, and makes the content as tall as the rows so the list scrolls to the last.
class DiarySlotGrid : public engine::Component {
public:
    int columns = 3;
    engine::Vector2 cellSize{300.0f, 360.0f};
    engine::Vector2 spacing{30.0f, 30.0f};
    float paddingTop = 20.0f;

    void Arrange();
    void Read(engine::Fields& f) override;
    void LateUpdate() override;
};

/// Marks a help control; it has no behaviour of its own.
class HelpButton : public engine::Component {};

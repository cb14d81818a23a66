/*
 * Turns a touched time capsule into a story piece: drawn from the catalogue, announced to the
 * stage, healed by and shown in a pop-up. The touch reaches PickUp through a player hook, and
 * PickUp calls Draw before PopUp, because PopUp's date line reads what Draw noted. The pop-up also
 * remembers the pieces drawn so far, so a later draw favours others even before the collection is
 * saved. Enabling and disabling the pop-up pauses and resumes play, so showing or hiding it is
 * enough to switch the state.
 */
#include "game/story/PieceOfStory.h"

#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/StaticReset.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"
#include "game/audio/AudioManager.h"
#include "game/audio/SFXAssets.h"
#include "game/common/AuthoredFields.h"
#include "game/common/PlayStateManager.h"
#include "game/common/Signals.h"
#include "game/data/PlayerDataManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerHooks.h"

using namespace engine;

JISANG_COMPONENT(PieceOfStoryPopUp);
JISANG_COMPONENT(TimeCapsuleController);
JISANG_UI_METHOD(PieceOfStoryPopUp, DrowAgain);
JISANG_UI_METHOD(PieceOfStoryPopUp, Close);

PieceOfStoryPopUp* PieceOfStoryPopUp::_instance = nullptr;

namespace {
constexpr const char* kResourcePath = "Assets/PieceOfStoryAssets";
constexpr const char* kPopUpTemplate = "PieceOfStoryPopUp";

Catalogue<PieceOfStoryAssets> pieces(kResourcePath);
// Drops the pointer on a reset, so instance() does not hand out a pop-up from before it.
const StaticReset resetPopUp([] { PieceOfStoryPopUp::_instance = nullptr; });

// The player's touch opens a capsule through its hook (the player stands below the story).
const bool capsuleHooked = [] {
    PlayerHooks::pickUpTimeCapsule = [](GameObject* capsule) {
        if (auto* controller = capsule->GetComponent<TimeCapsuleController>()) controller->PickUp();
    };
    // The value is not read; initialising the constant is what makes the assignment to the hook
    // run.
    return true;
}();

}  // namespace

const char* ToString(PieceOfStoryRarity rarity) {
    switch (rarity) {
        case PieceOfStoryRarity::Common: return "Common";
        case PieceOfStoryRarity::Uncommon: return "Uncommon";
        case PieceOfStoryRarity::Rare: return "Rare";
        case PieceOfStoryRarity::Heroic: return "Heroic";
    }
    return "Common";
}

const char* ShownName(PieceOfStoryRarity rarity) {
    switch (rarity) {
        case PieceOfStoryRarity::Common: return "일반";
        case PieceOfStoryRarity::Uncommon: return "고급";
        case PieceOfStoryRarity::Rare: return "희귀";
        case PieceOfStoryRarity::Heroic: return "영웅";
    }
    return "";
}

// ---------------------------------------------------------------- the catalogue

std::unique_ptr<PieceOfStoryAssets> PieceOfStoryAssets::FromJson(const Json& json, const std::string& source) {
    auto registry = std::make_unique<PieceOfStoryAssets>();
    Fields doc(json, source);
    const bool listed = doc.GetEach("piecesOfStory", [&registry](Fields& f) {
        PieceOfStory piece;
        int32_t rarity = 0;
        f.Require("index", piece.index);
        f.Get("date", piece.date);
        f.Get("title", piece.title);
        f.Get("description", piece.description);
        f.Get("icon", piece.icon);
        f.Require("rarity", rarity);
        // Tested before the cast, which would accept any number and leave the switches on rarity
        // without a matching case.
        if (rarity < 0 || rarity > 3) f.Fail("rarity", "expected 0 (Common) to 3 (Heroic)");
        piece.rarity = static_cast<PieceOfStoryRarity>(rarity);
        registry->piecesOfStory.push_back(std::move(piece));
    });
    if (!listed) doc.Fail("piecesOfStory", "expected an array");
    doc.CheckAllUsed();
    return registry;
}

PieceOfStoryAssets& PieceOfStoryAssets::instance() { return pieces.Get(); }

void PieceOfStoryAssets::Use(std::unique_ptr<PieceOfStoryAssets> registry) { pieces.Use(std::move(registry)); }

const PieceOfStory* PieceOfStoryAssets::GetPieceOfStory(int32_t index) {
    // Searches by number, since a piece's position in the list need not equal its index. The
    // pointer returned leads into the catalogue itself.
    for (const PieceOfStory& p : instance().piecesOfStory)
        if (p.index == index) return &p;
    return nullptr;
}

const PieceOfStory* PieceOfStoryAssets::GetRandomPieceOfStory() {
    const auto& list = instance().piecesOfStory;
    if (list.empty()) return nullptr;
    return &list[size_t(Random::Range(0, static_cast<int>(list.size())))];
}

const PieceOfStory* PieceOfStoryAssets::DrawForCollection(const std::vector<bool>& owned) {
    const auto& list = instance().piecesOfStory;
    if (list.empty()) return nullptr;
    auto weight = [&owned](const PieceOfStory& p) {
        // A number outside the flags, negative or past the end, counts as not owned and so gets
        // the higher weight.
        const bool have = p.index >= 0 && size_t(p.index) < owned.size() && owned[size_t(p.index)];
        return have ? 1 : kNewPieceWeight;
    };
    int total = 0;
    for (const PieceOfStory& p : list) total += weight(p);
    // Picks a point on a line made of all the weights laid end to end. With three pieces of which
    // the first is owned, the weights are 1, 4 and 4 and the total is 9: pick 0 gives the first, 1
    // to 4 the second, 5 to 8 the third.
    int pick = Random::Range(0, total);
    for (const PieceOfStory& p : list) {
        pick -= weight(p);
        // Below zero means the pick fell within this piece's share. A pick of 5 goes to 4, then 0,
        // then -4, so the third piece is returned.
        if (pick < 0) return &p;
    }
    return &list.back();
}

int32_t PieceOfStoryAssets::CountOwned(const std::vector<bool>& owned) {
    int32_t n = 0;
    // Walks the catalogue and not the flags, so a flag whose number has no piece adds nothing.
    for (const PieceOfStory& p : instance().piecesOfStory) n += p.index >= 0 && size_t(p.index) < owned.size() && owned[size_t(p.index)];
    return n;
}

const char* PieceOfStoryAssets::RarityName(PieceOfStoryRarity rarity) {
    switch (rarity) {
        case PieceOfStoryRarity::Common: return "일반";
        case PieceOfStoryRarity::Uncommon: return "고급";
        case PieceOfStoryRarity::Rare: return "희귀";
        case PieceOfStoryRarity::Heroic: return "영웅";
    }
    return "일반";
}

PieceOfStoryRarity PieceOfStoryAssets::GetRariry(int32_t index) {
    const PieceOfStory* piece = GetPieceOfStory(index);
    if (!piece)
        throw AssetError(pieces.FileName() + ": there is no story piece " + std::to_string(index));
    return piece->rarity;
}

float PieceOfStoryAssets::HealOf(PieceOfStoryRarity rarity, float hpMax) {
    // For 120 full hit points the four rarities heal 12, 15, 20 and 30.
    switch (rarity) {
        case PieceOfStoryRarity::Common: return hpMax / 10.0f;
        case PieceOfStoryRarity::Uncommon: return hpMax * 0.125f;
        case PieceOfStoryRarity::Rare: return hpMax / 6.0f;
        case PieceOfStoryRarity::Heroic: return hpMax * 0.25f;
    }
    return 0.0f;
}

void HealByRarity(PieceOfStoryRarity rarity) {
    // The share is taken of the full hit points but added to the current ones; with no live player
    // the heal is dropped.
    if (Player* player = Player::instance) player->SetHp(player->hp() + PieceOfStoryAssets::HealOf(rarity, player->hpMax));
}

// ---------------------------------------------------------------- the pop-up

PieceOfStoryPopUp& PieceOfStoryPopUp::instance() {
    if (!_instance) {
        GameObject* go = Instantiate(kPopUpTemplate);
        // Awake sets _instance while the template is being made. If it is still null, the
        // component is absent, and the new object is destroyed before the throw so that it does
        // not stay in the scene.
        if (!_instance) {
            Destroy(go);
            throw AssetError(Templates::FileOf(kPopUpTemplate) + ": the template has no PieceOfStoryPopUp component");
        }
    }
    return *_instance;
}

void PieceOfStoryPopUp::Read(Fields& f) {
    f.GetRef("drowAgainButton", drowAgainButton);
    f.Get("drawAgainOffered", drawAgainOffered);
}

void PieceOfStoryPopUp::Awake() {
    // The first pop-up to wake keeps the place; a later one leaves the pointer alone.
    if (!_instance) _instance = this;
    // Hidden until a capsule opens.
    gameObject()->SetActive(false);
}

void PieceOfStoryPopUp::OnDestroy() {
    // Only the registered pop-up clears the pointer, so the end of another one does not unregister
    // it.
    if (_instance == this) _instance = nullptr;
}

void PieceOfStoryPopUp::PopUp(const std::string& icon, const std::string& title, const std::string& decription, int32_t index,
                              PieceOfStoryRarity rarity) {
    // The parts are looked up by name under the first child. A part or component that is absent is
    // skipped, so a template may leave some out.
    Transform* card = transform().childCount() > 0 ? transform().GetChild(0) : nullptr;
    auto part = [card](const char* name) -> GameObject* {
        Transform* t = card ? card->Find(name) : nullptr;
        return t ? t->gameObject() : nullptr;
    };
    if (GameObject* go = part("Image"))
        if (auto* image = go->GetComponent<Image>()) image->sprite = icon;
    auto setText = [&part](const char* name, const std::string& value) {
        if (GameObject* go = part(name))
            if (auto* text = go->GetComponent<engine::Text>()) text->text = value;
    };
    setText("Title", title);
    setText("Description", decription);
    setText("Index", std::to_string(index));
    setText("Rarity", ShownName(rarity));
    // When it was written, and whether the collection has it yet.
    if (const PieceOfStory* piece = PieceOfStoryAssets::GetPieceOfStory(index)) {
        std::string line = piece->date.empty() || piece->date[0] == '?' ? "날짜 모름" : piece->date;
        // Only the piece drawn last gets the new or already collected mark; for another number the
        // line holds the date alone.
        if (index == lastDrawn_) line += lastDrawnNew_ ? "  ·  새 조각" : "  ·  이미 모은 조각";
        setText("Date", line);
    }
    // Activated last, with the parts already filled in. A second draw finds the pop-up active and
    // just changes its contents.
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
}

void PieceOfStoryPopUp::OnEnable() {
    PlayStateManager::instance().SetState(PlayState::Paused);
    // Set anew at each opening, which brings back an offer that DrowAgain withdrew.
    if (drowAgainButton) drowAgainButton->SetActive(drawAgainOffered);
}

void PieceOfStoryPopUp::OnDisable() { PlayStateManager::instance().SetState(PlayState::Play); }

void PieceOfStoryPopUp::Update() {
    // Puts the pause back if something else changed the state while the pop-up is up.
    if (PlayStateManager::instance().currentPlayState() != PlayState::Paused) PlayStateManager::instance().SetState(PlayState::Paused);
}

void PieceOfStoryPopUp::Close() { gameObject()->SetActive(false); }

std::vector<bool> PieceOfStoryPopUp::Owned() const {
    std::vector<bool> owned = drawnHere;
    if (std::shared_ptr<PlayerData> record = PlayerDataManager::current()) {
        // Grows to the saved list's length but never shrinks, so a piece drawn here with a number
        // past that list keeps its flag.
        if (owned.size() < record->piecesOfStory.size()) owned.resize(record->piecesOfStory.size(), false);
        for (size_t i = 0; i < record->piecesOfStory.size(); ++i) owned[i] = owned[i] || record->piecesOfStory[i];
    }
    return owned;
}

const PieceOfStory* PieceOfStoryPopUp::Draw() {
    // Taken before the piece is marked below; otherwise each drawn piece would look already owned
    // and lastDrawnNew_ would be false.
    const std::vector<bool> owned = Owned();
    const PieceOfStory* piece = PieceOfStoryAssets::DrawForCollection(owned);
    if (!piece) return nullptr;
    lastDrawn_ = piece->index;
    lastDrawnNew_ = !(piece->index >= 0 && size_t(piece->index) < owned.size() && owned[size_t(piece->index)]);
    if (piece->index >= 0) {
        // Grows on demand: piece 7 drawn into an empty list makes eight entries, the last of them
        // set.
        if (drawnHere.size() <= size_t(piece->index)) drawnHere.resize(size_t(piece->index) + 1, false);
        drawnHere[size_t(piece->index)] = true;
    }
    StageSignals::pieceOfStoryEarned(piece->index);
    HealByRarity(piece->rarity);
    return piece;
}

void PieceOfStoryPopUp::DrowAgain() {
    const PieceOfStory* piece = Draw();
    if (!piece) return;
    PopUp(piece->icon, piece->title, piece->description, piece->index, piece->rarity);
    // Comes after PopUp, because activating a hidden pop-up runs OnEnable, which could show the
    // offer again.
    if (drowAgainButton) drowAgainButton->SetActive(false);
}

// ---------------------------------------------------------------- the capsule

void TimeCapsuleController::PickUp() {
    if (isPickedUp) return;
    // Set before the other steps, so another touch while they run, or before the capsule is gone,
    // returns at once and draws nothing.
    isPickedUp = true;
    StageSignals::timeCapsuleOpened();
    AudioManager::PlaySFX(SFXAssets::GetSFX("TimeCapsule_Open"));
    PieceOfStoryPopUp& popUp = PieceOfStoryPopUp::instance();
    // With an empty catalogue Draw gives null: no pop-up appears, yet the capsule is still
    // removed.
    if (const PieceOfStory* piece = popUp.Draw()) popUp.PopUp(piece->icon, piece->title, piece->description, piece->index, piece->rarity);
    Destroy(gameObject());
}

#pragma once
// Story pieces: collectible fragments of what happened to the world above (articles, photos,
// notes, phrases, items), drawn from time capsules buried in every stage map. Authored in
// "Assets/PieceOfStoryAssets"; PlayerData.piecesOfStory marks the ones collected.
#include <memory>
#include <string>
#include <vector>

#include "engine/Core.h"
#include "engine/core/JsonFwd.h"

enum class PieceOfStoryRarity : int32_t { Common = 0,
                                          Uncommon = 1,
                                          Rare = 2,
                                          Heroic = 3 };
const char* ToString(PieceOfStoryRarity rarity);
/// The rarity as the player reads it: 일반, 고급, 희귀, 영웅.
const char* ShownName(PieceOfStoryRarity rarity);

struct PieceOfStory {
    /// Piece number; also its entry in PlayerData.piecesOfStory.
    int32_t index = 0;
    std::string date;
    std::string title;
    std::string description;
    /// Sprite name of the picture.
    std::string icon;
    PieceOfStoryRarity rarity = PieceOfStoryRarity::Common;
};

class PieceOfStoryAssets {
public:
    /// Loaded from "Assets/PieceOfStoryAssets" on first use and kept for the process.
    static PieceOfStoryAssets& instance();
    static std::unique_ptr<PieceOfStoryAssets> FromJson(const engine::Json& json, const std::string& source);
    /// Replaces the registry (tests).
    static void Use(std::unique_ptr<PieceOfStoryAssets> registry);

    /// The first piece with that number, or null.
    static const PieceOfStory* GetPieceOfStory(int32_t index);
    /// Any piece, each equally likely (rarity does not weigh the draw; collected ones can come
    /// again); null only when the catalogue is empty.
    static const PieceOfStory* GetRandomPieceOfStory();
    /// How many times likelier a piece not yet owned is drawn than one already owned.
    static constexpr int kNewPieceWeight = 4;
    /// The capsule's draw: any piece, but one not in `owned` (indexed by piece number) is
    /// kNewPieceWeight times as likely as one already owned, so a collection fills in a few passes
    /// and a piece owned may still come again. Null only when the catalogue is empty.
    static const PieceOfStory* DrawForCollection(const std::vector<bool>& owned);
    /// Pieces collected of the catalogue's, out of its size.
    static int32_t CountOwned(const std::vector<bool>& owned);
    /// The rarity's name as the player reads it: 일반, 고급, 희귀, 영웅.
    static const char* RarityName(PieceOfStoryRarity rarity);
    /// The rarity of the first piece with that number; an error naming the number when none.
    static PieceOfStoryRarity GetRariry(int32_t index);
    /// What a piece of this rarity heals, out of the full hit points.
    static float HealOf(PieceOfStoryRarity rarity, float hpMax);

    std::vector<PieceOfStory> piecesOfStory;
};

/// The stage's pop-up that shows the piece a capsule gave. Play is paused while it is shown.
class PieceOfStoryPopUp : public engine::Component {
public:
    /// The live pop-up; the first access creates it from the template "PieceOfStoryPopUp"
    /// (resource "UI/PieceOfStoryPopUp"). Each stage scene gets its own.
    static PieceOfStoryPopUp& instance();
    static PieceOfStoryPopUp* _instance;

    /// The draw-again offer (it carries the rewarded-ad button).
    engine::GameObject* drowAgainButton = nullptr;
    /// Whether the offer is made when the pop-up shows (off where no ads are shown).
    bool drawAgainOffered = false;
    /// The pieces drawn in this stage so far (not yet in the saved collection).
    std::vector<bool> drawnHere;

    /// The saved collection together with the pieces drawn in this stage: what a draw favours
    /// pieces outside of.
    std::vector<bool> Owned() const;
    /// Draws for the collection, notes the piece as drawn here, earns it for the stage and heals.
    const PieceOfStory* Draw();

private:
    /// The piece Draw gave last and whether it was new to the collection then: the pop-up's
    /// date line says "새 조각" for it.
    int32_t lastDrawn_ = -1;
    bool lastDrawnNew_ = false;

public:
    void PopUp(const std::string& icon, const std::string& title, const std::string& decription, int32_t index,
               PieceOfStoryRarity rarity);
    /// A second piece (the ad's reward): earned, healed by, shown; the offer is then withdrawn.
    void DrowAgain();
    /// The close control: hides the pop-up, which resumes play.
    void Close();

    void Read(engine::Fields& f) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;
};

/// On each buried capsule: opens on the player's touch, once.
class TimeCapsuleController : public engine::Component {
public:
    bool isPickedUp = false;

    /// Draws a piece, earns it for the stage, heals the player by its rarity, shows the pop-up
    /// and removes the capsule.
    void PickUp();
};

/// Heals the player by the rarity of the piece (the same table for a capsule and a second draw).
void HealByRarity(PieceOfStoryRarity rarity);

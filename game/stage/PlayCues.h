#pragma once
// What the stage screen tells the player while it plays: where the exit is when it is off the
// playfield, and the one-line hints the first time a danger is met.
#include <string>
#include <utility>
#include <vector>

#include "engine/Core.h"

namespace engine {
class Text;
}

/// An arrow on the playfield's edge, pointing at the exit while the exit's cell is not wholly
/// inside the playfield; hidden while it is. It never stands on the character's cell: it slides
/// along the edge beside it (hidden in the rare case there is no room).
class ExitPointer : public engine::Component {
public:
    /// The pointer as a whole: placed on the playfield's edge, shown while the exit is out of
    /// sight. Without `pointer` it is itself the arrow and is turned towards the exit.
    engine::GameObject* arrow = nullptr;
    /// The arrowhead inside `arrow` (its picture points right): it is turned towards the exit and
    /// stands `orbit` canvas pixels from the pointer's centre on that side, so the badge it goes
    /// round stays upright and readable.
    engine::GameObject* pointer = nullptr;
    float orbit = 92.0f;
    /// How far inside the playfield's edge the arrow's centre stays, canvas pixels.
    float inset = 70.0f;
    /// Canvas pixels from the arrow's centre to the farthest point it (its star included) covers
    /// at any turn: how far its centre keeps from the character's cell.
    float clearance = 110.0f;
    /// Whether the arrow shows now, and the way it points (a unit vector, canvas y up).
    bool pointing() const { return pointing_; }
    engine::Vector2 direction() const { return direction_; }
    /// Whether the exit's cell lies wholly inside the playfield now.
    static bool ExitInPlayfield();
    /// Moves `at` (on a side edge when `onSide`, else on the top or bottom one) along its edge,
    /// within centre +- half, until it keeps keepOff (each way) from the character's centre.
    /// False when neither way fits.
    static bool SlideClear(engine::Vector2& at, bool onSide, engine::Vector2 character, engine::Vector2 keepOff,
                           engine::Vector2 centre, engine::Vector2 half);

    void Read(engine::Fields& f) override;
    void Start() override;
    void LateUpdate() override;

private:
    bool pointing_ = false;
    engine::Vector2 direction_;
};

/// The one-line hints: the first lava near the character, the first pushes against a wall and
/// the first rising chaser, each for an account only as often as the preferences say it has not
/// been shown yet. A hint shows for showSeconds in a banner at the foot of the top strip.
class PlayHints : public engine::Component {
public:
    static PlayHints* instance;

    engine::GameObject* banner = nullptr;
    engine::Text* text = nullptr;
    float showSeconds = 4.5f;
    /// The lava hint comes when a lava drop is within this many cells of the character.
    float lavaCells = 3.0f;
    /// How many bumps into walls get the wall hint, per account.
    int wallHintTimes = 3;
    std::string lavaText = "용암 조심! 닿으면 다치고, 아래를 파면 쏟아져요";
    std::string wallText = "어두운 돌벽은 팰 수 없어요. 옆으로 돌아가요";
    std::string chaserText = "아래에서 추격자가 올라와요! 쉬지 말고 위로 파요";

    /// The hint up now ("" for none): "FirstLava", "FirstWall" or "FirstChaser".
    const std::string& showing() const { return showing_; }
    /// Shows that hint's line now and counts it for the account.
    void Show(const std::string& hint, const std::string& line);

    void Read(engine::Fields& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnWallBumped();
    /// The account's counts, read once when the stage starts and written through on a show.
    int Count(const std::string& hint);
    std::string showing_;
    std::vector<std::pair<std::string, int>> counts_;
    engine::WeakRef<engine::GameObject> chaserWarning_;
    float left_ = 0.0f;
    int bumpConnection_ = 0;
};

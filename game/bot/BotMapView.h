#pragma once
// What the demo bot sees of a stage: the cells on screen, read from the physics world (tiles and
// their hit points, the frame, fluid drops, uncovered traps, creatures, the chaser's edge and
// laser beams), remembered as a BotGrid once they scroll out of view. Cells never seen stay
// Unknown. The bot knows the map's size in cells, as the player knows it from the frame and the
// height gauge, but not where the exit is until it has been on screen.
#include <vector>

#include "engine/Core.h"
#include "game/bot/BotPlanner.h"

class MapTile_Destroyable;

/// A laser beam the bot saw: from its origin along its direction, for as long as it will grow.
struct BotBeam {
    engine::Vector2 origin;
    engine::Vector2 direction;
    float length = 0.0f;
    /// Seconds until it has grown to its full length and goes.
    float secondsLeft = 0.0f;
};

class Enemy;

class BotMapView {
public:
    /// Reads the map's size and cell size from the stage's map builder; false (and why) when
    /// there is no built map yet.
    bool Attach(std::string& why);
    bool attached() const { return attached_; }

    /// Looks at the screen once: updates the cells in view, the hazards and the chaser.
    /// Returns true when something the plan depends on changed (a tile broke or appeared).
    bool Observe();

    const BotGrid& grid() const { return grid_; }
    BotGrid& grid() { return grid_; }
    int width() const { return grid_.width(); }
    int height() const { return grid_.height(); }

    /// Cell units: the centre of cell (x, y) is at (x, y); fractional in between.
    engine::Vector2 ToCells(engine::Vector2 world) const;
    engine::Vector2 ToWorld(engine::Vector2 cells) const;
    coordIndex CellAt(engine::Vector2 world) const;

    /// Cells seen turning from a tile into open ground since Attach (tiles broken).
    int cellsOpened() const { return cellsOpened_; }

    /// The mean hit points of the tiles seen so far (walls and obstacles included), or fallback
    /// before any was seen: what a cell not seen yet is expected to hold.
    float TypicalHp(float fallback) const;

    /// The exit once it has been on screen.
    bool exitSeen() const { return exitSeen_; }
    coordIndex exit() const { return exit_; }
    /// The exit's column as the sign over the start points at it, once the sign was on screen
    /// (-1 before): where the line along the arrow meets the top row.
    int exitColumnHint() const { return exitColumnHint_; }
    /// Where to go: the exit once seen; else, once the sign was read, the row below the top
    /// border under the column it points at and the columns beside it; else every cell of that
    /// row.
    std::vector<coordIndex> Goals() const;

    /// The chaser as last seen and extrapolated, in rows.
    const ChaserForecast& chaser() const { return chaser_; }
    const std::vector<BotBeam>& beams() const { return beams_; }
    /// Whether a beam on screen crosses cell c (the character standing there would be in it),
    /// and for how many seconds yet; 0 when none does.
    float BeamSecondsAt(coordIndex c) const;
    /// The laser chaser's rhythm as the bot has made it out: when the last beam it saw was fired
    /// (the time it took to grow as long as it is, back from when it was seen) and the shortest
    /// time seen between two shots. ShotDueAfter(t) is the first shot at t or later by that
    /// rhythm, or -1 before two shots were seen.
    float lastShotAt() const { return lastShotAt_; }
    float shotEvery() const { return shotEvery_; }
    float ShotDueAfter(float t) const;
    /// How long a beam lasts from the moment it is fired, as the last one seen grew (-1 before
    /// any was seen): a shot is gone this long after it came, wherever it went.
    float beamLifetime() const { return beamLifetime_; }
    /// Bodies of chasers that stand still and hurt on contact (the laser chaser), world boxes.
    const std::vector<engine::Rect>& chaserBodies() const { return chaserBodies_; }
    /// Creatures on screen, world positions.
    const std::vector<engine::Vector2>& creatures() const { return creatures_; }
    /// How long a creature that went off screen is still expected where it was last seen. Its
    /// cells keep their hazard meanwhile: without that, a creature at the screen's edge comes and
    /// goes as the camera follows the character, and so does the way round it.
    static constexpr float kCreatureMemorySeconds = 3.0f;
    /// Creatures seen on screen that have died since Attach.
    int creaturesKilled() const { return creaturesKilled_; }

    /// The world rectangle the bot looks at: the main camera's view, or a phone screen's worth
    /// around the player when there is no camera.
    engine::Rect ViewRect() const;

    /// Hazard seconds for a cell crossed by a laser beam, and per second of digging inside one.
    static constexpr float kBeamHazard = 6.0f;
    /// Hazard seconds for a cell next to a creature.
    static constexpr float kCreatureHazard = 4.0f;
    /// Hazard seconds for a cell where the character would touch a standing chaser's body (the
    /// laser chaser's emitter), and per second of digging there.
    static constexpr float kChaserBodyHazard = 10.0f;

private:
    /// Whether breaking or touching the tile does the character harm.
    static bool Harmful(const MapTile_Destroyable& tile);
    void ObserveCell(coordIndex c, bool& changed);
    /// Marks the cells in [x0, x1] x [y0, y1] whose fluid reach some drop's box comes near, from
    /// one look at the drops on screen: the others hold no drop and are not asked one by one.
    void NoteFluidNear(int x0, int y0, int x1, int y1);
    /// What the object standing in cell c is (a tile that can be dug, the exit), remembered for
    /// the cell while it is the same object with the same components.
    struct CellObject {
        engine::GameObject* object = nullptr;
        uint64_t id = 0;
        uint32_t componentsVersion = 0;
        MapTile_Destroyable* tile = nullptr;
        bool exit = false;
    };
    const CellObject& ObjectIn(coordIndex c, engine::GameObject* go);
    void ObserveChaser();
    void ObserveArrowSign(const engine::Rect& view);

    bool attached_ = false;
    BotGrid grid_;
    engine::Vector2 unit_{1.0f, 1.0f};
    engine::Vector2 origin_;  // world position of cell (0, 0)
    bool exitSeen_ = false;
    coordIndex exit_;
    int exitColumnHint_ = -1;
    engine::WeakRef<engine::GameObject> arrowSign_;
    int cellsOpened_ = 0;
    double seenHpSum_ = 0.0;
    int seenTiles_ = 0;
    int tileMask_ = 0, fluidMask_ = 0, trapMask_ = 0, creatureMask_ = 0, tracerMask_ = 0;
    std::vector<CellObject> cellObjects_;  // one a cell, row after row
    // The look's fluid marks, a byte a cell of the rectangle on screen, kept between looks.
    std::vector<uint8_t> fluidNear_;
    int nearX0_ = 0, nearY0_ = 0, nearWidth_ = 0;

    ChaserForecast chaser_;
    bool chaserSeen_ = false;
    float chaserSeenAt_ = 0.0f;
    float chaserTopWorld_ = 0.0f;
    float chaserSpeedWorld_ = 0.0f;
    std::vector<BotBeam> beams_;
    float lastShotAt_ = -1.0f;
    float shotEvery_ = -1.0f;
    float beamLifetime_ = -1.0f;
    void NoteShot(float firedAt);
    std::vector<engine::Rect> chaserBodies_;
    std::vector<engine::Vector2> creatures_;
    /// The creatures seen so far: whether their death was counted, and where and when each was
    /// last on screen.
    struct SeenCreature {
        engine::WeakRef<engine::GameObject> body;
        bool deathCounted = false;
        engine::Vector2 lastAt;
        float lastSeen = 0.0f;
    };
    std::vector<SeenCreature> creaturesSeen_;
    int creaturesKilled_ = 0;
};

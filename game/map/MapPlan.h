#pragma once
// What a stage's map will hold, cell by cell, decided before anything is made: the cave of walls,
// the start and the exit with the shafts cut above and below them, the ground, obstacles and
// fluids, buried capsules and traps, creatures, and the walls opened when the cave seals the way
// up. A plan is made from the map description and the shared random generator alone (no object,
// no physics), so it can be tested on its own; MapCreater then spawns it, in the order it lists.
#include <cassert>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/GameTypes.h"

struct MapInfo;

struct MapPlan {
    /// A template to place at a cell.
    struct Placed {
        coordIndex cell;
        std::string what;
    };
    /// What stands in a cell once the plan is spawned (creatures, capsules and traps stand over
    /// the ground of their cell and are listed apart).
    enum class Kind : uint8_t { Empty,
                                Wall,
                                Ground,
                                Obstacle,
                                Fluid,
                                Start,
                                Exit };

    int width = 0;
    int height = 0;
    /// In spawn order: every wall of the cave and the border, the shafts' and the start's and
    /// the exit's cells among them (they are made, then cleared, as the pool hands them out).
    std::vector<Placed> walls;
    coordIndex start;
    coordIndex exit;
    /// The walls the shafts cut, in the order they go: upward from the start, downward from
    /// the exit.
    std::vector<coordIndex> startShaft;
    std::vector<coordIndex> exitShaft;
    /// Ground in every cell the cave left open, in spawn order.
    std::vector<Placed> ground;
    /// Each takes the ground of its cell.
    std::vector<Placed> obstacles;
    std::vector<Placed> fluids;
    /// Buried under the ground of their cells.
    std::vector<coordIndex> timeCapsules;
    std::vector<coordIndex> traps;
    std::vector<Placed> creatures;
    /// Walls on the fewest-walls way up, when the cave sealed it, and the ground they become.
    std::vector<coordIndex> opened;
    std::string openedGround;

    /// What stands in the cell after the whole plan is spawned.
    Kind At(coordIndex c) const { return kinds_[Index(c)]; }
    bool Inside(coordIndex c) const { return c.x >= 0 && c.x < width && c.y >= 0 && c.y < height; }

    /// How many cells of a shaft reach past the start or the exit.
    static constexpr int kShaftCells = 5;
    /// Creatures stand farther than this many cells from the start.
    static constexpr float kCreatureDistance = 10.0f;

    /// The plan for the description, drawing from the shared random generator in the order the
    /// builder always has (a seed gives the map it gave before). groundHp tells the hit points
    /// a ground template is authored with (the way up opens through the hardest).
    static MapPlan Make(const MapInfo& info, const std::function<float(const std::string&)>& groundHp);
    /// The hit points a ground template is authored with, read from its template (no object is
    /// made); below every real value for a template that cannot be dug.
    static float AuthoredGroundHp(const std::string& groundTemplate);

private:
    struct Planner;
    size_t Index(coordIndex c) const {
        assert(Inside(c) && "a cell outside the map");
        return static_cast<size_t>(c.x * height + c.y);
    }
    void Set(coordIndex c, Kind k) { kinds_[Index(c)] = k; }
    std::vector<Kind> kinds_;
};

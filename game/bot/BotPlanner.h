#pragma once
// The demo bot's path search. The bot keeps what it has seen of a stage map as a grid of cells
// (open, diggable with so many hit points, solid, not seen yet) with the hazards it noticed, and
// asks for the quickest way to a goal cell: walking costs the time to cross a cell, digging the
// time of the hits a tile needs, fluids, traps and creatures cost extra, and cells the rising
// chaser will have swallowed by the time the bot gets there are out of bounds. Nothing here
// touches the engine's objects, so every rule is tested on small hand-made grids.
//
// The bot looks again many times a second from the same cell of a map that changed in a cell or
// two, or not at all. A grid keeps what its last searches worked out: the cost of every move out
// of every cell (worked out again only around the cells that changed since), the buffers of the
// search, and the last few plans, given back as they are when neither the cells nor the request
// changed. What a search finds never depends on that memory, only how much work it takes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/GameTypes.h"

enum class BotCellKind : uint8_t {
    /// Not seen yet: assumed diggable with PlanCosts::unknownHp hit points.
    Unknown = 0,
    /// Nothing in the way (a dug cell, the start, the exit).
    Open = 1,
    /// A tile the character can dig.
    Diggable = 2,
    /// A tile nothing can dig (the map's frame).
    Solid = 3,
};

/// What the bot knows of one cell.
struct BotCell {
    BotCellKind kind = BotCellKind::Unknown;
    /// Hit points left, for a diggable tile.
    float hp = 0.0f;
    /// Fluid drops lie in the cell.
    bool fluid = false;
    /// A trap lies uncovered in the cell.
    bool trap = false;
    /// A diggable tile whose look tells it does harm when hit or broken: a status effect, or a
    /// gauge that drops (the debris pile's cursed blocks, the crystal cave's ice).
    bool harmful = false;
    /// Extra seconds the bot is willing to spend to stay out of this cell (a creature close by,
    /// a laser beam across it, a tile that keeps refusing the bot).
    float hazard = 0.0f;
    /// Extra seconds per second spent digging out of this cell (standing in a laser beam).
    float dwell = 0.0f;
};

class PathMemory;

/// The bot's picture of a map, W x H cells, row 0 at the bottom like the map itself.
class BotGrid {
public:
    BotGrid();
    BotGrid(int width, int height);
    /// A copy holds the same cells; its path search starts with an empty memory.
    BotGrid(const BotGrid& other);
    BotGrid& operator=(const BotGrid& other);
    BotGrid(BotGrid&& other) noexcept;
    BotGrid& operator=(BotGrid&& other) noexcept;
    ~BotGrid();

    int width() const { return width_; }
    int height() const { return height_; }
    bool Contains(coordIndex c) const { return c.x >= 0 && c.y >= 0 && c.x < width_ && c.y < height_; }
    BotCell& at(coordIndex c) { return cells_[Index(c)]; }
    const BotCell& at(coordIndex c) const { return cells_[Index(c)]; }
    /// Drops in the cell or any of the eight around it: a character there may touch them.
    bool FluidAround(coordIndex c) const;
    /// Every cell's hazard and dwell back to 0 (they are looked at afresh on every observation).
    void ClearHazards();

    /// Reads a grid from rows of characters, top row first: '.' open, '#' solid, '?' unknown,
    /// '1'..'9' diggable with that many hit points, '~' open with fluid, '^' open with a trap.
    /// For tests and for the bot's own log.
    static BotGrid FromRows(const std::vector<const char*>& topRowFirst);
    /// The grid written the same way, top row first; tiles of more than 9 hit points read '9'.
    std::vector<std::string> ToRows() const;

    /// What the path search keeps of this grid between searches (made by the first one). A grid
    /// is searched from one thread at a time.
    PathMemory& pathMemory() const;

private:
    friend class PathMemory;
    size_t Index(coordIndex c) const { return static_cast<size_t>(c.y) * static_cast<size_t>(width_) + static_cast<size_t>(c.x); }
    int width_ = 0;
    int height_ = 0;
    std::vector<BotCell> cells_;
    mutable std::unique_ptr<PathMemory> pathMemory_;
};

/// What a move costs, in seconds of play.
struct PlanCosts {
    /// Crossing one cell at the character's walking speed.
    float walkSeconds = 1.0f / 3.0f;
    /// One dig (the dig clip), and the hit points it takes off a tile.
    float hitSeconds = 0.52f;
    float digStrength = 1.0f;
    /// Hit points assumed for a cell not seen yet: the usual ground.
    float unknownHp = 3.0f;
    /// Entering a cell with fluid in it.
    float fluidSeconds = 40.0f;
    /// Opening a tile with fluid right above or beside it, so the fluid pours in.
    float pourSeconds = 10.0f;
    /// Per second spent digging while fluid lies in the cell or right above it (the drops keep
    /// hurting). Opening the tile overhead with fluid right above that costs as much as walking
    /// into fluid: the drops come straight down the shaft onto the digger and stay there.
    float fluidDwellSeconds = 10.0f;
    /// Stepping on an uncovered trap.
    float trapSeconds = 6.0f;
    /// Digging through a harmful tile: its effect costs about as many hit points as a trap's
    /// blow over the seconds it lasts, and some effects (despair, blindness) get in the way too.
    float harmSeconds = 10.0f;
    /// Opening the tile overhead under fluid from a shaft between walls: the drops come down and
    /// stay on the digger's head, with no way out to the side. Not to be done, whatever the hurry.
    float pinnedSeconds = 500.0f;
    /// Changing direction: the bot slows down to line up with the next cell.
    float turnSeconds = 0.15f;
};

/// The rising chaser as the bot expects it to move: where the top of its body is now, in cell
/// rows (row r's centre is at r), how fast it rises, and how quickly it speeds up.
struct ChaserForecast {
    bool present = false;
    /// The top of the chaser's body, in rows.
    float top = 0.0f;
    /// Rows per second now.
    float speed = 0.0f;
    /// Relative growth of the speed per second (it speeds up in steps; this is the average).
    float growth = 0.0365f;
    /// Rows kept free between the chaser's top and the lower edge of the character's cell.
    float margin = 0.5f;

    /// The top's expected row after some seconds.
    float TopAfter(float seconds) const;
    /// Whether a character standing in row `row` is still clear of the chaser after `seconds`.
    bool Clear(int row, float seconds) const;
};

struct PlanRequest {
    coordIndex from;
    /// Any of these ends the search (the exit once seen, else the row below the top border).
    std::vector<coordIndex> goals;
    PlanCosts costs;
    ChaserForecast chaser;
    /// The first move the bot is already making, if any (x < 0 for none): any other first move
    /// costs turnAwaySeconds more, so a way only about as good does not replace it.
    coordIndex keepTowards{-1, -1};
    float turnAwaySeconds = 0.0f;
};

/// One move of a plan: into `cell`, digging it first with `hits` hits.
struct PlanStep {
    coordIndex cell;
    int hits = 0;
};

struct Plan {
    bool found = false;
    /// The moves from the start cell (not included) to the goal, in order.
    std::vector<PlanStep> steps;
    /// Seconds of play the plan should take, and what the search weighed it at (penalties in).
    float seconds = 0.0f;
    float cost = 0.0f;
    /// The chaser could not be outrun: the plan ignores it (the best the bot can still try).
    bool chaserIgnored = false;
};

/// Hits needed to break a tile of hp hit points at strength per hit.
int HitsToBreak(float hp, float strength);

/// The quickest way from request.from to one of the goals over what the grid says, or a plan
/// with found == false when every goal is walled in by solid cells.
Plan FindPath(const BotGrid& grid, const PlanRequest& request);

/// What the path search on a grid has done since the grid was made (for tests and benches).
struct PathSearchCounts {
    /// FindPath calls, and those answered with a plan remembered from an earlier one.
    int64_t calls = 0;
    int64_t remembered = 0;
    /// Searches run (a call runs up to three), and the cells they took out of the open list.
    int64_t searches = 0;
    int64_t expanded = 0;
    /// Cells whose moves were costed afresh.
    int64_t cellsCosted = 0;
};
PathSearchCounts SearchCounts(const BotGrid& grid);

#include "game/bot/BotPlanner.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>

namespace {
// The four moves, in the order the search tries them; kNoDirection marks the start.
constexpr coordIndex kMoves[4] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
constexpr int kNoDirection = 4;
constexpr int kDirectionSlots = 5;

// Reaching a tile's last hit point exactly counts as breaking it; a float remainder from
// repeated subtraction must not ask for one more hit.
constexpr float kHitTolerance = 1e-4f;

// Of the hurt that fluid over a digger's head does, the share that fluid beside it does.
constexpr float kFluidBesideShare = 0.5f;

coordIndex Add(coordIndex a, coordIndex b) { return {a.x + b.x, a.y + b.y}; }
}  // namespace

void BotGrid::ClearHazards() {
    for (BotCell& c : cells_) c.hazard = c.dwell = 0.0f;
}

BotGrid BotGrid::FromRows(const std::vector<const char*>& topRowFirst) {
    const int h = static_cast<int>(topRowFirst.size());
    int w = 0;
    for (const char* row : topRowFirst) w = std::max(w, static_cast<int>(std::char_traits<char>::length(row)));
    BotGrid grid(w, h);
    for (int r = 0; r < h; ++r) {
        const char* row = topRowFirst[static_cast<size_t>(r)];
        const int y = h - 1 - r;
        for (int x = 0; row[x] != '\0'; ++x) {
            BotCell& cell = grid.at({x, y});
            const char ch = row[x];
            if (ch == '.' || ch == '~' || ch == '^') {
                cell.kind = BotCellKind::Open;
                cell.fluid = ch == '~';
                cell.trap = ch == '^';
            } else if (ch == '#') {
                cell.kind = BotCellKind::Solid;
            } else if (ch >= '1' && ch <= '9') {
                cell.kind = BotCellKind::Diggable;
                cell.hp = static_cast<float>(ch - '0');
            } else {
                cell.kind = BotCellKind::Unknown;
            }
        }
    }
    return grid;
}

std::vector<std::string> BotGrid::ToRows() const {
    std::vector<std::string> rows;
    for (int y = height_ - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < width_; ++x) {
            const BotCell& c = at({x, y});
            char ch = '?';
            if (c.kind == BotCellKind::Open)
                ch = c.fluid ? '~' : c.trap ? '^'
                                            : '.';
            else if (c.kind == BotCellKind::Solid)
                ch = '#';
            else if (c.kind == BotCellKind::Diggable)
                ch = static_cast<char>('0' + std::clamp(static_cast<int>(std::ceil(c.hp)), 1, 9));
            row += ch;
        }
        rows.push_back(row);
    }
    return rows;
}

float ChaserForecast::TopAfter(float seconds) const {
    if (!present) return -std::numeric_limits<float>::infinity();
    if (seconds <= 0.0f) return top;
    if (growth <= 0.0f) return top + speed * seconds;
    return top + speed * (std::exp(growth * seconds) - 1.0f) / growth;
}

bool ChaserForecast::Clear(int row, float seconds) const {
    if (!present) return true;
    return TopAfter(seconds) + margin < static_cast<float>(row) - 0.5f;
}

int HitsToBreak(float hp, float strength) {
    if (hp <= 0.0f) return 0;
    if (strength <= 0.0f) return std::numeric_limits<int>::max() / 4;
    return std::max(1, static_cast<int>(std::ceil(hp / strength - kHitTolerance)));
}

bool BotGrid::FluidAround(coordIndex c) const {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const coordIndex n{c.x + dx, c.y + dy};
            if (Contains(n) && at(n).fluid) return true;
        }
    return false;
}

namespace {
bool FluidAt(const BotGrid& grid, coordIndex c) { return grid.Contains(c) && grid.at(c).fluid; }
bool OpenAt(const BotGrid& grid, coordIndex c) { return grid.Contains(c) && grid.at(c).kind == BotCellKind::Open; }
bool SolidAt(const BotGrid& grid, coordIndex c) { return !grid.Contains(c) || grid.at(c).kind == BotCellKind::Solid; }
// Where drops in cell n can go when the character comes in moving along kMoves[d]: on ahead,
// down, or (not when climbing, they roll back onto it) aside into an open cell.
bool RoomForDrops(const BotGrid& grid, coordIndex n, int d) {
    const coordIndex ahead = Add(n, kMoves[d]);
    const coordIndex below = Add(n, kMoves[1]);
    auto free = [&](coordIndex x) { return OpenAt(grid, x) && !FluidAt(grid, x); };
    if (d == 0) return free(Add(n, kMoves[2])) || free(Add(n, kMoves[3]));
    if (d == 1) return free(ahead) || free(Add(n, kMoves[2])) || free(Add(n, kMoves[3]));
    return free(ahead) || free(below);
}

// What a step from c into n (moving along kMoves[d], breaking n with `hits` blows) costs beyond
// its time: the cell's hazard, lingering where it is dangerous, fluids, traps, harmful tiles;
// none when the step is barred (drops pinning the character down, where that counts).
std::optional<float> StepPenalty(const BotGrid& grid, const PlanCosts& k, coordIndex c, coordIndex n, int d, int hits,
                                 bool fluidPinsDown) {
    const BotCell& cell = grid.at(n);
    const float digSeconds = static_cast<float>(hits) * k.hitSeconds;
    float penalty = cell.hazard + grid.at(c).dwell * digSeconds;
    if (cell.fluid) {
        penalty += k.fluidSeconds;
        // The character pushes drops ahead of it; where they have no open cell to give
        // way into they bar the way like a block (a shaft full of mud overhead, a pool
        // shut in at the end of a tunnel).
        if (hits == 0 && !RoomForDrops(grid, n, d)) {
            if (fluidPinsDown) return std::nullopt;
            penalty += k.fluidSeconds;
        }
    }
    if (cell.trap) penalty += k.trapSeconds;
    if (hits > 0 && cell.harmful) penalty += k.harmSeconds;
    if (hits > 0) {
        // Drops on the character's head in a shaft have nowhere to roll off to: they sit
        // between it and the tile overhead, and no dig reaches that tile.
        // Where nothing else is left, the bot tries it anyway: the drops may roll off
        // once a tile beside is broken, or drain into a tunnel dug below.
        if (d == 0 && FluidAt(grid, c) && !OpenAt(grid, Add(c, kMoves[2])) && !OpenAt(grid, Add(c, kMoves[3]))) {
            if (fluidPinsDown) return std::nullopt;
            penalty += k.fluidSeconds;
        }
        // Standing on drops hurts as much as drops on the head.
        if (FluidAt(grid, c) || FluidAt(grid, Add(c, kMoves[0])) || FluidAt(grid, Add(c, kMoves[1]))) penalty += k.fluidDwellSeconds * digSeconds;
        // Drops beside the digger roll against it now and then.
        else if (FluidAt(grid, Add(c, kMoves[2])) || FluidAt(grid, Add(c, kMoves[3])))
            penalty += k.fluidDwellSeconds * digSeconds * kFluidBesideShare;
        // Opening a tile next to fluid lets it pour in on the digger; straight down a
        // shaft it lands on the digger's head.
        if (d == 0 && FluidAt(grid, Add(n, kMoves[0]))) {
            penalty += k.fluidSeconds;
            // Between two walls the drops have nowhere to roll off: they pin the digger
            // down in its shaft for good.
            if (SolidAt(grid, Add(c, kMoves[2])) && SolidAt(grid, Add(c, kMoves[3]))) penalty += k.pinnedSeconds;
        } else if (FluidAt(grid, Add(n, kMoves[0])) || FluidAt(grid, Add(n, kMoves[2])) || FluidAt(grid, Add(n, kMoves[3])))
            penalty += k.pourSeconds;
    }
    return penalty;
}

bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

bool SameCell(const BotCell& a, const BotCell& b) {
    return a.kind == b.kind && SameBits(a.hp, b.hp) && a.fluid == b.fluid && a.trap == b.trap && a.harmful == b.harmful &&
           SameBits(a.hazard, b.hazard) && SameBits(a.dwell, b.dwell);
}

// Every cost but the turn's goes into the moves' costs kept between searches.
bool SameMoveCosts(const PlanCosts& a, const PlanCosts& b) {
    return SameBits(a.walkSeconds, b.walkSeconds) && SameBits(a.hitSeconds, b.hitSeconds) && SameBits(a.digStrength, b.digStrength) &&
           SameBits(a.unknownHp, b.unknownHp) && SameBits(a.fluidSeconds, b.fluidSeconds) && SameBits(a.pourSeconds, b.pourSeconds) &&
           SameBits(a.fluidDwellSeconds, b.fluidDwellSeconds) && SameBits(a.trapSeconds, b.trapSeconds) &&
           SameBits(a.harmSeconds, b.harmSeconds) && SameBits(a.pinnedSeconds, b.pinnedSeconds);
}

bool SameRequest(const PlanRequest& a, const PlanRequest& b) {
    const ChaserForecast &ca = a.chaser, &cb = b.chaser;
    return a.from == b.from && a.goals == b.goals && SameMoveCosts(a.costs, b.costs) && SameBits(a.costs.turnSeconds, b.costs.turnSeconds) &&
           ca.present == cb.present && SameBits(ca.top, cb.top) && SameBits(ca.speed, cb.speed) && SameBits(ca.growth, cb.growth) &&
           SameBits(ca.margin, cb.margin) && a.keepTowards == b.keepTowards && SameBits(a.turnAwaySeconds, b.turnAwaySeconds);
}

// A move out of a cell, as far as the cells around it decide: whether it can be made, the hits
// and the walk it takes before any turn, and its penalty (StepPenalty), with drops pinning the
// character down and without. The cells a move reads lie within two steps of the cell it starts
// from (the cell two ahead, for drops pushed on), so a changed cell touches only the moves out of
// the cells within two steps of it.
struct Move {
    bool possible = false;
    bool barredWhenPinned = false;
    int hits = 0;
    float seconds = 0.0f;
    float penaltyPinned = 0.0f;
    float penaltyLoose = 0.0f;
};
constexpr int kMoveReach = 2;

// What a node of the search holds; a node belongs to the search whose number it carries.
struct Node {
    float cost = 0.0f;
    float time = 0.0f;
    uint32_t parent = 0;
    int hits = 0;
    uint32_t seenIn = 0;
    uint32_t closedIn = 0;
};

// A cell's distance estimate and whether it is a goal, for the search whose number it carries.
struct CellMark {
    uint32_t goalIn = 0;
    uint32_t estimateIn = 0;
    float estimate = 0.0f;
};

// Plans remembered for the cells as they stand; a few, for the bot's other looks from the same
// cell (a way out of fluid or of a beam) between its looks for the way on.
constexpr size_t kRememberedPlans = 4;
}  // namespace

class PathMemory {
public:
    Plan Find(const BotGrid& grid, const PlanRequest& request);
    PathSearchCounts counts;

private:
    // Brings the kept cells up to the grid's, forgetting the moves they touch; false when
    // anything changed.
    bool Refresh(const BotGrid& grid, const PlanCosts& costs);
    void Forget(coordIndex changed);
    const Move* MovesOutOf(const BotGrid& grid, coordIndex c, size_t cell);
    float Estimate(const PlanRequest& req, coordIndex c, size_t cell);
    Plan Search(const BotGrid& grid, const PlanRequest& req, bool mindChaser, bool fluidPinsDown);

    int width_ = -1;
    int height_ = -1;
    bool haveCosts_ = false;
    PlanCosts costs_;
    std::vector<BotCell> cells_;
    // Four moves a cell, good while the cell's costed_ flag stands.
    std::vector<Move> moves_;
    std::vector<char> costed_;
    std::vector<Node> nodes_;
    std::vector<CellMark> marks_;
    uint32_t search_ = 0;
    std::vector<std::pair<float, uint32_t>> open_;
    std::vector<std::pair<PlanRequest, Plan>> remembered_;
};

bool PathMemory::Refresh(const BotGrid& grid, const PlanCosts& costs) {
    const size_t cells = grid.cells_.size();
    if (grid.width_ != width_ || grid.height_ != height_ || !haveCosts_ || !SameMoveCosts(costs, costs_)) {
        assert(cells * kDirectionSlots < std::numeric_limits<uint32_t>::max());
        width_ = grid.width_;
        height_ = grid.height_;
        costs_ = costs;
        haveCosts_ = true;
        cells_ = grid.cells_;
        moves_.resize(cells * 4);
        costed_.assign(cells, 0);
        nodes_.assign(cells * kDirectionSlots, Node{});
        marks_.assign(cells, CellMark{});
        search_ = 0;
        remembered_.clear();
        return false;
    }
    bool same = true;
    for (size_t i = 0; i < cells; ++i) {
        if (SameCell(cells_[i], grid.cells_[i])) continue;
        cells_[i] = grid.cells_[i];
        Forget({static_cast<int32_t>(i % static_cast<size_t>(width_)), static_cast<int32_t>(i / static_cast<size_t>(width_))});
        same = false;
    }
    if (!same) remembered_.clear();
    return same;
}

void PathMemory::Forget(coordIndex changed) {
    for (int dy = -kMoveReach; dy <= kMoveReach; ++dy)
        for (int dx = -kMoveReach + std::abs(dy); dx <= kMoveReach - std::abs(dy); ++dx) {
            const coordIndex c{changed.x + dx, changed.y + dy};
            if (c.x >= 0 && c.y >= 0 && c.x < width_ && c.y < height_) costed_[static_cast<size_t>(c.y) * static_cast<size_t>(width_) + static_cast<size_t>(c.x)] = 0;
        }
}

const Move* PathMemory::MovesOutOf(const BotGrid& grid, coordIndex c, size_t cell) {
    Move* moves = &moves_[cell * 4];
    if (costed_[cell]) return moves;
    costed_[cell] = 1;
    ++counts.cellsCosted;
    const PlanCosts& k = costs_;
    for (int d = 0; d < 4; ++d) {
        Move& m = moves[d];
        m = Move{};
        const coordIndex n = Add(c, kMoves[d]);
        if (!grid.Contains(n)) continue;
        const BotCell& into = grid.at(n);
        if (into.kind == BotCellKind::Solid) continue;
        m.possible = true;
        if (into.kind == BotCellKind::Diggable)
            m.hits = HitsToBreak(into.hp, k.digStrength);
        else if (into.kind == BotCellKind::Unknown)
            m.hits = HitsToBreak(k.unknownHp, k.digStrength);
        m.seconds = static_cast<float>(m.hits) * k.hitSeconds + k.walkSeconds;
        const std::optional<float> pinned = StepPenalty(grid, k, c, n, d, m.hits, true);
        m.barredWhenPinned = !pinned;
        m.penaltyPinned = pinned.value_or(0.0f);
        m.penaltyLoose = pinned ? *pinned : *StepPenalty(grid, k, c, n, d, m.hits, false);
    }
    return moves;
}

// Every cell takes at least a walk, so the distance to the nearest goal never overestimates.
float PathMemory::Estimate(const PlanRequest& req, coordIndex c, size_t cell) {
    CellMark& mark = marks_[cell];
    if (mark.estimateIn == search_) return mark.estimate;
    int best = std::numeric_limits<int>::max();
    for (const coordIndex& g : req.goals) best = std::min(best, std::abs(g.x - c.x) + std::abs(g.y - c.y));
    mark.estimateIn = search_;
    mark.estimate = static_cast<float>(best) * req.costs.walkSeconds;
    return mark.estimate;
}

Plan PathMemory::Search(const BotGrid& grid, const PlanRequest& req, bool mindChaser, bool fluidPinsDown) {
    Plan plan;
    if (!grid.Contains(req.from) || req.goals.empty()) return plan;
    ++counts.searches;
    if (++search_ == 0) {  // the numbers came round: every mark is old again
        nodes_.assign(nodes_.size(), Node{});
        marks_.assign(marks_.size(), CellMark{});
        search_ = 1;
    }
    const uint32_t w = static_cast<uint32_t>(grid.width());
    const PlanCosts& k = req.costs;
    for (const coordIndex& g : req.goals)
        if (grid.Contains(g)) marks_[static_cast<size_t>(g.y) * w + static_cast<size_t>(g.x)].goalIn = search_;

    auto nodeOf = [w](coordIndex c, int dir) {
        return (static_cast<uint32_t>(c.y) * w + static_cast<uint32_t>(c.x)) * kDirectionSlots + static_cast<uint32_t>(dir);
    };
    auto cellOf = [w](uint32_t node) {
        const uint32_t c = node / kDirectionSlots;
        return coordIndex{static_cast<int32_t>(c % w), static_cast<int32_t>(c / w)};
    };
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // The open list is a binary heap of (estimated cost, node): equal estimates come out lowest
    // node first, so the way found among equally good ones is always the same.
    open_.clear();
    auto push = [this](float f, uint32_t node) {
        open_.emplace_back(f, node);
        std::push_heap(open_.begin(), open_.end(), std::greater<>{});
    };

    const uint32_t start = nodeOf(req.from, kNoDirection);
    Node& first = nodes_[start];
    first.cost = 0.0f;
    first.time = 0.0f;
    first.seenIn = search_;
    push(Estimate(req, req.from, start / kDirectionSlots), start);
    uint32_t reached = std::numeric_limits<uint32_t>::max();
    while (!open_.empty()) {
        const uint32_t node = open_.front().second;
        std::pop_heap(open_.begin(), open_.end(), std::greater<>{});
        open_.pop_back();
        Node& here = nodes_[node];
        if (here.closedIn == search_) continue;
        here.closedIn = search_;
        ++counts.expanded;
        const coordIndex c = cellOf(node);
        const size_t cell = node / kDirectionSlots;
        if (marks_[cell].goalIn == search_) {  // standing on a goal: an empty plan
            reached = node;
            break;
        }
        const int dirIn = static_cast<int>(node % kDirectionSlots);
        const Move* moves = MovesOutOf(grid, c, cell);
        for (int d = 0; d < 4; ++d) {
            const Move& m = moves[d];
            if (!m.possible || (fluidPinsDown && m.barredWhenPinned)) continue;
            const coordIndex n = Add(c, kMoves[d]);
            float seconds = m.seconds;
            if (dirIn != kNoDirection && dirIn != d) seconds += k.turnSeconds;
            float penalty = fluidPinsDown ? m.penaltyPinned : m.penaltyLoose;
            const float arrival = here.time + seconds;
            if (mindChaser) {
                // The bot waits in c while it digs n, then walks in: c must stay clear until it
                // leaves, n when it arrives.
                if (!req.chaser.Clear(n.y, arrival)) continue;
                if (node != start && !req.chaser.Clear(c.y, arrival - k.walkSeconds)) continue;
            }
            const uint32_t next = nodeOf(n, d);
            if (node == start && req.keepTowards.x >= 0 && !(n == req.keepTowards)) penalty += req.turnAwaySeconds;
            const float g = here.cost + seconds + penalty;
            Node& there = nodes_[next];
            if (there.closedIn == search_ || g >= (there.seenIn == search_ ? there.cost : kInf)) continue;
            there.cost = g;
            there.time = arrival;
            there.parent = node;
            there.hits = m.hits;
            there.seenIn = search_;
            push(g + Estimate(req, n, next / kDirectionSlots), next);
        }
    }
    if (reached == std::numeric_limits<uint32_t>::max()) return plan;
    plan.found = true;
    plan.cost = nodes_[reached].cost;
    plan.seconds = nodes_[reached].time;
    for (uint32_t node = reached; node != start; node = nodes_[node].parent) plan.steps.push_back({cellOf(node), nodes_[node].hits});
    std::reverse(plan.steps.begin(), plan.steps.end());
    return plan;
}

Plan PathMemory::Find(const BotGrid& grid, const PlanRequest& request) {
    ++counts.calls;
    if (Refresh(grid, request.costs))
        for (const auto& [asked, answer] : remembered_)
            if (SameRequest(asked, request)) {
                ++counts.remembered;
                return answer;
            }
    Plan plan = Search(grid, request, request.chaser.present, true);
    if (!plan.found && request.chaser.present) {
        plan = Search(grid, request, false, true);
        plan.chaserIgnored = plan.found;
    }
    // Walls that cannot be dug may leave a pool of fluid as the only way on from here.
    if (!plan.found) {
        plan = Search(grid, request, false, false);
        plan.chaserIgnored = plan.found && request.chaser.present;
    }
    if (remembered_.size() == kRememberedPlans) remembered_.erase(remembered_.begin());
    remembered_.emplace_back(request, plan);
    return plan;
}

BotGrid::BotGrid() = default;
BotGrid::BotGrid(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), cells_(static_cast<size_t>(width_) * static_cast<size_t>(height_)) {}
BotGrid::BotGrid(const BotGrid& other) : width_(other.width_), height_(other.height_), cells_(other.cells_) {}
BotGrid& BotGrid::operator=(const BotGrid& other) {
    if (this != &other) {
        width_ = other.width_;
        height_ = other.height_;
        cells_ = other.cells_;
    }
    return *this;
}
BotGrid::BotGrid(BotGrid&& other) noexcept = default;
BotGrid& BotGrid::operator=(BotGrid&& other) noexcept = default;
BotGrid::~BotGrid() = default;

PathMemory& BotGrid::pathMemory() const {
    if (!pathMemory_) pathMemory_ = std::make_unique<PathMemory>();
    return *pathMemory_;
}

PathSearchCounts SearchCounts(const BotGrid& grid) { return grid.pathMemory().counts; }

Plan FindPath(const BotGrid& grid, const PlanRequest& request) { return grid.pathMemory().Find(grid, request); }

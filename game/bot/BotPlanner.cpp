#include "game/bot/BotPlanner.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <queue>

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

BotGrid::BotGrid(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), cells_(static_cast<size_t>(width_) * static_cast<size_t>(height_)) {}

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

Plan Search(const BotGrid& grid, const PlanRequest& req, bool mindChaser, bool fluidPinsDown) {
    Plan plan;
    if (!grid.Contains(req.from) || req.goals.empty()) return plan;
    const int w = grid.width();
    const size_t cells = static_cast<size_t>(w) * static_cast<size_t>(grid.height());
    const size_t nodes = cells * kDirectionSlots;
    const PlanCosts& k = req.costs;

    std::vector<char> isGoal(cells, 0);
    for (const coordIndex& g : req.goals)
        if (grid.Contains(g)) isGoal[static_cast<size_t>(g.y) * w + g.x] = 1;

    auto cellOf = [w](size_t node) {
        const size_t c = node / kDirectionSlots;
        return coordIndex{static_cast<int32_t>(c % static_cast<size_t>(w)), static_cast<int32_t>(c / static_cast<size_t>(w))};
    };
    auto nodeOf = [w](coordIndex c, int dir) {
        return (static_cast<size_t>(c.y) * static_cast<size_t>(w) + static_cast<size_t>(c.x)) * kDirectionSlots + static_cast<size_t>(dir);
    };
    // Every cell takes at least a walk, so the distance to the nearest goal never overestimates.
    auto estimate = [&](coordIndex c) {
        int best = std::numeric_limits<int>::max();
        for (const coordIndex& g : req.goals) best = std::min(best, std::abs(g.x - c.x) + std::abs(g.y - c.y));
        return static_cast<float>(best) * k.walkSeconds;
    };
    constexpr float kInf = std::numeric_limits<float>::infinity();
    std::vector<float> cost(nodes, kInf), time(nodes, kInf);
    std::vector<size_t> parent(nodes, std::numeric_limits<size_t>::max());
    std::vector<int> hitsInto(nodes, 0);
    std::vector<char> closed(nodes, 0);
    using Entry = std::pair<float, size_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;

    const size_t start = nodeOf(req.from, kNoDirection);
    cost[start] = 0.0f;
    time[start] = 0.0f;
    open.push({estimate(req.from), start});
    size_t reached = std::numeric_limits<size_t>::max();
    while (!open.empty()) {
        const size_t node = open.top().second;
        open.pop();
        if (closed[node]) continue;
        closed[node] = 1;
        const coordIndex c = cellOf(node);
        if (isGoal[static_cast<size_t>(c.y) * w + c.x]) {  // standing on a goal: an empty plan
            reached = node;
            break;
        }
        const int dirIn = static_cast<int>(node % kDirectionSlots);
        for (int d = 0; d < 4; ++d) {
            const coordIndex n = Add(c, kMoves[d]);
            if (!grid.Contains(n)) continue;
            const BotCell& cell = grid.at(n);
            if (cell.kind == BotCellKind::Solid) continue;
            int hits = 0;
            if (cell.kind == BotCellKind::Diggable)
                hits = HitsToBreak(cell.hp, k.digStrength);
            else if (cell.kind == BotCellKind::Unknown)
                hits = HitsToBreak(k.unknownHp, k.digStrength);
            float seconds = static_cast<float>(hits) * k.hitSeconds + k.walkSeconds;
            if (dirIn != kNoDirection && dirIn != d) seconds += k.turnSeconds;
            const std::optional<float> extra = StepPenalty(grid, k, c, n, d, hits, fluidPinsDown);
            if (!extra) continue;
            float penalty = *extra;
            const float arrival = time[node] + seconds;
            if (mindChaser) {
                // The bot waits in c while it digs n, then walks in: c must stay clear until it
                // leaves, n when it arrives.
                if (!req.chaser.Clear(n.y, arrival)) continue;
                if (node != start && !req.chaser.Clear(c.y, arrival - k.walkSeconds)) continue;
            }
            const size_t next = nodeOf(n, d);
            if (node == start && req.keepTowards.x >= 0 && !(n == req.keepTowards)) penalty += req.turnAwaySeconds;
            const float g = cost[node] + seconds + penalty;
            if (closed[next] || g >= cost[next]) continue;
            cost[next] = g;
            time[next] = arrival;
            parent[next] = node;
            hitsInto[next] = hits;
            open.push({g + estimate(n), next});
        }
    }
    if (reached == std::numeric_limits<size_t>::max()) return plan;
    plan.found = true;
    plan.cost = cost[reached];
    plan.seconds = time[reached];
    for (size_t node = reached; node != start; node = parent[node]) plan.steps.push_back({cellOf(node), hitsInto[node]});
    std::reverse(plan.steps.begin(), plan.steps.end());
    return plan;
}
}  // namespace

Plan FindPath(const BotGrid& grid, const PlanRequest& request) {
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
    return plan;
}

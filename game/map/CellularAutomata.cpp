/*
 * Smooths a wall grid in place: Calc binds a rule to the caller's grid, and each generation is
 * built whole in a separate grid before it overwrites the old one.
 */
#include "game/map/CellularAutomata.h"

#include "engine/core/StaticReset.h"

IntGrid* CellularAutomata::field = nullptr;

namespace {
const engine::StaticReset resetAutomaton([] { CellularAutomata::field = nullptr; });
}

int RuleSet::GetNumberOfNeighbors(int x, int y) const {
    int n = 0;
    for (int i = x - 1; i <= x + 1; ++i) {
        for (int j = y - 1; j <= y + 1; ++j) {
            if (i == x && j == y) continue;
            if (i < 0 || i >= _maxX || j < 0 || j >= _maxY) continue;
            if (_field(i, j) == 1) ++n;
        }
    }
    return n;
}

void RuleSet::GetNewState() {
    const IntGrid next = NewStateAlgorithm();
    _field.cells() = next.cells();
}

IntGrid ConwaysGameOfLife::NewStateAlgorithm() {
    IntGrid next(_maxX, _maxY);
    // Border cells are skipped and keep the 0 a new IntGrid starts with, so walls on the border
    // count as neighbours in the first generation only.
    for (int y = 1; y < _maxY - 1; ++y) {
        for (int x = 1; x < _maxX - 1; ++x) {
            const int n = GetNumberOfNeighbors(x, y);
            if (n == 2)
                next(x, y) = _field(x, y);
            else if (n == 3)
                next(x, y) = 1;
            else
                next(x, y) = 0;
        }
    }
    return next;
}

IntGrid& CellularAutomata::Calc(IntGrid& map, int algoNum) {
    field = &map;
    ConwaysGameOfLife rule(*field, map.GetLength(0), map.GetLength(1));
    // With algoNum 0 or less the map comes back unchanged, border walls included.
    for (int i = 0; i < algoNum; ++i) rule.GetNewState();
    return *field;
}

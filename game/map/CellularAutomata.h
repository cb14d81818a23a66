#pragma once
// The cave smoother: a random wall grid run through Conway's Game of Life a few times turns into
// wall masses and open pockets.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

/// A two-dimensional int32 array, first index x (columns, left to right), second index y (rows,
/// bottom to top), stored x-major. 1 is a wall, 0 is open.
class IntGrid {
public:
    IntGrid() = default;
    IntGrid(int width, int height)
        : width_(width), height_(height), cells_(static_cast<size_t>(width) * static_cast<size_t>(height), 0) {}

    /// Size of dimension 0 (x) or 1 (y).
    int GetLength(int dimension) const { return dimension == 0 ? width_ : height_; }
    int32_t& operator()(int x, int y) { return cells_[At(x, y)]; }
    int32_t operator()(int x, int y) const { return cells_[At(x, y)]; }
    /// Every cell in storage order.
    std::vector<int32_t>& cells() { return cells_; }
    const std::vector<int32_t>& cells() const { return cells_; }
    bool operator==(const IntGrid&) const = default;

private:
    size_t At(int x, int y) const {
        assert(x >= 0 && x < width_ && y >= 0 && y < height_ && "a cell outside the grid");
        return static_cast<size_t>(x) * height_ + y;
    }
    int width_ = 0;
    int height_ = 0;
    std::vector<int32_t> cells_;
};

/// Base of the automaton rules: works on the caller's grid (shared, not copied).
class RuleSet {
public:
    RuleSet(IntGrid& field, int maxX, int maxY) : _field(field), _maxX(maxX), _maxY(maxY) {}
    virtual ~RuleSet() = default;

    /// Wall cells among the 8 around (x, y); cells outside the grid count as open.
    int GetNumberOfNeighbors(int x, int y) const;
    /// One generation: the rule's new grid copied over the shared one, borders included.
    void GetNewState();
    /// The next generation, computed from the current grid only (synchronous update).
    virtual IntGrid NewStateAlgorithm() = 0;

protected:
    IntGrid& _field;
    int _maxX;
    int _maxY;
};

/// Birth on 3 walls around, survival on 2 or 3, otherwise open; the border always comes out open.
class ConwaysGameOfLife : public RuleSet {
public:
    using RuleSet::RuleSet;
    IntGrid NewStateAlgorithm() override;
};

class CellularAutomata {
public:
    /// The grid worked on by the last Calc.
    static IntGrid* field;
    /// Runs algoNum generations over map in place and returns it (the same grid object).
    static IntGrid& Calc(IntGrid& map, int algoNum);
};

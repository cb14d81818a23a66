/*
 * Checks the cellular automaton that works on wall grids, first one cell at a time and then in
 * whole passes. ConwaysGameOfLife is asked directly for neighbour counts and next states, while
 * CellularAutomata::Calc runs a given number of passes on the caller's own grid. Grid turns drawn
 * rows into such a grid, so starting and expected states can both be read as pictures.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "game/map/CellularAutomata.h"

namespace {
// Rows given top first, as drawn; '#' is a wall.
IntGrid Grid(std::initializer_list<const char*> rowsTopFirst) {
    const std::vector<const char*> rows(rowsTopFirst);
    const int h = static_cast<int>(rows.size());
    // The first row sets the width, so every row must be at least that long and the list must not
    // be empty.
    const int w = static_cast<int>(std::strlen(rows[0]));
    IntGrid g(w, h);
    // Row 0 of the drawing is the top but y = 0 is the bottom: with h = 3, r = 0 fills y = 2.
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x) g(x, h - 1 - r) = rows[static_cast<size_t>(r)][x] == '#' ? 1 : 0;
    return g;
}
}  // namespace

TEST(CellularAutomataTest, RuleByNeighbourCount) {
    // The centre cell of a 5 x 5 grid with n of its 8 neighbours walls, for both old values.
    const int offsets[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    for (int n = 0; n <= 8; ++n) {
        for (int old = 0; old <= 1; ++old) {
            IntGrid g(5, 5);
            g(2, 2) = old;
            for (int k = 0; k < n; ++k) g(2 + offsets[k][0], 2 + offsets[k][1]) = 1;
            ConwaysGameOfLife rule(g, 5, 5);
            ASSERT_EQ(rule.GetNumberOfNeighbors(2, 2), n);
            // Two neighbours keep the old state, three make a wall, and any other count opens the
            // cell.
            const int expected = n == 2 ? old : (n == 3 ? 1 : 0);
            EXPECT_EQ(rule.NewStateAlgorithm()(2, 2), expected) << "n=" << n << " old=" << old;
        }
    }
}

TEST(CellularAutomataTest, NeighboursOutsideTheGridCountAsOpen) {
    IntGrid g = Grid({"##.",
                      "##.",
                      "..."});
    ConwaysGameOfLife rule(g, 3, 3);
    EXPECT_EQ(rule.GetNumberOfNeighbors(0, 2), 3);  // top-left corner: 3 inside, 5 outside
    EXPECT_EQ(rule.GetNumberOfNeighbors(1, 1), 3);  // the centre does not count itself
    // The bottom-right corner touches only one wall, the centre (1, 1).
    EXPECT_EQ(rule.GetNumberOfNeighbors(2, 0), 1);
}

TEST(CellularAutomataTest, GenerationsAreSynchronous) {
    // A blinker flips between a row and a column only when every cell reads the old grid.
    IntGrid g = Grid({".....",
                      ".....",
                      ".###.",
                      ".....",
                      "....."});
    const IntGrid column = Grid({".....",
                                 "..#..",
                                 "..#..",
                                 "..#..",
                                 "....."});
    // Calc overwrites g, so the starting row is copied for the second comparison.
    const IntGrid row = g;
    IntGrid& out = CellularAutomata::Calc(g, 1);
    EXPECT_EQ(&out, &g);
    EXPECT_EQ(CellularAutomata::field, &g);
    EXPECT_EQ(g, column);
    CellularAutomata::Calc(g, 1);
    EXPECT_EQ(g, row);
}

TEST(CellularAutomataTest, BorderComesOutOpenAndZeroPassesChangeNothing) {
    IntGrid g = Grid({"#####",
                      "#.#.#",
                      "#####",
                      "#.#.#"});
    const IntGrid before = g;
    CellularAutomata::Calc(g, 0);
    EXPECT_EQ(g, before);

    // The neighbour rule alone would not clear the border: the top-left corner has two wall
    // neighbours, (1, 3) and (0, 2), and would stay a wall.
    CellularAutomata::Calc(g, 1);
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(g(x, 0), 0);
        EXPECT_EQ(g(x, 3), 0);
    }
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(g(0, y), 0);
        EXPECT_EQ(g(4, y), 0);
    }
}

TEST(CellularAutomataTest, NarrowGridsHaveNoInteriorAndClearInOnePass) {
    // With a width or height of 1 or 2, every cell lies on the border.
    for (auto [w, h] : {std::pair{2, 6}, std::pair{7, 2}, std::pair{1, 1}}) {
        IntGrid g(w, h);
        for (int& c : g.cells()) c = 1;
        CellularAutomata::Calc(g, 1);
        for (int c : g.cells()) EXPECT_EQ(c, 0) << w << "x" << h;
    }
}

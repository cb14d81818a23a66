/*
 * Holds the standing map's geometry as shared static state and turns cells into world positions
 * around the origin.
 */
#include "game/world/MapGrid.h"

using namespace engine;

Vector2 MapGrid::sizeUnit{1.0f, 1.0f};
float MapGrid::mapHeight = 0.0f;
int32_t MapGrid::width = 0;
int32_t MapGrid::height = 0;
TransformRef MapGrid::exitTile;

namespace {
const StaticReset resetGrid([] {
    MapGrid::Clear();
    MapGrid::sizeUnit = {1.0f, 1.0f};
    MapGrid::mapHeight = 0.0f;
});
}  // namespace

Vector3 MapGrid::CellPosition(int x, int y, int w, int h) {
    // Integer halves: with unit cells, a width of 5 spans x from -2 to 2, a width of 4 from -2 to
    // 1.
    return {sizeUnit.x * static_cast<float>(x - w / 2), sizeUnit.y * static_cast<float>(y - h / 2), 0.0f};
}

// Leaves sizeUnit and mapHeight as they were; the reset above restores those itself.
void MapGrid::Clear() {
    width = 0;
    height = 0;
    exitTile = TransformRef{};
}

#pragma once
// The geometry of the map that stands in the stage: the cell size, the map's size in cells and
// where its exit tile is. The map builder sets it when a build completes; the tiles, the chasers,
// the camera and the gauges read it without knowing the builder.
#include <cstdint>

#include "engine/Core.h"

/// A transform held across frames: null once its object is destroyed.
class TransformRef {
public:
    TransformRef() = default;
    TransformRef(engine::Transform* t) : object_(t ? t->gameObject() : nullptr) {}  // NOLINT
    engine::Transform* get() const {
        engine::GameObject* go = object_.get();
        return go ? &go->transform() : nullptr;
    }
    engine::Transform* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    engine::WeakRef<engine::GameObject> object_;
};

struct MapGrid {
    /// World size of one cell: the box collider of the description's first wall tile.
    static engine::Vector2 sizeUnit;
    /// Height of the current map in cells.
    static float mapHeight;
    /// Cells across and up of the map that stands; 0 while none does.
    static int32_t width;
    static int32_t height;
    /// The exit tile of the map that stands (the sign over the start points at it).
    static TransformRef exitTile;

    /// True while a completely built map stands.
    static bool isStanding() { return width > 0 && height > 0; }
    /// World position of cell (x, y) of a W x H map.
    static engine::Vector3 CellPosition(int x, int y, int width, int height);
    /// Forgets the standing map (a new build starts, or the map is cleared).
    static void Clear();
};

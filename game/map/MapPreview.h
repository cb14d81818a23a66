#pragma once
// A debug view of the map builder: builds one stage's map outside the stage workflow and saves a
// picture of the whole map.
#include <cstdint>
#include <string>

struct MapPreviewResult {
    bool ok = false;
    /// The picture written, or what went wrong.
    std::string message;
    /// The stage asked for has no map: the caller's value was wrong, not the data.
    bool noSuchStage = false;
};

/// Builds stage's map with the random generator as it is seeded now, frames the whole map with a
/// camera and writes "<folder>/map-stage-<NN>-seed-<seed>.png" at 1080 x 1920. The renderer's
/// atlas must be built. Leaves the world with the map standing (the caller resets).
MapPreviewResult RunMapPreview(int32_t stage, uint64_t seed, const std::string& folder);

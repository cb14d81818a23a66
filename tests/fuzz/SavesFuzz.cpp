// Feeds one input to every loader of the saved files: the player file, an inventory, the best
// times and the owed stories. A loader may refuse an input only with the errors that name a
// file (DataFileError, FileError, NickNameError); anything else escapes and is a finding, and so
// is any crash or undefined behaviour the sanitizers see.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/StaticReset.h"
#include "game/data/BestTimes.h"
#include "game/data/DataFile.h"
#include "game/data/InventoryData.h"
#include "game/data/OwedStories.h"
#include "game/data/PlayerData.h"
#include "tests/fuzz/FuzzScratch.h"

using namespace engine;

namespace {
const std::string& Folder() { return FuzzScratchFolder("saves"); }

template <class F>
void Refused(F&& f) {
    try {
        f();
    } catch (const DataFileError&) {
    } catch (const FileError&) {
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    StaticReset::ResetAll();
    Files::SetDataFolder(Folder());
    Refused([&] {
        const Json json = DataFile::Parse(text, "Player_fuzz.json");
        const auto record = PlayerData::FromJson(json, "Player_fuzz.json", nullptr);
        WriteCompactJson(record->ToJson());  // whatever loads is written back
    });
    Refused([&] {
        const Json json = DataFile::Parse(text, "Inventory_fuzz.json");
        if (!json.is_object()) return;
        const auto record = InventoryData::FromJson(json, "Inventory_fuzz.json");
        WriteCompactJson(record->ToJson());
    });
    // The files read from the data folder, as the game reads them.
    std::ofstream(Folder() + "/BestTimes_fuzz.json", std::ios::binary | std::ios::trunc) << text;
    std::ofstream(Folder() + "/StoryOwed_fuzz.json", std::ios::binary | std::ios::trunc) << text;
    BestTimes::Best("fuzz", 1, 1);
    Refused([] { BestTimes::Record("fuzz", 2, 1, 30.0f); });
    Refused([] { OwedStories::Owed("fuzz", 1); });
    Refused([] { OwedStories::MarkGiven("fuzz", 1, 4, "item"); });
    return 0;
}

// Feeds one input to the device preferences as their file: loading never throws, never crashes,
// and every value read back is one the store can hold (no undefined conversion: UBSan checks).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/StaticReset.h"
#include "tests/fuzz/FuzzScratch.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& folder = FuzzScratchFolder("prefs");
    StaticReset::ResetAll();
    Files::SetDataFolder(folder);
    std::ofstream(folder + "/prefs.json", std::ios::binary | std::ios::trunc)
        << std::string(reinterpret_cast<const char*>(data), size);
    Prefs::Load();
    for (const char* key : {"PrefsDataExist", "Sound_BGMVolume", "sound_SFXVolume", "Touch_JoysticSensitivity",
                            "Tutorial_FirstStage", "Tutorial_Diary", "NickName_LatestGuest"}) {
        Prefs::GetInt(key, 0);
        Prefs::GetFloat(key, 0.3f);
        Prefs::GetString(key, "");
    }
    Prefs::SetInt("Tutorial_Upgrade", 1);
    return 0;
}

#pragma once
// The medals of each floor and character, kept in a small file of their own beside the account's
// records ("Medals_{nickname}.json" in the data folder), so the player file keeps its form. A
// medal once won stays won; the most capsules found on a floor is kept too, for the records
// screen. A file that cannot be read is left exactly as it is and reported; nothing is written
// over it.
#include <cstdint>
#include <map>
#include <string>
#include <utility>

/// The three medals of one clear (or, in the file, of all clears so far).
struct MedalSet {
    /// Cleared in less than the floor's target time.
    bool time = false;
    /// Every time capsule of the map found.
    bool capsules = false;
    /// Not one hit taken.
    bool unhurt = false;
    int count() const { return (time ? 1 : 0) + (capsules ? 1 : 0) + (unhurt ? 1 : 0); }
    bool operator==(const MedalSet&) const = default;
};

struct MedalRecord {
    MedalSet medals;
    /// The most capsules found in one clear, and how many that map had.
    int32_t capsulesFound = 0;
    int32_t capsulesInAll = 0;
    bool operator==(const MedalRecord&) const = default;
};

/// What one clear did to the file.
struct MedalsResult {
    /// The medals held now (the clear's and the earlier ones).
    MedalSet held;
    /// Medals this clear won for the first time.
    MedalSet fresh;
    /// Why nothing could be read or written (the file is named); empty when all went well.
    std::string problem;
};

namespace Medals {
using Table = std::map<std::pair<int32_t, int32_t>, MedalRecord>;  // (stage, character)
/// The file of an account (the nickname must be one the saved files accept).
std::string FilePathOf(const std::string& nickName);
/// The whole file; a missing one is empty. DataFileError (or FileError) when it cannot be used.
Table Read(const std::string& nickName);
/// Adds one clear's medals and capsules to the file.
MedalsResult Record(const std::string& nickName, int32_t stage, int32_t character, const MedalSet& won, int32_t capsulesFound,
                    int32_t capsulesInAll);
}  // namespace Medals

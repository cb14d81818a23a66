#pragma once
// The story after a cleared stage is owed until it has played to its end: a kill while it plays
// (its choice not yet made, its ending card not yet earned) must not lose it. The stages owed
// are kept in a small file of the account's own beside the others ("StoryOwed_{nickname}.json"),
// so the player file keeps its form. It is written in the same commit as the clear that owes a
// story, and the items a story gives are marked in the same commit as the inventory that gets
// them, so playing an owed story again gives nothing twice.
#include <cstdint>
#include <optional>
#include <string>

namespace OwedStories {
/// The file of an account (NickNameError for a nickname the saves refuse).
std::string FilePathOf(const std::string& nickName);
/// The stage whose story after it this character still owes (the lowest), if any.
std::optional<int32_t> Owed(const std::string& nickName, int32_t character);
/// Marks the story after the stage as owed (written through; FileError when it cannot be).
void Owe(const std::string& nickName, int32_t character, int32_t stage);
/// The story has played to its end: nothing more is owed for it.
void Settle(const std::string& nickName, int32_t character, int32_t stage);
/// Whether the owed story of that stage already gave this item.
bool WasGiven(const std::string& nickName, int32_t character, int32_t stage, const std::string& item);
/// Marks the item as given by the owed story of that stage.
void MarkGiven(const std::string& nickName, int32_t character, int32_t stage, const std::string& item);

/// The owed stage whose story is playing now (0 when none): set by whoever starts it.
inline int32_t playing = 0;
}  // namespace OwedStories

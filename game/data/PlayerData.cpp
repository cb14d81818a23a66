/*
 * Converts the player record and its character records to and from JSON, and gives access to the
 * characters by type. Reading lays the file's values over a copy of the defaults, so absent
 * members keep default values, and then refuses impossible numbers instead of correcting them. The
 * character records are held through shared pointers: a change made through one is seen by its
 * other holders, and Clone exists to break that link. The setters change memory alone; nothing
 * here writes a file.
 */
#include "game/data/PlayerData.h"

#include "engine/core/Json.h"
#include "game/data/DataFile.h"
#include "game/data/UpgradeInfoTable.h"

using namespace engine;

namespace {
Json BoolArray(const std::vector<bool>& values) {
    Json a = Json::array();
    // Elements of a vector<bool> are proxies, so the loop names bool to hand Json a real boolean.
    for (const bool v : values) a.push_back(v);
    return a;
}
}  // namespace

Json CharacterData::ToJson() const {
    Json j = Json::object();
    // Saved as the enum's number, so renumbering CharacterType would hand existing records to
    // other characters.
    j["type"] = static_cast<int32_t>(type);
    j["isAvailable"] = isAvailable;
    j["stageSaved"] = stageSaved;
    j["stageLastPlayed"] = stageLastPlayed;
    Json s = Json::object();
    s["hp"] = DataFile::FloatForJson(stats.hp);
    s["moveSpeed"] = DataFile::FloatForJson(stats.moveSpeed);
    s["coldResistance"] = DataFile::FloatForJson(stats.coldResistance);
    s["mentality"] = DataFile::FloatForJson(stats.mentality);
    j["stats"] = std::move(s);
    Json t = Json::object();
    t["diggingForceLevel"] = toolsLevel.diggingForceLevel;
    t["AttackLevel"] = toolsLevel.AttackLevel;
    t["speedLevel"] = toolsLevel.speedLevel;
    t["luckLevel"] = toolsLevel.luckLevel;
    j["toolsLevel"] = std::move(t);
    Json h = Json::array();
    // The order is kept, because reading puts entry i of the list back at index i.
    for (const SelectionHistroy& e : selectionHistories) {
        Json entry = Json::object();
        entry["chapter"] = e.chapter;
        entry["selected1"] = e.selected1;
        entry["selected2"] = e.selected2;
        h.push_back(std::move(entry));
    }
    j["selectionHistories"] = std::move(h);
    return j;
}

namespace {
// Relies on Mice being the lowest and Ailey the highest value with no gaps between; a character
// added outside these bounds would be refused on reading.
bool IsCharacter(int32_t type) {
    return type >= static_cast<int32_t>(CharacterType::Mice) && type <= static_cast<int32_t>(CharacterType::Ailey);
}

// Both ends are allowed values.
void CheckRange(const RecordReader& at, const char* member, int32_t value, int32_t lowest, int32_t highest) {
    if (value < lowest || value > highest)
        at.Fail(member, std::to_string(value) + " is out of range (" + std::to_string(lowest) + " to " +
                            std::to_string(highest) + ")");
}
}  // namespace

// Builds one character in three steps: a base record, the file's members laid over it, then the
// range checks on the result. The checks therefore cover values taken from the defaults as well.
std::shared_ptr<CharacterData> CharacterData::FromJson(const RecordReader& entry, const PlayerData* defaults) {
    if (!entry.node().is_object()) entry.Fail("", "expected an object");
    int32_t type = 0;
    entry.Get("type", type);
    // The type is tested before the cast and the lookup. An unknown one goes on with a blank
    // record and is refused below, after the other members have been read.
    const std::shared_ptr<CharacterData> base =
        defaults && IsCharacter(type) ? defaults->GetCharacterData(static_cast<CharacterType>(type)) : nullptr;
    // A copy, since writing into the base itself would change the shared defaults for later loads.
    auto c = base ? std::make_shared<CharacterData>(*base) : std::make_shared<CharacterData>();
    c->type = static_cast<CharacterType>(type);
    entry.Get("isAvailable", c->isAvailable);
    entry.Get("stageSaved", c->stageSaved);
    entry.Get("stageLastPlayed", c->stageLastPlayed);
    // Starts as the entry and stands for the "stats" member once Child has found it; without that
    // member the base's stats stay.
    RecordReader stats = entry;
    if (entry.Child("stats", stats)) {
        stats.Get("hp", c->stats.hp);
        stats.Get("moveSpeed", c->stats.moveSpeed);
        stats.Get("coldResistance", c->stats.coldResistance);
        stats.Get("mentality", c->stats.mentality);
    }
    RecordReader tools = entry;
    const bool hasTools = entry.Child("toolsLevel", tools);
    if (hasTools) {
        tools.Get("diggingForceLevel", c->toolsLevel.diggingForceLevel);
        tools.Get("AttackLevel", c->toolsLevel.AttackLevel);
        tools.Get("speedLevel", c->toolsLevel.speedLevel);
        tools.Get("luckLevel", c->toolsLevel.luckLevel);
    }
    // A list in the file replaces the base's list as a whole, while a missing one leaves it as it
    // was. With eight chapters, 3 entries in the file give 8 with five blank ones, and 10 entries
    // give 10. An entry that lacks a member gets the blank value, not the default character's.
    if (entry.Has("selectionHistories")) {
        const std::vector<RecordReader> histories = entry.Array("selectionHistories");
        // Later code indexes the eight chapters directly; a shorter list is padded, a longer kept.
        c->selectionHistories.assign(std::max(histories.size(), kSelectionHistoryCount), SelectionHistroy{});
        for (size_t i = 0; i < histories.size(); ++i) {
            if (!histories[i].node().is_object()) histories[i].Fail("", "expected an object");
            histories[i].Get("chapter", c->selectionHistories[i].chapter);
            histories[i].Get("selected1", c->selectionHistories[i].selected1);
            histories[i].Get("selected2", c->selectionHistories[i].selected2);
        }
    }
    // Values of the right kind but impossible for the game: a record without a real character
    // cannot be played, a negative digging level makes no block breakable. Refused, not mended,
    // so the file stays as the player (or a broken tool) left it.
    if (!IsCharacter(type))
        entry.Fail("type", (entry.Has("type") ? std::to_string(type) + " is no character" : std::string("missing")) +
                               " (expected 1 to 4: Mice, Laila, DrillGgabijo, Ailey)");
    // The saved stage may go one past the last stage, the last played one may not. Both may be 0.
    CheckRange(entry, "stageSaved", c->stageSaved, 0, kLastStage + 1);
    CheckRange(entry, "stageLastPlayed", c->stageLastPlayed, 0, kLastStage);
    // Without a "toolsLevel" member the levels come from the base and errors are reported on the
    // entry itself; the prefix then makes the name read "toolsLevel.luckLevel", so the message
    // still tells which level is meant.
    const RecordReader& levels = hasTools ? tools : entry;
    const char* prefix = hasTools ? "" : "toolsLevel.";
    const std::pair<const char*, int32_t> toolLevels[] = {{"diggingForceLevel", c->toolsLevel.diggingForceLevel},
                                                          {"AttackLevel", c->toolsLevel.AttackLevel},
                                                          {"speedLevel", c->toolsLevel.speedLevel},
                                                          {"luckLevel", c->toolsLevel.luckLevel}};
    // The joined name is a temporary string that lives until the CheckRange call has returned, so
    // passing its c_str() is valid here.
    for (const auto& [name, level] : toolLevels)
        CheckRange(levels, (std::string(prefix) + name).c_str(), level, 0, UpgradeInfoTable::kLevelCount);
    return c;
}

// Gives the stored record itself, not a copy, so what the caller changes is changed in the player
// data. Null when the character has no record.
std::shared_ptr<CharacterData> PlayerData::GetCharacterData(CharacterType type) const {
    for (const auto& c : charactersData)
        if (c && c->type == type) return c;
    return nullptr;
}

void PlayerData::SetCharacterData(std::shared_ptr<CharacterData> characterData) {
    if (!characterData) return;
    // Walks from the end; testing i before lowering it lets the unsigned index stop at 0 without
    // wrapping, so three records are visited as 2, 1, 0. One match is removed and the loop ends at
    // once, as the erase has shifted the later records.
    for (size_t i = charactersData.size(); i-- > 0;) {
        if (charactersData[i] && charactersData[i]->type == characterData->type) {
            charactersData.erase(charactersData.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    // The new record goes to the end, so replacing a character can change the order of the list
    // and of the saved file.
    charactersData.push_back(std::move(characterData));
}

// A character without a record also gives 0, so the answer does not tell the two cases apart.
int32_t PlayerData::GetStageSaved(CharacterType type) const {
    const auto c = GetCharacterData(type);
    return c ? c->stageSaved : 0;
}

int32_t PlayerData::GetStageLastPlayed(CharacterType type) const {
    const auto c = GetCharacterData(type);
    return c ? c->stageLastPlayed : 0;
}

// Does nothing when the character has no record. The number is not checked here; a value outside
// the range in CharacterData::FromJson would make the saved record unreadable later.
void PlayerData::SetStageSaved(CharacterType type, int32_t newStage) {
    for (const auto& c : charactersData)
        if (c && c->type == type) c->stageSaved = newStage;
}

void PlayerData::SetStageLastPlayed(CharacterType type, int32_t newStage) {
    for (const auto& c : charactersData)
        if (c && c->type == type) c->stageLastPlayed = newStage;
}

Json PlayerData::ToJson() const {
    Json j = Json::object();
    j["nickName"] = nickName;
    j["endingCards"] = BoolArray(endingCards);
    j["piecesOfStory"] = BoolArray(piecesOfStory);
    Json list = Json::array();
    for (const auto& c : charactersData)
        if (c) list.push_back(c->ToJson());
    j["charactersData"] = std::move(list);
    return j;
}

// With defaults, the shipped stats win over the file's and the list must cover the default
// characters. Without them, the file's stats stay and an incomplete list is accepted.
std::shared_ptr<PlayerData> PlayerData::FromJson(const Json& json, const std::string& file, const PlayerData* defaults) {
    const RecordReader root(json, file);
    if (!json.is_object()) throw DataFileError(file, "top level", "expected a JSON object");
    // Works on a clone so that loading an account leaves the defaults untouched.
    auto data = defaults ? defaults->Clone() : std::make_shared<PlayerData>();
    root.Get("nickName", data->nickName);
    root.GetBools("endingCards", data->endingCards, kCollectionSize);
    root.GetBools("piecesOfStory", data->piecesOfStory, kCollectionSize);
    if (root.Has("charactersData")) {
        // Drops the records cloned from the defaults, which would otherwise stand beside those
        // from the file. When the file has no such list, the cloned ones remain.
        data->charactersData.clear();
        for (const RecordReader& entry : root.Array("charactersData"))
            data->charactersData.push_back(CharacterData::FromJson(entry, defaults));
        // A character's stats are the game's, not the player's: nothing in play changes them, so
        // an account keeps the ones the game ships now, not those of the day it was made. The
        // file's own are still read (and a malformed one refused) and written back as they are now.
        if (defaults)
            for (const auto& c : data->charactersData)
                if (const auto authored = defaults->GetCharacterData(c->type)) c->stats = authored->stats;
        // The lobby and the prologue read every character's record; a list without one would
        // leave an account that cannot play and nothing to say why.
        if (defaults)
            for (const auto& c : defaults->charactersData)
                if (c && !data->GetCharacterData(c->type))
                    root.Fail("charactersData", std::string("has no record for ") + ToString(c->type) +
                                                    " (every character needs one)");
    }
    return data;
}

std::shared_ptr<PlayerData> PlayerData::Clone() const {
    // This copies the shared pointers, not the records behind them. The loop below gives the copy
    // its own records; without it, a change to the clone's characters would show in the original.
    auto copy = std::make_shared<PlayerData>(*this);
    for (auto& c : copy->charactersData)
        if (c) c = std::make_shared<CharacterData>(*c);
    return copy;
}

#include "game/data/PlayerData.h"

#include "game/data/DataFile.h"

using namespace engine;

namespace {
Json BoolArray(const std::vector<bool>& values) {
    Json a = Json::array();
    for (const bool v : values) a.push_back(v);
    return a;
}
}  // namespace

Json CharacterData::ToJson() const {
    Json j = Json::object();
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

std::shared_ptr<CharacterData> CharacterData::FromJson(const RecordReader& entry) {
    if (!entry.node().is_object()) entry.Fail("", "expected an object");
    auto c = std::make_shared<CharacterData>();
    int32_t type = 0;
    entry.Get("type", type);
    c->type = static_cast<CharacterType>(type);
    entry.Get("isAvailable", c->isAvailable);
    entry.Get("stageSaved", c->stageSaved);
    entry.Get("stageLastPlayed", c->stageLastPlayed);
    RecordReader sub = entry;
    if (entry.Child("stats", sub)) {
        sub.Get("hp", c->stats.hp);
        sub.Get("moveSpeed", c->stats.moveSpeed);
        sub.Get("coldResistance", c->stats.coldResistance);
        sub.Get("mentality", c->stats.mentality);
    }
    if (entry.Child("toolsLevel", sub)) {
        sub.Get("diggingForceLevel", c->toolsLevel.diggingForceLevel);
        sub.Get("AttackLevel", c->toolsLevel.AttackLevel);
        sub.Get("speedLevel", c->toolsLevel.speedLevel);
        sub.Get("luckLevel", c->toolsLevel.luckLevel);
    }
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
    return c;
}

std::shared_ptr<CharacterData> PlayerData::GetCharacterData(CharacterType type) const {
    for (const auto& c : charactersData)
        if (c && c->type == type) return c;
    return nullptr;
}

void PlayerData::SetCharacterData(std::shared_ptr<CharacterData> characterData) {
    if (!characterData) return;
    for (size_t i = charactersData.size(); i-- > 0;) {
        if (charactersData[i] && charactersData[i]->type == characterData->type) {
            charactersData.erase(charactersData.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    charactersData.push_back(std::move(characterData));
}

int32_t PlayerData::GetStageSaved(CharacterType type) const {
    const auto c = GetCharacterData(type);
    return c ? c->stageSaved : 0;
}

int32_t PlayerData::GetStageLastPlayed(CharacterType type) const {
    const auto c = GetCharacterData(type);
    return c ? c->stageLastPlayed : 0;
}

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

std::shared_ptr<PlayerData> PlayerData::FromJson(const Json& json, const std::string& file) {
    const RecordReader root(json, file);
    if (!json.is_object()) throw DataFileError(file, "top level", "expected a JSON object");
    auto data = std::make_shared<PlayerData>();
    root.Get("nickName", data->nickName);
    root.GetBools("endingCards", data->endingCards, kCollectionSize);
    root.GetBools("piecesOfStory", data->piecesOfStory, kCollectionSize);
    for (const RecordReader& entry : root.Array("charactersData")) data->charactersData.push_back(CharacterData::FromJson(entry));
    return data;
}

std::shared_ptr<PlayerData> PlayerData::Clone() const {
    auto copy = std::make_shared<PlayerData>(*this);
    for (auto& c : copy->charactersData)
        if (c) c = std::make_shared<CharacterData>(*c);
    return copy;
}

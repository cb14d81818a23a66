#pragma once
// The playable characters' templates, one per character and each named exactly like its
// CharacterType member ("Mice", "Laila", "DrillGgabijo", "Ailey"). Loaded from
// "Assets/CharacterAssets" on first use and kept across scene changes:
//   {"characterPrefabs": ["Mice", "Laila", "DrillGgabijo", "Ailey"]}
#include <string>
#include <vector>

#include "engine/Core.h"
#include "game/GameTypes.h"

class CharacterAssets : public engine::Component {
public:
    /// The registered registry (the first one wins).
    static CharacterAssets* _instance;
    /// The registry, loading "Assets/CharacterAssets" when none is live. A missing or malformed
    /// resource, or a template that does not exist, is an AssetError naming the file.
    static CharacterAssets* instance();

    std::vector<std::string> characterPrefabs;

    /// The first template named like the character's member, or "" when there is none.
    static std::string GetCharacter(CharacterType type);

    void Read(engine::Fields& f) override;
    void Awake() override;
    void OnDestroy() override;
};

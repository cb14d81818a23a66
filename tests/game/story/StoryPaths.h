#pragma once
// The sixteen ways through a character's four choices: bit k-1 of a path set means the second
// option was taken in chapter k.
#include <vector>

#include "game/data/PlayerData.h"

inline std::vector<SelectionHistroy> ChoicesOf(int path) {
    std::vector<SelectionHistroy> choices(CharacterData::kSelectionHistoryCount);
    for (int chapter = 1; chapter <= 4; ++chapter) {
        const bool second = (path >> (chapter - 1)) & 1;
        choices[size_t(chapter)] = {chapter, !second, second};
    }
    return choices;
}

/// The option taken in a chapter on a path: 1 or 2.
inline int OptionOn(int path, int chapter) { return ((path >> (chapter - 1)) & 1) ? 2 : 1; }

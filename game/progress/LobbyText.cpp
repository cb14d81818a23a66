/*
 * Turns floats into short decimal text with %.7g and sets a level's summed bonus behind the fixed
 * base of 1.
 */
#include "game/progress/LobbyText.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "game/data/UpgradeInfoTable.h"

std::string FormatNumber(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    return buffer;
}

std::string ToolFigure(UpgradeType type, int32_t level) {
    return engine::Format("1 ( + {0} )", {FormatNumber(UpgradeInfoTable::GetTotalAdditionalValue(type, level))});
}

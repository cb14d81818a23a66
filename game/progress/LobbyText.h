#pragma once
// How the lobby's screens write numbers: general decimal form, at most seven significant digits,
// no trailing zeros (1.5, 0.15, 33, 0.375).
#include <cstdint>
#include <string>

#include "game/GameTypes.h"

std::string FormatNumber(float value);

/// A tool's figure as every screen writes it: the base every tool starts from and what `level`
/// bought levels add to it, "1 ( + 1.5 )". The character screen and both sides of the upgrade
/// screen's arrow use it, so the player reads one number for one thing.
std::string ToolFigure(UpgradeType type, int32_t level);

#pragma once
// How the lobby's screens write numbers: general decimal form, at most seven significant digits,
// no trailing zeros (1.5, 0.15, 33, 0.375).
#include <string>

std::string FormatNumber(float value);

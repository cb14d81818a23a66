/*
 * Turns a float into display text.
 */
#include "game/progress/LobbyText.h"

#include <cstdio>

std::string FormatNumber(float value) {
    char buffer[32];
    // The longest results, such as -1.234567e+38, take 13 characters and fit the buffer.
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    return buffer;
}

#pragma once
// Where a pop-up goes on the screen when it is shown.
#include <cstdint>

#include "engine/Core.h"

/// A named screen position. `Bottm` keeps the spelling the scenes use.
enum class e_PopUpPositionType : int32_t {
    AwakenPosition = 0,
    Middle = 1,
    Top = 2,
    Bottm = 3,
    Left = 4,
    Right = 5,
    TopLeft = 6,
    TopRight = 7,
    BottomLeft = 8,
    BottomRight = 9,
};

/// The placement rule of a pop-up.
struct PopUpType {
    /// False: the pop-up stays where it is.
    bool usePopUpPositionType = false;
    e_PopUpPositionType popUpPositionType = e_PopUpPositionType::AwakenPosition;

    void Read(engine::Fields& f);
};

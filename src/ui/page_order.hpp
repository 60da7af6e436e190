// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#pragma once

#include <array>
#include <cstdint>

#include "ui/session.hpp"

namespace quarvel::ui {

// The circular order Page Up and Page Down step through; map 0 is not in it.
constexpr std::array<std::int16_t, 29> PageOrder = {1,  5,  4,  8,  9,  7,  11, 3,  10, 2,
                                                    15, 16, 17, 18, 19, 20, 6,  12, 13, 14,
                                                    21, 22, 23, 24, 25, 26, 27, 28, 29};

// direction 1: next map, 0: previous. From map 0 the next is 1 and the previous 29. Any other
// direction, or a current map outside 0..29, changes nothing.
void stepMapPage(ui::Session& s, int direction);

}  // namespace quarvel::ui

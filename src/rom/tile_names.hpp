// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The game's own name of each cell value, by map kind: what the block a value stands for is
// called. Shrines and caves read only a cell's low three bits (bit 3 is roof data), and the
// overworld's values 13 to 15 stand for no block at all.
#pragma once

#include <string_view>

#include "rom/shared_buffers.hpp"

namespace quarvel::rom {

constexpr std::string_view UnusedTileName = "unused";

// The name of cell value `value` on a map of `kind`; only the value's low four bits count.
std::string_view tileName(MapKind kind, int value);

}  // namespace quarvel::rom

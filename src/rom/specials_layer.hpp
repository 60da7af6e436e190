// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// SpecialsLayer: the markers drawn over a map's cells.
#pragma once

#include <cstdint>

#include "rom/shared_buffers.hpp"

namespace quarvel::rom {

// Rebuilds SpecialsLayer for map `number` inside 0..maxX, 0..maxY: chests (4), then
// StairsDownTable ends (65 + j), StairsUpTable ends (129 + j), then the fixed markers; later ones
// win, and the lowest j wins within a table. Entries outside the grid are not marked.
void buildSpecialsLayer(SharedBuffers& s, std::int16_t number, int maxX, int maxY);

}  // namespace quarvel::rom

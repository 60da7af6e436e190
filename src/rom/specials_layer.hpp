// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// SpecialsLayer: the markers drawn over a map's cells.
#pragma once

#include <cstdint>

#include "rom/map_catalogue.hpp"
#include "rom/people_tables.hpp"
#include "rom/shared_buffers.hpp"

namespace quarvel::rom {

// The marker value of a person of `type` (0..7).
constexpr std::int16_t personMarker(int type) {
  return static_cast<std::int16_t>(PersonMarkerBase +
                                   PersonTypeNames[static_cast<std::size_t>(type & 7)][0]);
}

// Rebuilds SpecialsLayer for map `number` inside 0..maxX, 0..maxY: chests (4), then
// StairsDownTable ends (65 + j), StairsUpTable ends (129 + j), then the fixed markers; later ones
// win, and the lowest j wins within a table. Entries outside the grid are not marked. On maps 4 to
// 14 valid people tables give the people markers (PersonMarkerBase plus the type's letter) in
// place of the fixed ones.
void buildSpecialsLayer(SharedBuffers& s, std::int16_t number, int maxX, int maxY);

}  // namespace quarvel::rom

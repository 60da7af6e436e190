// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Town and dungeon maps in MapBlock: width x height / 2 bytes, rows top to bottom, two cells per
// byte (high nibble the even column, low nibble the odd one); no header, no terminator. A roofed
// town's roof layer has the same form at its roof offset.
#pragma once

#include "rom/map_catalogue.hpp"
#include "rom/shared_buffers.hpp"

namespace quarvel::rom {

// MapBlock bytes of the entry -> TileGrid (and RoofLayer for a RoofedTown).
void unpackMap(SharedBuffers& s, const MapEntry& entry);
// The exact inverse. Cell values are taken modulo 16.
void packMap(SharedBuffers& s, const MapEntry& entry);

}  // namespace quarvel::rom

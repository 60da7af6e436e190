// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Showing a map page: loading it into the editing buffers and drawing it, and the staircase warp.
#pragma once

#include <cstdint>

#include "document/session.hpp"

namespace quarvel::ui {

// Sets mapKind, maxX, maxY; fills TileGrid (and RoofLayer) from MapBlock, or the overworld from
// the ROM for map 1; builds SpecialsLayer; writes the two label lines at row 1 and 2, column 62;
// draws the map. Does not clear the screen first. A number with no catalogue row loads map 0.
// MapBlock carries the maps' unsaved edits, so the map comes back as it was left; its edit
// history stays where it was.
void loadMap(document::Session& s, std::int16_t number);

// Follows the staircase whose end is under the cursor: plays warpTune, moves currentMap and the
// cursor to the other end, clears and loads. With no end under the cursor, or an other end that
// names no map, plays refusalTune, changes nothing and returns false.
bool warp(document::Session& s);

}  // namespace quarvel::ui

// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The enemy zones drawn over an overworld picture: each zone's frame in colour 15 and its number
// just inside its top-left corner.
#pragma once

#include "draw/raster.hpp"
#include "rom/enemy_zones.hpp"

namespace quarvel::draw {

constexpr std::uint8_t ZoneGridColour = 15;

// Zone `zone`'s top and left lines (and the map's right and bottom edges for the last column
// and row), then its number on black, for an overworld drawn at `cellPx` pixels a cell from the
// raster's top-left corner.
void drawZone(const Raster& raster, const rom::ZoneGrid& grid, int zone, int cellPx);
void drawZones(const Raster& raster, const rom::ZoneGrid& grid, int cellPx);

}  // namespace quarvel::draw

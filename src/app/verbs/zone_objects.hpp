// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The overworld's enemy zones as a Tiled object group "zones": one rectangle of type "zone" a
// zone, 15x15 cells from its top-left cell, with an int property `zone`, the row of the enemy
// group table its fights use. The rectangles stay where they are: only `zone` is read back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/verbs/tiled_map.hpp"
#include "rom/enemy_zones.hpp"

namespace quarvel::app {

constexpr std::string_view ZoneGroupName = "zones";
constexpr std::string_view ZoneType = "zone";

// The group of the 64 zones, objects numbered from `nextId` on.
TiledObjectGroup zoneObjectGroup(const rom::ZoneGrid& grid, int cellPx, int& nextId);

// Applies the zone objects of `doc` to `grid` (null when the edition's zones are not known),
// counting the zones changed; the reason when refused. A document without zone objects leaves
// the grid as it is; one with them must give every zone once, and a changed zone a value 0-13.
std::string applyZoneObjects(rom::ZoneGrid* grid, bool overworld, const TiledMap& doc,
                             int& changed);

}  // namespace quarvel::app

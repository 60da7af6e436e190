// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Loading a map into the editing buffers, with nothing drawn: the editor shows the result.
#pragma once

#include <cstdint>

#include "document/file_errors.hpp"
#include "document/rom.hpp"
#include "rom/map_catalogue.hpp"

namespace quarvel::document {

// What a loaded map is: its number, kind and last column and row.
struct MapShape {
  std::int16_t number = 0;
  rom::MapKind kind = rom::MapKind::Town;
  std::int16_t maxX = 0;
  std::int16_t maxY = 0;
  bool operator==(const MapShape&) const = default;
};

enum class MapLoadError {
  None,
  UnknownMap,          // no row of the map catalogue has the number
  RowLengthsMissing,   // the overworld, without row pointers, and offset.dw is missing or empty
  RowLengthsUnusable,  // the overworld, without row pointers, and offset.dw does not fit it
};

struct MapLoad {
  MapShape shape;  // when error is None
  MapLoadError error = MapLoadError::None;
  FileErrors fileErrors;  // met on the way, whether or not the map loaded
};

// Fills TileGrid (and RoofLayer) from MapBlock, or the overworld from the ROM for map 1, and
// builds SpecialsLayer. MapBlock carries the maps' unsaved edits, so the map comes back as it
// was left; its edit history stays where it was. On an error the buffers keep what they held,
// except that a failed overworld load may leave its row starts unchanged or rebuilt.
MapLoad loadMap(Rom& rom, std::int16_t number);

}  // namespace quarvel::document

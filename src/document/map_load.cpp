// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "document/map_load.hpp"

#include <utility>

#include "document/overworld_cells.hpp"
#include "document/overworld_files.hpp"
#include "rom/map_codec.hpp"
#include "rom/overworld_format.hpp"
#include "rom/specials_layer.hpp"

namespace quarvel::document {

// Fills the editing buffers for one map number by one of two paths. The overworld needs usable row
// lengths before its specials layer is built and its cells are decoded, while other maps are
// unpacked straight from their catalogue entry. An unknown number or a row length failure returns
// before either step.
MapLoad loadMap(Rom& rom, std::int16_t number) {
  const rom::MapEntry* entry = rom::findMap(number);
  if (entry == nullptr) return {{}, MapLoadError::UnknownMap, {}};
  MapLoad load;
  load.shape = {entry->number, entry->kind, static_cast<std::int16_t>(entry->width - 1),
                static_cast<std::int16_t>(entry->height - 1)};
  if (number == rom::OverworldMap) {
    WithErrors<rom::RowLengthsResult> rows = loadOverworldRows(rom);
    // Moved out before the result is tested, so file failures reach the caller on success as well
    // as on error.
    load.fileErrors = std::move(rows.errors);
    if (rows.value != rom::RowLengthsResult::Loaded) {
      load.error = rows.value == rom::RowLengthsResult::Missing ? MapLoadError::RowLengthsMissing
                                                                : MapLoadError::RowLengthsUnusable;
      return load;
    }
    rom::buildSpecialsLayer(rom, number, load.shape.maxX, load.shape.maxY);
    decodeOverworldCells(rom);
    return load;
  }
  rom::unpackMap(rom, *entry);
  rom::buildSpecialsLayer(rom, number, load.shape.maxX, load.shape.maxY);
  return load;
}

}  // namespace quarvel::document

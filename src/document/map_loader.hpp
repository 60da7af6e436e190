// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Moving maps between MapBlock, the ROM file and the editing buffers, and the marker layer.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "document/state.hpp"

namespace quarvel::rom {

// Packs the map into MapBlock and returns true; map 0 and 1 (and unknown numbers) play
// refusalTune instead and return false.
bool storeMap(app::SharedState& s, std::int16_t number);

// Writes the map's own bytes of MapBlock, and those of its roof layer, into the ROM file in one
// save; no other byte of the file is written. Map 0, the overworld and unknown numbers write
// nothing. False after a reported failure of the save.
bool writeMapBlock(app::SharedState& s, std::int16_t number);

// The same from `block` (laid out as MapBlock) into the file `fileName`; false after a reported
// failure of the save.
bool writeMapBytes(app::SharedState& s, std::int16_t number, std::span<const std::uint8_t> block,
                   std::string_view fileName);

// storeMap(currentMap) then, when it was stored, writeMapBlock, as the editors save; true when
// the map reached the ROM.
bool saveCurrentMap(app::SharedState& s);

// Rebuilds SpecialsLayer for the map inside 0..maxX, 0..maxY of the editor state, as the core's
// buildSpecialsLayer does.
void buildSpecialsLayer(app::SharedState& s, std::int16_t number);

}  // namespace quarvel::rom

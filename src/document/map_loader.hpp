// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Moving maps between MapBlock, the ROM file and the editing buffers, and the marker layer.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "document/rom.hpp"
#include "platform/files/file_io.hpp"
#include "ui/session.hpp"

namespace quarvel::document {

// Packs the town or dungeon map on show (currentMap, unless the overworld is loaded) into
// MapBlock so its edits stay when another map is shown. Map 0, a view into map 11 that cannot be
// painted, and the overworld are left alone.
void keepCurrentMap(ui::Session& s);

// Whether the map's own bits of MapBlock differ from the ROM as last read or saved: the whole
// nibble of a town's cell, the low three bits of a shrine's or cave's, bit 3 of a roof cell.
bool mapDiffers(const Rom& rom, std::int16_t number);
// The maps 2..29 that differ, in number order.
std::vector<std::int16_t> changedMaps(const Rom& rom);
bool anyMapChanged(const Rom& rom);

// Saves the maps' own changed bits in one all-or-nothing write, merged into what the file holds
// then, so another program's changes to other cells and bits survive. Only after the write
// landed does MapBlockOnDisk take them. Writes nothing when nothing differs. A file too short for
// the maps is Refused with "Bad file mode"; Failed comes with its error.
platform::FileResult<platform::SaveResult> saveMaps(Rom& rom,
                                                    std::span<const std::int16_t> numbers);

// One undoable step of the current map's history that puts its own bits back as the ROM held
// them when read or last saved. False, recording nothing, when nothing differs.
bool revertCurrentMap(ui::Session& s);

// Packs the map into MapBlock and returns true; map 0 and 1 (and unknown numbers) play
// refusalTune instead and return false.
bool storeMap(ui::Session& s, std::int16_t number);

// saveMaps for one map: its changed bits of MapBlock and of its roof layer go into the ROM file;
// map 0, the overworld and unknown numbers write nothing. True when the save landed.
platform::FileResult<bool> writeMapBlock(Rom& rom, std::int16_t number);

// The map's whole bytes and its roof layer's from `block` (laid out as MapBlock) into the file
// `fileName`, a copy of the ROM.
std::optional<platform::FileError> writeMapBytes(Rom& rom, std::int16_t number,
                                                 std::span<const std::uint8_t> block,
                                                 std::string_view fileName);

// storeMap(currentMap) then, when it was stored, writeMapBlock, as the editors save; true when
// the map's changes reached the ROM (or there were none).
platform::FileResult<bool> saveCurrentMap(ui::Session& s);

// Rebuilds SpecialsLayer for the map inside 0..maxX, 0..maxY of the editor state, as the core's
// buildSpecialsLayer does.
void buildSpecialsLayer(ui::Session& s, std::int16_t number);

}  // namespace quarvel::document

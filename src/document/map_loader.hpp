// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Moving maps between MapBlock, the ROM file and the editing buffers, and the marker layer.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "document/rom.hpp"
#include "platform/files/file_io.hpp"

namespace quarvel::document {

// Whether the map's own bits of MapBlock differ from the ROM as last read or saved (the whole
// nibble of a town's cell, the low three bits of a shrine's or cave's, bit 3 of a roof cell) in
// a cell that the map's history went over since the last save: no other cell can.
bool mapDiffers(const Rom& rom, std::int16_t number);
// The maps 2..29 that differ, in number order.
std::vector<std::int16_t> changedMaps(const Rom& rom);
bool anyMapChanged(const Rom& rom);

// Saves the maps' own bits that differ from the ROM as last read or saved, in the cells their
// histories went over since their last save, in one all-or-nothing write merged into what the
// file holds then, so another program's changes to other cells and bits survive. Only after the
// write landed does MapBlockOnDisk take them and are the histories saved. Writes nothing when
// nothing differs. A file too short for the maps is Refused with "Bad file mode"; Failed comes
// with its error.
platform::FileResult<platform::SaveResult> saveMaps(Rom& rom,
                                                    std::span<const std::int16_t> numbers);

// One undoable step of the map's history that puts its own bits back as the ROM held them when
// read or last saved, in the cells its history went over since then. The map must be the one in
// the editing buffers, kept into MapBlock. False, recording nothing, when nothing differs.
bool revertMap(Rom& rom, std::int16_t number);

// The bits of MapBlock's nibble `nibble` (as rom::BlockCell::nibble counts) that belong to the
// cell of the map holding it: all four in a town, the low three in a shrine or cave (bit 3 is a
// roof's); none outside every map.
std::uint8_t ownCellBits(std::size_t nibble);

// saveMaps for one map: its changed bits of MapBlock and of its roof layer go into the ROM file;
// map 0, the overworld and unknown numbers write nothing. True when the save landed.
platform::FileResult<bool> writeMapBlock(Rom& rom, std::int16_t number);

// The map's whole bytes and its roof layer's from `block` (laid out as MapBlock) into the file
// `fileName`, a copy of the ROM.
std::optional<platform::FileError> writeMapBytes(Rom& rom, std::int16_t number,
                                                 std::span<const std::uint8_t> block,
                                                 std::string_view fileName);

}  // namespace quarvel::document

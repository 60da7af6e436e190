// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// What a ROM image holds, read from its bytes alone: the edition, each map's place, size, song
// and specials, and how the overworld's bytes are used.
//
// The game finds each overworld row through a table of 120 little-endian CPU addresses right
// after the overworld data (CPU address = file offset - 0x10 + 0x8000):
//
//   edition         overworld window  data area        row pointer table
//   Dragon Warrior  0x1D6D            0x1D6D-0x2662    0x2663, 240 bytes
//   Dragon Quest    0x0B4A            0x0B4A-0x143F    0x1440, 240 bytes
//
// The table is valid when its first entry is the window's start, its entries strictly increase
// and each one points inside the data area.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rom/map_catalogue.hpp"
#include "rom/overworld_format.hpp"
#include "rom/shared_buffers.hpp"

namespace quarvel::rom {

enum class RowSource { PointerTable, RowLengthFile, Unknown };

struct MapFacts {
  const MapEntry* entry;
  std::int32_t fileFirst;
  std::int32_t fileLast;
  int song;
  int chests;
  int staircaseEnds;
};

struct OverworldFacts {
  bool pointerTableValid = false;
  RowSource rowSource = RowSource::Unknown;
  std::optional<RowStarts> rowStarts;
  int dataAreaBytes = 0;
  int bytesUsed = 0;  // meaningful only with rowStarts
  // Rows whose own bytes cover fewer than 120 cells, so the game takes the rest from the next.
  std::vector<int> borrowingRows;
};

struct RomFacts {
  std::optional<RomEdition> edition;  // nothing when the signature is neither edition's
  RomEdition layoutEdition = RomEdition::DragonWarrior;  // the layout read
  std::size_t fileBytes = 0;
  // False when the chest and staircase tables lie outside the PRG-ROM: then they are not read
  // and every map's chests and staircaseEnds are 0.
  bool specialsKnown = true;
  std::array<MapFacts, MapCount> maps{};
  OverworldFacts overworld;
};

struct RomFactsResult {
  RomFacts facts;
  std::string error;  // empty on success
};

// The edition whose signature stands at 0x10, or nothing.
std::optional<RomEdition> editionOf(std::span<const std::uint8_t> rom);

// The row starts the table gives, or nothing when it is not valid. The last row ends where its
// runs reach 120 cells.
std::optional<RowStarts> rowStartsFromPointers(std::span<const std::uint8_t> rom,
                                               RomEdition edition);
// The row starts offset.dw gives: at least 120 counts of at least 1, adding up to no more than
// the overworld window; nothing otherwise.
std::optional<RowStarts> rowStartsFromLengths(std::span<const std::uint8_t> rowLengthFile);

// Reads the facts of `rom`, an unknown edition read with the Dragon Warrior layout. Overworld
// rows come from the row pointer table when it is valid, else from `rowLengthFile` when given
// and usable. Refused when the ROM is too short to hold the places read.
RomFactsResult readRomFacts(std::span<const std::uint8_t> rom,
                            std::optional<std::span<const std::uint8_t>> rowLengthFile);

}  // namespace quarvel::rom

// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The treasure chests and the two tables of staircase ends as the ROM holds them:
//
//   table            records  record  Dragon Warrior  Dragon Quest
//   TreasureTable    31       4       0x5DDD          0xF09E       map, x, y, contents
//   StairsDownTable  51       3       0xF3D8          0xF11A       map, x, y
//   StairsUpTable    51       3       0xF471          0xF1B3       map, x, y
//
// Byte k of a record is field k. Record j of the two stairs tables are the two ends of staircase j.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "rom/rom_layout.hpp"
#include "rom/shared_buffers.hpp"

namespace quarvel::rom {

constexpr std::size_t TreasureTableBytes = TreasureCount * TreasureRecordBytes;
constexpr std::size_t StairsTableBytes = StaircaseCount * StairRecordBytes;

// Fills the table from `bytes`, the table's bytes from its start; a shorter span (a short ROM)
// leaves the fields past its end as they were, and bytes past the table are not used.
void decodeSpecialsTable(std::span<const std::uint8_t> bytes, TreasureTableData& table);
void decodeSpecialsTable(std::span<const std::uint8_t> bytes, StairsTableData& table);

// The table's bytes, each field as its low byte.
std::array<std::uint8_t, TreasureTableBytes> encodeSpecialsTable(const TreasureTableData& table);
std::array<std::uint8_t, StairsTableBytes> encodeSpecialsTable(const StairsTableData& table);

}  // namespace quarvel::rom

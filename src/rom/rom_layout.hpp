// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Every fixed place in the .NES file that Quarvel reads or writes, for both editions. Offsets
// count the file's 16-byte header.
//
//   contents              size        Dragon Warrior   Dragon Quest
//   edition signature     15 bytes    0x10             0x10
//   MapBlock              4738 bytes  0xC0-0x1341      0x15C6-0x2847
//   OverworldBlock        2320 bytes  0x1D6D-0x267C    0xB4A-0x1459
//   overworld row pointers 120 x 2    0x2663-0x2752    0x1440-0x152F
//   music table           1 per map   0x31BE + map     0x33C1 + map
//   TreasureTable         31 x 4      0x5DDD           0xF09E
//   StairsDownTable       51 x 3      0xF3D8           0xF11A
//   StairsUpTable         51 x 3      0xF471           0xF1B3
//
// An offset is only trusted inside the file's PRG-ROM, as its iNES header gives it:
//
//   offset  size  meaning
//   0       4     "NES" and 0x1A
//   4       1     PRG-ROM banks of 16 KiB
//   5       1     CHR-ROM banks of 8 KiB (after the PRG-ROM)
//   6       1     flags: bit 2 a 512-byte trainer before the PRG-ROM; mapper low nibble on top
//
// Dragon Warrior's cartridge has 4 PRG banks (0x10-0x1000F); Dragon Quest's has 2 (0x10-0x800F)
// then 4 CHR banks, so its chest and staircase tables fall in graphics data.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

#include "rom/shared_buffers.hpp"

namespace quarvel::rom {

struct EditionLayout {
  std::int32_t mapBlock;
  std::int32_t overworldBlock;
  // Right after the overworld's map data, so its first 26 bytes are the last 26 of the window.
  std::int32_t overworldRowPointers;
  std::int32_t musicTable;
  std::int32_t treasureTable;
  std::int32_t stairsDownTable;
  std::int32_t stairsUpTable;
};

constexpr std::array<EditionLayout, 2> RomLayout = {{
    {0xC0, 0x1D6D, 0x2663, 0x31BE, 0x5DDD, 0xF3D8, 0xF471},
    {0x15C6, 0xB4A, 0x1440, 0x33C1, 0xF09E, 0xF11A, 0xF1B3},
}};

constexpr std::int32_t SignatureOffset = 0x10;
constexpr std::size_t SignatureBytes = 15;
constexpr std::size_t TreasureRecordBytes = 4;
constexpr std::size_t StairRecordBytes = 3;

constexpr std::array<std::array<std::uint8_t, SignatureBytes>, 2> EditionSignature = {{
    {0x00, 0x00, 0x7E, 0xAA, 0xBD, 0xBA, 0x47, 0x99, 0xDA, 0xB6, 0xA2, 0xA7, 0x62, 0xAA, 0x3D},
    {0x0A, 0x00, 0x3C, 0x00, 0xB4, 0x00, 0x30, 0x02, 0xDC, 0x05, 0x48, 0x26, 0x02, 0x00, 0x14},
}};

constexpr const EditionLayout& layoutFor(RomEdition edition) {
  return RomLayout[edition == RomEdition::DragonQuest ? 1 : 0];
}

constexpr std::size_t InesHeaderBytes = 16;
constexpr std::array<std::uint8_t, 4> InesMagic = {'N', 'E', 'S', 0x1A};
constexpr std::size_t InesPrgBanksAt = 4;
constexpr std::size_t InesFlagsAt = 6;
constexpr std::uint8_t InesTrainerFlag = 0x04;
constexpr std::int64_t InesTrainerBytes = 512;
constexpr std::int64_t PrgBankBytes = 16384;

// File offsets [first, end) that hold PRG-ROM.
struct PrgRange {
  std::int64_t first = 0;
  std::int64_t end = std::numeric_limits<std::int64_t>::max();
  bool operator==(const PrgRange&) const = default;
};

// The PRG-ROM of a file that starts with `header` (its first bytes, as many as it has). Without
// the iNES mark the file's shape is not known and every offset is taken as it stands.
constexpr PrgRange prgRangeOf(std::span<const std::uint8_t> header) {
  if (header.size() < InesHeaderBytes) return {};
  for (std::size_t k = 0; k < InesMagic.size(); ++k) {
    if (header[k] != InesMagic[k]) return {};
  }
  const std::int64_t first = std::int64_t{InesHeaderBytes} +
                             ((header[InesFlagsAt] & InesTrainerFlag) != 0 ? InesTrainerBytes : 0);
  return {first, first + header[InesPrgBanksAt] * PrgBankBytes};
}

constexpr bool insidePrg(const PrgRange& prg, std::int64_t offset, std::int64_t bytes) {
  return offset >= prg.first && offset <= prg.end - bytes;
}

// Whether the edition's chest and staircase tables lie in the PRG-ROM, so they can be read and
// written.
constexpr bool specialsTablesKnown(RomEdition edition, const PrgRange& prg) {
  const EditionLayout& layout = layoutFor(edition);
  constexpr auto treasureBytes = static_cast<std::int64_t>(TreasureCount * TreasureRecordBytes);
  constexpr auto stairsBytes = static_cast<std::int64_t>(StaircaseCount * StairRecordBytes);
  return insidePrg(prg, layout.treasureTable, treasureBytes) &&
         insidePrg(prg, layout.stairsDownTable, stairsBytes) &&
         insidePrg(prg, layout.stairsUpTable, stairsBytes);
}

// What a feature whose bytes lie outside the PRG-ROM says instead.
constexpr std::string_view NotKnownForEdition = "Not known for this edition";

// The file offset of map `map`'s song byte: one byte per map number, the song value itself.
constexpr std::int64_t songOffset(RomEdition edition, int map) {
  return std::int64_t{layoutFor(edition).musicTable} + map;
}

}  // namespace quarvel::rom

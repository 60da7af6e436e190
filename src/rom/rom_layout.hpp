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
#pragma once

#include <array>
#include <cstdint>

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

// The file offset of map `map`'s song byte: one byte per map number, the song value itself.
constexpr std::int64_t songOffset(RomEdition edition, int map) {
  return std::int64_t{layoutFor(edition).musicTable} + map;
}

}  // namespace quarvel::rom

// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The sample ROM images, each of its cartridge's shape: the iNES header, the edition's signature,
// and the sample's maps, overworld with its row pointers, songs and (where they lie in the
// PRG-ROM) chests and staircases at the edition's offsets.
#include <algorithm>
#include <cstdlib>
#include <span>

#include "rom/enemy_zones.hpp"
#include "rom/map_catalogue.hpp"
#include "rom/rom_layout.hpp"
#include "rom/start_position.hpp"
#include "sample/sample_content.hpp"

namespace quarvel::sample {
namespace {

// iNES headers of the two cartridges:
//   offset  size  meaning                          Dragon Warrior   Dragon Quest
//   0       4     "NES" and 0x1A
//   4       1     PRG-ROM banks of 16 KiB          4                2
//   5       1     CHR-ROM banks of 8 KiB           2                4
//   6       1     mapper low nibble on top, flags  0x12 (1, RAM)    0x30 (3)
//   7       9     zero
constexpr std::array<std::array<std::uint8_t, rom::InesHeaderBytes>, 2> InesHeaders = {{
    {'N', 'E', 'S', 0x1A, 4, 2, 0x12, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {'N', 'E', 'S', 0x1A, 2, 4, 0x30, 0, 0, 0, 0, 0, 0, 0, 0, 0},
}};
constexpr std::size_t ChrBankBytes = 8192;

// The header's file size: 65,552 bytes for Dragon Quest, 81,936 for Dragon Warrior.
constexpr std::size_t romBytes(const std::array<std::uint8_t, rom::InesHeaderBytes>& header) {
  return rom::InesHeaderBytes + header[4] * static_cast<std::size_t>(rom::PrgBankBytes) +
         header[5] * ChrBankBytes;
}

struct Chest {
  std::uint8_t map;
  std::uint8_t x;
  std::uint8_t y;
  std::uint8_t contents;
};

// {map, x, y, contents code}; each stands on a chest drawn in its map.
constexpr std::array<Chest, rom::TreasureCount> SampleChests = {{
    {2, 6, 3, 17},   {2, 13, 3, 21}, {3, 3, 4, 10},  {4, 20, 6, 2},    {4, 22, 6, 4},
    {4, 24, 6, 18},  {4, 26, 6, 5},  {5, 1, 1, 3},   {5, 8, 1, 4},     {5, 8, 5, 22},
    {6, 8, 26, 14},  {7, 3, 20, 8},  {9, 16, 7, 19}, {9, 16, 8, 13},   {11, 27, 21, 9},
    {15, 16, 3, 20}, {15, 2, 9, 2},  {16, 4, 6, 6},  {17, 5, 7, 20},   {18, 5, 6, 12},
    {19, 4, 4, 1},   {20, 3, 3, 0},  {22, 1, 7, 2},  {23, 3, 3, 7},    {23, 7, 7, 12},
    {24, 5, 5, 18},  {25, 5, 5, 12}, {26, 8, 3, 21}, {26, 15, 13, 16}, {27, 3, 4, 15},
    {29, 3, 4, 23},
}};

struct StairEnd {
  std::uint8_t map;
  std::uint8_t x;
  std::uint8_t y;
};

// Staircase j links its end in StairsDownTable (the upper level: the overworld, or the floor
// above) with its end in StairsUpTable. Inside the maps the ends stand on drawn stairs; where a
// place is entered from the overworld, its end is the gate on the map's edge.
struct Staircase {
  StairEnd down;
  StairEnd up;
};

constexpr std::array<Staircase, rom::StaircaseCount> SampleStaircases = {{
    {{1, 36, 46}, {4, 14, 29}},   // Alefgard to Tantegel Castle
    {{1, 66, 34}, {8, 0, 14}},    // Alefgard to Town of Breconary
    {{1, 62, 54}, {2, 9, 19}},    // Alefgard to Charlock Castle
    {{1, 20, 22}, {9, 0, 9}},     // Alefgard to Town of Garinham
    {{1, 102, 26}, {7, 0, 11}},   // Alefgard to Village of Kol
    {{1, 112, 80}, {11, 13, 0}},  // Alefgard to City of Rimuldar
    {{1, 74, 80}, {10, 14, 29}},  // Alefgard to Cantlin
    {{1, 30, 96}, {3, 0, 9}},     // Alefgard to Ruins of Hauksness
    {{1, 8, 110}, {12, 4, 9}},    // Alefgard to Shrine of Sunlight
    {{1, 8, 8}, {13, 4, 9}},      // Alefgard to Shrine of Rain
    {{1, 114, 70}, {14, 4, 9}},   // Alefgard to Shrine of Rainbow
    {{1, 18, 48}, {22, 1, 1}},    // Alefgard to Cave west of Tantegel B1
    {{1, 48, 36}, {28, 1, 1}},    // Alefgard to Erdrick's Cave B1
    {{1, 94, 80}, {21, 2, 1}},    // Alefgard to Passage to Rimuldar
    {{1, 108, 88}, {21, 3, 28}},  // Alefgard to Passage to Rimuldar
    {{5, 4, 8}, {4, 3, 2}},       // Throne Room down to Tantegel Castle
    {{5, 5, 8}, {4, 10, 2}},      // Throne Room down to Tantegel Castle
    {{2, 3, 3}, {15, 5, 1}},      // Charlock Castle down to Dragonlord's Cave B1
    {{2, 16, 3}, {15, 2, 3}},     // Charlock Castle down to Dragonlord's Cave B1
    {{2, 6, 7}, {15, 8, 9}},      // Charlock Castle down to Dragonlord's Cave B1
    {{15, 6, 7}, {16, 1, 1}},     // Dragonlord's Cave B1 down to Dragonlord's Cave B2
    {{15, 2, 11}, {16, 8, 1}},    // Dragonlord's Cave B1 down to Dragonlord's Cave B2
    {{15, 12, 13}, {16, 1, 5}},   // Dragonlord's Cave B1 down to Dragonlord's Cave B2
    {{15, 1, 15}, {16, 8, 7}},    // Dragonlord's Cave B1 down to Dragonlord's Cave B2
    {{16, 5, 1}, {17, 1, 1}},     // Dragonlord's Cave B2 down to Dragonlord's Cave B3
    {{16, 8, 5}, {17, 8, 5}},     // Dragonlord's Cave B2 down to Dragonlord's Cave B3
    {{16, 1, 8}, {17, 1, 7}},     // Dragonlord's Cave B2 down to Dragonlord's Cave B3
    {{17, 8, 1}, {18, 2, 2}},     // Dragonlord's Cave B3 down to Dragonlord's Cave B4
    {{17, 1, 3}, {18, 7, 2}},     // Dragonlord's Cave B3 down to Dragonlord's Cave B4
    {{17, 8, 7}, {18, 6, 7}},     // Dragonlord's Cave B3 down to Dragonlord's Cave B4
    {{18, 2, 4}, {19, 1, 1}},     // Dragonlord's Cave B4 down to Dragonlord's Cave B5
    {{18, 7, 7}, {19, 8, 1}},     // Dragonlord's Cave B4 down to Dragonlord's Cave B5
    {{19, 3, 6}, {20, 1, 1}},     // Dragonlord's Cave B5 down to Dragonlord's Cave B6
    {{19, 6, 8}, {20, 7, 7}},     // Dragonlord's Cave B5 down to Dragonlord's Cave B6
    {{20, 8, 1}, {6, 3, 3}},      // Dragonlord's Cave B6 down to Dragonlord's Lair
    {{20, 1, 8}, {6, 26, 3}},     // Dragonlord's Cave B6 down to Dragonlord's Lair
    {{9, 15, 3}, {24, 1, 1}},     // Town of Garinham down to Garin's Grave B1
    {{24, 16, 3}, {25, 1, 1}},    // Garin's Grave B1 down to Garin's Grave B2
    {{24, 8, 11}, {25, 12, 1}},   // Garin's Grave B1 down to Garin's Grave B2
    {{24, 6, 17}, {25, 7, 8}},    // Garin's Grave B1 down to Garin's Grave B2
    {{25, 6, 1}, {26, 1, 1}},     // Garin's Grave B2 down to Garin's Grave B3
    {{25, 1, 7}, {26, 18, 1}},    // Garin's Grave B2 down to Garin's Grave B3
    {{25, 10, 9}, {26, 7, 15}},   // Garin's Grave B2 down to Garin's Grave B3
    {{26, 1, 9}, {27, 1, 1}},     // Garin's Grave B3 down to Garin's Grave B4
    {{26, 17, 17}, {27, 1, 8}},   // Garin's Grave B3 down to Garin's Grave B4
    {{22, 1, 3}, {23, 1, 1}},     // Cave west of Tantegel B1 down to Cave west of Tantegel B2
    {{22, 5, 5}, {23, 12, 1}},    // Cave west of Tantegel B1 down to Cave west of Tantegel B2
    {{22, 1, 9}, {23, 1, 7}},     // Cave west of Tantegel B1 down to Cave west of Tantegel B2
    {{22, 11, 11}, {23, 9, 9}},   // Cave west of Tantegel B1 down to Cave west of Tantegel B2
    {{28, 8, 3}, {29, 1, 1}},     // Erdrick's Cave B1 down to Erdrick's Cave B2
    {{28, 1, 8}, {29, 8, 1}},     // Erdrick's Cave B1 down to Erdrick's Cave B2
}};

// The song byte of each map number (Throne Room 2, castles 3, towns 4, overworld 5, caves 6..9,
// the Dragonlord 15, Hauksness's curse 23).
constexpr std::array<std::uint8_t, rom::MapCount> SampleSongs = {
    0, 5, 15, 23, 3, 2, 15, 4, 4, 4, 4, 4, 4, 4, 4, 6, 7, 8, 9, 10, 11, 6, 6, 7, 6, 7, 8, 9, 6, 7};

constexpr bool insideMap(std::uint8_t map, std::uint8_t x, std::uint8_t y) {
  return map < rom::MapCount && x < rom::MapCatalogue[map].width &&
         y < rom::MapCatalogue[map].height;
}

static_assert(std::all_of(SampleChests.begin(), SampleChests.end(),
                          [](const Chest& c) { return insideMap(c.map, c.x, c.y); }));
static_assert(std::all_of(SampleStaircases.begin(), SampleStaircases.end(), [](const Staircase& s) {
  return insideMap(s.down.map, s.down.x, s.down.y) && insideMap(s.up.map, s.up.x, s.up.y);
}));

void place(std::vector<std::uint8_t>& rom, std::int32_t offset,
           std::span<const std::uint8_t> bytes) {
  std::copy(bytes.begin(), bytes.end(), rom.begin() + offset);
}

std::vector<std::uint8_t> treasureBlock() {
  std::vector<std::uint8_t> bytes;
  for (const Chest& c : SampleChests) bytes.insert(bytes.end(), {c.map, c.x, c.y, c.contents});
  return bytes;
}

std::vector<std::uint8_t> stairsBlock(StairEnd Staircase::*end) {
  std::vector<std::uint8_t> bytes;
  for (const Staircase& s : SampleStaircases) {
    const StairEnd& e = s.*end;
    bytes.insert(bytes.end(), {e.map, e.x, e.y});
  }
  return bytes;
}

// The row pointer table: each row's CPU address (file offset - 0x10 + 0x8000), little-endian.
std::vector<std::uint8_t> rowPointers(const SampleOverworld& overworld, std::int32_t window) {
  std::vector<std::uint8_t> bytes;
  std::int32_t address = window - 0x10 + 0x8000;
  for (std::uint8_t length : overworld.rowLengths) {
    bytes.push_back(static_cast<std::uint8_t>(address & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(address >> 8));
    address += length;
  }
  return bytes;
}

// The sample's enemy zones: the farther a zone lies from the middle of the overworld, the
// stronger its group (rows 0-13), two zones a byte, the left one high.
rom::ZoneGrid sampleZoneGrid() {
  rom::ZoneGrid grid{};
  for (int zone = 0; zone < rom::ZoneCount; ++zone) {
    const int dx = std::abs(2 * (zone % rom::ZonesPerSide) - 7);
    const int dy = std::abs(2 * (zone / rom::ZonesPerSide) - 7);
    rom::setZoneValue(grid, zone, std::min(13, (dx + dy) - 2 + zone % 3));
  }
  return grid;
}

// Twenty groups of five: each row's enemies climb through the ids with the row.
std::vector<std::uint8_t> sampleEnemyGroups() {
  std::vector<std::uint8_t> bytes;
  for (int row = 0; row < rom::EnemyGroupRows; ++row) {
    for (int slot = 0; slot < static_cast<int>(rom::EnemiesPerGroup); ++slot) {
      bytes.push_back(static_cast<std::uint8_t>(std::min(0x25, row * 2 + slot)));
    }
  }
  return bytes;
}

// The group rows of the dungeons (maps 15-27), deeper floors using stronger rows 14-19.
constexpr std::array<std::uint8_t, 13> SampleDungeonRows = {16, 17, 17, 18, 18, 19, 14,
                                                            14, 15, 15, 15, 16, 16};

// The new-game start routine as the game has it: the Throne Room at 3,4.
constexpr rom::StartRoutine SampleStartRoutine = {
    0xA9, 0x03, 0x85, 0x3A, 0x85, 0x8E, 0xA9, 0x04, 0x85, 0x3B, 0x85, 0x8F, 0xA9, 0x30,
    0x85, 0x90, 0xA9, 0x40, 0x85, 0x92, 0xA9, 0x00, 0x85, 0xD6, 0x85, 0xDB, 0x85, 0x91,
    0x85, 0x93, 0xA9, 0x08, 0x85, 0x4A, 0xA9, 0x07, 0x85, 0x4B, 0xA9, 0x05, 0x85, 0x45};

// Only Dragon Warrior's places for these are known.
void placeEnemiesAndStart(std::vector<std::uint8_t>& rom) {
  place(rom, rom::ZoneGridOffset, sampleZoneGrid());
  place(rom, rom::DungeonGroupRowOffset, SampleDungeonRows);
  place(rom, rom::EnemyGroupTableOffset, sampleEnemyGroups());
  constexpr std::array<std::uint8_t, 3> FixedRows = {16, 13, 18};
  for (std::size_t k = 0; k < FixedRows.size(); ++k) {
    rom[static_cast<std::size_t>(rom::FixedGroupRows[k].offset)] = FixedRows[k];
  }
  place(rom, rom::StartRoutineOffset, SampleStartRoutine);
}

}  // namespace

std::vector<std::uint8_t> sampleRom(rom::RomEdition edition) {
  const rom::EditionLayout& layout = rom::layoutFor(edition);
  const auto& header = InesHeaders[edition == rom::RomEdition::DragonQuest ? 1 : 0];
  std::vector<std::uint8_t> rom(romBytes(header), 0);
  place(rom, 0, header);
  place(rom, rom::SignatureOffset,
        rom::EditionSignature[edition == rom::RomEdition::DragonQuest ? 1 : 0]);
  place(rom, layout.mapBlock, sampleMapBlock());
  const SampleOverworld overworld = sampleOverworld();
  place(rom, layout.overworldBlock, overworld.block);
  place(rom, layout.overworldRowPointers, rowPointers(overworld, layout.overworldBlock));
  place(rom, layout.musicTable, SampleSongs);
  // Where the tables would fall in graphics data, the cartridge holds none for Quarvel to edit.
  if (rom::specialsTablesKnown(edition, rom::prgRangeOf(header))) {
    place(rom, layout.treasureTable, treasureBlock());
    place(rom, layout.stairsDownTable, stairsBlock(&Staircase::down));
    place(rom, layout.stairsUpTable, stairsBlock(&Staircase::up));
  }
  if (edition == rom::RomEdition::DragonWarrior) placeEnemiesAndStart(rom);
  if (edition == rom::RomEdition::DragonWarrior) placeSamplePeople(rom);
  return rom;
}

}  // namespace quarvel::sample

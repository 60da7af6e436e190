// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The buffers the editors share and the types of what they hold: the ROM's map blocks, the grids
// of the current map, the treasure and stairs tables and the tile pictures. Plain data with no
// screen, keys or files, so the ROM-format procedures can work on it anywhere.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "rom/people_tables.hpp"

namespace quarvel::rom {

enum class RomEdition : std::int16_t { DragonWarrior = 0, DragonQuest = 1 };

enum class MapKind : std::int16_t { Town = 0, Shrine = 1, Cave = 2, RoofedTown = 4, Overworld = 5 };

constexpr std::size_t MapBlockBytes = 4738;
constexpr std::size_t OverworldBlockBytes = 2320;
constexpr std::size_t OverworldRowPointerBytes = 240;
constexpr int OverworldSize = 120;
constexpr int RoofLayerSize = 30;
constexpr std::size_t TileSheetWords = 1471;
constexpr std::size_t TreasureCount = 31;
constexpr std::size_t StaircaseCount = 51;

// A grid of signed 16-bit cells addressed (x, y): column, then row, both from 0.
template <int Width, int Height>
struct Grid {
  static constexpr int width = Width;
  static constexpr int height = Height;
  std::array<std::int16_t, static_cast<std::size_t>(Width* Height)> cells{};

  static constexpr bool contains(int x, int y) {
    return x >= 0 && x < Width && y >= 0 && y < Height;
  }
  std::int16_t& at(int x, int y) { return cells[static_cast<std::size_t>(y * Width + x)]; }
  std::int16_t at(int x, int y) const { return cells[static_cast<std::size_t>(y * Width + x)]; }
};

using MapGrid = Grid<OverworldSize, OverworldSize>;
using RoofGrid = Grid<RoofLayerSize, RoofLayerSize>;

// Row starts of the overworld inside OverworldBlock, indexed -1 to 120.
struct RowStartTable {
  std::array<std::int16_t, 122> entries{};
  std::int16_t& operator[](int row) { return entries[static_cast<std::size_t>(row + 1)]; }
  std::int16_t operator[](int row) const { return entries[static_cast<std::size_t>(row + 1)]; }
};

// The overworld's row pointer table as the ROM holds it, or as a repack has rewritten it.
struct RowPointerState {
  std::array<std::uint8_t, OverworldRowPointerBytes> bytes{};
  bool valid = false;              // it gave the row starts
  bool offsetFileDiffers = false;  // offset.dw exists and says otherwise
  bool repacked = false;           // bytes changed since they were read
};

struct ChestRecord {
  std::int16_t map = 0;
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::int16_t contents = 0;
};

struct StairRecord {
  std::int16_t map = 0;
  std::int16_t x = 0;
  std::int16_t y = 0;
};

using TreasureTableData = std::array<ChestRecord, TreasureCount>;
using StairsTableData = std::array<StairRecord, StaircaseCount>;
using TileSheetData = std::array<std::uint16_t, TileSheetWords>;

// Created once, zero-filled, and overwritten in place.
struct SharedBuffers {
  std::array<std::uint8_t, MapBlockBytes> MapBlock{};
  std::array<std::uint8_t, OverworldBlockBytes> OverworldBlock{};
  RowStartTable OverworldRowStart;
  RowPointerState OverworldRowPointers;
  MapGrid TileGrid;
  RoofGrid RoofLayer;
  MapGrid SpecialsLayer;
  TreasureTableData TreasureTable{};
  StairsTableData StairsDownTable{};
  StairsTableData StairsUpTable{};
  TileSheetData TileSheet{};
  // The people tables, or nothing when the ROM's are not valid or not known for its edition.
  std::optional<PeopleTables> People;
  // Tantegel Castle shows its people after the Dragonlord's fall.
  bool PeopleAfterDragonlord = false;
  // The arrival facing of each staircase (Dragon Warrior only).
  std::array<std::int16_t, StaircaseCount> StairFacingTable{};
};

}  // namespace quarvel::rom

// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The program-wide shared state: every buffer and every scalar the editors share. It is created
// once, zero-filled, and overwritten in place; tests make their own.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/platform.hpp"

namespace quarvel::app {

enum class RomEdition : std::int16_t { DragonWarrior = 0, DragonQuest = 1 };

enum class MapKind : std::int16_t { Town = 0, Shrine = 1, Cave = 2, RoofedTown = 4, Overworld = 5 };

constexpr std::size_t MapBlockBytes = 4738;
constexpr std::size_t OverworldBlockBytes = 2320;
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

// Row starts of the overworld inside OverworldBlock, indexed -1 to 120.
struct RowStartTable {
  std::array<std::int16_t, 122> entries{};
  std::int16_t& operator[](int row) { return entries[static_cast<std::size_t>(row + 1)]; }
  std::int16_t operator[](int row) const { return entries[static_cast<std::size_t>(row + 1)]; }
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

enum SpecialsTool : std::int16_t { Treasure = 0, StairsDown = 1, StairsUp = 2 };

struct SpecialsSelection {
  std::int16_t tool = 0;
  std::int16_t chestIndex = 0;
  std::int16_t stairIndex = 0;
  std::int16_t contents = 0;
};

struct RunCursor {
  std::int16_t row = 0;
  std::int16_t bytePos = 0;
  std::int16_t column = 0;
};

struct EditorState {
  std::string romName;
  std::string commandLine;
  RomEdition edition = RomEdition::DragonWarrior;
  std::int16_t currentMap = 0;
  MapKind mapKind = MapKind::Town;
  std::int16_t maxX = 0;
  std::int16_t maxY = 0;
  std::int16_t cursorX = 0;
  std::int16_t cursorY = 0;
  std::string refusalTune;
  std::string warpTune;
  std::int16_t paintTile = 0;
  std::int16_t drawMode = 0;  // 0 off, -1 on
  SpecialsSelection specialsSelection;
  std::int16_t overworldCursorX = 0;
  std::int16_t overworldCursorY = 0;
  RunCursor runCursor;
};

struct SharedState {
  explicit SharedState(platform::Platform& p) : platform(p) {}

  platform::Platform& platform;
  EditorState editor;
  std::array<std::uint8_t, MapBlockBytes> MapBlock{};
  std::array<std::uint8_t, OverworldBlockBytes> OverworldBlock{};
  RowStartTable OverworldRowStart;
  Grid<OverworldSize, OverworldSize> TileGrid;
  Grid<RoofLayerSize, RoofLayerSize> RoofLayer;
  Grid<OverworldSize, OverworldSize> SpecialsLayer;
  std::array<ChestRecord, TreasureCount> TreasureTable{};
  std::array<StairRecord, StaircaseCount> StairsDownTable{};
  std::array<StairRecord, StaircaseCount> StairsUpTable{};
  // The three tables as the ROM held them when last loaded or saved: a save writes only the
  // records that differ from these, so another program's changes to other records survive.
  std::array<ChestRecord, TreasureCount> TreasureTableOnDisk{};
  std::array<StairRecord, StaircaseCount> StairsDownTableOnDisk{};
  std::array<StairRecord, StaircaseCount> StairsUpTableOnDisk{};
  std::array<std::uint16_t, TileSheetWords> TileSheet{};
};

// The screen of the shared state's platform, for the drawing procedures.
inline platform::Screen& screenOf(SharedState& s) {
  return s.platform.screen;
}

}  // namespace quarvel::app

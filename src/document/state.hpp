// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The program-wide shared state: every buffer and every scalar the editors share. It is created
// once, zero-filled, and overwritten in place; tests make their own.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "document/edit_journal.hpp"
#include "platform/platform.hpp"
#include "rom/grid_tools.hpp"
#include "rom/rom_layout.hpp"
#include "rom/shared_buffers.hpp"
#include "rom/staircase_checks.hpp"

namespace quarvel::document {

// The core's types under the names the editors have always used.
using rom::ChestRecord;
using rom::Grid;
using rom::MapBlockBytes;
using rom::MapKind;
using rom::OverworldBlockBytes;
using rom::OverworldRowPointerBytes;
using rom::OverworldSize;
using rom::RomEdition;
using rom::RoofLayerSize;
using rom::RowPointerState;
using rom::RowStartTable;
using rom::StaircaseCount;
using rom::StairRecord;
using rom::TileSheetWords;
using rom::TreasureCount;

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

// A block of cells marked with B or a Shift drag: its first corner follows the cursor until it is
// fixed. It belongs to the map it was marked on (1 the overworld).
struct BlockSelection {
  enum class Phase : std::int16_t { None, Following, Fixed };
  Phase phase = Phase::None;
  std::int16_t map = 0;
  rom::CellBlock fixed;
  std::int16_t anchorX = 0;
  std::int16_t anchorY = 0;
  // The last key was a Shift drag that marked it: the next one carries on with the same anchor.
  bool dragging = false;
};

// The overworld zoomed in: a window of cells at 16 pixels a cell, its top-left cell as shown.
struct OverworldZoom {
  bool on = false;
  std::int16_t left = 0;
  std::int16_t top = 0;
};

// What the town panel's status lines and paint sample show, as last drawn, so that a key redraws
// only what it changed. Each field keeps the values it shows and its text; none and empty when
// unknown, which draws it whole.
struct TownStatusShown {
  std::uint64_t screenClears = 0;  // the screen's clear count when they were drawn
  bool labels = false;             // "Paint With:" stands
  std::optional<std::pair<rom::MapKind, std::int16_t>> paint;  // the paint value and its name
  std::string paintValue;
  std::string paintName;
  std::optional<std::pair<rom::MapKind, std::int16_t>> sample;
  std::optional<std::int16_t> page;
  std::string pageText;
  std::optional<std::pair<std::int16_t, std::int16_t>> position;  // the cursor's cell
  std::string positionText;
};

// What each cell of the map view shows as the grid painter (ui/grid_painter) last drew it, so a
// cell is drawn again only when what it should show changes. The notes hold while the screen's
// clear count stays and nothing else draws over the cells; cellPx 0 when they hold nothing.
struct GridShown {
  std::uint64_t screenClears = 0;    // the screen's clear count when they were taken
  int cellPx = 0;                    // the size of the cells they describe
  std::vector<std::uint32_t> looks;  // by cell of the view, row by row; 0 when not known
};

// The whole overworld view as last drawn, with the cells, markers and pictures it was drawn
// from: drawn again from the same ones, it is copied (ui/grid_painter).
struct OverworldViewShown {
  rom::MapGrid cells;
  rom::MapGrid markers;
  rom::TileSheetData pictures{};
  std::vector<std::uint8_t> pixels;  // 480x480, row by row; empty when none is kept
};

struct EditorState {
  std::string romName;
  std::string commandLine;
  rom::RomEdition edition = rom::RomEdition::DragonWarrior;
  rom::PrgRange prg;  // of the open ROM, by its iNES header
  std::int16_t currentMap = 0;
  rom::MapKind mapKind = rom::MapKind::Town;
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
  OverworldZoom overworldZoom;
  BlockSelection block;
  // Copied cells, kept for the whole run across maps and editors.
  rom::Clipboard clipboard;
  // A refusal's reason or a question stands on the bottom row (editors/common/bottom_line).
  bool bottomLineUsed = false;
  TownStatusShown townStatus;
  GridShown gridShown;
  OverworldViewShown overworldView;
};

// The buffers of the core together with the editors' scalars and the machine they run on.
struct SharedState : rom::SharedBuffers {
  explicit SharedState(platform::Platform& p) : platform(p) {}

  platform::Platform& platform;
  EditorState editor;
  EditJournal journal;
  // The three tables as the ROM held them when last loaded or saved: a save writes only the
  // records that differ from these, so another program's changes to other records survive.
  rom::TreasureTableData TreasureTableOnDisk{};
  rom::StairsTableData StairsDownTableOnDisk{};
  rom::StairsTableData StairsUpTableOnDisk{};
  std::array<std::int16_t, rom::StaircaseCount> StairFacingTableOnDisk{};
  // The people tables as the ROM holds them, and why they could not be read when they could not.
  std::optional<rom::PeopleTables> PeopleOnDisk;
  rom::PeopleImage PeopleImageOnDisk{};
  // Where the game pre-opens the Throne Room's chests and door (Dragon Warrior only).
  std::optional<rom::ThronePresets> ThronePresets;
  std::string PeopleProblem;
  // MapBlock as the ROM held it when read or last saved. MapBlock itself carries every map's
  // unsaved edits, so they stay while other maps are shown; a save writes the bits that differ.
  std::array<std::uint8_t, rom::MapBlockBytes> MapBlockOnDisk{};
  // The overworld's window and row pointer table as read or last saved: a save writes the run
  // bytes that differ, and refuses when another program changed what it would overwrite.
  std::array<std::uint8_t, rom::OverworldBlockBytes> OverworldBlockOnDisk{};
  std::array<std::uint8_t, rom::OverworldRowPointerBytes> OverworldRowPointersOnDisk{};
};

// The screen of the shared state's platform, for the drawing procedures.
inline platform::Screen& screenOf(SharedState& s) {
  return s.platform.screen;
}

}  // namespace quarvel::document

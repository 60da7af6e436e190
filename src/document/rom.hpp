// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The open ROM: the buffers of the core, which file they came from and its edition, the edit
// journal, and the tables and blocks as the file held them. No view state and no screen: the
// editors' session adds those on top.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "document/edit_journal.hpp"
#include "platform/files/file_io.hpp"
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

struct Rom : rom::SharedBuffers {
  std::string romName;
  rom::RomEdition edition = rom::RomEdition::DragonWarrior;
  rom::PrgRange prg;  // by the file's iNES header
  EditJournal journal;
  // The --backup copy and the test hooks around every read and write of the ROM's files.
  platform::FileAccess files;
  // The three tables as the ROM held them when last loaded or saved: a save writes only the
  // records the journal names that differ from these, so another program's changes to other
  // records survive.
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
  // unsaved edits, so they stay while other maps are shown; a save writes the bits of the cells
  // the journal names that differ.
  std::array<std::uint8_t, rom::MapBlockBytes> MapBlockOnDisk{};
  // The overworld's window and row pointer table as read or last saved: a save writes the run
  // bytes the journal names that differ, and refuses when another program changed what it would
  // overwrite.
  std::array<std::uint8_t, rom::OverworldBlockBytes> OverworldBlockOnDisk{};
  std::array<std::uint8_t, rom::OverworldRowPointerBytes> OverworldRowPointersOnDisk{};
};

}  // namespace quarvel::document

// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Checks of a ROM's maps and tables against what the game needs of them. Each finding is one line
// of text; a problem breaks the game, a note is something a hacker may want to know. Objects are
// numbered from 1, as the specials editor shows them. Nothing here changes what it checks.
//
// Problems: a chest on a cell that shows no chest picture; a chest or staircase end outside its
// map; two chests on one cell (the game finds the first); an overworld row the game reads past
// the end of the map data. Notes: a chest picture with no chest on it; an overworld row stored
// outside the map data (not followed).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "rom/findings.hpp"
#include "rom/rom_layout.hpp"
#include "rom/shared_buffers.hpp"

namespace quarvel::rom {

// Why the chest at `index` cannot be taken in the game, in a few words, or nothing. The chest
// pictures are read from `mapBlock`, laid out as MapBlock.
std::optional<std::string> chestProblem(std::span<const std::uint8_t> mapBlock,
                                        const TreasureTableData& chests, std::size_t index);
// Why a staircase end leads nowhere in the game, in a few words, or nothing.
std::optional<std::string> stairEndProblem(const StairRecord& end);

// One finding per chest off its map or its picture, per pair of chests on one cell, and per
// chest picture on maps 2..29 that no chest stands on (a note).
std::vector<Finding> chestFindings(std::span<const std::uint8_t> mapBlock,
                                   const TreasureTableData& chests);
// One finding per staircase end that leads nowhere.
std::vector<Finding> stairFindings(const StairsTableData& down, const StairsTableData& up);
// One finding per overworld row the game would read past the end of the map data: `dataArea` is
// that data (the window's start up to the row pointer table, at file offset `windowOffset`) and
// `rowPointers` the table's 240 bytes. A row stored elsewhere gets a note.
std::vector<Finding> overworldRowFindings(std::span<const std::uint8_t> dataArea,
                                          std::span<const std::uint8_t> rowPointers,
                                          std::int32_t windowOffset);

struct RomCheck {
  std::vector<Finding> findings;
  std::string error;  // empty when the ROM could be checked
};
// All of the checks above on a ROM image read with `layout`; refused when the image is too
// short to hold what they read.
RomCheck checkRom(std::span<const std::uint8_t> rom, const EditionLayout& layout);

}  // namespace quarvel::rom

// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The checks of the staircases and of the Throne Room's pre-opened chests and door.
//
// Entry j of the entrance table (StairsDownTable) leads to entry j of the arrival table
// (StairsUpTable). The game finds an entrance when the hero steps onto an overworld town, cave or
// castle, or takes stairs down (the overworld's, or a map's); it finds an arrival when the hero
// takes stairs up. An arrival reached through an overworld entrance is left by walking off the
// map, so its cell may be anything.
//
// The Throne Room (map 5), once left, has its chests at (a, a), (b, a), (c, d) and its door at
// (a, e) marked opened; an opened cell reads as brick. The game holds a..e as immediates:
//
//   file offset  0x2F59  0x2F67  0x2F6C  0x2F71  0x2F76
//   value        a       b       c       d       e       (4, 5, 6, 1, 7 in the game)
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "rom/findings.hpp"
#include "rom/shared_buffers.hpp"

namespace quarvel::rom {

// The short reason the end of staircase j is on the wrong cell, or nothing (also when its cell
// is outside its map, which other checks tell, or when the cells needed cannot be read).
std::optional<std::string> staircaseEndProblem(const StairsTableData& entrances,
                                               const StairsTableData& arrivals, std::size_t j,
                                               bool arrivalEnd, const CellReader& cells);
std::vector<Finding> checkStaircases(const StairsTableData& entrances,
                                     const StairsTableData& arrivals, const CellReader& cells);

struct ThroneCell {
  int x = 0;
  int y = 0;
  bool operator==(const ThroneCell&) const = default;
};
struct ThronePresets {
  std::array<ThroneCell, 3> chests;
  ThroneCell door;
};
constexpr std::array<std::int32_t, 5> ThronePresetOffsets = {0x2F59, 0x2F67, 0x2F6C, 0x2F71,
                                                             0x2F76};
// The presets the immediates a..e give.
ThronePresets thronePresetsOf(const std::array<std::uint8_t, ThronePresetOffsets.size()>& operands);
// The presets from the ROM's immediates; nothing when it is too short.
std::optional<ThronePresets> readThronePresets(std::span<const std::uint8_t> rom);

// The short reason a chest is a problem for the presets (a Throne Room chest where the game
// does not pre-open one), or nothing.
std::optional<std::string> throneChestProblem(const ChestRecord& chest,
                                              const ThronePresets& presets);
// Throne Room chests away from the presets, and preset cells with no chest or door.
std::vector<Finding> checkThroneRoom(const TreasureTableData& chests, const ThronePresets& presets,
                                     const CellReader& cells);

}  // namespace quarvel::rom

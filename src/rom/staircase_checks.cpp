// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "rom/staircase_checks.hpp"

#include "rom/map_catalogue.hpp"

namespace quarvel::rom {
namespace {

// The name is cut at its first double space; without one, find gives npos and substr keeps the
// whole name. A map findMap does not know is still named by its number, so a finding can be worded
// for any record.
std::string mapTitle(int map) {
  const MapEntry* entry = findMap(map);
  if (entry == nullptr) return "map " + std::to_string(map);
  return std::string(entry->name.substr(0, entry->name.find("  ")));
}

std::string cellText(int x, int y) {
  return std::to_string(x) + "," + std::to_string(y);
}

// The map is tested along with the nibble because this range has its meaning only on the
// overworld; the same number on another map stands for a different cell.
bool steppedOnto(int map, int nibble) {
  return map == OverworldMap && nibble >= OverworldTownNibble && nibble <= OverworldCastleNibble;
}

}  // namespace

// Both ends begin with the entrance's cell, since the way in decides whether the arrival needs
// stairs at all. An entrance is judged by its own cell alone. An index past the table gives
// nothing.
std::optional<std::string> staircaseEndProblem(const StairsTableData& entrances,
                                               const StairsTableData& arrivals, std::size_t j,
                                               bool arrivalEnd, const CellReader& cells) {
  if (j >= StaircaseCount) return std::nullopt;
  const StairRecord& entrance = entrances[j];
  const auto entranceCell = cells(entrance.map, entrance.x, entrance.y);
  if (!arrivalEnd) {
    if (!entranceCell) return std::nullopt;
    const int nibble = gameNibble(entrance.map, *entranceCell);
    // The overworld accepts several kinds of entrance, so it is settled before the single wanted
    // nibble below is chosen.
    if (entrance.map == OverworldMap) {
      if (steppedOnto(entrance.map, nibble) || nibble == OverworldStairsDownNibble) {
        return std::nullopt;
      }
      return "Not on a town, cave, castle or stairs down";
    }
    // Maps from FirstDungeonMap on and the maps before it have different nibbles for stairs, so
    // the map number picks which one to compare with.
    const int wanted =
        entrance.map >= FirstDungeonMap ? DungeonStairsDownNibble : TownStairsDownNibble;
    if (nibble == wanted) return std::nullopt;
    return "Not on stairs down";
  }
  // Through an overworld entrance the arrival is left by walking off the map; with the entrance's
  // cell unknown, so is what the arrival should be.
  if (!entranceCell || steppedOnto(entrance.map, gameNibble(entrance.map, *entranceCell))) {
    return std::nullopt;
  }
  const StairRecord& arrival = arrivals[j];
  const auto arrivalCell = cells(arrival.map, arrival.x, arrival.y);
  if (!arrivalCell) return std::nullopt;
  // Comes after the cell has been read, so an arrival whose cell is unreadable stays unreported
  // even on the overworld.
  if (arrival.map == OverworldMap) return "Not on stairs up: the overworld has none";
  const int wanted = arrival.map >= FirstDungeonMap ? DungeonStairsUpNibble : TownStairsUpNibble;
  if (gameNibble(arrival.map, *arrivalCell) == wanted) return std::nullopt;
  return "Not on stairs up";
}

// Gives at most two findings per staircase, in table order with the entrance before the arrival.
// Staircases are numbered from 1 in the text, so j = 0 reads "Staircase 1".
std::vector<Finding> checkStaircases(const StairsTableData& entrances,
                                     const StairsTableData& arrivals, const CellReader& cells) {
  std::vector<Finding> findings;
  for (std::size_t j = 0; j < StaircaseCount; ++j) {
    for (bool arrivalEnd : {false, true}) {
      const auto problem = staircaseEndProblem(entrances, arrivals, j, arrivalEnd, cells);
      if (!problem) continue;
      // The record named in the text has to come from the same table as the end just checked.
      const StairRecord& end = arrivalEnd ? arrivals[j] : entrances[j];
      findings.push_back({true, "Staircase " + std::to_string(j + 1) + ", " +
                                    (arrivalEnd ? "arrival" : "entrance") + " at " +
                                    mapTitle(end.map) + " " + cellText(end.x, end.y) + ": " +
                                    *problem});
    }
  }
  return findings;
}

// The operand a is used four times: as both coordinates of the first chest, the y of the second
// and the x of the door. With 4, 5, 6, 1, 7 the chests are (4,4), (5,4) and (6,1) and the door
// (4,7), so changing a alone moves three of the four cells.
ThronePresets thronePresetsOf(
    const std::array<std::uint8_t, ThronePresetOffsets.size()>& operands) {
  const auto [a, b, c, d, e] = operands;
  return ThronePresets{{{{a, a}, {b, a}, {c, d}}}, {a, e}};
}

std::optional<ThronePresets> readThronePresets(std::span<const std::uint8_t> rom) {
  std::array<std::uint8_t, ThronePresetOffsets.size()> operands{};
  for (std::size_t k = 0; k < operands.size(); ++k) {
    const auto at = static_cast<std::size_t>(ThronePresetOffsets[k]);
    // Each offset is tested before it is read, and one missing operand drops the whole result, so
    // callers never get partly filled presets.
    if (at >= rom.size()) return std::nullopt;
    operands[k] = rom[at];
  }
  return thronePresetsOf(operands);
}

// Chests on other maps pass untouched. In the Throne Room, matching any one of the three preset
// cells is enough, whatever the chest's index or contents.
std::optional<std::string> throneChestProblem(const ChestRecord& chest,
                                              const ThronePresets& presets) {
  if (chest.map != ThroneRoomMap) return std::nullopt;
  for (const ThroneCell& cell : presets.chests) {
    if (cell.x == chest.x && cell.y == chest.y) return std::nullopt;
  }
  return "Not where the game pre-opens a chest";
}

// Compares in both directions: first each chest record with the presets, then each preset cell
// with the records and the map. Moving one chest off its preset can therefore give two findings,
// one for the chest and one for the cell it left.
std::vector<Finding> checkThroneRoom(const TreasureTableData& chests, const ThronePresets& presets,
                                     const CellReader& cells) {
  std::vector<Finding> findings;
  for (std::size_t i = 0; i < chests.size(); ++i) {
    if (auto problem = throneChestProblem(chests[i], presets)) {
      findings.push_back({true, "Chest " + std::to_string(i + 1) + " at Throne Room " +
                                    cellText(chests[i].x, chests[i].y) + ": " + *problem +
                                    ", so it can be taken again on every visit"});
    }
  }
  for (const ThroneCell& cell : presets.chests) {
    bool found = false;
    for (const ChestRecord& chest : chests) {
      found = found || (chest.map == ThroneRoomMap && chest.x == cell.x && chest.y == cell.y);
    }
    const auto value = cells(ThroneRoomMap, cell.x, cell.y);
    // A preset chest needs both a record in the table and a chest drawn on the map. An unreadable
    // cell counts as missing here, whereas staircaseEndProblem stays silent about one.
    if (!found || !value || gameNibble(ThroneRoomMap, *value) != TownChestNibble) {
      findings.push_back({true, "Throne Room " + cellText(cell.x, cell.y) +
                                    ": the game pre-opens a chest there, but none is there, so "
                                    "the cell reads as brick after the first visit"});
    }
  }
  // Doors have no record in the chest table, so only the map's cell can be tested.
  const auto door = cells(ThroneRoomMap, presets.door.x, presets.door.y);
  if (!door || gameNibble(ThroneRoomMap, *door) != TownDoorNibble) {
    findings.push_back({true, "Throne Room " + cellText(presets.door.x, presets.door.y) +
                                  ": the game pre-opens a door there, but none is there, so the "
                                  "cell reads as brick after the first visit"});
  }
  return findings;
}

}  // namespace quarvel::rom

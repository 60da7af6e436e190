// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "rom/door_and_people_checks.hpp"

#include "rom/map_catalogue.hpp"
#include "rom/overworld_format.hpp"
#include "rom/people_checks.hpp"
#include "rom/people_tables.hpp"
#include "rom/rom_layout.hpp"
#include "rom/specials_records.hpp"
#include "rom/staircase_checks.hpp"

namespace quarvel::rom {

// Checks a ROM's people, staircases and Throne Room against its maps and gathers the results as
// findings. romCellReader builds one lookup from map and coordinates to cell value, hiding that
// the overworld is stored as runs and the other maps as two cells to a byte. checkPeopleAndDoors
// decodes the tables and hands them, with that lookup, to the separate checks. Unreadable people
// tables do not stop the staircase checks, but a staircase or chest table cut short ends the run
// with what was found so far.
CellReader romCellReader(std::span<const std::uint8_t> rom, RomEdition edition) {
  const EditionLayout& layout = layoutFor(edition);
  std::optional<rom::RowStarts> rows;
  const auto dataEnd = static_cast<std::size_t>(layout.overworldRowPointers);
  // A ROM too short for the row pointers leaves `rows` empty, and every overworld cell then reads
  // as nothing.
  if (rom.size() >= dataEnd + static_cast<std::size_t>(rom::RowPointerBytes)) {
    const auto data = rom.subspan(static_cast<std::size_t>(layout.overworldBlock),
                                  static_cast<std::size_t>(rom::dataAreaBytes(layout)));
    rows = rom::rowStartsFromPointers(
        rom.subspan(dataEnd, static_cast<std::size_t>(rom::RowPointerBytes)), data,
        layout.overworldBlock);
  }
  // The reader copies the layout and row starts but only a view of the ROM, so the ROM's bytes
  // must outlive it.
  return [rom, layout, rows](int map, int x, int y) -> std::optional<int> {
    const MapEntry* entry = findMap(map);
    if (entry == nullptr || map == NullMap || x < 0 || y < 0 || x >= entry->width ||
        y >= entry->height) {
      return std::nullopt;
    }
    if (map == OverworldMap) {
      if (!rows) return std::nullopt;
      // Runs are added up until they pass x, reading on past the row's own bytes as the game does.
      const auto data = rom.subspan(static_cast<std::size_t>(layout.overworldBlock),
                                    static_cast<std::size_t>(rom::dataAreaBytes(layout)));
      int covered = 0;
      for (auto at = static_cast<std::size_t>((*rows)[static_cast<std::size_t>(y)]);
           at < data.size(); ++at) {
        // The low nibble is the run length less one and the high nibble the cell value: bytes
        // 0x52, 0x31 give 5 for x 0 to 2 and 3 for x 3 to 4.
        covered += (data[at] & 0x0F) + 1;
        if (covered > x) return data[at] >> 4;
      }
      return std::nullopt;
    }
    const std::size_t at = static_cast<std::size_t>(layout.mapBlock + entry->blockOffset) +
                           static_cast<std::size_t>(y * (entry->width / 2) + x / 2);
    if (at >= rom.size()) return std::nullopt;
    return x % 2 == 0 ? rom[at] >> 4 : rom[at] & 0x0F;
  };
}

std::vector<Finding> checkPeopleAndDoors(std::span<const std::uint8_t> rom, RomEdition edition) {
  if (edition == RomEdition::DragonQuest) {
    return {{false, "People, staircase ends and Throne Room presets: not known for this edition"}};
  }
  std::vector<Finding> findings;
  const CellReader cells = romCellReader(rom, edition);
  const PeopleRead people = readPeopleTables(rom);
  if (people.tables) {
    for (Finding& f : checkPeople(*people.tables, cells)) findings.push_back(std::move(f));
  } else {
    findings.push_back({false, "People not checked: " + people.problem});
  }
  const EditionLayout& layout = layoutFor(edition);
  auto tableBytes = [&](std::int32_t offset, std::size_t bytes) {
    const auto at = static_cast<std::size_t>(offset);
    // An empty span stands for a table that runs past the end of the ROM, so a partial table is
    // never decoded.
    return at + bytes <= rom.size() ? rom.subspan(at, bytes) : std::span<const std::uint8_t>{};
  };
  const auto entranceBytes = tableBytes(layout.stairsDownTable, StairsTableBytes);
  const auto arrivalBytes = tableBytes(layout.stairsUpTable, StairsTableBytes);
  const auto chestBytes = tableBytes(layout.treasureTable, TreasureTableBytes);
  // All three tables must be whole before any is decoded; a short chest table therefore drops the
  // staircase checks too.
  if (entranceBytes.empty() || arrivalBytes.empty() || chestBytes.empty()) {
    findings.push_back({false, "Staircases not checked: the ROM is too short"});
    return findings;
  }
  StairsTableData entrances{};
  StairsTableData arrivals{};
  TreasureTableData chests{};
  decodeSpecialsTable(entranceBytes, entrances);
  decodeSpecialsTable(arrivalBytes, arrivals);
  decodeSpecialsTable(chestBytes, chests);
  for (Finding& f : checkStaircases(entrances, arrivals, cells)) findings.push_back(std::move(f));
  if (const auto presets = readThronePresets(rom)) {
    for (Finding& f : checkThroneRoom(chests, *presets, cells)) findings.push_back(std::move(f));
  }
  return findings;
}

}  // namespace quarvel::rom

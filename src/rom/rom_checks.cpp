// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "rom/rom_checks.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <utility>

#include "rom/chest_pictures.hpp"
#include "rom/map_catalogue.hpp"
#include "rom/specials_records.hpp"

namespace quarvel::rom {
namespace {

// Tests chests, staircase ends and overworld rows against the map catalogue and the map bytes, and
// turns each result into a line of text. For a whole image checkRom comes first: it refuses one
// that is too short, decodes the tables, then appends the chest, staircase and row findings in
// that order. The place tests return a reason as a sentence fragment, or nothing, and the callers
// put the object's name in front. The same fragments therefore serve the single-object questions
// and the full lists. No state is kept between calls.
constexpr int OverworldRowCells = OverworldSize;
constexpr std::size_t RowPointerCount = OverworldSize;
constexpr std::int32_t CpuBankStart = 0x8000;
constexpr std::int32_t FileHeaderBytes = 0x10;
constexpr int FirstUnusedOverworldValue = 13;

// Sixteen characters are enough: a 32-bit value takes at most eight hex digits and a minus sign.
// to_chars writes lower case without a prefix, so 0x9D5D arrives as "9d5d" and is raised digit by
// digit.
std::string hex(std::int32_t value) {
  std::array<char, 16> buffer{};
  const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, 16).ptr;
  std::string text = "0x";
  for (const char* c = buffer.data(); c != end; ++c) {
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    text += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  }
  return text;
}

std::string placeText(int map, int x, int y) {
  return "map " + std::to_string(map) + " at " + std::to_string(x) + "," + std::to_string(y);
}

// Why (map, x, y) is no cell the game can reach, or nothing.
std::optional<std::string> placeProblem(int map, int x, int y) {
  // The order matters: map 0 gets its own wording before the catalogue is asked, and the null test
  // must come before the entry's size is read.
  if (map == NullMap) return "on map 0, which the game never loads";
  const MapEntry* entry = findMap(map);
  if (entry == nullptr) return "on map " + std::to_string(map) + ", which does not exist";
  // Cells count from 0, so on a map 20 wide x may be 0 to 19 and 20 is already outside.
  if (x < 0 || y < 0 || x >= entry->width || y >= entry->height) {
    return "outside its " + std::to_string(entry->width) + "x" + std::to_string(entry->height) +
           " map";
  }
  return std::nullopt;
}

// What the chest holds is left out on purpose of the comparison: two records with different
// contents still collide when they share a cell.
bool sameCell(const ChestRecord& a, const ChestRecord& b) {
  return a.map == b.map && a.x == b.x && a.y == b.y;
}

bool showsChestAt(std::span<const std::uint8_t> mapBlock, int map, int x, int y) {
  // A place with no cell in the block, or a cell that cannot be read, counts as showing no chest
  // instead of being an error.
  const std::optional<BlockCell> cell = blockCell(map, x, y);
  if (!cell) return false;
  const std::optional<int> value = readBlockCell(mapBlock, *cell);
  return value && showsChest(map, *value);
}

// The first chest before `index` on the same cell, if any.
std::optional<std::size_t> earlierOnCell(const TreasureTableData& chests, std::size_t index) {
  // The search runs upwards and stops at the first match, so with chests 1, 2 and 3 on one cell
  // both 2 and 3 are told about chest 1.
  for (std::size_t j = 0; j < index; ++j) {
    if (sameCell(chests[j], chests[index])) return j;
  }
  return std::nullopt;
}

std::optional<std::string> chestPlaceProblem(std::span<const std::uint8_t> mapBlock,
                                             const ChestRecord& chest) {
  // The place is tested before the picture, so a chest off its map is reported for that and not
  // for a missing picture as well.
  if (auto problem = placeProblem(chest.map, chest.x, chest.y)) return problem;
  if (!showsChestAt(mapBlock, chest.map, chest.x, chest.y)) return "no chest picture under it";
  return std::nullopt;
}

std::string chestName(std::size_t index, const ChestRecord& chest) {
  return "chest " + std::to_string(index + 1) + " (" + placeText(chest.map, chest.x, chest.y) + ")";
}

void addDecorations(std::span<const std::uint8_t> mapBlock, const TreasureTableData& chests,
                    std::vector<Finding>& findings) {
  for (const MapEntry& entry : MapCatalogue) {
    if (!hasChestPicture(entry.number)) continue;
    for (int y = 0; y < entry.height; ++y) {
      for (int x = 0; x < entry.width; ++x) {
        if (!showsChestAt(mapBlock, entry.number, x, y)) continue;
        // The last field, 0, is a filler: sameCell compares just map, x and y.
        const ChestRecord here{entry.number, static_cast<std::int16_t>(x),
                               static_cast<std::int16_t>(y), 0};
        if (std::ranges::any_of(chests, [&](const ChestRecord& c) { return sameCell(c, here); })) {
          continue;
        }
        findings.push_back({false, placeText(entry.number, x, y) + " (" + std::string(entry.name) +
                                       "): a chest picture with no chest, nothing to take there"});
      }
    }
  }
}

// How many cells the runs from data[start] on cover, up to the row's 120.
int cellsBefore(std::span<const std::uint8_t> data, std::size_t start) {
  int cells = 0;
  // Each byte is one run, with its length less one in the low four bits: 0x2F covers 16 cells and
  // 0x20 covers one. The last run may overshoot, so a result above 120 is possible; a result below
  // 120 means that the data ran out first.
  for (std::size_t p = start; p < data.size() && cells < OverworldRowCells; ++p) {
    cells += (data[p] & 0x0F) + 1;
  }
  return cells;
}

}  // namespace

std::optional<std::string> chestProblem(std::span<const std::uint8_t> mapBlock,
                                        const TreasureTableData& chests, std::size_t index) {
  // An index past the table gives the same answer as a chest without a problem, so callers cannot
  // tell the two apart.
  if (index >= chests.size()) return std::nullopt;
  if (auto problem = chestPlaceProblem(mapBlock, chests[index])) return problem;
  if (auto earlier = earlierOnCell(chests, index)) {
    return "on the cell of chest " + std::to_string(*earlier + 1) + ", which the game finds first";
  }
  // Later chests are searched too, unlike in chestFindings, so that asking about either chest of a
  // pair reveals the clash. The earlier one wins when both exist: the middle of three is told
  // about the first.
  for (std::size_t j = index + 1; j < chests.size(); ++j) {
    if (sameCell(chests[j], chests[index])) {
      return "chest " + std::to_string(j + 1) + " stands on its cell too";
    }
  }
  return std::nullopt;
}

std::optional<std::string> stairEndProblem(const StairRecord& end) {
  return placeProblem(end.map, end.x, end.y);
}

std::vector<Finding> chestFindings(std::span<const std::uint8_t> mapBlock,
                                   const TreasureTableData& chests) {
  std::vector<Finding> findings;
  for (std::size_t i = 0; i < chests.size(); ++i) {
    const ChestRecord& chest = chests[i];
    if (auto problem = chestPlaceProblem(mapBlock, chest)) {
      findings.push_back({true, chestName(i, chest) + ": " + *problem});
    }
    // A chest off its map is not tested for sharing a cell, as it has no real cell to share. A
    // chest that merely lacks a picture goes on, so it can get two findings.
    if (placeProblem(chest.map, chest.x, chest.y)) continue;
    if (auto earlier = earlierOnCell(chests, i)) {
      findings.push_back({true, chestName(i, chest) + ": on the cell of chest " +
                                    std::to_string(*earlier + 1) +
                                    ", which the game finds first, so it can never be taken"});
    }
  }
  addDecorations(mapBlock, chests, findings);
  return findings;
}

std::vector<Finding> stairFindings(const StairsTableData& down, const StairsTableData& up) {
  std::vector<Finding> findings;
  for (std::size_t j = 0; j < down.size(); ++j) {
    // Entry j of both tables describes the two ends of one staircase, so the tables must have the
    // same length and order. Each end is judged alone, and a staircase can give two findings.
    for (const auto& [end, name] : {std::pair{down[j], "down"}, std::pair{up[j], "up"}}) {
      if (auto problem = stairEndProblem(end)) {
        findings.push_back({true, "staircase " + std::to_string(j + 1) + ", " + name + " end (" +
                                      placeText(end.map, end.x, end.y) + "): " + *problem});
      }
    }
  }
  return findings;
}

std::vector<Finding> overworldRowFindings(std::span<const std::uint8_t> dataArea,
                                          std::span<const std::uint8_t> rowPointers,
                                          std::int32_t windowOffset) {
  std::vector<Finding> findings;
  // The CPU address of the data area's first byte. For Dragon Warrior, 0x1D6D - 0x10 + 0x8000 =
  // 0x9D5D, so a row pointer of 0x9D5F gives start 2.
  const std::int32_t firstCpu = windowOffset - FileHeaderBytes + CpuBankStart;
  const auto dataBytes = static_cast<std::int32_t>(dataArea.size());
  // Testing the high byte's index ends the loop early on a short table, so half a pointer is never
  // read.
  for (std::size_t row = 0; row < RowPointerCount && 2 * row + 1 < rowPointers.size(); ++row) {
    const std::int32_t cpu = rowPointers[2 * row] | (rowPointers[2 * row + 1] << 8);
    const std::int32_t start = cpu - firstCpu;
    const std::string name = "overworld row " + std::to_string(row);
    // The end is exclusive. Dragon Warrior's area has 2294 bytes, so pointer 0xA653 gives start
    // 2294, the first byte of the pointer table, and counts as outside. Such a row must be
    // skipped, since start is used as an index below.
    if (start < 0 || start >= dataBytes) {
      findings.push_back({false, name + " is stored outside the map data (CPU address " + hex(cpu) +
                                     "); not followed"});
      continue;
    }
    // Values 13 to 15 are never in the game's own overworld; the first such run of a row is named.
    int column = 0;
    for (auto at = static_cast<std::size_t>(start);
         at < dataArea.size() && column < OverworldRowCells; ++at) {
      const int terrain = dataArea[at] >> 4;
      if (terrain >= FirstUnusedOverworldValue) {
        findings.push_back({true, name + ", column " + std::to_string(column) + ": value " +
                                      std::to_string(terrain) + " is not a tile of the game"});
        break;
      }
      // Moves to the column where the next run begins: after a first byte of 0x2F, a second byte
      // of 0xD3 is reported at column 16.
      column += (dataArea[at] & 0x0F) + 1;
    }
    // Counted afresh, because the loop above may have stopped early at a bad value. A row can
    // therefore get both findings. Seven bytes of 0x1F before the end of the data would give 112
    // of 120 cells.
    const int cells = cellsBefore(dataArea, static_cast<std::size_t>(start));
    if (cells < OverworldRowCells) {
      findings.push_back({true, name + ": the game reads past the end of the map data (" +
                                    hex(windowOffset + dataBytes) + "); the bytes from " +
                                    hex(windowOffset + start) + " on give " +
                                    std::to_string(cells) + " of its 120 cells"});
    }
  }
  return findings;
}

RomCheck checkRom(std::span<const std::uint8_t> rom, const EditionLayout& layout) {
  RomCheck check;
  // Ends are one past the last byte, in 64 bits so that the sums cannot overflow. The overworld
  // data needs no entry, as it is read up to the row pointer table, whose own end is listed.
  const std::int64_t ends[] = {
      layout.mapBlock + std::int64_t{MapBlockBytes},
      layout.treasureTable + std::int64_t{TreasureTableBytes},
      layout.stairsDownTable + std::int64_t{StairsTableBytes},
      layout.stairsUpTable + std::int64_t{StairsTableBytes},
      layout.overworldRowPointers + std::int64_t{OverworldRowPointerBytes},
  };
  std::int64_t needed = 0;
  for (std::int64_t end : ends) needed = end > needed ? end : needed;
  // This must come before the first bytesAt: subspan does not check its range, and a short image
  // would be read past its end.
  if (static_cast<std::int64_t>(rom.size()) < needed) {
    check.error = "the ROM is " + std::to_string(rom.size()) + " bytes, too short to check (" +
                  std::to_string(needed) + " needed)";
    return check;
  }
  auto bytesAt = [&](std::int32_t offset, std::size_t count) {
    return rom.subspan(static_cast<std::size_t>(offset), count);
  };
  TreasureTableData chests{};
  StairsTableData down{};
  StairsTableData up{};
  decodeSpecialsTable(bytesAt(layout.treasureTable, TreasureTableBytes), chests);
  decodeSpecialsTable(bytesAt(layout.stairsDownTable, StairsTableBytes), down);
  decodeSpecialsTable(bytesAt(layout.stairsUpTable, StairsTableBytes), up);
  const auto mapBlock = bytesAt(layout.mapBlock, MapBlockBytes);
  // Stops at the row pointer table, not at the window's end: 0x2663 - 0x1D6D = 2294 bytes for
  // Dragon Warrior. The window's last 26 bytes are pointers and would otherwise be counted as
  // runs.
  const auto dataArea =
      bytesAt(layout.overworldBlock,
              static_cast<std::size_t>(layout.overworldRowPointers - layout.overworldBlock));

  auto append = [&](std::vector<Finding> part) {
    for (Finding& f : part) check.findings.push_back(std::move(f));
  };
  append(chestFindings(mapBlock, chests));
  append(stairFindings(down, up));
  append(overworldRowFindings(dataArea,
                              bytesAt(layout.overworldRowPointers, OverworldRowPointerBytes),
                              layout.overworldBlock));
  return check;
}

}  // namespace quarvel::rom

// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/specials/specials_tables.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files.hpp"
#include "rom/rom_layout.hpp"
#include "rom/specials_records.hpp"

namespace quarvel::specials {
namespace {

constexpr std::string_view LoadWhere = "loadSpecialsTables";
constexpr std::string_view SaveWhere = "saveSpecialsTables";

// Every record of a table on map 0xFF, which no map has.
constexpr auto UnknownRecords = [] {
  std::array<std::uint8_t, std::max(rom::TreasureTableBytes, rom::StairsTableBytes)> bytes{};
  bytes.fill(0xFF);
  return bytes;
}();

// Only the bytes the file holds reach the table, so a short ROM leaves the other fields as
// they were.
template <std::size_t Bytes, typename Table>
void loadTable(app::SharedState& s, std::int32_t offset, Table& table) {
  std::array<std::uint8_t, Bytes> block{};
  platform::File rom = platform::openFile(s.platform, s.editor.romName, LoadWhere);
  const std::size_t read = platform::readBlock(s.platform, rom, offset, block, LoadWhere);
  rom.close();
  rom::decodeSpecialsTable(std::span<const std::uint8_t>(block).first(std::min(read, Bytes)),
                           table);
}

// The bytes of one table's changed records, kept for the writes that point into them. A record
// is written when its bytes differ from those of the table as the ROM held it.
template <typename Table, std::size_t RecordBytes>
struct TableChanges {
  decltype(rom::encodeSpecialsTable(std::declval<const Table&>())) bytes{};

  void addWrites(std::int32_t offset, const Table& table, const Table& onDisk,
                 std::vector<platform::ByteWrite>& writes) {
    bytes = rom::encodeSpecialsTable(table);
    const auto old = rom::encodeSpecialsTable(onDisk);
    for (std::size_t at = 0; at + RecordBytes <= bytes.size(); at += RecordBytes) {
      if (std::equal(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                     bytes.begin() + static_cast<std::ptrdiff_t>(at + RecordBytes),
                     old.begin() + static_cast<std::ptrdiff_t>(at))) {
        continue;
      }
      writes.push_back({std::int64_t{offset} + static_cast<std::int64_t>(at),
                        std::span<const std::uint8_t>(bytes).subspan(at, RecordBytes)});
    }
  }
};

}  // namespace

void loadSpecialsTables(app::SharedState& s) {
  const rom::EditionLayout& layout = rom::layoutFor(s.editor.edition);
  if (rom::specialsTablesKnown(s.editor.edition, s.editor.prg)) {
    loadTable<rom::TreasureTableBytes>(s, layout.treasureTable, s.TreasureTable);
    loadTable<rom::StairsTableBytes>(s, layout.stairsDownTable, s.StairsDownTable);
    loadTable<rom::StairsTableBytes>(s, layout.stairsUpTable, s.StairsUpTable);
  } else {
    // Outside the PRG-ROM: nothing is read, and records on no map put no chest or stairs anywhere.
    rom::decodeSpecialsTable(UnknownRecords, s.TreasureTable);
    rom::decodeSpecialsTable(UnknownRecords, s.StairsDownTable);
    rom::decodeSpecialsTable(UnknownRecords, s.StairsUpTable);
  }
  app::reloadHistory(s.journal[app::SpecialsHistory]);
  s.TreasureTableOnDisk = s.TreasureTable;
  s.StairsDownTableOnDisk = s.StairsDownTable;
  s.StairsUpTableOnDisk = s.StairsUpTable;
}

bool saveSpecialsTables(app::SharedState& s) {
  if (!rom::specialsTablesKnown(s.editor.edition, s.editor.prg)) return false;
  const rom::EditionLayout& layout = rom::layoutFor(s.editor.edition);
  std::vector<platform::ByteWrite> writes;
  TableChanges<rom::TreasureTableData, rom::TreasureRecordBytes> chests;
  TableChanges<rom::StairsTableData, rom::StairRecordBytes> down;
  TableChanges<rom::StairsTableData, rom::StairRecordBytes> up;
  chests.addWrites(layout.treasureTable, s.TreasureTable, s.TreasureTableOnDisk, writes);
  down.addWrites(layout.stairsDownTable, s.StairsDownTable, s.StairsDownTableOnDisk, writes);
  up.addWrites(layout.stairsUpTable, s.StairsUpTable, s.StairsUpTableOnDisk, writes);
  if (!writes.empty() && !platform::writeRanges(s.platform, s.editor.romName, writes, SaveWhere)) {
    return false;
  }
  s.TreasureTableOnDisk = s.TreasureTable;
  s.StairsDownTableOnDisk = s.StairsDownTable;
  s.StairsUpTableOnDisk = s.StairsUpTable;
  app::markSaved(s.journal[app::SpecialsHistory]);
  return true;
}

}  // namespace quarvel::specials

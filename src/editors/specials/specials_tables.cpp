// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/specials/specials_tables.hpp"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/files.hpp"
#include "rom/rom_layout.hpp"

namespace quarvel::specials {
namespace {

constexpr std::string_view LoadWhere = "loadSpecialsTables";
constexpr std::string_view SaveWhere = "saveSpecialsTables";

// The fields of a record in ROM byte order: byte k of a record is field k.
std::array<std::int16_t*, rom::TreasureRecordBytes> fieldsOf(app::ChestRecord& r) {
  return {&r.map, &r.x, &r.y, &r.contents};
}
std::array<std::int16_t*, rom::StairRecordBytes> fieldsOf(app::StairRecord& r) {
  return {&r.map, &r.x, &r.y};
}

template <typename Record>
constexpr std::size_t RecordBytes = decltype(fieldsOf(std::declval<Record&>()))().size();

// Only the bytes the file holds reach the table, so a short ROM leaves the other fields as
// they were.
template <typename Record, std::size_t Count>
void loadTable(app::SharedState& s, std::int32_t offset, std::array<Record, Count>& table) {
  constexpr std::size_t recordBytes = RecordBytes<Record>;
  std::array<std::uint8_t, Count * recordBytes> block{};
  platform::File rom = platform::openFile(s.platform, s.editor.romName, LoadWhere);
  const std::size_t read = platform::readBlock(s.platform, rom, offset, block, LoadWhere);
  rom.close();
  for (std::size_t k = 0; k < read && k < block.size(); ++k) {
    *fieldsOf(table[k / recordBytes])[k % recordBytes] = block[k];
  }
}

template <typename Record>
std::array<std::uint8_t, RecordBytes<Record>> recordBytes(Record record) {
  std::array<std::uint8_t, RecordBytes<Record>> bytes{};
  const auto fields = fieldsOf(record);
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    bytes[k] = static_cast<std::uint8_t>(*fields[k] & 0xFF);
  }
  return bytes;
}

// The bytes of one table's changed records, kept for the writes that point into them.
template <typename Record, std::size_t Count>
struct TableChanges {
  std::array<std::array<std::uint8_t, RecordBytes<Record>>, Count> bytes{};

  void addWrites(std::int32_t offset, const std::array<Record, Count>& table,
                 const std::array<Record, Count>& onDisk,
                 std::vector<platform::ByteWrite>& writes) {
    for (std::size_t i = 0; i < Count; ++i) {
      bytes[i] = recordBytes(table[i]);
      if (bytes[i] == recordBytes(onDisk[i])) continue;
      writes.push_back(
          {std::int64_t{offset} + static_cast<std::int64_t>(i * bytes[i].size()), bytes[i]});
    }
  }
};

}  // namespace

void loadSpecialsTables(app::SharedState& s) {
  const rom::EditionLayout& layout = rom::layoutFor(s.editor.edition);
  loadTable(s, layout.treasureTable, s.TreasureTable);
  loadTable(s, layout.stairsDownTable, s.StairsDownTable);
  loadTable(s, layout.stairsUpTable, s.StairsUpTable);
  s.TreasureTableOnDisk = s.TreasureTable;
  s.StairsDownTableOnDisk = s.StairsDownTable;
  s.StairsUpTableOnDisk = s.StairsUpTable;
}

void saveSpecialsTables(app::SharedState& s) {
  const rom::EditionLayout& layout = rom::layoutFor(s.editor.edition);
  std::vector<platform::ByteWrite> writes;
  TableChanges<app::ChestRecord, app::TreasureCount> chests;
  TableChanges<app::StairRecord, app::StaircaseCount> down;
  TableChanges<app::StairRecord, app::StaircaseCount> up;
  chests.addWrites(layout.treasureTable, s.TreasureTable, s.TreasureTableOnDisk, writes);
  down.addWrites(layout.stairsDownTable, s.StairsDownTable, s.StairsDownTableOnDisk, writes);
  up.addWrites(layout.stairsUpTable, s.StairsUpTable, s.StairsUpTableOnDisk, writes);
  if (writes.empty()) return;
  if (!platform::writeRanges(s.platform, s.editor.romName, writes, SaveWhere)) return;
  s.TreasureTableOnDisk = s.TreasureTable;
  s.StairsDownTableOnDisk = s.StairsDownTable;
  s.StairsUpTableOnDisk = s.StairsUpTable;
}

}  // namespace quarvel::specials

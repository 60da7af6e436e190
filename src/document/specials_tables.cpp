// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "document/specials_tables.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files/file_io.hpp"
#include "rom/chest_pictures.hpp"
#include "rom/rom_layout.hpp"
#include "rom/specials_records.hpp"
#include "rom/staircase_facing.hpp"

namespace quarvel::document {
namespace {

constexpr std::string_view LoadWhere = "loadSpecialsTables";
constexpr std::string_view SaveWhere = "saveSpecialsTables";

// Only the bytes the file holds reach the table, so a short ROM leaves the other fields as
// they were.
template <std::size_t Bytes, typename Table>
void loadTable(Rom& s, std::int32_t offset, Table& table, FileErrors& errors) {
  std::array<std::uint8_t, Bytes> block{};
  platform::File rom = keep(platform::openFile(s.romName, LoadWhere), errors);
  const std::size_t read =
      keep(platform::readBlock(s.files, rom, offset, block, LoadWhere), errors);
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

// The map cells the specials history has changed: those a chest carried its picture through.
std::set<std::size_t> carriedCells(const Rom& s) {
  std::set<std::size_t> nibbles;
  for (const document::EditStep& step : s.journal[document::SpecialsHistory].steps) {
    for (const document::EditChange& c : step.changes) {
      if (c.target == document::EditTarget::MapBlockCell) nibbles.insert(c.index);
    }
  }
  return nibbles;
}

// MapBlock as the ROM file holds it, and how many of its bytes the file has.
struct FileMapBlock {
  std::array<std::uint8_t, rom::MapBlockBytes> bytes{};
  std::size_t read = 0;
};

FileMapBlock readFileMapBlock(Rom& s, std::string_view where, FileErrors& errors) {
  FileMapBlock block;
  platform::File rom = keep(platform::openFile(s.romName, where), errors);
  block.read = keep(
      platform::readBlock(s.files, rom, rom::layoutFor(s.edition).mapBlock, block.bytes, where),
      errors);
  rom.close();
  return block;
}

// Puts the ROM file's values back into the carried cells of MapBlock: edits since the last save
// are dropped with the tables'.
void restoreCarriedCells(Rom& s, FileErrors& errors) {
  const std::set<std::size_t> nibbles = carriedCells(s);
  if (nibbles.empty()) return;
  const FileMapBlock file = readFileMapBlock(s, LoadWhere, errors);
  for (std::size_t nibble : nibbles) {
    const rom::BlockCell cell = rom::blockCellOfNibble(nibble);
    if (cell.byte >= file.read) continue;
    if (auto value = rom::readBlockCell(file.bytes, cell))
      rom::writeBlockCell(s.MapBlock, cell, *value);
  }
}

// The bytes of MapBlock a save writes: the file's bytes with the carried cells of MapBlock put
// in, so that no other edit of those bytes goes along. Only bytes that change are written.
struct CellChanges {
  FileMapBlock file;
  std::array<std::uint8_t, rom::MapBlockBytes> merged{};

  void addWrites(Rom& s, std::vector<platform::ByteWrite>& writes, FileErrors& errors) {
    const std::set<std::size_t> nibbles = carriedCells(s);
    if (nibbles.empty()) return;
    file = readFileMapBlock(s, SaveWhere, errors);
    merged = file.bytes;
    for (std::size_t nibble : nibbles) {
      const rom::BlockCell cell = rom::blockCellOfNibble(nibble);
      if (auto value = rom::readBlockCell(s.MapBlock, cell)) {
        rom::writeBlockCell(merged, cell, *value);
      }
    }
    const std::int64_t start = rom::layoutFor(s.edition).mapBlock;
    for (std::size_t byte = 0; byte < file.read; ++byte) {
      if (merged[byte] == file.bytes[byte]) continue;
      writes.push_back({start + static_cast<std::int64_t>(byte),
                        std::span<const std::uint8_t>(merged).subspan(byte, 1)});
    }
  }
};

}  // namespace

FileErrors loadSpecialsTables(Rom& s) {
  FileErrors errors;
  const rom::EditionLayout& layout = rom::layoutFor(s.edition);
  loadTable<rom::TreasureTableBytes>(s, layout.treasureTable, s.TreasureTable, errors);
  loadTable<rom::StairsTableBytes>(s, layout.stairsDownTable, s.StairsDownTable, errors);
  loadTable<rom::StairsTableBytes>(s, layout.stairsUpTable, s.StairsUpTable, errors);
  restoreCarriedCells(s, errors);
  // Where the Japanese edition keeps the facings is not known: they stay 0 there.
  s.StairFacingTable.fill(0);
  if (s.edition == rom::RomEdition::DragonWarrior) {
    std::array<std::uint8_t, rom::StaircaseCount> facing{};
    platform::File rom = keep(platform::openFile(s.romName, LoadWhere), errors);
    const std::size_t read =
        keep(platform::readBlock(s.files, rom, rom::StairFacingOffset, facing, LoadWhere), errors);
    rom.close();
    for (std::size_t j = 0; j < std::min(read, facing.size()); ++j) {
      s.StairFacingTable[j] = facing[j];
    }
  }
  s.ThronePresets.reset();
  if (s.edition == rom::RomEdition::DragonWarrior) {
    std::array<std::uint8_t, rom::ThronePresetOffsets.size()> operands{};
    platform::File rom = keep(platform::openFile(s.romName, LoadWhere), errors);
    bool whole = true;
    for (std::size_t k = 0; k < operands.size(); ++k) {
      whole = keep(platform::readBlock(s.files, rom, rom::ThronePresetOffsets[k],
                                       std::span<std::uint8_t>(operands).subspan(k, 1), LoadWhere),
                   errors) == 1 &&
              whole;
    }
    rom.close();
    if (whole) s.ThronePresets = rom::thronePresetsOf(operands);
  }
  document::reloadHistory(s.journal[document::SpecialsHistory]);
  s.StairFacingTableOnDisk = s.StairFacingTable;
  s.TreasureTableOnDisk = s.TreasureTable;
  s.StairsDownTableOnDisk = s.StairsDownTable;
  s.StairsUpTableOnDisk = s.StairsUpTable;
  return errors;
}

WithErrors<bool> saveSpecialsTables(Rom& s) {
  FileErrors errors;
  const rom::EditionLayout& layout = rom::layoutFor(s.edition);
  std::vector<platform::ByteWrite> writes;
  TableChanges<rom::TreasureTableData, rom::TreasureRecordBytes> chests;
  TableChanges<rom::StairsTableData, rom::StairRecordBytes> down;
  TableChanges<rom::StairsTableData, rom::StairRecordBytes> up;
  chests.addWrites(layout.treasureTable, s.TreasureTable, s.TreasureTableOnDisk, writes);
  down.addWrites(layout.stairsDownTable, s.StairsDownTable, s.StairsDownTableOnDisk, writes);
  up.addWrites(layout.stairsUpTable, s.StairsUpTable, s.StairsUpTableOnDisk, writes);
  CellChanges cells;
  cells.addWrites(s, writes, errors);
  std::array<std::uint8_t, rom::StaircaseCount> facing{};
  for (std::size_t j = 0; j < facing.size(); ++j) {
    facing[j] = static_cast<std::uint8_t>(s.StairFacingTable[j] & 0xFF);
    if (s.StairFacingTable[j] == s.StairFacingTableOnDisk[j]) continue;
    writes.push_back({std::int64_t{rom::StairFacingOffset} + static_cast<std::int64_t>(j),
                      std::span<const std::uint8_t>(facing).subspan(j, 1)});
  }
  if (!writes.empty()) {
    if (auto failed = platform::writeRanges(s.files, s.romName, writes, SaveWhere)) {
      errors.push_back(std::move(*failed));
      return {false, std::move(errors)};
    }
  }
  s.TreasureTableOnDisk = s.TreasureTable;
  s.StairsDownTableOnDisk = s.StairsDownTable;
  s.StairsUpTableOnDisk = s.StairsUpTable;
  s.StairFacingTableOnDisk = s.StairFacingTable;
  document::markSaved(s.journal[document::SpecialsHistory]);
  return {true, std::move(errors)};
}

}  // namespace quarvel::document

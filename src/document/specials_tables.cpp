// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "document/specials_tables.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "document/map_loader.hpp"
#include "platform/files/error_numbers.hpp"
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

// The records, facings and map cells the specials history went over since the last load or
// save, each once and in order: nothing else of them can differ from the file as last read.
struct TouchedSpecials {
  std::vector<std::size_t> chests;
  std::vector<std::size_t> stairsDown;
  std::vector<std::size_t> stairsUp;
  std::vector<std::size_t> facings;
  std::vector<std::size_t> nibbles;  // as rom::BlockCell::nibble counts
};

TouchedSpecials touchedSpecials(const Rom& s) {
  TouchedSpecials touched;
  auto add = [](std::vector<std::size_t>& to, std::size_t n) {
    if (to.empty() || to.back() != n) to.push_back(n);
  };
  for (const EditPlace& p : s.journal[SpecialsHistory].touched) {
    switch (p.target) {
      case EditTarget::TreasureTable:
        add(touched.chests, p.index / ChestRecordFields);
        break;
      case EditTarget::StairsDownTable:
        add(touched.stairsDown, p.index / StairRecordFields);
        break;
      case EditTarget::StairsUpTable:
        add(touched.stairsUp, p.index / StairRecordFields);
        break;
      case EditTarget::StairFacingTable:
        add(touched.facings, p.index);
        break;
      case EditTarget::MapBlockCell:
        add(touched.nibbles, p.index);
        break;
      default:
        break;
    }
  }
  return touched;
}

// The bytes of one table's records to write, kept for the writes that point into them. A touched
// record is written whole when its bytes differ from those of the table as last loaded or saved:
// a chest or a staircase end is one place, which mixing in another program's fields would move
// where neither program put it.
template <typename Table, std::size_t RecordBytes>
struct TableChanges {
  decltype(rom::encodeSpecialsTable(std::declval<const Table&>())) bytes{};
  std::vector<std::size_t> written;

  void addWrites(std::int32_t offset, const Table& table, const Table& onDisk,
                 const std::vector<std::size_t>& touched,
                 std::vector<platform::ByteWrite>& writes) {
    bytes = rom::encodeSpecialsTable(table);
    const auto old = rom::encodeSpecialsTable(onDisk);
    for (std::size_t record : touched) {
      const std::size_t at = record * RecordBytes;
      if (at + RecordBytes > bytes.size() ||
          std::equal(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                     bytes.begin() + static_cast<std::ptrdiff_t>(at + RecordBytes),
                     old.begin() + static_cast<std::ptrdiff_t>(at))) {
        continue;
      }
      written.push_back(record);
      writes.push_back({std::int64_t{offset} + static_cast<std::int64_t>(at),
                        std::span<const std::uint8_t>(bytes).subspan(at, RecordBytes)});
    }
  }

  void saved(const Table& table, Table& onDisk) const {
    for (std::size_t record : written) onDisk[record] = table[record];
  }
};

// A carried cell's own bits in its byte of MapBlock: the picture bits, never a roof's bit 3.
struct CellBits {
  std::size_t byte;
  std::uint8_t mask;
};

CellBits cellBits(std::size_t nibble) {
  const rom::BlockCell cell = rom::blockCellOfNibble(nibble);
  const std::uint8_t own = ownCellBits(nibble);
  return {cell.byte, static_cast<std::uint8_t>(cell.high ? own << 4 : own)};
}

void putBits(std::uint8_t& into, std::uint8_t from, std::uint8_t mask) {
  into = static_cast<std::uint8_t>((into & ~mask) | (from & mask));
}

// MapBlock as the ROM file holds it, and how many of its bytes the file has.
struct FileMapBlock {
  std::array<std::uint8_t, rom::MapBlockBytes> bytes{};
  std::size_t read = 0;
};

FileMapBlock readFileMapBlock(Rom& s, FileErrors& errors) {
  FileMapBlock block;
  platform::File rom = keep(platform::openFile(s.romName, LoadWhere), errors);
  block.read = keep(
      platform::readBlock(s.files, rom, rom::layoutFor(s.edition).mapBlock, block.bytes, LoadWhere),
      errors);
  rom.close();
  return block;
}

// Puts the ROM file's bits back into the carried cells of MapBlock, and takes them as the file's:
// edits since the last save are dropped with the tables'.
void restoreCarriedCells(Rom& s, const std::vector<std::size_t>& nibbles, FileErrors& errors) {
  if (nibbles.empty()) return;
  const FileMapBlock file = readFileMapBlock(s, errors);
  for (std::size_t nibble : nibbles) {
    const CellBits cell = cellBits(nibble);
    if (cell.byte >= file.read) continue;
    putBits(s.MapBlock[cell.byte], file.bytes[cell.byte], cell.mask);
    putBits(s.MapBlockOnDisk[cell.byte], file.bytes[cell.byte], cell.mask);
  }
}

}  // namespace

FileErrors loadSpecialsTables(Rom& s) {
  FileErrors errors;
  const rom::EditionLayout& layout = rom::layoutFor(s.edition);
  loadTable<rom::TreasureTableBytes>(s, layout.treasureTable, s.TreasureTable, errors);
  loadTable<rom::StairsTableBytes>(s, layout.stairsDownTable, s.StairsDownTable, errors);
  loadTable<rom::StairsTableBytes>(s, layout.stairsUpTable, s.StairsUpTable, errors);
  restoreCarriedCells(s, touchedSpecials(s).nibbles, errors);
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
  const TouchedSpecials touched = touchedSpecials(s);
  // Whole bytes go through the writes; the carried cells' bits are merged into the file's bytes.
  std::vector<platform::ByteWrite> whole;
  std::vector<platform::ByteWrite> written;
  TableChanges<rom::TreasureTableData, rom::TreasureRecordBytes> chests;
  TableChanges<rom::StairsTableData, rom::StairRecordBytes> down;
  TableChanges<rom::StairsTableData, rom::StairRecordBytes> up;
  chests.addWrites(layout.treasureTable, s.TreasureTable, s.TreasureTableOnDisk, touched.chests,
                   whole);
  down.addWrites(layout.stairsDownTable, s.StairsDownTable, s.StairsDownTableOnDisk,
                 touched.stairsDown, whole);
  up.addWrites(layout.stairsUpTable, s.StairsUpTable, s.StairsUpTableOnDisk, touched.stairsUp,
               whole);
  written = whole;
  const std::int64_t mapBlockAt = layout.mapBlock;
  std::vector<CellBits> cells;
  for (std::size_t nibble : touched.nibbles) {
    const CellBits cell = cellBits(nibble);
    if (cell.byte >= s.MapBlock.size() ||
        ((s.MapBlock[cell.byte] ^ s.MapBlockOnDisk[cell.byte]) & cell.mask) == 0) {
      continue;
    }
    cells.push_back(cell);
    written.push_back({mapBlockAt + static_cast<std::int64_t>(cell.byte),
                       std::span<const std::uint8_t>(s.MapBlock).subspan(cell.byte, 1)});
  }
  std::array<std::uint8_t, rom::StaircaseCount> facing{};
  std::vector<std::size_t> facingsWritten;
  for (std::size_t j : touched.facings) {
    if (j >= facing.size()) continue;
    facing[j] = static_cast<std::uint8_t>(s.StairFacingTable[j] & 0xFF);
    if (facing[j] == static_cast<std::uint8_t>(s.StairFacingTableOnDisk[j] & 0xFF)) continue;
    facingsWritten.push_back(j);
    const platform::ByteWrite write{
        std::int64_t{rom::StairFacingOffset} + static_cast<std::int64_t>(j),
        std::span<const std::uint8_t>(facing).subspan(j, 1)};
    whole.push_back(write);
    written.push_back(write);
  }
  if (!written.empty()) {
    std::optional<int> refused;
    const platform::FileResult<platform::SaveResult> result = platform::mergeIntoFile(
        s.files, s.romName,
        [&](std::vector<std::uint8_t>& contents) {
          refused = platform::applyWrites(contents, whole);
          for (const CellBits& cell : cells) {
            const auto at = static_cast<std::size_t>(mapBlockAt) + cell.byte;
            // As with a whole byte, a file too short for the cell is not lengthened.
            if (at >= contents.size()) refused = platform::error::BadFileMode;
            if (refused) break;
            putBits(contents[at], s.MapBlock[cell.byte], cell.mask);
          }
          return refused ? platform::MergeVerdict::Refuse : platform::MergeVerdict::Write;
        },
        written, SaveWhere);
    if (refused) errors.push_back({*refused, std::string(SaveWhere)});
    if (result.error) errors.push_back(*result.error);
    if (result.value != platform::SaveResult::Saved) return {false, std::move(errors)};
  }
  chests.saved(s.TreasureTable, s.TreasureTableOnDisk);
  down.saved(s.StairsDownTable, s.StairsDownTableOnDisk);
  up.saved(s.StairsUpTable, s.StairsUpTableOnDisk);
  for (std::size_t j : facingsWritten) s.StairFacingTableOnDisk[j] = s.StairFacingTable[j];
  for (const CellBits& cell : cells) {
    putBits(s.MapBlockOnDisk[cell.byte], s.MapBlock[cell.byte], cell.mask);
  }
  document::markSaved(s.journal[document::SpecialsHistory]);
  return {true, std::move(errors)};
}

}  // namespace quarvel::document

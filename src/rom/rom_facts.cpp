// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "rom/rom_facts.hpp"

#include <algorithm>

#include "rom/overworld_format.hpp"
#include "rom/rom_layout.hpp"

namespace quarvel::rom {
namespace {

// Gathers the facts of a ROM image along one path through readRomFacts: the signature gives the
// edition, the edition the layout, and the layout the offsets of maps, songs, chests, staircase
// ends and overworld rows. The size check stands in the middle of that path, and the map loop and
// countSpecials must stay behind it, since they index the image without a bounds test. Row starts
// come last, from the pointer table or else from the row length file, and the byte use and
// borrowing rows are worked out from them.
std::size_t editionIndex(RomEdition edition) {
  return edition == RomEdition::DragonQuest ? 1 : 0;
}

std::int32_t pointerTableOffset(RomEdition edition) {
  return layoutFor(edition).overworldRowPointers;
}

// One past the last byte the edition's layout reads.
std::size_t bytesNeeded(RomEdition edition, bool specialsKnown) {
  const EditionLayout& layout = layoutFor(edition);
  // Unknown specials count as 0 and so cannot raise the maximum. A Dragon Quest image without them
  // needs bytes up to the end of the music table at 0x33C1, not up to the staircase tables above
  // 0xF000.
  const std::int64_t ends[] = {
      layout.mapBlock + std::int64_t{MapBlockBytes},
      layout.overworldBlock + std::int64_t{OverworldBlockBytes},
      layout.musicTable + std::int64_t{MapCount},
      specialsKnown ? layout.treasureTable + std::int64_t{TreasureCount * TreasureRecordBytes} : 0,
      specialsKnown ? layout.stairsDownTable + std::int64_t{StaircaseCount * StairRecordBytes} : 0,
      specialsKnown ? layout.stairsUpTable + std::int64_t{StaircaseCount * StairRecordBytes} : 0,
      pointerTableOffset(edition) + std::int64_t{RowPointerBytes},
  };
  return static_cast<std::size_t>(*std::ranges::max_element(ends));
}

// How many cells the bytes [first, end) of the overworld window cover.
int cellsCovered(std::span<const std::uint8_t> window, int first, int end) {
  int cells = 0;
  // Bytes 0x1F and 0x23 cover 16 + 4 = 20 cells. There is no stop at 120 and no bounds test, so
  // the caller must keep `end` inside the window.
  for (int p = first; p < end; ++p) cells += (window[static_cast<std::size_t>(p)] & 0x0F) + 1;
  return cells;
}

void countSpecials(std::span<const std::uint8_t> rom, const EditionLayout& layout,
                   RomFacts& facts) {
  auto mapAt = [&](std::int32_t offset) -> MapFacts* {
    const std::uint8_t map = rom[static_cast<std::size_t>(offset)];
    // The record's first byte is its map number. One outside the catalogue's range gives null and
    // is not counted, which keeps it from indexing past facts.maps.
    return map < MapCount ? &facts.maps[map] : nullptr;
  };
  for (std::size_t k = 0; k < TreasureCount; ++k) {
    if (MapFacts* m =
            mapAt(layout.treasureTable + static_cast<std::int32_t>(k * TreasureRecordBytes))) {
      ++m->chests;
    }
  }
  // Both tables add to the same counter, so a staircase with both ends on one map counts twice
  // there.
  for (std::int32_t table : {layout.stairsDownTable, layout.stairsUpTable}) {
    for (std::size_t k = 0; k < StaircaseCount; ++k) {
      if (MapFacts* m = mapAt(table + static_cast<std::int32_t>(k * StairRecordBytes))) {
        ++m->staircaseEnds;
      }
    }
  }
}

}  // namespace

std::optional<RomEdition> editionOf(std::span<const std::uint8_t> rom) {
  // Needs 31 bytes: the 16 before the signature and its own 15.
  if (rom.size() < SignatureOffset + SignatureBytes) return std::nullopt;
  const auto signature = rom.subspan(SignatureOffset, SignatureBytes);
  for (RomEdition edition : {RomEdition::DragonWarrior, RomEdition::DragonQuest}) {
    if (std::ranges::equal(signature, EditionSignature[editionIndex(edition)])) return edition;
  }
  return std::nullopt;
}

std::optional<RowStarts> rowStartsFromPointers(std::span<const std::uint8_t> rom,
                                               RomEdition edition) {
  const rom::EditionLayout& layout = layoutFor(edition);
  const std::int32_t tableOffset = layout.overworldRowPointers;
  constexpr auto tableBytes = static_cast<std::size_t>(RowPointerBytes);
  // Testing the table's end also covers the data area, which lies just before it in both layouts.
  if (rom.size() < static_cast<std::size_t>(tableOffset) + tableBytes) return std::nullopt;
  return rowStartsFromPointers(rom.subspan(static_cast<std::size_t>(tableOffset), tableBytes),
                               rom.subspan(static_cast<std::size_t>(layout.overworldBlock),
                                           static_cast<std::size_t>(rom::dataAreaBytes(layout))),
                               layout.overworldBlock);
}

std::optional<RowStarts> rowStartsFromLengths(std::span<const std::uint8_t> rowLengthFile) {
  RowStartTable table;
  if (rom::buildRowStarts(rowLengthFile, table) != rom::RowLengthsResult::Loaded) {
    return std::nullopt;
  }
  RowStarts starts{};
  // The loop includes OverworldRows itself: the extra entry is the end of the last row, so row r
  // always spans starts[r] to starts[r + 1].
  for (int r = 0; r <= OverworldRows; ++r) starts[static_cast<std::size_t>(r)] = table[r];
  return starts;
}

RomFactsResult readRomFacts(std::span<const std::uint8_t> rom,
                            std::optional<std::span<const std::uint8_t>> rowLengthFile) {
  RomFactsResult result;
  RomFacts& facts = result.facts;
  facts.edition = editionOf(rom);
  facts.layoutEdition = facts.edition.value_or(RomEdition::DragonWarrior);
  facts.fileBytes = rom.size();
  // The min keeps first() within a file shorter than its header. This has to precede the size
  // check, because the bytes needed depend on it. With two PRG banks the PRG-ROM ends at 0x8010,
  // so Dragon Quest's tables from 0xF09E on are not known.
  facts.specialsKnown = specialsTablesKnown(
      facts.layoutEdition, prgRangeOf(rom.first(std::min(rom.size(), InesHeaderBytes))));
  const std::size_t needed = bytesNeeded(facts.layoutEdition, facts.specialsKnown);
  // A refused image still returns its edition, size and specialsKnown; the map and overworld facts
  // keep their defaults.
  if (rom.size() < needed) {
    result.error = "the ROM is " + std::to_string(rom.size()) +
                   " bytes, too short to hold its maps (" + std::to_string(needed) + " needed)";
    return result;
  }

  const EditionLayout& layout = layoutFor(facts.layoutEdition);
  for (const MapEntry& entry : MapCatalogue) {
    MapFacts& m = facts.maps[static_cast<std::size_t>(entry.number)];
    m.entry = &entry;
    if (entry.kind == MapKind::Overworld) {
      m.fileFirst = layout.overworldBlock;
      // fileLast is inclusive: 0x1D6D + 2320 - 1 = 0x267C for Dragon Warrior, which takes in the
      // 26 bytes shared with the pointer table.
      m.fileLast = layout.overworldBlock + static_cast<std::int32_t>(OverworldBlockBytes) - 1;
    } else {
      m.fileFirst = layout.mapBlock + entry.blockOffset;
      m.fileLast = m.fileFirst + mapBytes(entry) - 1;
    }
    m.song = rom[static_cast<std::size_t>(layout.musicTable + entry.number)];
  }
  if (facts.specialsKnown) countSpecials(rom, layout, facts);

  OverworldFacts& world = facts.overworld;
  world.dataAreaBytes = pointerTableOffset(facts.layoutEdition) - layout.overworldBlock;
  world.rowStarts = rowStartsFromPointers(rom, facts.layoutEdition);
  world.pointerTableValid = world.rowStarts.has_value();
  if (world.pointerTableValid) {
    world.rowSource = RowSource::PointerTable;
  } else if (rowLengthFile) {
    world.rowStarts = rowStartsFromLengths(*rowLengthFile);
    if (world.rowStarts) world.rowSource = RowSource::RowLengthFile;
  }
  if (world.rowStarts) {
    const RowStarts& starts = *world.rowStarts;
    // The whole window is taken, not just the data area, because rows from a length file may reach
    // up to the window's end.
    const auto window =
        rom.subspan(static_cast<std::size_t>(layout.overworldBlock), OverworldBlockBytes);
    world.bytesUsed = starts.back();
    for (int r = 0; r < OverworldRows; ++r) {
      const auto row = static_cast<std::size_t>(r);
      // A row whose bytes cover 112 cells is listed, as 8 more must come from the bytes of the
      // next row.
      if (cellsCovered(window, starts[row], starts[row + 1]) < OverworldColumns) {
        world.borrowingRows.push_back(r);
      }
    }
  }
  return result;
}

}  // namespace quarvel::rom

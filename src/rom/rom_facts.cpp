// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "rom/rom_facts.hpp"

#include <algorithm>

#include "rom/rom_layout.hpp"

namespace quarvel::rom {
namespace {

std::size_t editionIndex(app::RomEdition edition) {
  return edition == app::RomEdition::DragonQuest ? 1 : 0;
}

std::int32_t pointerTableOffset(app::RomEdition edition) {
  return RowPointerTableOffset[editionIndex(edition)];
}

// One past the last byte the edition's layout reads.
std::size_t bytesNeeded(app::RomEdition edition) {
  const EditionLayout& layout = layoutFor(edition);
  const std::int64_t ends[] = {
      layout.mapBlock + std::int64_t{app::MapBlockBytes},
      layout.overworldBlock + std::int64_t{app::OverworldBlockBytes},
      layout.musicTable + std::int64_t{MapCount},
      layout.treasureTable + std::int64_t{app::TreasureCount * TreasureRecordBytes},
      layout.stairsDownTable + std::int64_t{app::StaircaseCount * StairRecordBytes},
      layout.stairsUpTable + std::int64_t{app::StaircaseCount * StairRecordBytes},
      pointerTableOffset(edition) + std::int64_t{RowPointerBytes},
  };
  return static_cast<std::size_t>(*std::ranges::max_element(ends));
}

// How many cells the bytes [first, end) of the overworld window cover.
int cellsCovered(std::span<const std::uint8_t> window, int first, int end) {
  int cells = 0;
  for (int p = first; p < end; ++p) cells += (window[static_cast<std::size_t>(p)] & 0x0F) + 1;
  return cells;
}

void countSpecials(std::span<const std::uint8_t> rom, const EditionLayout& layout,
                   RomFacts& facts) {
  auto mapAt = [&](std::int32_t offset) -> MapFacts* {
    const std::uint8_t map = rom[static_cast<std::size_t>(offset)];
    return map < MapCount ? &facts.maps[map] : nullptr;
  };
  for (std::size_t k = 0; k < app::TreasureCount; ++k) {
    if (MapFacts* m =
            mapAt(layout.treasureTable + static_cast<std::int32_t>(k * TreasureRecordBytes))) {
      ++m->chests;
    }
  }
  for (std::int32_t table : {layout.stairsDownTable, layout.stairsUpTable}) {
    for (std::size_t k = 0; k < app::StaircaseCount; ++k) {
      if (MapFacts* m = mapAt(table + static_cast<std::int32_t>(k * StairRecordBytes))) {
        ++m->staircaseEnds;
      }
    }
  }
}

}  // namespace

std::optional<app::RomEdition> editionOf(std::span<const std::uint8_t> rom) {
  if (rom.size() < SignatureOffset + SignatureBytes) return std::nullopt;
  const auto signature = rom.subspan(SignatureOffset, SignatureBytes);
  for (app::RomEdition edition : {app::RomEdition::DragonWarrior, app::RomEdition::DragonQuest}) {
    if (std::ranges::equal(signature, EditionSignature[editionIndex(edition)])) return edition;
  }
  return std::nullopt;
}

std::optional<RowStarts> rowStartsFromPointers(std::span<const std::uint8_t> rom,
                                               app::RomEdition edition) {
  const std::int32_t tableOffset = pointerTableOffset(edition);
  if (rom.size() < static_cast<std::size_t>(tableOffset) + RowPointerBytes) return std::nullopt;
  const std::int32_t window = layoutFor(edition).overworldBlock;
  const int dataArea = tableOffset - window;
  RowStarts starts{};
  for (std::size_t r = 0; r < RowPointerCount; ++r) {
    const std::size_t at = static_cast<std::size_t>(tableOffset) + 2 * r;
    const int address = rom[at] | rom[at + 1] << 8;
    const int start = address - (window + CpuAddressBase);
    if (start < 0 || start >= dataArea) return std::nullopt;
    if (r == 0 ? start != 0 : start <= starts[r - 1]) return std::nullopt;
    starts[r] = start;
  }
  // The last row runs until it has its 120 cells, or to the end of the data area.
  const auto data =
      rom.subspan(static_cast<std::size_t>(window), static_cast<std::size_t>(dataArea));
  int end = starts[RowPointerCount - 1];
  for (int cells = 0; cells < OverworldRowCells && end < dataArea; ++end) {
    cells += (data[static_cast<std::size_t>(end)] & 0x0F) + 1;
  }
  starts[RowPointerCount] = end;
  return starts;
}

std::optional<RowStarts> rowStartsFromLengths(std::span<const std::uint8_t> rowLengthFile) {
  if (rowLengthFile.size() < static_cast<std::size_t>(OverworldRowCount)) return std::nullopt;
  RowStarts starts{};
  for (int r = 0; r < OverworldRowCount; ++r) {
    const int count = rowLengthFile[static_cast<std::size_t>(r)];
    if (count == 0) return std::nullopt;
    starts[static_cast<std::size_t>(r) + 1] = starts[static_cast<std::size_t>(r)] + count;
  }
  if (starts.back() > static_cast<int>(app::OverworldBlockBytes)) return std::nullopt;
  return starts;
}

RomFactsResult readRomFacts(std::span<const std::uint8_t> rom,
                            std::optional<std::span<const std::uint8_t>> rowLengthFile) {
  RomFactsResult result;
  RomFacts& facts = result.facts;
  facts.edition = editionOf(rom);
  facts.layoutEdition = facts.edition.value_or(app::RomEdition::DragonWarrior);
  facts.fileBytes = rom.size();
  const std::size_t needed = bytesNeeded(facts.layoutEdition);
  if (rom.size() < needed) {
    result.error = "the ROM is " + std::to_string(rom.size()) +
                   " bytes, too short to hold its maps (" + std::to_string(needed) + " needed)";
    return result;
  }

  const EditionLayout& layout = layoutFor(facts.layoutEdition);
  for (const MapEntry& entry : MapCatalogue) {
    MapFacts& m = facts.maps[static_cast<std::size_t>(entry.number)];
    m.entry = &entry;
    if (entry.kind == app::MapKind::Overworld) {
      m.fileFirst = layout.overworldBlock;
      m.fileLast = layout.overworldBlock + static_cast<std::int32_t>(app::OverworldBlockBytes) - 1;
    } else {
      m.fileFirst = layout.mapBlock + entry.blockOffset;
      m.fileLast = m.fileFirst + mapBytes(entry) - 1;
    }
    m.song = rom[static_cast<std::size_t>(layout.musicTable + entry.number)];
  }
  countSpecials(rom, layout, facts);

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
    const auto window =
        rom.subspan(static_cast<std::size_t>(layout.overworldBlock), app::OverworldBlockBytes);
    world.bytesUsed = starts.back();
    for (int r = 0; r < OverworldRowCount; ++r) {
      const auto row = static_cast<std::size_t>(r);
      if (cellsCovered(window, starts[row], starts[row + 1]) < OverworldRowCells) {
        world.borrowingRows.push_back(r);
      }
    }
  }
  return result;
}

}  // namespace quarvel::rom

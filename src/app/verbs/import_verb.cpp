// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// --import-map: a Tiled map (or CSV cells) back into the ROM. The map is read from the ROM into
// the shared buffers, the file's changes are checked and applied there, the buffers are encoded
// as the editors' saves encode them, and the bytes that differ from the ROM's go out in one
// all-or-nothing save.
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>

#include "app/verbs/map_document.hpp"
#include "app/verbs/verb_files.hpp"
#include "app/verbs/verbs.hpp"
#include "platform/files/error_numbers.hpp"
#include "platform/files/file_io.hpp"
#include "rom/enemy_zones.hpp"
#include "rom/map_codec.hpp"
#include "rom/overworld_format.hpp"
#include "rom/people_tables.hpp"
#include "rom/rom_facts.hpp"
#include "rom/rom_layout.hpp"
#include "rom/specials_records.hpp"

namespace quarvel::app {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view SaveWhere = "importMap";

using Bytes = std::vector<std::uint8_t>;

// Csv and Png both break out of the switch and are read as plain cells. With no default case, a
// compiler that warns about unhandled enumerators points here when a format is added.
TiledMapResult readDocument(const InputFile& file, MapFormat format) {
  switch (format) {
    case MapFormat::Tmx:
      return readTmx(file.bytes);
    case MapFormat::Tmj:
      return readTmj(file.bytes);
    case MapFormat::Csv:
    case MapFormat::Png:
      break;
  }
  return readCells(file.bytes);
}

// The copies check no bounds, so the image must reach past the end of each block and table at the
// layout's offsets. importMapVerb calls this only after readRomFacts has returned no error for the
// same bytes.
void loadBuffers(rom::SharedBuffers& s, const Bytes& image, const rom::EditionLayout& layout) {
  std::copy_n(image.begin() + layout.mapBlock, s.MapBlock.size(), s.MapBlock.begin());
  std::copy_n(image.begin() + layout.overworldBlock, s.OverworldBlock.size(),
              s.OverworldBlock.begin());
  std::copy_n(image.begin() + layout.overworldRowPointers, s.OverworldRowPointers.bytes.size(),
              s.OverworldRowPointers.bytes.begin());
  const std::span<const std::uint8_t> rom(image);
  rom::decodeSpecialsTable(rom.subspan(static_cast<std::size_t>(layout.treasureTable)),
                           s.TreasureTable);
  rom::decodeSpecialsTable(rom.subspan(static_cast<std::size_t>(layout.stairsDownTable)),
                           s.StairsDownTable);
  rom::decodeSpecialsTable(rom.subspan(static_cast<std::size_t>(layout.stairsUpTable)),
                           s.StairsUpTable);
}

// Encodes the overworld's cells into its bytes as the editor's S does, or with `repack` as its
// R does when a row does not fit; the reason when neither can hold them.
std::string encodeOverworldCells(rom::SharedBuffers& s, rom::RomEdition edition, bool repack) {
  // The first row that does not fit decides the outcome: without `repack` it is named in the
  // refusal, and with it one repackOverworld call deals with the whole overworld and ends the
  // loop. encodeOverworld is reached only when every row fits as it stands.
  for (int row = 0; row < rom::OverworldRows; ++row) {
    if (rom::rowFits(s, row)) continue;
    if (!repack) {
      const int allocation = rom::rowAllocation(s, row);
      // Rows that need 25 bytes where 22 are allocated give 3, reported as "3 bytes over". Rows
      // that need 20 give -2, which is also a misfit and takes the other wording.
      const int over = rom::rowBytesNeeded(s, row) - allocation;
      // A row can also be short of runs: fewer than its bytes, with the cells it leaves to the
      // next row not matching that row's.
      const std::string why =
          over > 0 ? "does not fit in its bytes: " + std::to_string(over) + " bytes over"
                   : "cannot be written in exactly its " + std::to_string(allocation) + " bytes";
      return "overworld row " + std::to_string(row) + " " + why +
             "; add --repack to repack the rows";
    }
    // Filled in by repackOverworld and read only for the TooBig message.
    int excess = 0;
    switch (rom::repackOverworld(s, edition, excess)) {
      case rom::RepackResult::Repacked:
        return {};
      case rom::RepackResult::NoRowPointers:
        return "No row pointers";
      case rom::RepackResult::TooBig:
        return "Too big by " + std::to_string(excess) + " bytes";
    }
  }
  rom::encodeOverworld(s);
  return {};
}

// Overwrites in place and never grows the image, so offset plus length must stay within it.
void place(Bytes& image, std::int64_t offset, std::span<const std::uint8_t> bytes) {
  std::copy(bytes.begin(), bytes.end(), image.begin() + offset);
}

// The runs of bytes where `after` differs from `before`.
std::vector<platform::ByteWrite> differences(const Bytes& before, const Bytes& after) {
  // With before 10 20 30 40 and after 10 21 31 40, the result is one write of two bytes at offset
  // 1. The spans point into `after`, which must outlive them and stay unresized. `before` must be
  // at least as long as `after`, since only the latter's size bounds the loop.
  std::vector<platform::ByteWrite> writes;
  for (std::size_t k = 0; k < after.size();) {
    if (before[k] == after[k]) {
      ++k;
      continue;
    }
    std::size_t end = k;
    while (end < after.size() && before[end] != after[end]) ++end;
    writes.push_back(
        {static_cast<std::int64_t>(k), std::span<const std::uint8_t>(after).subspan(k, end - k)});
    // Runs come out in ascending order, never empty, and separated by at least one unchanged byte.
    k = end;
  }
  return writes;
}

// Writes the changed runs as the editors' save does; the reason on failure.
std::string save(const std::string& rom, std::span<const platform::ByteWrite> writes, bool backup) {
  platform::FileAccess access;
  access.backupBeforeWrite = backup;
  const std::optional<platform::FileError> failed =
      platform::writeRanges(access, rom, writes, SaveWhere);
  // writeRanges reports success as an empty optional.
  if (!failed) return {};
  return "cannot write " + rom + ": " + std::string(platform::errorDescription(failed->number));
}

}  // namespace

int importMapVerb(const std::string& rom, int map, const std::string& in,
                  const ImportOptions& options, std::ostream& out) {
  const rom::MapEntry* entry = rom::findMap(map);
  if (entry == nullptr || map == rom::NullMap) {
    return failVerb("map 0 is only a view inside map 11; import map 11 instead");
  }
  const InputFile image = readInputFile(rom);
  if (!image.error.empty()) return failVerb(image.error);
  const InputFile file = readInputFile(in);
  if (!file.error.empty()) return failVerb(file.error);
  // The row length file is optional: one that is absent or cannot be read leaves rowLengthBytes
  // empty, and the import goes on. Only an overworld import is refused further down, if the row
  // starts are then unknown. rowLengthBytes is a view into rowLengths, so that must stay alive
  // until readRomFacts returns.
  std::optional<InputFile> rowLengths;
  const std::string rowLengthName(rom::RowLengthFileName);
  if (fs::exists(rowLengthName)) rowLengths = readInputFile(rowLengthName);
  std::optional<std::span<const std::uint8_t>> rowLengthBytes;
  if (rowLengths && rowLengths->error.empty()) rowLengthBytes = rowLengths->bytes;
  const rom::RomFactsResult read = rom::readRomFacts(image.bytes, rowLengthBytes);
  if (!read.error.empty()) return failVerb(rom + ": " + read.error);
  const TiledMapResult doc = readDocument(file, options.format);
  if (!doc.error.empty()) return failVerb(in + ": " + doc.error);

  const rom::RomEdition edition = read.facts.layoutEdition;
  const rom::EditionLayout& layout = rom::layoutFor(edition);
  auto s = std::make_unique<rom::SharedBuffers>();
  loadBuffers(*s, image.bytes, layout);
  const bool isOverworld = entry->kind == rom::MapKind::Overworld;
  if (isOverworld) {
    const auto& starts = read.facts.overworld.rowStarts;
    if (!starts) {
      return failVerb(
          "the overworld's rows are unknown: the ROM has no valid row pointer table and "
          "offset.dw is missing or unusable");
    }
    // The bound is inclusive: one more start than there are rows is copied, the one after the last
    // row. The starts have to be in place before decodeOverworldRows runs.
    for (int r = 0; r <= rom::OverworldRows; ++r) {
      s->OverworldRowStart[r] = static_cast<std::int16_t>((*starts)[static_cast<std::size_t>(r)]);
    }
    s->OverworldRowPointers.valid = read.facts.overworld.pointerTableValid;
    rom::decodeOverworldRows(*s, 0, rom::OverworldRows - 1);
  } else {
    rom::unpackMap(*s, *entry);
  }

  MapExtras extras;
  if (edition == rom::RomEdition::DragonWarrior) {
    const rom::PeopleRead people = rom::readPeopleTables(image.bytes);
    s->People = people.tables;
    // Set even when the tables were read successfully, so it means something only while People is
    // empty.
    extras.peopleProblem = "the ROM's people tables are not valid: " + people.problem;
  } else {
    extras.peopleProblem = rom::NotKnownForEdition;
  }
  // Copied before applyMapDocument runs, as is zonesBefore, so that the comparisons below can tell
  // whether the document changed them.
  const std::optional<rom::PeopleTables> peopleBefore = s->People;
  if (rom::enemyZonesKnown(edition)) extras.zones = rom::readZoneGrid(image.bytes);
  const std::optional<rom::ZoneGrid> zonesBefore = extras.zones;

  const MapChanges changes = applyMapDocument(*s, extras, *entry, doc.map);
  if (!changes.error.empty()) return failVerb(in + ": " + changes.error);
  // An overworld import that changes only objects or zones skips the encoder, so its rows keep
  // their bytes and cannot be refused for not fitting. Other maps are packed whether or not a cell
  // changed.
  if (isOverworld && changes.cells > 0) {
    if (std::string error = encodeOverworldCells(*s, edition, options.repack); !error.empty()) {
      return failVerb(error);
    }
  } else if (!isOverworld) {
    rom::packMap(*s, *entry);
  }

  // A full copy, so it has the same length as the original, as differences needs. Blocks and
  // tables can be placed here unconditionally because bytes that come out the same are dropped
  // there.
  Bytes after = image.bytes;
  place(after, layout.mapBlock, s->MapBlock);
  place(after, layout.overworldBlock, s->OverworldBlock);
  if (s->OverworldRowPointers.repacked) {
    place(after, layout.overworldRowPointers, s->OverworldRowPointers.bytes);
  }
  place(after, layout.treasureTable, rom::encodeSpecialsTable(s->TreasureTable));
  place(after, layout.stairsDownTable, rom::encodeSpecialsTable(s->StairsDownTable));
  place(after, layout.stairsUpTable, rom::encodeSpecialsTable(s->StairsUpTable));
  if (s->People != peopleBefore) {
    // rewritePeopleInPlace starts from the ROM's present bytes of the area, not from a blank one.
    rom::PeopleImage people{};
    std::copy_n(image.bytes.begin() + rom::PeopleImageOffset, people.size(), people.begin());
    // Changed people keep their bytes; only indices that shared theirs and now differ need the
    // area laid out again, as the people editor's S does.
    auto rewritten = rom::rewritePeopleInPlace(people, *s->People);
    if (!rewritten) rewritten = rom::layOutPeople(*s->People);
    if (!rewritten) return failVerb("the people area is full: the changed people do not fit");
    place(after, rom::PeopleImageOffset, *rewritten);
  }
  // Two empty optionals compare equal, so an edition without known zones never reaches the
  // dereference.
  if (extras.zones != zonesBefore) place(after, rom::ZoneGridOffset, *extras.zones);
  const std::vector<platform::ByteWrite> writes = differences(image.bytes, after);

  // The dry run stops only here, after the checks and encoding, so it meets the same refusals as a
  // real import up to the save. Runs of 2 and 5 bytes are reported as "7 bytes in 2 runs".
  if (options.dryRun) {
    std::size_t bytes = 0;
    for (const platform::ByteWrite& w : writes) bytes += w.bytes.size();
    std::ostringstream text;
    text << "map " << map << ": " << changes.cells << " cells changed, " << changes.objects
         << " objects moved or changed, " << bytes << " bytes in " << writes.size() << " runs"
         << (s->OverworldRowPointers.repacked ? ", rows repacked" : "") << '\n';
    // Flushing first lets a failed write show in the stream's state before it is tested.
    out << text.str() << std::flush;
    return out ? 0 : failVerb("cannot write to standard output");
  }
  // A document that changes no byte succeeds without calling save, so no backup is asked for
  // either.
  if (writes.empty()) return 0;
  if (std::string error = save(rom, writes, options.backup); !error.empty()) {
    return failVerb(error);
  }
  return 0;
}

}  // namespace quarvel::app

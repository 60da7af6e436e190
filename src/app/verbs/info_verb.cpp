// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// --info: the facts of a ROM, one per line, or the same as one JSON object.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "app/verbs/enemy_zones_json.hpp"
#include "app/verbs/verb_files.hpp"
#include "app/verbs/verbs.hpp"
#include "document/overworld_files.hpp"
#include "rom/chest_contents.hpp"
#include "rom/rom_facts.hpp"
#include "rom/rom_layout.hpp"
#include "rom/song_names.hpp"
#include "rom/specials_records.hpp"
#include "rom/text.hpp"

namespace quarvel::app {
namespace {

// Collects what is known of a ROM and prints it as plain lines or as one JSON object. infoVerb
// reads the ROM and, when present, the row length file, has readRomFacts derive the facts from
// both, and passes them to writeText or writeJson. The JSON path also decodes the chest and
// staircase tables, because it lists single records where the text gives counts. Both writers
// follow the same two switches in the facts: specialsKnown for chests and staircases, rowStarts
// for the overworld's byte counts.
std::string editionName(const std::optional<rom::RomEdition>& edition) {
  if (!edition) return "unknown";
  return *edition == rom::RomEdition::DragonQuest ? "Dragon Quest" : "Dragon Warrior";
}

std::string rowSourceName(rom::RowSource source) {
  switch (source) {
    case rom::RowSource::PointerTable:
      return "row pointer table";
    case rom::RowSource::RowLengthFile:
      return std::string(rom::RowLengthFileName);
    case rom::RowSource::Unknown:
      break;
  }
  return "unknown";
}

// hexText is given an unsigned value, so -1 would reach it as 4294967295 rather than with a sign.
std::string hex(std::int32_t value) {
  return "0x" + rom::hexText(static_cast<std::uint32_t>(value));
}

// The catalogue's overworld name carries its window label after two blanks.
std::string_view plainName(std::string_view name) {
  // Without two blanks, find gives npos and substr returns the whole name. The result is a view
  // into the caller's characters and must not outlive them.
  return name.substr(0, name.find("  "));
}

// Unknown facts are left out of the lines here, while writeJson writes most of them as null.
void writeText(const rom::RomFacts& facts, std::ostream& out) {
  out << "edition: " << editionName(facts.edition) << '\n';
  out << "file size: " << facts.fileBytes << " bytes\n";
  if (!facts.specialsKnown) out << "chests and staircases: " << rom::NotKnownForEdition << '\n';
  for (const rom::MapFacts& m : facts.maps) {
    // The entry is followed without a null test, so whoever builds the facts must have set it for
    // each map.
    const rom::MapEntry& e = *m.entry;
    out << "map " << e.number << ": " << plainName(e.name) << ", " << e.width << "x" << e.height;
    // A negative block offset marks a map with no place in the block, so the range is left out.
    if (e.blockOffset >= 0) {
      // Both ends of the range are inclusive, hence the - 1: offset 100 with 50 bytes prints
      // 100-149.
      out << ", block " << e.blockOffset << "-" << e.blockOffset + rom::mapBytes(e) - 1;
    }
    out << ", file " << hex(m.fileFirst) << "-" << hex(m.fileLast) << ", song " << m.song << " ("
        << rom::songName(m.song) << ")";
    if (facts.specialsKnown) {
      out << ", chests " << m.chests << ", staircase ends " << m.staircaseEnds;
    }
    out << '\n';
  }
  const rom::OverworldFacts& world = facts.overworld;
  out << "overworld rows from: " << rowSourceName(world.rowSource) << '\n';
  // Used, free and borrowing figures depend on knowing where the rows start, so they go together
  // or not at all.
  if (world.rowStarts) {
    out << "overworld bytes used: " << world.bytesUsed << '\n';
    out << "overworld bytes free: " << world.dataAreaBytes - world.bytesUsed << '\n';
    out << "overworld rows that borrow:";
    if (world.borrowingRows.empty()) out << " none";
    for (int row : world.borrowingRows) out << ' ' << row;
    out << '\n';
  }
  // Printed even when the row starts are unknown, since the table's validity is a fact of its own.
  out << "row pointer table: " << (world.pointerTableValid ? "valid" : "not valid") << '\n';
}

// The chest and staircase tables as the ROM holds them.
struct SpecialsTables {
  rom::TreasureTableData chests{};
  rom::StairsTableData down{};
  rom::StairsTableData up{};
};

// Each table is passed as the rest of the ROM from its offset on, so decodeSpecialsTable has to
// stop by the size of the array it fills.
SpecialsTables readTables(std::span<const std::uint8_t> rom, const rom::RomFacts& facts) {
  const rom::EditionLayout& layout = rom::layoutFor(facts.layoutEdition);
  // The members are value-initialised, so the early return below hands back zeroed records.
  // writeJson tests specialsKnown before it lists them.
  SpecialsTables tables;
  // Tables outside the PRG-ROM are never read (and need not lie inside the file).
  if (!facts.specialsKnown) return tables;
  rom::decodeSpecialsTable(rom.subspan(static_cast<std::size_t>(layout.treasureTable)),
                           tables.chests);
  rom::decodeSpecialsTable(rom.subspan(static_cast<std::size_t>(layout.stairsDownTable)),
                           tables.down);
  rom::decodeSpecialsTable(rom.subspan(static_cast<std::size_t>(layout.stairsUpTable)), tables.up);
  return tables;
}

// The index written is the record's place in the whole table, not in this list: if records 3 and 7
// are on the map, the list has two entries with index 3 and 7.
nlohmann::ordered_json chestList(const SpecialsTables& tables, int map) {
  // Starting from an array makes a map without chests print [] instead of null.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (std::size_t k = 0; k < tables.chests.size(); ++k) {
    const rom::ChestRecord& c = tables.chests[k];
    if (c.map != map) continue;
    list.push_back({{"index", k},
                    {"x", c.x},
                    {"y", c.y},
                    {"contents", c.contents},
                    {"item", rom::chestContentsName(c.contents)}});
  }
  return list;
}

// Entries run by staircase number, down before up. A staircase with both ends on this map gives
// two entries that share a number and differ in "end".
nlohmann::ordered_json staircaseEndList(const SpecialsTables& tables, int map) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (std::size_t j = 0; j < rom::StaircaseCount; ++j) {
    for (const auto& [table, end] :
         {std::pair{&tables.down, "down"}, std::pair{&tables.up, "up"}}) {
      const rom::StairRecord& r = (*table)[j];
      if (r.map != map) continue;
      list.push_back({{"staircase", j}, {"end", end}, {"x", r.x}, {"y", r.y}});
    }
  }
  return list;
}

void writeJson(const rom::RomFacts& facts, const SpecialsTables& tables,
               std::span<const std::uint8_t> romBytes, std::ostream& out) {
  using nlohmann::ordered_json;
  // ordered_json keeps keys in the order they are first assigned, so the order of the statements
  // below is the order of the output.
  ordered_json doc;
  doc["edition"] = editionName(facts.edition);
  doc["fileBytes"] = facts.fileBytes;
  // Both arms are made std::string so that the conditional has a single type.
  doc["chestsAndStaircases"] =
      facts.specialsKnown ? std::string("known") : std::string(rom::NotKnownForEdition);
  ordered_json maps = ordered_json::array();
  for (const rom::MapFacts& m : facts.maps) {
    const rom::MapEntry& e = *m.entry;
    ordered_json map;
    map["number"] = e.number;
    map["name"] = plainName(e.name);
    map["width"] = e.width;
    map["height"] = e.height;
    if (e.blockOffset >= 0) {
      map["blockFirst"] = e.blockOffset;
      map["blockLast"] = e.blockOffset + rom::mapBytes(e) - 1;
    } else {
      // Null keeps both keys present for a map outside the block, so a reader can tell this from
      // an offset of 0.
      map["blockFirst"] = nullptr;
      map["blockLast"] = nullptr;
    }
    map["fileFirst"] = m.fileFirst;
    map["fileLast"] = m.fileLast;
    map["song"] = m.song;
    map["songName"] = rom::songName(m.song);
    if (facts.specialsKnown) {
      map["chests"] = m.chests;
      map["staircaseEnds"] = m.staircaseEnds;
      map["chestList"] = chestList(tables, e.number);
      map["staircaseEndList"] = staircaseEndList(tables, e.number);
    } else {
      // The counts become null here, but chestList and staircaseEndList are left out altogether.
      map["chests"] = nullptr;
      map["staircaseEnds"] = nullptr;
    }
    maps.push_back(std::move(map));
  }
  doc["maps"] = std::move(maps);
  const rom::OverworldFacts& world = facts.overworld;
  ordered_json overworld;
  overworld["rowSource"] = rowSourceName(world.rowSource);
  if (world.rowStarts) {
    overworld["bytesUsed"] = world.bytesUsed;
    overworld["bytesFree"] = world.dataAreaBytes - world.bytesUsed;
    // An empty list of rows prints as [], which stays distinct from the null used when the row
    // starts are unknown.
    overworld["borrowingRows"] = world.borrowingRows;
  } else {
    overworld["bytesUsed"] = nullptr;
    overworld["bytesFree"] = nullptr;
    overworld["borrowingRows"] = nullptr;
  }
  overworld["rowPointerTableValid"] = world.pointerTableValid;
  doc["overworld"] = std::move(overworld);
  // This takes layoutEdition, which always has a value, unlike the optional edition named at the
  // top of the object.
  doc["enemyZones"] = enemyZonesJson(romBytes, facts.layoutEdition);
  out << doc.dump(2) << '\n';
}

}  // namespace

// Returns 0 once the facts are written, otherwise what failVerb returns. A problem with the ROM
// ends the verb; a problem with the row length file does not.
int infoVerb(const std::string& rom, bool json, std::ostream& out) {
  const InputFile image = readInputFile(rom);
  if (!image.error.empty()) return failVerb(image.error);
  std::optional<InputFile> rowLengths;
  const std::string rowLengthName(rom::RowLengthFileName);
  // The name is used as it stands, so a relative one is looked for in the working directory and
  // not beside the ROM.
  if (std::filesystem::exists(rowLengthName)) rowLengths = readInputFile(rowLengthName);
  std::optional<std::span<const std::uint8_t>> rowLengthBytes;
  // A row length file that cannot be read counts as absent. The span refers to bytes held by
  // rowLengths, which therefore has to live until readRomFacts is done.
  if (rowLengths && rowLengths->error.empty()) rowLengthBytes = rowLengths->bytes;

  const rom::RomFactsResult read = rom::readRomFacts(image.bytes, rowLengthBytes);
  if (!read.error.empty()) return failVerb(rom + ": " + read.error);
  // Written whole, so a failure part-way shows no half list.
  std::ostringstream text;
  if (json) {
    writeJson(read.facts, readTables(image.bytes, read.facts), image.bytes, text);
  } else {
    writeText(read.facts, text);
  }
  // The flush comes before the test below, so a write error held back by buffering shows in the
  // stream's state in time to be reported.
  out << text.str() << std::flush;
  if (!out) return failVerb("cannot write the facts to standard output");
  return 0;
}

}  // namespace quarvel::app

// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Long seeded random key sequences through every editor on fixture ROMs of both editions. After
// every save the whole ROM file is compared with what the keys asked for: each range written lies
// in one region a save writes, holds the buffer it was written from, and inside MapBlock is the
// layer of the map being saved; a table save writes whole records; and no byte changed that no
// write reported. Reads
// touch only the ROM's known regions and the two side files, and the side files stay as they are.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "document/overworld_files.hpp"
#include "platform/screen.hpp"
#include "rom/enemy_zones.hpp"
#include "rom/map_catalogue.hpp"
#include "rom/people_tables.hpp"
#include "rom/rom_layout.hpp"
#include "rom/staircase_facing.hpp"
#include "sample/sample_content.hpp"
#include "support/program_input.hpp"
#include "support/test_workspace.hpp"
#include "ui/tile_sheet.hpp"

namespace quarvel {
namespace {

using rom::RomEdition;
using testing::ByteRange;

constexpr const char* RomFile = "GAME.NES";
constexpr std::size_t KeysPerEdition = 20000;
constexpr std::size_t SessionKeys = 1500;
constexpr int MusicRow = 24;
constexpr int MusicColumn = 62;

enum class Region {
  MapBlock,
  Overworld,
  RowPointers,
  Music,
  Treasure,
  StairsDown,
  StairsUp,
  ZoneGrid,
  EnemyGroup,
  People,
  Facing
};

// Every key but "L": another ROM file would leave the model of this one. Esc is rarer, so a
// session goes deep into the editors before it quits.
std::vector<platform::Event> randomKeys(std::mt19937& random, std::size_t count) {
  std::vector<double> weights;
  for (const platform::Event& key : testing::KeyAlphabet) {
    weights.push_back(platform::isCharacter(key, 'L') ? 0.0
                      : key.key == platform::Key::Esc ? 0.35
                                                      : 1.0);
  }
  std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
  std::vector<platform::Event> keys;
  for (std::size_t i = 0; i < count; ++i) keys.push_back(testing::KeyAlphabet[pick(random)]);
  return keys;
}

// Chests and staircases on real maps with cells inside them, some on the overworld, and a
// staircase from the Throne Room's first cell, so that warps, the specials editor and the
// overworld's markers all have work.
void setSpecials(std::vector<std::uint8_t>& rom, RomEdition edition) {
  // The sample's people, facings and presets, where the edition keeps them.
  if (edition == RomEdition::DragonWarrior) sample::placeSamplePeople(rom);
  auto cellOf = [](int map, std::size_t i) {
    const rom::MapEntry* entry = rom::findMap(map);
    return testing::StairBytes{
        static_cast<std::uint8_t>(map),
        static_cast<std::uint8_t>((i * 7) % static_cast<std::size_t>(entry->width)),
        static_cast<std::uint8_t>((i * 5) % static_cast<std::size_t>(entry->height))};
  };
  auto mapFor = [](std::size_t i) { return static_cast<int>(i % 7 == 3 ? 1 : 2 + i % 28); };
  for (std::size_t i = 0; i < rom::TreasureCount; ++i) {
    const auto cell = cellOf(mapFor(i), i);
    testing::setChest(rom, edition, i,
                      {cell.map, cell.x, cell.y, static_cast<std::uint8_t>(i % 26)});
  }
  for (std::size_t j = 0; j < rom::StaircaseCount; ++j) {
    testing::setStairEnd(rom, edition, testing::StairsTable::Down, j, cellOf(mapFor(j), j));
    testing::setStairEnd(rom, edition, testing::StairsTable::Up, j, cellOf(mapFor(j + 3), j + 1));
  }
  testing::setStairEnd(rom, edition, testing::StairsTable::Down, 0, {5, 0, 0});
}

template <typename Record>
std::vector<std::uint8_t> tableBytes(const Record& table) {
  std::vector<std::uint8_t> bytes;
  for (const auto& r : table) {
    bytes.push_back(static_cast<std::uint8_t>(r.map));
    bytes.push_back(static_cast<std::uint8_t>(r.x));
    bytes.push_back(static_cast<std::uint8_t>(r.y));
    if constexpr (requires { r.contents; }) bytes.push_back(static_cast<std::uint8_t>(r.contents));
  }
  return bytes;
}

// Watches one ROM file through the platform's hooks and checks each write against the model.
class RomModel {
 public:
  RomModel(RomEdition edition, std::vector<std::uint8_t> rom)
      : edition_(edition), layout_(rom::layoutFor(edition)), file_(std::move(rom)) {}

  void watch(platform::Platform& p, ui::Session& s) {
    s.files.afterWrite = [this, &p, &s](const std::string& name, std::int64_t offset,
                                        std::size_t size) { onWrite(p, s, name, offset, size); };
    s.files.afterRead = [this](const std::string& name, std::int64_t offset, std::size_t size) {
      onRead(name, offset, size);
    };
  }

  const std::map<Region, int>& writes() const { return writes_; }

 private:
  void onRead(const std::string& name, std::int64_t offset, std::size_t size) {
    if (name == RomFile) {
      EXPECT_TRUE(testing::isReadableRomRegion(edition_, offset, size))
          << size << " bytes read at " << offset;
      return;
    }
    EXPECT_TRUE(name == rom::RowLengthFileName || name == rom::TileFileName)
        << "read from " << name;
  }

  // A save reports each of its ranges after the whole save landed, so each range is checked
  // against the buffer it came from, and the model takes the range's bytes; that nothing else
  // changed is checked against the model when the run ends (checkFileMatchesModel).
  void onWrite(const platform::Platform& p, ui::Session& s, const std::string& name,
               std::int64_t offset, std::size_t size) {
    ASSERT_EQ(name, RomFile) << "only the ROM is ever written";
    ASSERT_TRUE(testing::isWritableRomRegion(edition_, offset, size))
        << size << " bytes written at " << offset;
    const std::vector<std::uint8_t> now = testing::readFile(RomFile);
    ASSERT_EQ(now.size(), file_.size());
    const auto first = static_cast<std::size_t>(offset);
    const std::vector<std::uint8_t> written(
        now.begin() + offset, now.begin() + offset + static_cast<std::ptrdiff_t>(size));
    const Region region = regionAt(offset);
    switch (region) {
      case Region::MapBlock: {
        const auto inBlock = static_cast<std::size_t>(offset - layout_.mapBlock);
        // A save merges each map's own changed bits into the file: every bit written is the
        // editor's or the file's as it was. Leaving asks to save every changed map, so any map's
        // layer may come.
        for (std::size_t i = 0; i < size; ++i) {
          const int fromEditor = written[i] ^ s.MapBlock[inBlock + i];
          const int fromFile = written[i] ^ file_[first + i];
          EXPECT_EQ(fromEditor & fromFile, 0) << "MapBlock byte " << inBlock + i;
        }
        // The specials editor writes the single bytes of cells its chests carried their pictures
        // through.
        EXPECT_TRUE(isMapLayer({inBlock, inBlock + size - 1}) ||
                    (size == 1 && (isCarriedCell(s, inBlock) || liesInAMapLayer(inBlock))))
            << "MapBlock bytes " << inBlock << " +" << size << " written saving map "
            << s.editor.currentMap;
        break;
      }
      case Region::Overworld: {
        EXPECT_EQ(size, s.OverworldBlock.size());
        EXPECT_TRUE(std::equal(written.begin(), written.end(), s.OverworldBlock.begin()));
        // What follows the map data in the window is written back as it was read, but for
        // the row pointers at its end, which a repack rewrites.
        const std::vector<std::uint8_t> before(
            file_.begin() + offset, file_.begin() + offset + static_cast<std::ptrdiff_t>(size));
        const auto mapData = static_cast<std::size_t>(s.OverworldRowStart[rom::OverworldRows]);
        const auto pointers = static_cast<std::size_t>(rom::OverworldDataBytes);
        const bool pointersAsHeld =
            std::equal(written.begin() + static_cast<std::ptrdiff_t>(pointers), written.end(),
                       s.OverworldRowPointers.bytes.begin());
        for (const ByteRange& changed : testing::changedRanges(before, written)) {
          EXPECT_TRUE(changed.last < mapData || (changed.first >= pointers && pointersAsHeld))
              << "overworld window byte past the map data";
        }
        break;
      }
      case Region::RowPointers:
        EXPECT_TRUE(std::equal(
            written.begin(), written.end(),
            s.OverworldRowPointers.bytes.end() - static_cast<std::ptrdiff_t>(written.size())));
        break;
      case Region::Music: {
        EXPECT_EQ(offset - layout_.musicTable, s.editor.currentMap);
        if (shownSongValue(p) >= 0) {
          EXPECT_EQ(written[0], shownSongValue(p)) << "the song byte is the value on the screen";
          break;
        }
        // Undo and redo of a song step write its old or its new byte back.
        bool stepValue = false;
        for (const document::EditStep& step :
             s.journal[document::mapHistory(s.editor.currentMap)].steps) {
          for (const document::EditChange& c : step.changes) {
            stepValue = stepValue || (c.target == document::EditTarget::SongByte &&
                                      (written[0] == c.before || written[0] == c.after));
          }
        }
        EXPECT_TRUE(stepValue) << "a song byte no step names";
        break;
      }
      case Region::Treasure:
        expectRecord(written, tableBytes(s.TreasureTable), offset - layout_.treasureTable,
                     rom::TreasureRecordBytes);
        break;
      case Region::StairsDown:
        expectRecord(written, tableBytes(s.StairsDownTable), offset - layout_.stairsDownTable,
                     rom::StairRecordBytes);
        break;
      case Region::StairsUp:
        expectRecord(written, tableBytes(s.StairsUpTable), offset - layout_.stairsUpTable,
                     rom::StairRecordBytes);
        break;
      case Region::ZoneGrid:
        // + and - keep a zone among the overworld's rows 0-13.
        for (int shift : {0, 4}) {
          const int was = (file_[first] >> shift) & 0x0F;
          const int becomes = (written[0] >> shift) & 0x0F;
          EXPECT_TRUE(becomes == was || becomes < rom::OverworldZoneValues)
              << "zone byte " << offset;
        }
        break;
      case Region::EnemyGroup:
        for (std::size_t k = 0; k < written.size(); ++k) {
          EXPECT_TRUE(written[k] == file_[first + k] || written[k] < rom::EnemyIdCount)
              << "enemy byte " << offset + static_cast<std::int64_t>(k);
        }
        break;
      case Region::People: {
        // The people area is laid out again whole; the bytes written are some of that image.
        ASSERT_TRUE(s.People.has_value());
        const auto image = rom::layOutPeople(*s.People);
        ASSERT_TRUE(image.has_value());
        const auto at = static_cast<std::size_t>(offset - rom::PeopleImageOffset);
        EXPECT_TRUE(std::equal(written.begin(), written.end(),
                               image->begin() + static_cast<std::ptrdiff_t>(at)));
        break;
      }
      case Region::Facing:
        EXPECT_EQ(written[0],
                  s.StairFacingTable[static_cast<std::size_t>(offset - rom::StairFacingOffset)]);
        break;
    }
    ++writes_[region];
    std::copy(written.begin(), written.end(), file_.begin() + static_cast<std::ptrdiff_t>(first));
  }

 public:
  // Every byte that changed on disk was reported by a write and checked there.
  void checkFileMatchesModel() const {
    for (const ByteRange& changed : testing::changedRanges(file_, testing::readFile(RomFile))) {
      ADD_FAILURE() << "bytes " << changed.first << ".." << changed.last
                    << " changed without a reported write";
    }
  }

 private:
  // A table save writes whole records, each holding what the table holds.
  static void expectRecord(const std::vector<std::uint8_t>& written,
                           const std::vector<std::uint8_t>& table, std::int64_t at,
                           std::size_t recordBytes) {
    ASSERT_EQ(written.size(), recordBytes);
    ASSERT_EQ(static_cast<std::size_t>(at) % recordBytes, 0u);
    EXPECT_TRUE(std::equal(written.begin(), written.end(), table.begin() + at));
  }

  Region regionAt(std::int64_t offset) const {
    auto inside = [offset](std::int64_t first, std::size_t bytes) {
      return offset >= first && offset < first + static_cast<std::int64_t>(bytes);
    };
    if (edition_ == RomEdition::DragonWarrior) {
      if (inside(rom::PeopleImageOffset, rom::PeopleImageBytes)) return Region::People;
      if (inside(rom::StairFacingOffset, rom::StaircaseCount)) return Region::Facing;
    }
    if (inside(layout_.mapBlock, rom::MapBlockBytes)) return Region::MapBlock;
    if (inside(layout_.overworldBlock, rom::OverworldBlockBytes)) return Region::Overworld;
    if (offset >= layout_.overworldBlock &&
        offset < layout_.overworldRowPointers +
                     static_cast<std::int64_t>(rom::OverworldRowPointerBytes)) {
      return Region::RowPointers;
    }
    if (inside(layout_.treasureTable, rom::TreasureCount * rom::TreasureRecordBytes)) {
      return Region::Treasure;
    }
    if (inside(layout_.stairsDownTable, rom::StaircaseCount * rom::StairRecordBytes)) {
      return Region::StairsDown;
    }
    if (inside(layout_.stairsUpTable, rom::StaircaseCount * rom::StairRecordBytes)) {
      return Region::StairsUp;
    }
    if (inside(rom::ZoneGridOffset, rom::ZoneGridBytes)) return Region::ZoneGrid;
    if (inside(rom::EnemyGroupTableOffset, rom::EnemyGroupRows * rom::EnemiesPerGroup)) {
      return Region::EnemyGroup;
    }
    return Region::Music;
  }

  // Saving writes exactly a map's layer, or its roof layer; map 0 is never saved.
  static bool liesInAMapLayer(std::size_t byte) {
    for (const rom::MapEntry& entry : rom::MapCatalogue) {
      if (entry.number == rom::NullMap || entry.number == rom::OverworldMap) continue;
      const auto bytes = static_cast<std::size_t>(rom::mapBytes(entry));
      for (const int first : {entry.blockOffset, entry.roofOffset}) {
        if (first >= 0 && byte >= static_cast<std::size_t>(first) &&
            byte < static_cast<std::size_t>(first) + bytes) {
          return true;
        }
      }
    }
    return false;
  }

  static bool isMapLayer(ByteRange written) {
    for (const rom::MapEntry& entry : rom::MapCatalogue) {
      if (entry.number == rom::NullMap || entry.number == rom::OverworldMap) continue;
      const auto bytes = static_cast<std::size_t>(rom::mapBytes(entry));
      const ByteRange tiles{static_cast<std::size_t>(entry.blockOffset),
                            static_cast<std::size_t>(entry.blockOffset) + bytes - 1};
      if (written == tiles) return true;
      if (entry.kind == rom::MapKind::RoofedTown &&
          written == ByteRange{static_cast<std::size_t>(entry.roofOffset),
                               static_cast<std::size_t>(entry.roofOffset) + bytes - 1}) {
        return true;
      }
    }
    return false;
  }

  // The specials editor saves the byte of a cell a moving chest carried its picture through.
  static bool isCarriedCell(const ui::Session& s, std::size_t byte) {
    for (const document::EditStep& step : s.journal[document::SpecialsHistory].steps) {
      for (const document::EditChange& c : step.changes) {
        if (c.target == document::EditTarget::MapBlockCell && c.index / 2 == byte) return true;
      }
    }
    return false;
  }

  // The music editor shows "Music=" and the value in hexadecimal while it writes the byte.
  static int shownSongValue(const platform::Platform& p) {
    const std::string label = "Music=";
    const std::string shown = testing::screenTextAt(p.screen, MusicRow, MusicColumn, 8);
    if (shown.compare(0, label.size(), label) != 0) return -1;
    return std::stoi(shown.substr(label.size()), nullptr, 16);
  }

  RomEdition edition_;
  const rom::EditionLayout& layout_;
  std::vector<std::uint8_t> file_;
  std::map<Region, int> writes_;
};

struct InvariantCase {
  const char* name;
  RomEdition edition;
  unsigned seed;
};

class WriteInvariant : public ::testing::TestWithParam<InvariantCase> {
 protected:
  void SetUp() override {
    const char* old = std::getenv("QUARVEL_EMULATOR");
    if (old != nullptr) savedEmulator = old;
    // "N" saves and then finds no emulator to start.
    ::setenv("QUARVEL_EMULATOR", dir.file("no-emulator").c_str(), 1);
  }
  void TearDown() override {
    if (savedEmulator) {
      ::setenv("QUARVEL_EMULATOR", savedEmulator->c_str(), 1);
    } else {
      ::unsetenv("QUARVEL_EMULATOR");
    }
  }

  testing::ScratchDir dir;
  std::optional<std::string> savedEmulator;
};

TEST_P(WriteInvariant, EveryWriteChangesOnlyWhatTheKeysAskedFor) {
  const InvariantCase& c = GetParam();
  testing::writeSampleSideFiles(dir.path());
  const auto rowLengths = testing::readFile(dir.file(std::string(rom::RowLengthFileName)));
  const auto tiles = testing::readFile(dir.file(std::string(rom::TileFileName)));
  std::vector<std::uint8_t> rom = testing::makeFixtureRom(c.edition);
  setSpecials(rom, c.edition);
  testing::writeFile(dir.file(RomFile), rom);

  RomModel model(c.edition, rom);
  std::mt19937 random(c.seed);
  std::size_t typed = 0;
  int sessions = 0;
  while (typed < KeysPerEdition && !HasFatalFailure()) {
    const std::vector<platform::Event> keys = randomKeys(random, SessionKeys);
    const testing::ProgramRun run = testing::runProgram(
        "GAME", keys, [&](platform::Platform& p, ui::Session& s) { model.watch(p, s); });
    ASSERT_TRUE(run.status == 0 || run.status == platform::KeysExhaustedStatus) << run.status;
    model.checkFileMatchesModel();
    typed += std::max<std::size_t>(1, keys.size() - run.keysLeft);
    ++sessions;
  }

  // The walk reached every kind of save, so every check above had work.
  std::vector<Region> saved = {Region::MapBlock, Region::Overworld,  Region::Music,
                               Region::Treasure, Region::StairsDown, Region::StairsUp};
  if (c.edition == RomEdition::DragonWarrior)
    saved.insert(saved.end(), {Region::People, Region::Facing});
  for (Region region : saved) {
    EXPECT_GT(model.writes().count(region) ? model.writes().at(region) : 0, 0)
        << "no write of region " << static_cast<int>(region) << " in " << sessions << " sessions";
  }
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    files.insert(entry.path().filename().string());
  }
  EXPECT_EQ(files, (std::set<std::string>{RomFile, "dw1tiles.dw", "offset.dw"}));
  EXPECT_EQ(testing::readFile(dir.file(std::string(rom::RowLengthFileName))), rowLengths);
  EXPECT_EQ(testing::readFile(dir.file(std::string(rom::TileFileName))), tiles);
}

INSTANTIATE_TEST_SUITE_P(
    BothEditions, WriteInvariant,
    ::testing::Values(InvariantCase{"DragonWarrior", RomEdition::DragonWarrior, 11},
                      InvariantCase{"DragonQuest", RomEdition::DragonQuest, 23}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace quarvel

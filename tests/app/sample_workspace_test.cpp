// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "app/sample_workspace.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "document/overworld_files.hpp"
#include "rom/map_catalogue.hpp"
#include "rom/rom_layout.hpp"
#include "sample/sample_content.hpp"
#include "support/test_workspace.hpp"
#include "ui/cell_drawing.hpp"
#include "ui/tile_pictures.hpp"
#include "ui/tile_sheet.hpp"

namespace quarvel::app {
namespace {

namespace fs = std::filesystem;
using testing::readFile;

// Names relative to a workspace directory. The repeat-run test compares this whole list byte for
// byte, so a file not named here goes uncompared.
const std::vector<std::string> SampleFiles = {"SAMPLE.NES", "SAMPLEJ.NES", "dw1tiles.dw",
                                              "offset.dw"};

// These are results of draw::cellPicture, not the values stored in the ROM, so cells have to go
// through picture() before they are compared with them.
constexpr int ChestPicture = 3;
constexpr int StairsUpPicture = 5;
constexpr int StairsDownPicture = 7;

// The sample, made once into a scratch directory, with the Dragon Warrior image read back.
class Sample : public ::testing::Test {
 protected:
  testing::ScratchDir dir;
  std::vector<std::uint8_t> rom;

  // GoogleTest builds a new fixture for each test, so each one starts with its own "work"
  // directory. A fatal failure here keeps the test body from running.
  void SetUp() override {
    ASSERT_EQ(makeSampleWorkspace(dir.file("work")), 0);
    rom = readFile(dir.file("work/SAMPLE.NES"));
    // The helpers below index the image without bounds checks, so a short or unread file has to
    // stop the test at this point.
    ASSERT_EQ(rom.size(), testing::FixtureRomBytes);
  }

  // Copies `size` bytes from `offset`. The caller must keep the whole range inside the image, as
  // nothing is checked here.
  static std::vector<std::uint8_t> region(const std::vector<std::uint8_t>& image,
                                          std::int32_t offset, std::size_t size) {
    return {image.begin() + offset, image.begin() + offset + static_cast<std::ptrdiff_t>(size)};
  }

  // Cell (x, y) of a map stored in MapBlock, from the ROM image.
  int cell(const rom::MapEntry& entry, int x, int y) const {
    // Two cells share a byte, the one with even x in the high half. In a map 10 cells wide, cell
    // (3, 1) has index 13, so it is the low half of byte 6 after the map's start. Choosing the
    // half by x alone relies on rows that start on a whole byte, which means an even width.
    const std::uint8_t b =
        rom[static_cast<std::size_t>(0xC0 + entry.blockOffset + (y * entry.width + x) / 2)];
    return x % 2 == 0 ? b >> 4 : b & 0x0F;
  }

  // Roof cells are packed like the map's own cells but start at roofOffset, so this is meant for
  // entries that have a roof layer. The whole four-bit value is returned and the caller picks out
  // the roof bit.
  int roofCell(const rom::MapEntry& entry, int x, int y) const {
    const std::uint8_t b =
        rom[static_cast<std::size_t>(0xC0 + entry.roofOffset + (y * entry.width + x) / 2)];
    return x % 2 == 0 ? b >> 4 : b & 0x0F;
  }

  int picture(const rom::MapEntry& entry, int x, int y) const {
    return draw::cellPicture(entry.kind, cell(entry, x, y));
  }
};

TEST_F(Sample, IsTheSameOnEveryRun) {
  // A second directory is needed because a workspace that already holds the files is refused.
  ASSERT_EQ(makeSampleWorkspace(dir.file("again")), 0);
  for (const std::string& name : SampleFiles) {
    const auto first = readFile(dir.file("work/" + name));
    // Two empty results would compare equal, so emptiness is ruled out first.
    EXPECT_FALSE(first.empty()) << name;
    EXPECT_EQ(first, readFile(dir.file("again/" + name))) << name;
  }
  EXPECT_EQ(readFile(dir.file("work/dw1tiles.dw")), ui::builtInTileFile());
}

TEST_F(Sample, RefusesToOverwriteAndWritesNothing) {
  // One file that is already there must stop the whole set: the call returns 1, the three bytes
  // stay as they were and none of the other three files appears.
  fs::create_directory(dir.file("kept"));
  testing::writeFile(dir.file("kept/offset.dw"), {1, 2, 3});
  EXPECT_EQ(makeSampleWorkspace(dir.file("kept")), 1);
  EXPECT_EQ(readFile(dir.file("kept/offset.dw")), (std::vector<std::uint8_t>{1, 2, 3}));
  for (const char* name : {"SAMPLE.NES", "SAMPLEJ.NES", "dw1tiles.dw"}) {
    EXPECT_FALSE(fs::exists(dir.file("kept/" + std::string(name)))) << name;
  }

  // The same refusal when the directory holds a complete workspace, here the one SetUp made.
  const auto before = readFile(dir.file("work/SAMPLE.NES"));
  EXPECT_EQ(makeSampleWorkspace(dir.file("work")), 1);
  EXPECT_EQ(readFile(dir.file("work/SAMPLE.NES")), before);
}

TEST_F(Sample, CommandLineMakesTheWorkspaceOnceOnly) {
  EXPECT_EQ(testing::runQuarvel({"--make-sample", dir.file("cli")}), 0);
  // Comparing with the fixture's ROM works because the sample's bytes do not depend on the
  // directory or on the run.
  EXPECT_EQ(readFile(dir.file("cli/SAMPLE.NES")), rom);
  EXPECT_EQ(testing::runQuarvel({"--make-sample", dir.file("cli")}, dir.file("refusal.txt")), 1);
  const auto said = readFile(dir.file("refusal.txt"));
  EXPECT_NE(std::string(said.begin(), said.end()).find("exists; not overwritten"),
            std::string::npos);
}

TEST_F(Sample, TheCheckOfItsDragonWarriorRomFindsNothing) {
  EXPECT_EQ(testing::runQuarvel({"--check", dir.file("work/SAMPLE.NES")}, dir.file("check.txt")),
            0);
  // The whole output is compared, so a single note fails the test too, and so does a change in the
  // wording of the summary.
  EXPECT_EQ(testing::readText(dir.file("check.txt")), "0 problems, 0 notes\n");
}

TEST_F(Sample, RomsCarryHeaderSignatureAndTheSameContentAtEachEditionsOffsets) {
  const auto japanese = readFile(dir.file("work/SAMPLEJ.NES"));
  // Each cartridge's shape: Dragon Warrior mapper 1 with 4 PRG and 2 CHR banks, Dragon Quest
  // mapper 3 with 2 PRG banks (0x10-0x800F) and 4 CHR banks (0x8010-0x1000F).
  ASSERT_EQ(rom.size(), 81936u);
  // Both sizes are a 16-byte header plus 16 KiB PRG and 8 KiB CHR banks: 16 + 4 * 16384 + 2 * 8192
  // = 81936, and 16 + 2 * 16384 + 4 * 8192 = 65552.
  ASSERT_EQ(japanese.size(), 65552u);
  // Bytes 4 and 5 are the PRG and CHR bank counts. The high half of byte 6 is the low half of the
  // mapper number, so 0x12 gives mapper 1 and 0x30 below gives mapper 3.
  EXPECT_EQ(region(rom, 0, 8), (std::vector<std::uint8_t>{'N', 'E', 'S', 0x1A, 4, 2, 0x12, 0}));
  EXPECT_EQ(region(japanese, 0, 8),
            (std::vector<std::uint8_t>{'N', 'E', 'S', 0x1A, 2, 4, 0x30, 0}));
  // Index 0 is Dragon Warrior and 1 is Dragon Quest, here and in RomLayout below.
  const auto& signatures = rom::EditionSignature;
  EXPECT_EQ(region(rom, 0x10, 15),
            std::vector<std::uint8_t>(signatures[0].begin(), signatures[0].end()));
  EXPECT_EQ(region(japanese, 0x10, 15),
            std::vector<std::uint8_t>(signatures[1].begin(), signatures[1].end()));

  const auto& dw = rom::RomLayout[0];
  const auto& dq = rom::RomLayout[1];
  struct Region {
    const char* what;
    std::int32_t dwOffset;
    std::int32_t dqOffset;
    std::size_t size;
  };
  for (Region r : {Region{"MapBlock", dw.mapBlock, dq.mapBlock, rom::MapBlockBytes},
                   // The map data; the row pointers after it hold each edition's own addresses.
                   Region{"overworld", dw.overworldBlock, dq.overworldBlock, 2294},
                   Region{"songs", dw.musicTable, dq.musicTable, 30}}) {
    const auto bytes = region(rom, r.dwOffset, r.size);
    EXPECT_EQ(bytes, region(japanese, r.dqOffset, r.size)) << r.what;
    // Two blank regions would also be equal, so the sum shows that there is something in them.
    EXPECT_NE(std::accumulate(bytes.begin(), bytes.end(), 0), 0) << r.what << " is filled";
  }
  // At four bytes a chest and three a staircase end, these sizes are 31 chests and 51 ends in each
  // direction.
  for (Region r : {Region{"chests", dw.treasureTable, dq.treasureTable, 124},
                   Region{"stairs down", dw.stairsDownTable, dq.stairsDownTable, 153},
                   Region{"stairs up", dw.stairsUpTable, dq.stairsUpTable, 153}}) {
    const auto bytes = region(rom, r.dwOffset, r.size);
    EXPECT_NE(std::accumulate(bytes.begin(), bytes.end(), 0), 0) << r.what << " is filled";
  }
  // Dragon Quest's tables would fall in its graphics banks, where the sample writes nothing.
  const auto graphics = region(japanese, 0x8010, japanese.size() - 0x8010);
  // The bytes are unsigned and add up in an int, so a sum of zero means that each of them is zero.
  EXPECT_EQ(std::accumulate(graphics.begin(), graphics.end(), 0), 0);
  const auto block = sample::sampleMapBlock();
  EXPECT_EQ(region(rom, dw.mapBlock, rom::MapBlockBytes),
            std::vector<std::uint8_t>(block.begin(), block.end()));
}

TEST_F(Sample, EveryChestStandsOnAChestInsideItsMap) {
  const auto& layout = rom::RomLayout[0];
  for (std::size_t i = 0; i < rom::TreasureCount; ++i) {
    // A record is four bytes: map number, x, y and contents. The coordinates are unsigned, so only
    // their upper bounds need checking.
    const auto* c = &rom[static_cast<std::size_t>(layout.treasureTable) + 4 * i];
    const rom::MapEntry* entry = rom::findMap(c[0]);
    // The order of these assertions matters: the entry must exist before its fields are read, and
    // the offset and both coordinates must be valid before picture() indexes the image with them.
    ASSERT_NE(entry, nullptr) << "chest " << i;
    ASSERT_NE(entry->blockOffset, -1) << "chest " << i;
    ASSERT_LT(c[1], entry->width) << "chest " << i;
    ASSERT_LT(c[2], entry->height) << "chest " << i;
    EXPECT_EQ(picture(*entry, c[1], c[2]), ChestPicture)
        << "chest " << i << " on map " << int(c[0]);
    EXPECT_LE(c[3], 23) << "chest " << i;
  }
}

TEST_F(Sample, EveryStaircaseEndLiesInsideItsMapOnStairsAGateOrAPlace) {
  const auto& layout = rom::RomLayout[0];
  const std::vector<std::uint8_t> world = sample::sampleOverworldCells();
  for (std::int32_t table : {layout.stairsDownTable, layout.stairsUpTable}) {
    for (std::size_t j = 0; j < rom::StaircaseCount; ++j) {
      // A staircase end is three bytes: map number, x and y.
      const auto* e = &rom[static_cast<std::size_t>(table) + 3 * j];
      const rom::MapEntry* entry = rom::findMap(e[0]);
      ASSERT_NE(entry, nullptr) << "staircase " << j;
      ASSERT_LT(e[1], entry->width) << "staircase " << j;
      ASSERT_LT(e[2], entry->height) << "staircase " << j;
      // Overworld cells are stored as runs, not as packed halves of bytes, so cell() cannot read
      // them. The terrain comes from the drawn cells instead, row by row: (3, 2) is index 2 * 120
      // + 3 = 243.
      if (entry->kind == rom::MapKind::Overworld) {
        const int terrain = world[static_cast<std::size_t>(e[2] * rom::OverworldSize + e[1])];
        EXPECT_TRUE((terrain >= 8 && terrain <= 10) || terrain == 12)
            << "staircase " << j << " stands on terrain " << terrain;
        continue;
      }
      const int p = picture(*entry, e[1], e[2]);
      // A town or castle can be left over its border, so an end on the outermost row or column
      // needs no stairs picture. In a map 30 cells wide that means x = 0 or x = 29.
      const bool onEdge =
          e[1] == 0 || e[2] == 0 || e[1] == entry->width - 1 || e[2] == entry->height - 1;
      EXPECT_TRUE(p == StairsUpPicture || p == StairsDownPicture || onEdge)
          << "staircase " << j << " on map " << int(e[0]) << " at " << int(e[1]) << ","
          << int(e[2]);
    }
  }
}

TEST_F(Sample, RoofsCoverOnlyHousesOfEveryRoofedTown) {
  for (const rom::MapEntry& entry : rom::MapCatalogue) {
    if (entry.kind != rom::MapKind::RoofedTown) continue;
    int roofed = 0;
    for (int y = 0; y < entry.height; ++y) {
      for (int x = 0; x < entry.width; ++x) {
        // Only bit 3 marks a roof; the lower three bits are ignored, so 8 and 11 both count as
        // roofed.
        if ((roofCell(entry, x, y) & 8) == 0) continue;
        ++roofed;
        const int v = cell(entry, x, y);
        // Grass, sand, water, trees, swamp and bridges are never under a roof.
        EXPECT_TRUE(v != 0 && v != 1 && v != 2 && v != 8 && v != 9 && v != 14)
            << "map " << entry.number << " at " << x << "," << y << " holds " << v;
      }
    }
    // Without this count a town with an empty roof layer would pass, since the check above would
    // never run.
    EXPECT_GT(roofed, 0) << "map " << entry.number;
  }
}

TEST_F(Sample, RowLengthsFitTheWindowAndEveryRowDecodesToTheDrawnTerrain) {
  const auto lengths = readFile(dir.file("work/offset.dw"));
  ASSERT_EQ(lengths.size(), 120u);
  EXPECT_LE(std::accumulate(lengths.begin(), lengths.end(), 0), 2294) << "up to the row pointers";
  // A row owns at least one run byte; the lookup of a row's last own byte further down depends on
  // it.
  for (std::uint8_t n : lengths) EXPECT_GE(n, 1);

  // The session gets only a bare ROM name, so the working directory decides which workspace is
  // loaded. The change applies to the whole process.
  fs::current_path(dir.file("work"));
  testing::Session session;
  ui::Session& s = session.s();
  s.romName = "SAMPLE.NES";
  // Decoding needs both the row lengths and the run bytes, so it comes after the two loads.
  ASSERT_EQ(document::loadRowLengths(s).value, rom::RowLengthsResult::Loaded);
  document::readOverworldBlock(s);
  rom::decodeOverworldRows(s, 0, 119);
  const std::vector<std::uint8_t> expected = sample::sampleOverworldCells();
  int shortRows = 0;
  for (int y = 0; y < rom::OverworldSize; ++y) {
    for (int x = 0; x < rom::OverworldSize; ++x) {
      // A fatal check, because one wrong run can shift many of the 14400 cells and would flood the
      // log.
      ASSERT_EQ(s.TileGrid.at(x, y), expected[static_cast<std::size_t>(y * rom::OverworldSize + x)])
          << x << "," << y;
    }
    int covered = 0;
    for (int at = s.OverworldRowStart[y]; at < s.OverworldRowStart[y + 1]; ++at) {
      // The low half of a run byte is its length less one and the high half its terrain: 0x4F is
      // 16 cells of terrain 4. Seven such bytes cover 112 cells, which leaves 8 to be borrowed.
      covered += (s.OverworldBlock[static_cast<std::size_t>(at)] & 0x0F) + 1;
    }
    if (covered < rom::OverworldSize) {
      ++shortRows;
      const std::uint8_t lastOwn =
          s.OverworldBlock[static_cast<std::size_t>(s.OverworldRowStart[y + 1] - 1)];
      // `covered` is the column of the first borrowed cell, and it is on the map because the row
      // is short.
      EXPECT_NE(lastOwn >> 4, s.TileGrid.at(covered, y))
          << "row " << y << " borrows terrain other than its own last run, as the game's rows do";
    }
    EXPECT_TRUE(rom::rowFits(s, y))
        << "row " << y << ": the untouched sample can be kept by the super editor";
  }
  EXPECT_GT(shortRows, 0) << "some rows borrow their last cells from the next row";
  // Together with the check above, this makes sure that both kinds of row occur, borrowing and
  // complete.
  EXPECT_LT(shortRows, rom::OverworldSize);
}

TEST_F(Sample, BothRomsCarryRowPointersThatAgreeWithTheOffsetFile) {
  const auto lengths = readFile(dir.file("work/offset.dw"));
  ASSERT_EQ(lengths.size(), 120u);
  struct Case {
    const char* rom;
    std::size_t window;
    std::size_t table;
  };
  // In both images the pointer table lies 0x8F6 = 2294 bytes after the first run byte, the same
  // limit that the sum of the row lengths has to keep.
  for (Case c :
       {Case{"work/SAMPLE.NES", 0x1D6D, 0x2663}, Case{"work/SAMPLEJ.NES", 0xB4A, 0x1440}}) {
    SCOPED_TRACE(c.rom);
    const auto image = readFile(dir.file(c.rom));
    std::size_t start = c.window;
    for (std::size_t r = 0; r < 120; ++r) {
      // Pointers are stored low byte first.
      const auto entry =
          static_cast<std::size_t>(image[c.table + 2 * r] | (image[c.table + 2 * r + 1] << 8));
      // A file offset becomes a CPU address by dropping the 16-byte header and adding 0x8000:
      // 0x1D6D gives 0x9D5D, stored as 5D 9D.
      EXPECT_EQ(entry, start - 0x10 + 0x8000) << "row " << r;
      // Advanced after the comparison, so entry r is the window's start plus the lengths of the
      // rows before r.
      start += lengths[r];
    }
  }
}

}  // namespace
}  // namespace quarvel::app

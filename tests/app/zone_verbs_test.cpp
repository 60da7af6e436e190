// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The command-line side of enemy zones and test play: --export-map 1 --zones, the zones in
// --info --json, and --play-copy.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "draw/raster.hpp"
#include "support/start_routine_fixture.hpp"
#include "support/test_workspace.hpp"
#include "support/verb_fixtures.hpp"

namespace quarvel {
namespace {

using rom::RomEdition;
using testing::readFile;
using testing::readText;
using testing::runQuarvel;
using Bytes = std::vector<std::uint8_t>;

// Offsets into the whole .NES file. The zone grid is 32 bytes, two zones to a byte with the left
// one in the high nibble, so 8 rows of 8 zones take 4 bytes each. The 13 bytes from 0xF552 up to
// the groups hold the group rows of maps 15 to 27. The groups are 20 rows of 5 ids.
constexpr std::size_t ZoneGridAt = 0xF532;
constexpr std::size_t GroupsAt = 0xF55F;

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> index;
  // Pixels are stored row by row with no padding. Nothing checks the range here, so a test has to
  // make sure of the picture's size before it asks for a pixel.
  int at(int x, int y) const { return index[static_cast<std::size_t>(y * width + x)]; }
};

// Reads the palette indices themselves, so tests can compare colour numbers and not RGB values. A
// file that can't be read or decoded gives a picture of size 0 by 0.
Picture readPalettePng(const std::string& path) {
  Picture picture;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return picture;
  // The format has to be set before the two size macros below are used, as both compute from it.
  // With a colormap format each pixel is one byte.
  image.format = PNG_FORMAT_RGB_COLORMAP;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.index.resize(PNG_IMAGE_SIZE(image));
  // libpng demands room for the colormap with this format; its contents are dropped on return.
  std::vector<std::uint8_t> palette(PNG_IMAGE_COLORMAP_SIZE(image));
  if (png_image_finish_read(&image, nullptr, picture.index.data(), 0, palette.data()) == 0) {
    return {};
  }
  return picture;
}

// A Dragon Warrior fixture with a plain overworld through its row pointers, zone byte i holding
// zones (i % 14) and ((i + 5) % 14), group row r slot k holding id 2r + k, map 15 on row 16, and
// the start routine as the game has it; our own tile pictures beside it.
struct Workspace {
  testing::ScratchDir dir;
  Bytes rom = testing::romWithStartRoutine();

  explicit Workspace(RomEdition edition = RomEdition::DragonWarrior) {
    // Replaces the image from the member's initialiser, which was made without regard to the
    // edition asked for.
    rom = testing::romWithStartRoutine(edition);
    testing::writeSampleSideFiles(dir.path());
    std::filesystem::remove("offset.dw");
    testing::layOutOverworld(rom, edition, testing::plainOverworldRows());
    for (std::size_t i = 0; i < 32; ++i) {
      // The two nibbles of a byte always differ, so a reader that swaps them is caught. Byte 4
      // becomes 0x49 and byte 31 becomes 0x38, from 31 % 14 = 3 and 36 % 14 = 8.
      rom[ZoneGridAt + i] = static_cast<std::uint8_t>(((i % 14) << 4) | ((i + 5) % 14));
    }
    for (std::size_t i = 0; i < 100; ++i) {
      // Ids run from 0 in the first slot to 19 * 2 + 4 = 42 in the last. Neighbouring rows share
      // ids, but no two rows are equal.
      rom[GroupsAt + i] = static_cast<std::uint8_t>((i / 5) * 2 + i % 5);
    }
    rom[0xF552] = 16;
    // Written last, so that the file has every change made above; `rom` stays as the copy that
    // tests compare files with.
    testing::writeFile("GAME.NES", rom);
  }
};

// The glyphs of `text` as the drawing layer draws them, colour 15 on 0.
Picture textPicture(const std::string& text) {
  draw::RasterBuffer buffer(8 * static_cast<int>(text.size()), 16);
  draw::drawText(buffer.raster(), 0, 0, text, 15, 0);
  return {buffer.width, buffer.height, buffer.pixels};
}

::testing::AssertionResult showsText(const Picture& p, int left, int top, const std::string& text) {
  const Picture glyphs = textPicture(text);
  for (int y = 0; y < glyphs.height; ++y) {
    for (int x = 0; x < glyphs.width; ++x) {
      // Background pixels count as well as ink: a number drawn over the map without clearing the 8
      // by 16 cell behind each digit would fail.
      if (p.at(left + x, top + y) != glyphs.at(x, y)) {
        return ::testing::AssertionFailure() << "\"" << text << "\" differs at " << x << "," << y;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(ZoneExport, TheOverworldGetsTheZoneLinesAndNumbers) {
  Workspace w;
  ASSERT_EQ(runQuarvel({"--export-map", "GAME.NES", "1", "plain.png"}), 0);
  ASSERT_EQ(runQuarvel({"--export-map", "GAME.NES", "1", "zones.png", "--zones"}), 0);
  const Picture plain = readPalettePng("plain.png");
  const Picture zones = readPalettePng("zones.png");
  // A picture that could not be read has width 0, so this stops the test before any pixel is asked
  // for.
  ASSERT_EQ(zones.width, 480);
  ASSERT_EQ(zones.height, 480);
  // Eight zones across 480 pixels make each 60 wide, with a line on its first pixel. The far edge
  // has no next zone to draw it, so its line is on the last pixel, 479. Each pass checks one point
  // on four upright and four level lines.
  for (int k = 0; k < 480; k += 7) {
    for (int line : {0, 60, 420, 479}) {
      EXPECT_EQ(zones.at(line, k), 15) << line << "," << k;
      EXPECT_EQ(zones.at(k, line), 15) << k << "," << line;
    }
  }
  // Zone 0 holds 0, zone 1 holds 5, zone 9 (byte 4, low) holds 9, zone 62 (byte 31, high) 3 and
  // zone 13 (byte 6, low) 11: each just inside its corner.
  EXPECT_TRUE(showsText(zones, 2, 2, "0"));
  EXPECT_TRUE(showsText(zones, 62, 2, "5"));
  EXPECT_TRUE(showsText(zones, 62, 62, "9"));
  // Zone 62 is column 6 of row 7, so its number starts at 6 * 60 + 2 = 362 across and 7 * 60 + 2 =
  // 422 down.
  EXPECT_TRUE(showsText(zones, 362, 422, "3"));
  EXPECT_TRUE(showsText(zones, 302, 62, "11"));
  // Inside a zone, clear of its number, the overworld shows as without zones.
  for (int y = 20; y < 60; ++y) {
    // The number in zone 0 ends above row 2 + 16 = 18 and the next lines are at 60, so pixels 20
    // to 59 meet neither.
    for (int x = 20; x < 60; ++x) ASSERT_EQ(zones.at(x, y), plain.at(x, y)) << x << "," << y;
  }
}

TEST(ZoneExport, ZonesNeedTheOverworldAndAKnownEdition) {
  Workspace w(RomEdition::DragonQuest);
  EXPECT_EQ(runQuarvel({"--export-map", "GAME.NES", "1", "z.png", "--zones"}, "err.txt"), 1);
  EXPECT_EQ(readText("err.txt"), "quarvel: the enemy zones are not known for this edition\n");
  // Map 4 is a usage error, status 2, even though this edition would be refused with status 1: the
  // map is judged before the edition.
  EXPECT_EQ(runQuarvel({"--export-map", "GAME.NES", "4", "z.png", "--zones"}, "err.txt"), 2);
  EXPECT_EQ(runQuarvel({"GAME.NES", "--zones"}, "err.txt"), 2);
  // Stands for all the refused runs above, since each export named the same output.
  EXPECT_FALSE(std::filesystem::exists("z.png"));
}

TEST(ZoneInfo, TheJsonListsTheGridTheGroupsAndTheMapsRows) {
  Workspace w;
  ASSERT_EQ(runQuarvel({"--info", "GAME.NES", "--json"}, "info.json"), 0);
  const auto doc = nlohmann::json::parse(readText("info.json"));
  const auto& zones = doc.at("enemyZones");
  ASSERT_EQ(zones.at("grid").size(), 8U);
  // The first four bytes, 0x05, 0x16, 0x27 and 0x38, unpacked high nibble first.
  EXPECT_EQ(zones.at("grid")[0], (std::vector<int>{0, 5, 1, 6, 2, 7, 3, 8}));
  EXPECT_EQ(zones.at("grid")[7][7], 8);  // byte 31, low
  ASSERT_EQ(zones.at("groups").size(), 20U);
  EXPECT_EQ(zones.at("groups")[1][2], (nlohmann::json{{"id", 4}, {"name", "Magician"}}));
  // Row 19, slot 4 holds 38 + 4 = 42, an id without a name. It is still listed, with its number
  // kept.
  EXPECT_EQ(zones.at("groups")[19][4], (nlohmann::json{{"id", 42}, {"name", "Unknown"}}));
  EXPECT_EQ(zones.at("mapGroupRows").at("15"), 16);
  EXPECT_EQ(zones.at("mapGroupRows").size(), 16U) << "maps 2, 3, 6 and 15-27";

  Workspace quest(RomEdition::DragonQuest);
  ASSERT_EQ(runQuarvel({"--info", "GAME.NES", "--json"}, "info.json"), 0);
  // `at` throws when a key is absent, so the key has to be there with the value null.
  EXPECT_TRUE(nlohmann::json::parse(readText("info.json")).at("enemyZones").is_null());
}

TEST(PlayCopy, TheCopyStartsAtTheMapAndCellGiven) {
  Workspace w;
  ASSERT_EQ(runQuarvel({"--play-copy", "GAME.NES", "1", "43", "44", "play.nes"}), 0);
  Bytes expected = w.rom;
  // 6502 code that loads and stores the start. Column 43 goes to 0x3A and 0x8E, row 44 to 0x3B and
  // 0x8F. The same place in pixels is 43 * 16 = 0x2B0 and 44 * 16 = 0x2C0, stored as low and high
  // bytes at 0x90 to 0x93. The map number goes to 0x45, and four NOPs fill the patch up to 42
  // bytes.
  const Bytes routine = {0xA9, 43,   0x85, 0x3A, 0x85, 0x8E, 0xA9, 44,   0x85, 0x3B, 0x85,
                         0x8F, 0xA9, 0xB0, 0x85, 0x90, 0xA9, 0xC0, 0x85, 0x92, 0xA9, 0x02,
                         0x85, 0x91, 0xA9, 0x02, 0x85, 0x93, 0xA9, 0x00, 0x85, 0xD6, 0x85,
                         0xDB, 0xA9, 0x01, 0x85, 0x45, 0xEA, 0xEA, 0xEA, 0xEA};
  std::copy(routine.begin(), routine.end(), expected.begin() + 0xCBA6);
  EXPECT_EQ(readFile("play.nes"), expected);
  EXPECT_EQ(readFile("GAME.NES"), w.rom);
  // A copy made so is recognised and moved again; an existing output needs --force.
  EXPECT_EQ(runQuarvel({"--play-copy", "play.nes", "5", "3", "4", "play.nes"}, "err.txt"), 1);
  ASSERT_EQ(runQuarvel({"--play-copy", "play.nes", "5", "3", "4", "again.nes"}), 0);
  // Begins again from the unpatched ROM, so nothing of the first patch may remain in the second
  // copy.
  expected = w.rom;
  // Column 3 and row 4 give 0x30 and 0x40 pixels; both high bytes are 0, and the loads for them
  // must still be there.
  const Bytes home = {0xA9, 3,    0x85, 0x3A, 0x85, 0x8E, 0xA9, 4,    0x85, 0x3B, 0x85,
                      0x8F, 0xA9, 0x30, 0x85, 0x90, 0xA9, 0x40, 0x85, 0x92, 0xA9, 0x00,
                      0x85, 0x91, 0xA9, 0x00, 0x85, 0x93, 0xA9, 0x00, 0x85, 0xD6, 0x85,
                      0xDB, 0xA9, 0x05, 0x85, 0x45, 0xEA, 0xEA, 0xEA, 0xEA};
  std::copy(home.begin(), home.end(), expected.begin() + 0xCBA6);
  EXPECT_EQ(readFile("again.nes"), expected);
}

TEST(PlayCopy, AnUnknownRoutineOrEditionIsRefusedAndNothingIsWritten) {
  {
    Workspace w;
    w.rom[0xCBA6 + 40] = 0x06;  // LDA #$06 for the map: not the known routine
    // The constructor has already written the file, so the changed byte reaches the program only
    // by writing it again.
    testing::writeFile("GAME.NES", w.rom);
    EXPECT_EQ(runQuarvel({"--play-copy", "GAME.NES", "4", "11", "27", "play.nes"}, "err.txt"), 1);
    EXPECT_EQ(readText("err.txt"),
              "quarvel: GAME.NES: this ROM's start routine is not the known one\n");
    EXPECT_FALSE(std::filesystem::exists("play.nes"));
  }
  {
    Workspace w(RomEdition::DragonQuest);
    EXPECT_EQ(runQuarvel({"--play-copy", "GAME.NES", "4", "11", "27", "play.nes"}, "err.txt"), 1);
    EXPECT_EQ(readText("err.txt"),
              "quarvel: GAME.NES: the start position is not known for this edition\n");
    EXPECT_FALSE(std::filesystem::exists("play.nes"));
  }
  Workspace w;
  // This ROM has the known routine, so only the arguments can be at fault, and that is status 2,
  // not 1. Map 5 is 10 cells wide, which puts column 10 just past its edge.
  for (const std::vector<std::string>& cell : {std::vector<std::string>{"5", "10", "0"},
                                               {"5", "0", "-1"},
                                               {"30", "0", "0"},
                                               {"1", "x", "0"}}) {
    EXPECT_EQ(
        runQuarvel({"--play-copy", "GAME.NES", cell[0], cell[1], cell[2], "play.nes"}, "err.txt"),
        2)
        << cell[0] << " " << cell[1] << "," << cell[2];
  }
  EXPECT_FALSE(std::filesystem::exists("play.nes"));
}

}  // namespace
}  // namespace quarvel

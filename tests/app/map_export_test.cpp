// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// --export-map and --export-maps: the pictures are checked pixel by pixel against the tile
// pictures as drawn in assets/tiles, through the PNG files the program writes.
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "draw/font.hpp"
#include "draw/palette.hpp"
#include "platform/screen.hpp"
#include "rom/map_catalogue.hpp"
#include "rom/people_tables.hpp"
#include "rom/rom_layout.hpp"
#include "support/people_fixture.hpp"
#include "support/test_workspace.hpp"
#include "support/verb_fixtures.hpp"

namespace quarvel {
namespace {

using rom::RomEdition;
using testing::folderNames;
using testing::makeFixtureRom;
using testing::readText;
using testing::runQuarvel;
using testing::ScratchDir;
using testing::writeFile;
using Bytes = std::vector<std::uint8_t>;

// Town picture 3 (chest) and 6 (brick floor), overworld pictures 0 (grass) and 3 (mountain), as
// assets/tiles draws them: one hexadecimal colour index per pixel.
constexpr std::array<std::string_view, 16> ChestPicture = {
    "1111111111111111", "4222222142222221", "2200000000000021", "2044444444444401",
    "10E4444444444E01", "2044444444444402", "200000EEEE000002", "204444E00E444402",
    "104444EEEE444401", "4044444444444401", "20E4444444444E01", "2044444444444401",
    "1000000000000001", "2221422222214222", "2221222222212222", "2221222222212222",
};
constexpr std::array<std::string_view, 16> BrickPicture = {
    "1111111111111111", "4222222142222221", "2222222122222221", "2222222122222221",
    "1111111111111111", "2221422222214222", "2221222222212222", "2221222222212222",
    "1111111111111111", "4222222142222221", "2222222122222221", "2222222122222221",
    "1111111111111111", "2221422222214222", "2221222222212222", "2221222222212222",
};
// showsPicture takes the cell size from the number of rows, so these four-row arrays make it
// compare 4-pixel overworld cells, where the sixteen-row ones above compare 16-pixel town cells.
constexpr std::array<std::string_view, 4> GrassPicture = {"5555", "5535", "5555", "3555"};
constexpr std::array<std::string_view, 4> MountainPicture = {"5595", "5966", "9666", "6661"};

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> index;    // colour index per pixel
  std::vector<std::uint8_t> palette;  // red, green, blue per entry
  // Pixels lie row by row: in a picture 160 wide, (3, 2) is element 2 * 160 + 3 = 323. There is no
  // range check, so a test asserts the size or picks cells it knows to be inside before it reads.
  int at(int x, int y) const { return index[static_cast<std::size_t>(y * width + x)]; }
};

// Reads through libpng's simplified API and keeps the raw colour indices, so tests compare indices
// and not mixed colours. A file that cannot be read comes back as a Picture of width 0, which a
// comparison of the width then reports.
Picture readPalettePng(const std::string& path) {
  Picture picture;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return picture;
  // At this point `format` still describes the file itself. The check has to come before the next
  // assignment, which replaces it with the format wanted for the output.
  EXPECT_EQ(image.format & PNG_FORMAT_FLAG_COLORMAP, PNG_FORMAT_FLAG_COLORMAP) << "a palette PNG";
  // Asks for one index byte per pixel and three bytes per palette entry. Both size macros below
  // work from this field, so it must be set before the buffers are sized.
  image.format = PNG_FORMAT_RGB_COLORMAP;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.index.resize(PNG_IMAGE_SIZE(image));
  picture.palette.resize(PNG_IMAGE_COLORMAP_SIZE(image));
  // A row stride of 0 means rows packed without padding, which is what at() relies on. libpng
  // releases its own state in this call whether it succeeds or not, so no separate free is needed.
  if (png_image_finish_read(&image, nullptr, picture.index.data(), 0, picture.palette.data()) ==
      0) {
    // Drops the sized but unfilled buffers, so a failed read looks the same as a file that could
    // not be opened.
    return {};
  }
  return picture;
}

// Whether the cell of `cellPx` pixels at (cx, cy), each pixel `scale` times, shows `expected`.
template <typename Row, std::size_t N>
::testing::AssertionResult showsPicture(const Picture& p, int cx, int cy,
                                        const std::array<Row, N>& expected, int scale = 1) {
  // With 16 rows a cell is 16 pixels wide and high before scaling. `expected` must be square,
  // since the same number also bounds the columns.
  constexpr int cellPx = static_cast<int>(N);
  for (int y = 0; y < cellPx * scale; ++y) {
    for (int x = 0; x < cellPx * scale; ++x) {
      // Integer division maps each block of scale by scale output pixels to one source pixel: at
      // scale 3, x = 0 to 2 read column 0 and x = 47 reads column 15.
      const char digit =
          expected[static_cast<std::size_t>(y / scale)][static_cast<std::size_t>(x / scale)];
      // Base 16 turns the letters of the pictures into indices above 9, so 'E' is colour 14.
      const int want = std::stoi(std::string(1, digit), nullptr, 16);
      // The cell's corner grows with the scale as well: cell (3, 2) of a 16-pixel picture at scale
      // 3 starts at pixel (144, 96).
      const int got = p.at(cx * cellPx * scale + x, cy * cellPx * scale + y);
      if (got != want) {
        // Stops at the first pixel that differs, so one wrong cell gives one message and not up to
        // 256 or more.
        return ::testing::AssertionFailure() << "cell (" << cx << ", " << cy << ") pixel (" << x
                                             << ", " << y << ") is " << got << ", not " << want;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The catalogue number of the map; the tests pass the same number to the program as the text "5".
constexpr int ThroneRoom = 5;

// A fixture ROM whose Throne Room (10x10) is brick floor with a chest picture at (3, 2), no
// chest or staircase records, and an overworld of mountain-then-grass rows through the row
// pointer table; our own tile pictures beside it.
struct Workspace {
  // Declared first, so the directory is ready before the constructor body writes and removes files
  // by relative name.
  ScratchDir dir;
  Bytes rom = makeFixtureRom(RomEdition::DragonWarrior);

  Workspace() {
    testing::writeSampleSideFiles(dir.path());
    // Without this file the overworld rows can be found through the ROM's row pointers alone. The
    // overworld test and the failure test with damaged pointers both depend on that.
    std::filesystem::remove("offset.dw");
    const auto& entry = *rom::findMap(ThroneRoom);
    // A map's cells start at the edition's map block plus the offset of the map within that block.
    const auto first = static_cast<std::size_t>(rom::layoutFor(RomEdition::DragonWarrior).mapBlock +
                                                entry.blockOffset);
    // Each byte holds two cells of four bits, so 0x66 lays two brick cells at once and a ten-cell
    // row takes five bytes.
    std::fill_n(rom.begin() + static_cast<std::ptrdiff_t>(first), rom::mapBytes(entry), 0x66);
    // Row 2 starts at byte 2 * 5 = 10, and byte 11 holds cells 2 and 3. The high half is the left
    // cell, so 0x63 keeps brick at (2, 2) and puts the chest at (3, 2).
    rom[first + 2 * 5 + 1] = 0x63;  // row 2: cells 2 and 3
    // Every chest record gets 0xFF as its first field, so none refers to the Throne Room and the
    // markers drawn there come from people alone.
    for (std::size_t k = 0; k < rom::TreasureCount; ++k) {
      testing::setChest(rom, RomEdition::DragonWarrior, k, {0xFF, 0, 0, 0});
    }
    for (std::size_t k = 0; k < rom::StaircaseCount; ++k) {
      // A staircase has one end in each table, so both must be cleared for the record to be gone.
      for (auto table : {testing::StairsTable::Down, testing::StairsTable::Up}) {
        testing::setStairEnd(rom, RomEdition::DragonWarrior, table, k, {0xFF, 0, 0});
      }
    }
    testing::layOutOverworld(rom, RomEdition::DragonWarrior, testing::plainOverworldRows());
    // Written last, so the file holds all the changes above. `rom` keeps the same bytes for tests
    // that alter them and write the file again.
    writeFile("GAME.NES", rom);
  }
};

TEST(MapExport, ATownMapIsItsTilePicturesAtSixteenPixelsACellInTheEditorsPalette) {
  Workspace w;
  ASSERT_EQ(runQuarvel({"--export-map", "GAME.NES", "5", "throne.png"}), 0);
  const Picture p = readPalettePng("throne.png");
  // Ten cells of 16 pixels. The size is asserted, not just expected, because the pixel reads below
  // do not check their range.
  ASSERT_EQ(p.width, 160);
  ASSERT_EQ(p.height, 160);
  EXPECT_TRUE(showsPicture(p, 3, 2, ChestPicture));
  // Two opposite corners, the cell that shares its byte with the chest, and (3, 3), where a fixed
  // person stands but no frame may appear without --markers.
  for (auto [x, y] : {std::pair{0, 0}, {2, 2}, {9, 9}, {3, 3}}) {
    EXPECT_TRUE(showsPicture(p, x, y, BrickPicture));
  }
  // Three bytes, red, green and blue, for each entry of the screen's palette.
  ASSERT_EQ(p.palette.size(), 3u * platform::PaletteSize);
  // Entry 2 of the game palette, (50, 8, 0) in 6-bit components.
  EXPECT_EQ(p.palette[6], platform::expandComponent(draw::GamePalette[3]));
  // Entry 2 of the PNG starts at byte 2 * 3 = 6, while its colour starts at element 3 of
  // GamePalette, so the two arrays are one entry apart here.
  EXPECT_EQ(p.palette[7], platform::expandComponent(draw::GamePalette[4]));
  EXPECT_EQ(p.palette[8], platform::expandComponent(draw::GamePalette[5]));
}

TEST(MapExport, ScaleRepeatsEachPixelAndMarkersAddTheFramesOfTheScreen) {
  Workspace w;
  ASSERT_EQ(runQuarvel({"--export-map", "GAME.NES", "5", "big.png", "--scale", "3"}), 0);
  const Picture big = readPalettePng("big.png");
  // Ten cells of 16 pixels, each repeated three times, give 480.
  ASSERT_EQ(big.width, 480);
  EXPECT_TRUE(showsPicture(big, 3, 2, ChestPicture, 3));
  EXPECT_TRUE(showsPicture(big, 3, 3, BrickPicture, 3));

  // The Throne Room's fixed people stand at (3, 3): a blue double frame around the cell.
  ASSERT_EQ(runQuarvel({"--export-map", "GAME.NES", "5", "marked.png", "--markers"}), 0);
  const Picture marked = readPalettePng("marked.png");
  // The colour index of the frame, compared directly with the indices in the file.
  constexpr int Blue = 7;
  for (int k = 0; k < 16; ++k) {
    // Cell (3, 3) starts at pixel (48, 48). The three checks follow its top line, its left line
    // and its bottom line, which is at 49 + 14 = 63.
    EXPECT_EQ(marked.at(48 + k, 48), Blue);
    EXPECT_EQ(marked.at(48, 48 + k), Blue);
    EXPECT_EQ(marked.at(48 + k, 49 + 14), Blue);
  }
  // The chest's last pixel row is 47, directly above the frame, so this shows that the marker does
  // not spill into the neighbouring cell.
  EXPECT_TRUE(showsPicture(marked, 3, 2, ChestPicture));
}

TEST(MapExport, MarkersShowThePeopleOfValidPeopleTablesInPlaceOfTheFixedOnes) {
  Workspace w;
  // Changes the copy in memory; GAME.NES still holds the constructor's bytes until the next line
  // replaces it.
  testing::setPeopleTables(w.rom, testing::peopleFixture());
  writeFile("GAME.NES", w.rom);
  ASSERT_EQ(runQuarvel({"--export-map", "GAME.NES", "5", "people.png", "--markers"}), 0);
  const Picture p = readPalettePng("people.png");
  constexpr int Blue = 7;
  // The Throne Room's five people stand at (1, 2) to (5, 2).
  for (int x = 1; x <= 5; ++x) {
    // Samples two opposite corners of each frame: for x = 5 these are pixels (80, 32) and (95,
    // 47).
    EXPECT_EQ(p.at(16 * x, 32), Blue) << x;
    EXPECT_EQ(p.at(16 * x + 15, 47), Blue) << x;
  }
  EXPECT_TRUE(showsPicture(p, 3, 3, BrickPicture)) << "no fixed marker at (3, 3)";
}

using CellPicture = std::array<std::string, 16>;

// `under` with the double frame of a marker in colour 7 around it.
CellPicture framed(const std::array<std::string_view, 16>& under) {
  CellPicture cell;
  for (std::size_t y = 0; y < cell.size(); ++y) {
    cell[y] = under[y];
    for (std::size_t x = 0; x < cell.size(); ++x) {
      // The frame is two pixels thick: lines and columns 0, 1, 14 and 15 become 7, and the 12 by
      // 12 pixels inside keep the tile picture.
      if (x < 2 || x > 13 || y < 2 || y > 13) cell[y][x] = '7';
    }
  }
  return cell;
}

// A person's marker on `under`: the frame, and the font's `letter` in colour 15 on black in the
// middle eight columns between the frame's top and bottom lines.
CellPicture personMarker(char letter, const std::array<std::string_view, 16>& under) {
  // Starts from the framed cell, so columns 2, 3, 12 and 13 between the frame and the letter still
  // show the tile.
  CellPicture cell = framed(under);
  // The cast keeps a character above 127 from becoming a negative index where char is signed.
  const draw::Glyph& glyph = draw::Cp437Font[static_cast<unsigned char>(letter)];
  for (std::size_t y = 2; y < 14; ++y) {
    for (std::size_t x = 0; x < 8; ++x) cell[y][4 + x] = (glyph[y] >> (7 - x)) & 1 ? 'F' : '0';
  }
  return cell;
}

TEST(MapExport, PeopleShowTheirTypesLetterOnlyWhereThePeopleTablesAreKnownAndValid) {
  // Village of Kol (map 7), all brick, with the fixture's people at 0x1744: its entry lists
  // people of types 3, 4, 5, 6, 7, 0, ... at (1, 4), (2, 4), ...; a fixed marker stands at (1, 1).
  // In Dragon Quest these bytes lie in Tantegel Castle, not under Kol.
  constexpr int Kol = 7;
  struct Case {
    std::string what;
    RomEdition edition;
    // `breakTables` damages the tables after they are written; `people` says whether the picture
    // should show lettered people or the fixed marker.
    bool breakTables;
    bool people;
  };
  for (const Case& c : {Case{"valid tables", RomEdition::DragonWarrior, false, true},
                        Case{"tables not valid", RomEdition::DragonWarrior, true, false},
                        Case{"Dragon Quest", RomEdition::DragonQuest, false, false}}) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    testing::writeSampleSideFiles(dir.path());
    Bytes rom = makeFixtureRom(c.edition);
    const auto& entry = *rom::findMap(Kol);
    std::fill_n(rom.begin() + rom::layoutFor(c.edition).mapBlock + entry.blockOffset,
                rom::mapBytes(entry), 0x66);
    // The same bytes go into both editions. For Dragon Quest they must be ignored although they
    // are well formed, because the place of its tables is not known.
    testing::setPeopleTables(rom, testing::peopleFixture());
    // Byte 2 * 3 + 1 = 7 is the second half of two-byte entry 3. One damaged entry is enough for
    // the tables to count as not valid, and the fixed marker comes back.
    if (c.breakTables) rom[rom::PeopleImageOffset + 2 * 3 + 1] = 0x20;
    writeFile("GAME.NES", rom);
    ASSERT_EQ(runQuarvel({"--export-map", "GAME.NES", "7", "kol.png", "--markers"}), 0);
    const Picture p = readPalettePng("kol.png");
    ASSERT_EQ(p.width, 24 * 16);
    if (c.people) {
      // Types 3, 4, 5, 6, 7, 0, 1 and 2 twice over: person k has type (k + 3) mod 8, so k = 0
      // shows S and k = 5, of type 0, shows M.
      const std::string letters = "SKWLTMFGSKWLTMFG";
      for (std::size_t k = 0; k < letters.size(); ++k) {
        EXPECT_TRUE(
            showsPicture(p, static_cast<int>(1 + k), 4, personMarker(letters[k], BrickPicture)))
            << k;
      }
      // Sixteen people fill x = 1 to 16, so 17 is the first cell after them.
      EXPECT_TRUE(showsPicture(p, 17, 4, BrickPicture)) << "past the last person";
      EXPECT_TRUE(showsPicture(p, 1, 1, BrickPicture)) << "no fixed marker";
    } else {
      // A fixed marker is the frame alone, with no letter, since it carries no type.
      EXPECT_TRUE(showsPicture(p, 1, 1, framed(BrickPicture)));
      for (int x = 1; x <= 16; ++x) EXPECT_TRUE(showsPicture(p, x, 4, BrickPicture)) << x;
    }
  }
}

TEST(MapExport, TheOverworldIsFourPixelsACellFromItsRowPointers) {
  Workspace w;
  ASSERT_EQ(runQuarvel({"--export-map", "GAME.NES", "1", "world.png"}), 0);
  const Picture p = readPalettePng("world.png");
  // 120 cells of 4 pixels in each direction.
  ASSERT_EQ(p.width, 480);
  ASSERT_EQ(p.height, 480);
  // The first, a middle and the last row, so a wrong row pointer at either end shows up as well.
  for (int y : {0, 57, 119}) {
    // Each row is 16 mountain cells and then grass, so cells 15 and 16 lie on either side of the
    // change and 0 and 119 are the ends of the row.
    EXPECT_TRUE(showsPicture(p, 0, y, MountainPicture));
    EXPECT_TRUE(showsPicture(p, 15, y, MountainPicture));
    EXPECT_TRUE(showsPicture(p, 16, y, GrassPicture));
    EXPECT_TRUE(showsPicture(p, 119, y, GrassPicture));
  }
}

TEST(MapExport, AllMapsGoIntoOneFolderWithReadableNames) {
  Workspace w;
  ASSERT_EQ(runQuarvel({"--export-maps", "GAME.NES", "maps"}), 0);
  const auto names = folderNames("maps");
  // One picture for each map from 1 to 29; the failure test below expects 30 to be refused.
  EXPECT_EQ(names.size(), 29u);
  // A name is the map number in two digits, then the map's name in lower case with hyphens for
  // spaces.
  for (std::string name :
       {"01-alefgard.png", "04-tantegel-castle.png", "05-throne-room.png",
        "06-dragonlords-lair.png", "21-passage-to-rimuldar.png", "29-erdricks-cave-b2.png"}) {
    EXPECT_TRUE(names.contains(name)) << name;
  }
  const Picture throne = readPalettePng("maps/05-throne-room.png");
  EXPECT_TRUE(showsPicture(throne, 3, 2, ChestPicture));
  // This map is 6 cells wide and 30 high, so width and height swapped by mistake would be noticed,
  // which the square Throne Room cannot show.
  EXPECT_EQ(readPalettePng("maps/21-passage-to-rimuldar.png").width, 6 * 16);
  EXPECT_EQ(readPalettePng("maps/21-passage-to-rimuldar.png").height, 30 * 16);
}

TEST(MapExport, FailuresWriteNothing) {
  Workspace w;
  std::filesystem::create_directory("maps");
  // The file in the way belongs to map 7. If each file were checked just before its own writing,
  // maps 1 to 6 would already be in the folder when the export stopped.
  writeFile("maps/07-village-of-kol.png", {1});
  writeFile("err.txt", {});
  auto before = folderNames(".");
  EXPECT_EQ(runQuarvel({"--export-maps", "GAME.NES", "maps"}, "err.txt"), 1);
  EXPECT_EQ(readText("err.txt"),
            "quarvel: maps/07-village-of-kol.png exists; add --force to replace it\n");
  EXPECT_EQ(folderNames("maps"), std::set<std::string>{"07-village-of-kol.png"});

  // Without row pointers or offset.dw the overworld cannot be drawn; no other map is written.
  Bytes rom = w.rom;
  // One changed bit is enough for the row pointers not to be accepted, and Workspace has removed
  // offset.dw, the other source of the rows.
  rom[0x2663] ^= 1;
  writeFile("NOROWS.NES", rom);
  // Taken after NOROWS.NES is written, so the comparisons below look for names added by the
  // program alone.
  before = folderNames(".");
  EXPECT_EQ(runQuarvel({"--export-maps", "NOROWS.NES", "other"}, "err.txt"), 1);
  EXPECT_EQ(runQuarvel({"--export-map", "NOROWS.NES", "1", "w.png"}, "err.txt"), 1);
  EXPECT_NE(readText("err.txt").find("overworld"), std::string::npos);
  std::filesystem::remove("dw1tiles.dw");
  EXPECT_EQ(runQuarvel({"--export-map", "GAME.NES", "5", "t.png"}, "err.txt"), 1);
  EXPECT_EQ(readText("err.txt"), "quarvel: dw1tiles.dw is missing from the working directory\n");
  // The test itself removed this file, so it has to leave the expected listing too.
  before.erase("dw1tiles.dw");
  EXPECT_EQ(folderNames("."), before);

  // The first list spells out its type so that the loop can deduce what the others are. The cases
  // are a map past the last, a map that is no number, a scale of zero, and an option that does not
  // go with the verb.
  for (std::vector<std::string> args :
       {std::vector<std::string>{"--export-map", "GAME.NES", "30", "t.png"},
        {"--export-map", "GAME.NES", "x", "t.png"},
        {"--export-map", "GAME.NES", "5", "t.png", "--scale", "0"},
        {"--markers", "--info", "GAME.NES"}}) {
    // Status 2 stands for a command line that cannot be used, status 1 for a run that failed.
    EXPECT_EQ(runQuarvel(args, "err.txt"), 2) << args[2];
  }
  EXPECT_EQ(folderNames("."), before);
}

TEST(MapExport, TilePicturesThatCannotBeReadStopTheExportWithNothingWritten) {
  Workspace w;
  // Kept in memory because the loop removes the file and builds its cases from these bytes.
  const Bytes tiles = testing::readFile("dw1tiles.dw");
  // `count` must not exceed the size of the file, as the end of the range is not checked.
  const auto firstBytes = [&](std::size_t count) {
    return Bytes(tiles.begin(), tiles.begin() + static_cast<std::ptrdiff_t>(count));
  };
  Bytes wrongMarker = tiles;
  // The size stays right, so this case can be refused for the first byte alone.
  wrongMarker[0] ^= 1;
  struct Case {
    const char* name;
    std::optional<Bytes> file;  // none: a folder of that name
  };
  const Case cases[] = {
      {"empty", Bytes{}},
      {"cut inside its header", firstBytes(6)},
      {"one byte short", firstBytes(tiles.size() - 1)},
      {"wrong marker", wrongMarker},
      {"a folder", std::nullopt},
  };
  writeFile("err.txt", {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // remove deletes a file or an empty folder, so it clears the way for both kinds of case.
    std::filesystem::remove("dw1tiles.dw");
    if (c.file) {
      writeFile("dw1tiles.dw", *c.file);
    } else {
      std::filesystem::create_directory("dw1tiles.dw");
    }
    // Taken anew for each case, once the bad file or folder is in place.
    const auto before = folderNames(".");
    // The tmx export needs the tile pictures as well, and it must fail before it creates its maps
    // folder.
    for (std::vector<std::string> args :
         {std::vector<std::string>{"--export-map", "GAME.NES", "5", "t.png"},
          {"--export-maps", "GAME.NES", "maps", "--format", "tmx"}}) {
      EXPECT_EQ(runQuarvel(args, "err.txt"), 1) << args[0];
      EXPECT_EQ(readText("err.txt"), "quarvel: dw1tiles.dw cannot be read as tile pictures\n");
      EXPECT_EQ(folderNames("."), before) << args[0];
    }
    std::filesystem::remove("dw1tiles.dw");
  }
}

}  // namespace
}  // namespace quarvel

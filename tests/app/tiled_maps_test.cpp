// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Maps out to Tiled and back: Tiled's own tools (tmxrasterizer, tiled --export-map) render and
// convert what --export-map writes, and --import-map takes what they write, changing exactly the
// bytes the file changes.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "rom/map_catalogue.hpp"
#include "rom/rom_layout.hpp"
#include "support/test_workspace.hpp"
#include "support/tiled_tools.hpp"
#include "support/verb_fixtures.hpp"

namespace quarvel {
namespace {

using rom::RomEdition;
using testing::changedRanges;
using testing::folderNames;
using testing::readFile;
using testing::readText;
using testing::runQuarvel;
using testing::runTiledTool;
using testing::ScratchDir;
using testing::writeFile;
using Bytes = std::vector<std::uint8_t>;
using Json = nlohmann::json;

// Exports maps from a fixture ROM with the quarvel command, converts or edits the files, imports
// them again and compares the ROM byte by byte. Workspace holds the ROM in memory as rom and on
// disk as GAME.NES, and importChanges() lists where the file differs from rom, not from the file
// as it was just before the import. A test that imports several edits therefore writes rom back in
// between, or takes the file as the new rom. Tests that begin with REQUIRE_TILED run Tiled's own
// programs; the others edit the exported text or JSON themselves.
constexpr RomEdition Edition = RomEdition::DragonWarrior;
const rom::EditionLayout& Layout = rom::layoutFor(Edition);

constexpr int Overworld = 1;
constexpr int Tantegel = 4;
constexpr int Breconary = 8;  // roofed
constexpr int ShrineOfSunlight = 12;
constexpr int DragonlordsCaveB1 = 15;

struct Rgb {
  int width = 0;
  int height = 0;
  Bytes pixels;
};

// Decodes a PNG to plain RGB, so that two files with different colour types still compare by what
// they show. A file that cannot be opened or decoded gives a picture of width 0, which the caller
// has to check for.
Rgb readRgb(const std::string& path) {
  Rgb picture;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return picture;
  image.format = PNG_FORMAT_RGB;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.pixels.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr) == 0) return {};
  return picture;
}

// Finds the byte of a cell on a map stored two cells to a byte, the even one in the high nibble,
// with rows following each other without padding. Cell (2, 3) of a map 30 wide is cell 92, so byte
// 46 of the map's block. The map must be in the catalogue. The overworld is stored as runs and
// cannot be addressed this way.
std::size_t cellByte(int map, int x, int y) {
  const rom::MapEntry& e = *rom::findMap(map);
  return static_cast<std::size_t>(Layout.mapBlock + e.blockOffset + (y * e.width + x) / 2);
}

// A chest record is four bytes: map, x, y and contents, as fields 0 to 3. Field 1 of chest 3 is
// byte 13 of the table.
std::size_t chestByte(std::size_t index, std::size_t field) {
  return static_cast<std::size_t>(Layout.treasureTable) + 4 * index + field;
}

// A fixture ROM with our own tile pictures, an overworld of plain rows through the row pointer
// table, chests 3 and 4 and both ends of staircase 2 on Tantegel Castle, and chest 5 on another
// map; every other record elsewhere.
struct Workspace {
  ScratchDir dir;
  Bytes rom = testing::makeFixtureRom(Edition);

  Workspace() {
    testing::writeSampleSideFiles(dir.path());
    std::filesystem::remove("offset.dw");
    // Map 0xFF takes the fixture's own chests and stairs off the exported maps, so that the
    // records set below are the only objects there.
    for (std::size_t k = 0; k < rom::TreasureCount; ++k) {
      testing::setChest(rom, Edition, k, {0xFF, 0, 0, 0});
    }
    for (std::size_t k = 0; k < rom::StaircaseCount; ++k) {
      for (auto table : {testing::StairsTable::Down, testing::StairsTable::Up}) {
        testing::setStairEnd(rom, Edition, table, k, {0xFF, 0, 0});
      }
    }
    testing::setChest(rom, Edition, 3, {Tantegel, 5, 6, 2});
    testing::setChest(rom, Edition, 4, {Tantegel, 7, 8, 6});
    // Chest 5 exists, but on another map, which is what the refusal to add a chest to Tantegel
    // Castle needs.
    testing::setChest(rom, Edition, 5, {Breconary, 1, 1, 3});
    testing::setStairEnd(rom, Edition, testing::StairsTable::Down, 2, {Tantegel, 10, 10});
    testing::setStairEnd(rom, Edition, testing::StairsTable::Up, 2, {Tantegel, 11, 12});
    testing::layOutOverworld(rom, Edition, testing::plainOverworldRows());
    writeFile("GAME.NES", rom);
    // Made beforehand so that the file names in the folder are the same before and after a refused
    // import that writes its message here.
    writeFile("err.txt", {});
  }

  // Imports `file` into GAME.NES and gives the byte ranges that changed.
  std::vector<testing::ByteRange> importChanges(int map, const std::string& file,
                                                std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--import-map", "GAME.NES", std::to_string(map), file};
    args.insert(args.end(), more.begin(), more.end());
    EXPECT_EQ(runQuarvel(args, "err.txt"), 0) << file << ": " << readText("err.txt");
    // Any change left by an earlier import is reported again, since the comparison is with rom.
    return changedRanges(rom, readFile("GAME.NES"));
  }
};

Json readJson(const std::string& path) {
  return Json::parse(readText(path));
}

// Returns a reference into doc, so assigning through it edits the document. When the layer is
// missing the test is marked failed and doc itself is returned, only because a reference has to be
// returned.
Json& layerNamed(Json& doc, const std::string& name) {
  for (Json& layer : doc["layers"]) {
    if (layer["name"] == name) return layer;
  }
  ADD_FAILURE() << "no layer " << name;
  return doc;
}

// Finds the first object in the specials layer that has the property with this value, whatever
// kind of object it is. The tests ask for indexes 3 and 4, which are chests here; the staircase on
// the map is number 2.
Json& objectWith(Json& doc, const std::string& property, int value) {
  for (Json& object : layerNamed(doc, "specials")["objects"]) {
    for (const Json& p : object["properties"]) {
      if (p["name"] == property && p["value"] == value) return object;
    }
  }
  ADD_FAILURE() << "no object with " << property << " " << value;
  return doc;
}

// Changes a property the object already has; a name it does not have is passed over without a
// failure.
void setProperty(Json& object, const std::string& name, const Json& value) {
  for (Json& p : object["properties"]) {
    if (p["name"] == name) p["value"] = value;
  }
}

TEST(TiledMaps, TmxrasterizerDrawsTheCellsExactlyAsThePngExport) {
  REQUIRE_TILED();
  Workspace w;
  for (int map : {Tantegel, Breconary, ShrineOfSunlight, DragonlordsCaveB1, Overworld}) {
    const std::string name = "m" + std::to_string(map);
    ASSERT_EQ(runQuarvel({"--export-map", "GAME.NES", std::to_string(map), name + ".png"}), 0);
    // The upper-case extension has to select the TMX format just as the lower-case one does.
    ASSERT_EQ(runQuarvel({"--export-map", "GAME.NES", std::to_string(map), name + ".TMX"}), 0);
    // A roofed town's roof shading is its own layer over the cells.
    const std::string layers =
        map == Breconary ? "--show-layer cells --show-layer roofs" : "--show-layer cells";
    // Naming the layers keeps the specials objects out of the drawing, which is compared with the
    // cells alone.
    ASSERT_EQ(runTiledTool("tmxrasterizer " + layers + " " + name + ".TMX " + name + "-r.png"), 0)
        << readText("tool.txt");
    const Rgb expected = readRgb(name + ".png");
    const Rgb drawn = readRgb(name + "-r.png");
    // Two pictures that both failed to load would have equal sizes and pixels, so one of them must
    // be shown to have content.
    ASSERT_GT(expected.width, 0);
    EXPECT_EQ(drawn.width, expected.width) << map;
    EXPECT_EQ(drawn.height, expected.height) << map;
    EXPECT_TRUE(drawn.pixels == expected.pixels) << "map " << map;
  }
}

TEST(TiledMaps, TiledsOwnConversionsOfAnExportImportWithoutChangingAByte) {
  REQUIRE_TILED();
  Workspace w;
  // GAME.NES is not written back between the imports, because none of them may change it. A first
  // wrong byte would show up in all the later checks too.
  for (int map : {Overworld, Tantegel, Breconary, ShrineOfSunlight, DragonlordsCaveB1}) {
    const std::string name = "m" + std::to_string(map);
    for (const std::string ext : {".tmx", ".tmj", ".csv"}) {
      ASSERT_EQ(runQuarvel({"--export-map", "GAME.NES", std::to_string(map), name + ext}), 0);
      EXPECT_TRUE(w.importChanges(map, name + ext).empty()) << name + ext;
    }
    // From here the file goes through Tiled: our TMX to its JSON, that JSON back to TMX, and our
    // JSON to TMX. Each result is imported, so a failure points to the conversion that lost
    // something.
    ASSERT_EQ(runTiledTool("tiled --export-map json " + name + ".tmx " + name + "-t.json"), 0)
        << readText("tool.txt");
    EXPECT_TRUE(w.importChanges(map, name + "-t.json").empty()) << name;
    ASSERT_EQ(runTiledTool("tiled --export-map tmx " + name + "-t.json " + name + "-t.tmx"), 0);
    EXPECT_TRUE(w.importChanges(map, name + "-t.tmx").empty()) << name;
    ASSERT_EQ(runTiledTool("tiled --export-map tmx " + name + ".tmj " + name + "-j.tmx"), 0);
    EXPECT_TRUE(w.importChanges(map, name + "-j.tmx").empty()) << name;
  }
}

TEST(TiledMaps, EditsInTiledsJsonChangeExactlyTheirBytes) {
  REQUIRE_TILED();
  Workspace w;
  ASSERT_EQ(runQuarvel({"--export-map", "GAME.NES", "4", "t.tmx"}), 0);
  ASSERT_EQ(runTiledTool("tiled --export-map json t.tmx t.json"), 0);
  Json doc = readJson("t.json");
  // Cell (2, 3) becomes value 9 (gid 10); chest 3 moves to (6, 7); chest 4 holds code 9.
  const std::size_t cellByteAt = cellByte(Tantegel, 2, 3);
  // Layer data runs row by row, 30 cells a row, so this is entry 92. A gid is the cell's value
  // plus 1, because Tiled keeps gid 0 for an empty cell.
  layerNamed(doc, "cells")["data"][3 * 30 + 2] = 10;
  Json& moved = objectWith(doc, "index", 3);
  // Object positions are in pixels, 16 to a cell, so cell (6, 7) is at (96, 112).
  moved["x"] = 6 * 16;
  moved["y"] = 7 * 16;
  setProperty(objectWith(doc, "index", 4), "contents", 9);
  // Markers are read-only: moving one changes nothing.
  for (Json& object : layerNamed(doc, "specials")["objects"]) {
    if (object["type"] == "marker") object["x"] = 0;
  }
  const std::string text = doc.dump();
  writeFile("edited.json", Bytes(text.begin(), text.end()));

  const auto changes = w.importChanges(Tantegel, "edited.json");
  // Ranges include both ends. The x and y of chest 3 are adjacent bytes and make one range; the
  // contents of chest 4 lie five bytes after that y and make their own.
  const std::vector<testing::ByteRange> expected = {{cellByteAt, cellByteAt},
                                                    {chestByte(3, 1), chestByte(3, 2)},
                                                    {chestByte(4, 3), chestByte(4, 3)}};
  EXPECT_EQ(changes, expected);
  const Bytes after = readFile("GAME.NES");
  // Column 2 is the high nibble.
  EXPECT_EQ(after[cellByteAt], (w.rom[cellByteAt] & 0x0F) | 0x90);
  EXPECT_EQ(after[chestByte(3, 1)], 6);
  EXPECT_EQ(after[chestByte(3, 2)], 7);
  EXPECT_EQ(after[chestByte(4, 3)], 9);
}

// Edits of our own JSON export: which bits of the shared nibbles each layer owns.
TEST(TiledMaps, ShrineCellsKeepTheRoofBitAndRoofsChangeOnlyIt) {
  Workspace w;
  struct Case {
    int map;
    std::string layer;
    int x, y;
    unsigned gid;
  };
  for (const Case& c : {Case{ShrineOfSunlight, "cells", 1, 0, 1 + 5},
                        Case{Breconary, "roofs", 4, 0, 0}, Case{Breconary, "roofs", 5, 0, 17}}) {
    // Taking the file as the new base leaves only this round's edit in the changes, though earlier
    // rounds have altered the ROM.
    w.rom = readFile("GAME.NES");
    // The second and third rounds write over the m.tmj of the round before, which needs --force.
    ASSERT_EQ(runQuarvel({"--export-map", "GAME.NES", std::to_string(c.map), "m.tmj", "--force"}),
              0);
    Json doc = readJson("m.tmj");
    const int width = rom::findMap(c.map)->width;
    Json& cell = layerNamed(doc, c.layer)["data"][static_cast<std::size_t>(c.y * width + c.x)];
    // Has to be read before the cell is overwritten. In the roofs layer any gid but 0 means a
    // roof.
    const bool roofWas = c.layer == "roofs" && cell != 0;
    cell = c.gid;
    const std::string text = doc.dump();
    writeFile("m.tmj", Bytes(text.begin(), text.end()));
    const auto changes = w.importChanges(c.map, "m.tmj");
    const rom::MapEntry& e = *rom::findMap(c.map);
    // Roofs have a block of their own, with the same two cells to a byte and the same width as the
    // map's cells.
    const auto at = static_cast<std::size_t>(Layout.mapBlock +
                                             (c.layer == "roofs" ? e.roofOffset : e.blockOffset) +
                                             (c.y * width + c.x) / 2);
    const int shift = c.x % 2 == 0 ? 4 : 0;
    const int before = (w.rom[at] >> shift) & 0xF;
    const int after = (readFile("GAME.NES")[at] >> shift) & 0xF;
    if (c.layer == "cells") {
      // The shrine's cell value takes the low three bits and the roof bit, 8, stays. A nibble of
      // 0xB given value 5 becomes 0xD.
      EXPECT_EQ(after, (before & 8) | 5) << c.map;
    } else {
      // A roof edit sets or clears bit 8 and keeps the three bits below it: 0x3 becomes 0xB with a
      // roof and stays 0x3 without one.
      EXPECT_EQ(after, (before & 7) | (c.gid != 0 ? 8 : 0));
      // The import may change nothing only when the cell already had the roof state asked for.
      EXPECT_EQ(changes.empty(), roofWas == (c.gid != 0));
    }
    for (const auto& range : changes) EXPECT_EQ(range, (testing::ByteRange{at, at}));
  }
}

// Packs three bytes into 24 bits and writes them as four digits of six bits. Bytes past the end
// count as 0 and their digits become '=', so the single byte 0x01 gives "AQ==".
std::string base64(const Bytes& bytes) {
  static constexpr char Digits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t k = 0; k < bytes.size(); k += 3) {
    auto byte = [&](std::size_t at) -> std::uint32_t { return at < bytes.size() ? bytes[at] : 0u; };
    const std::uint32_t n = byte(k) << 16 | byte(k + 1) << 8 | byte(k + 2);
    out += Digits[n >> 18 & 63];
    out += Digits[n >> 12 & 63];
    out += k + 1 < bytes.size() ? Digits[n >> 6 & 63] : '=';
    out += k + 2 < bytes.size() ? Digits[n & 63] : '=';
  }
  return out;
}

// Deflated with a zlib (15) or a gzip (31) header.
Bytes deflated(const Bytes& raw, int windowBits) {
  z_stream z{};
  deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
  // The buffer is sized for the worst case up front, because deflate is called just once with
  // Z_FINISH and has to complete the stream in that call. It is cut to total_out afterwards.
  Bytes out(deflateBound(&z, raw.size()) + 32);
  z.next_in = const_cast<Bytef*>(raw.data());
  z.avail_in = static_cast<uInt>(raw.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// The TMX export of map 5 with its cells layer as base64 of the gids, compressed as asked.
std::string tmxWithBase64Cells(const std::string& tmx, const std::vector<std::uint32_t>& gids,
                               const std::string& compression) {
  Bytes raw;
  for (std::uint32_t gid : gids) {
    // Tiled's binary layer data holds each gid as four bytes, lowest first, whatever machine
    // writes it.
    for (int b = 0; b < 4; ++b) raw.push_back(static_cast<std::uint8_t>(gid >> (8 * b)));
  }
  const Bytes packed = compression == "zlib"   ? deflated(raw, 15)
                       : compression == "gzip" ? deflated(raw, 31)
                                               : raw;
  const std::size_t first = tmx.find("<data encoding=\"csv\">");
  // The 7 is the length of the closing tag, so the whole element is replaced, tags included.
  const std::size_t last = tmx.find("</data>", first) + 7;
  std::string data = "<data encoding=\"base64\"";
  // Data that is not compressed carries no compression attribute at all.
  if (!compression.empty()) data += " compression=\"" + compression + "\"";
  data += ">" + base64(packed) + "</data>";
  return tmx.substr(0, first) + data + tmx.substr(last);
}

TEST(TiledMaps, TmxLayerDataIsReadAsCsvOrBase64PlainZlibOrGzip) {
  Workspace w;
  ASSERT_EQ(runQuarvel({"--export-map", "GAME.NES", "5", "t.tmx"}), 0);
  ASSERT_EQ(runQuarvel({"--export-map", "GAME.NES", "5", "t.csv"}), 0);
  const std::string tmx = readText("t.tmx");
  // The CSV export: values, one row a line.
  std::vector<std::uint32_t> gids;
  std::string csv = readText("t.csv");
  // Each number must be followed by a comma or a newline, the last one too: without a final
  // newline the position would wrap round to 0 and the loop would start again.
  for (std::size_t at = 0; at < csv.size();) {
    const std::size_t end = csv.find_first_of(",\n", at);
    gids.push_back(static_cast<std::uint32_t>(std::stoul(csv.substr(at, end - at))) + 1);
    at = end + 1;
  }
  ASSERT_EQ(gids.size(), 100u);
  // Cell (9, 9) is the last of the 100, in an odd column, so it is the low nibble of byte 49 of
  // the block.
  const std::size_t at = cellByte(5, 9, 9);
  for (const std::string compression : {"", "zlib", "gzip"}) {
    // The edit at the end of each round changes the ROM, so the next compression starts from the
    // fixture again.
    writeFile("GAME.NES", w.rom);
    const std::string same = tmxWithBase64Cells(tmx, gids, compression);
    writeFile("same.tmx", Bytes(same.begin(), same.end()));
    EXPECT_TRUE(w.importChanges(5, "same.tmx").empty()) << compression;
    std::vector<std::uint32_t> edited = gids;
    // Gids 1 and 2 are swapped in so that the cell always gets a different value, one known to be
    // in the tile set.
    edited[99] = (gids[99] == 1 ? 2 : 1);
    const std::string changed = tmxWithBase64Cells(tmx, edited, compression);
    writeFile("changed.tmx", Bytes(changed.begin(), changed.end()));
    EXPECT_EQ(w.importChanges(5, "changed.tmx"), (std::vector<testing::ByteRange>{{at, at}}))
        << compression;
    EXPECT_EQ(readFile("GAME.NES")[at] & 0xF, static_cast<int>(edited[99] - 1));
  }
}

TEST(TiledMaps, AnObjectsKindIsItsTypeOrAsTiledLaterNamesItItsClass) {
  Workspace w;
  ASSERT_EQ(runQuarvel({"--export-map", "GAME.NES", "4", "t.tmx"}), 0);
  std::string tmx = readText("t.tmx");
  // Chest 3, from (5, 6) to (9, 6), as Tiled 1.9 writes it.
  const std::string from = "<object id=\"1\" type=\"chest\" x=\"80\"";
  ASSERT_NE(tmx.find(from), std::string::npos);
  tmx.replace(tmx.find(from), from.size(), "<object id=\"1\" class=\"chest\" x=\"144\"");
  writeFile("class.tmx", Bytes(tmx.begin(), tmx.end()));
  EXPECT_EQ(w.importChanges(Tantegel, "class.tmx"),
            (std::vector<testing::ByteRange>{{chestByte(3, 1), chestByte(3, 1)}}));
  EXPECT_EQ(readFile("GAME.NES")[chestByte(3, 1)], 9);
}

// The overworld's rows go back as the editor's S writes them, or repacked as its R does.
TEST(TiledMaps, OverworldRowsAreFittedOrRepackedOrRefused) {
  Workspace w;
  ASSERT_EQ(runQuarvel({"--export-map", "GAME.NES", "1", "w.csv"}), 0);
  const std::string csv = readText("w.csv");
  // Writes edited.csv from the export with one cell replaced, so edits do not add up from call to
  // call. The cell is found by passing y newlines and then x commas. The terrain is a single
  // digit, 0 to 9.
  auto withCell = [&](int x, int y, char terrain) {
    std::string edited = csv;
    std::size_t at = 0;
    for (int row = 0; row < y; ++row) at = edited.find('\n', at) + 1;
    for (int column = 0; column < x; ++column) at = edited.find(',', at) + 1;
    const std::size_t end = edited.find_first_of(",\n", at);
    edited.replace(at, end - at, std::string(1, terrain));
    writeFile("edited.csv", Bytes(edited.begin(), edited.end()));
  };
  // The fixture's plain rows take 8 bytes each, so row 5 starts at byte 40 of the data.
  const auto rowStart = static_cast<std::size_t>(Layout.overworldBlock + 5 * 8);

  // Cell (15, 5) to grass: 15 mountains and 105 grass still take 8 runs, in the row's own bytes.
  withCell(15, 5, '0');
  // A run byte holds the terrain in the high nibble and the length less 1 in the low one. The row
  // goes from 16 mountains and 104 grass to 15 and 105, so the first byte becomes 0x3E and the
  // last 0x08 (9 cells). The six full runs of 16 between them do not change, hence two ranges.
  EXPECT_EQ(w.importChanges(1, "edited.csv"),
            (std::vector<testing::ByteRange>{{rowStart, rowStart}, {rowStart + 7, rowStart + 7}}));
  EXPECT_EQ(readFile("GAME.NES")[rowStart], 0x3E);
  EXPECT_EQ(readFile("GAME.NES")[rowStart + 7], 0x08);

  // Cell (0, 5) to grass needs 9 bytes: refused without --repack, naming the row.
  writeFile("GAME.NES", w.rom);
  // The row is now 1 grass, 15 mountains and 104 grass. That takes 1, 1 and 7 runs, one more than
  // the row's 8 bytes.
  withCell(0, 5, '0');
  EXPECT_EQ(runQuarvel({"--import-map", "GAME.NES", "1", "edited.csv"}, "err.txt"), 1);
  EXPECT_EQ(readText("err.txt"),
            "quarvel: overworld row 5 does not fit in its bytes: 1 bytes over; add --repack to "
            "repack the rows\n");
  EXPECT_EQ(readFile("GAME.NES"), w.rom);
  EXPECT_FALSE(w.importChanges(1, "edited.csv", {"--repack"}).empty());
  // Rows 6 and on start one byte later, and their pointers say so.
  const Bytes repacked = readFile("GAME.NES");
  // Reads a row's two-byte pointer, low byte first.
  auto pointer = [&](const Bytes& rom, int row) {
    const auto at = static_cast<std::size_t>(Layout.overworldRowPointers + 2 * row);
    return rom[at] | rom[at + 1] << 8;
  };
  for (int row : {0, 5, 6, 119}) {
    EXPECT_EQ(pointer(repacked, row), pointer(w.rom, row) + (row >= 6 ? 1 : 0)) << row;
  }
  ASSERT_EQ(runQuarvel({"--export-map", "GAME.NES", "1", "again.csv"}), 0);
  // Exporting again shows that the moved rows still decode to the same cells, which the pointers
  // alone do not prove.
  EXPECT_EQ(readText("again.csv"), readText("edited.csv"));

  // Cells that differ from their left neighbour and follow no pattern a next row could lend
  // need a run a cell: more than the data area holds.
  writeFile("GAME.NES", w.rom);
  std::string busy;
  // A fixed seed gives the same map in each run, so the size in the message is repeatable.
  std::uint32_t seed = 12345;
  for (int y = 0; y < 120; ++y) {
    int left = -1;
    for (int x = 0; x < 120; ++x) {
      seed = seed * 1103515245u + 12345u;
      int v = static_cast<int>(seed >> 16) % 16;
      // Moving a repeated value on by one, with 15 going to 0, keeps any two neighbours in a row
      // different, so no run is longer than one cell.
      if (v == left) v = (v + 1) % 16;
      left = v;
      busy += std::to_string(v) + (x < 119 ? "," : "\n");
    }
  }
  writeFile("busy.csv", Bytes(busy.begin(), busy.end()));
  EXPECT_EQ(runQuarvel({"--import-map", "GAME.NES", "1", "busy.csv", "--repack"}, "err.txt"), 1);
  // About a byte a cell, less what the data area holds.
  const std::string said = readText("err.txt");
  ASSERT_EQ(said.substr(0, 20), "quarvel: Too big by ");
  // 14400 cells at a byte each, less the 2294 bytes available, is 12106. The tolerance of 120
  // allows one byte a row.
  EXPECT_NEAR(std::stoi(said.substr(20)), 120 * 120 - 2294, 120);
  EXPECT_EQ(said.substr(said.size() - 7), " bytes\n");
  EXPECT_EQ(readFile("GAME.NES"), w.rom);
}

TEST(TiledMaps, EveryRefusalSaysWhyOnOneLineAndWritesNothing) {
  Workspace w;
  ASSERT_EQ(runQuarvel({"--export-map", "GAME.NES", "4", "t.tmx"}), 0);
  ASSERT_EQ(runQuarvel({"--export-map", "GAME.NES", "12", "s.csv"}), 0);
  const std::string tmx = readText("t.tmx");
  // Gives a copy of the exported TMX with the first occurrence of from replaced. The export itself
  // is not changed, so each case has a single fault. A text that is not found fails the test.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = tmx;
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  const std::string chestThree = "<property name=\"index\" type=\"int\" value=\"3\"/>";
  const std::string shrine = readText("s.csv");
  // The first cell's tile, flipped horizontally.
  std::string flipped = tmx;
  // The 22 is the length of the text searched for, its newline included, so first is where the
  // first gid begins.
  const std::size_t first = flipped.find("<data encoding=\"csv\">\n") + 22;
  const std::size_t comma = flipped.find(',', first);
  // Tiled marks a horizontal flip in the top bit of the gid, so the tile number below it stays the
  // same.
  flipped.replace(first, comma - first,
                  std::to_string(std::stoul(flipped.substr(first, comma - first)) | 0x80000000u));
  struct Case {
    std::string file;
    std::string text;
    int map;
    std::string reason;
  };
  // Each case breaks one rule. Shrine tiles end at 7, because bit 8 is the roof's, so a cell of 8
  // is no tile. Cutting four characters off the index property removes its 3 and the closing, so
  // chest 3 can become a second chest 4, or chest 5 from another map. And x 480 is column 30, one
  // past the last.
  const std::vector<Case> cases = {
      {"size.csv", "1,2\n3,4\n", Tantegel, "the map is 2x2; map 4 is 30x30"},
      {"tile.csv", "8" + shrine.substr(1), ShrineOfSunlight,
       "the cells layer has a tile at (0, 0) that is not one of the shrine tiles"},
      {"flip.tmx", flipped, Tantegel, "the cells layer has a flipped tile at (0, 0)"},
      {"zstd.tmx",
       replaced("<data encoding=\"csv\">", "<data encoding=\"base64\" compression=\"zstd\">"),
       Tantegel, "layer cells: layer data compressed with zstd cannot be read"},
      {"noindex.tmx", replaced(chestThree, ""), Tantegel, "a chest has no index"},
      {"twice.tmx", replaced(chestThree, chestThree.substr(0, chestThree.size() - 4) + "4\"/>"),
       Tantegel, "chest 4 is given twice"},
      {"added.tmx", replaced(chestThree, chestThree.substr(0, chestThree.size() - 4) + "5\"/>"),
       Tantegel, "chest 5 is not on this map; a chest cannot be added"},
      {"outside.tmx", replaced("type=\"chest\" x=\"80\"", "type=\"chest\" x=\"480\""), Tantegel,
       "a chest lies outside the map, at cell (30, 6)"},
      {"garbage.tmx", "<map", Tantegel, "not a TMX file"},
      {"garbage.json", "{\"width\": 30", Tantegel, "not a Tiled JSON map"},
      {"nocells.tmx", replaced("name=\"cells\"", "name=\"floor\""), Tantegel,
       "the file has no layer named cells"},
  };
  for (const Case& c : cases) {
    writeFile(c.file, Bytes(c.text.begin(), c.text.end()));
    // Listed after the case's own file is written, so a difference can only come from the import.
    const auto before = folderNames(".");
    EXPECT_EQ(runQuarvel({"--import-map", "GAME.NES", std::to_string(c.map), c.file}, "err.txt"), 1)
        << c.file;
    const std::string said = readText("err.txt");
    // Only the start of the message is fixed; further detail may follow the reason, as long as it
    // stays on the one line.
    EXPECT_EQ(said.find("quarvel: " + c.file + ": " + c.reason), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(readFile("GAME.NES"), w.rom) << c.file;
    EXPECT_EQ(folderNames("."), before) << c.file;
  }
}

TEST(TiledMaps, DryRunPrintsTheChangesAndBackupKeepsTheOriginal) {
  Workspace w;
  ASSERT_EQ(runQuarvel({"--export-map", "GAME.NES", "5", "t.csv"}), 0);
  // The first cell to tile 1, or to 2 if it is 1.
  std::string csv = readText("t.csv");
  const std::size_t comma = csv.find(',');
  // Either way the value differs from the one before, so exactly one cell changes.
  csv.replace(0, comma, csv.substr(0, comma) == "1" ? "2" : "1");
  writeFile("t.csv", Bytes(csv.begin(), csv.end()));
  ASSERT_EQ(runQuarvel({"--dry-run", "--import-map", "GAME.NES", "5", "t.csv"}, "out.txt"), 0);
  EXPECT_EQ(readText("out.txt"),
            "map 5: 1 cells changed, 0 objects moved or changed, 1 bytes in 1 runs\n");
  EXPECT_EQ(readFile("GAME.NES"), w.rom);
  // The dry run must have left the ROM alone for this backup to equal the fixture. The option also
  // works after the other arguments.
  ASSERT_EQ(runQuarvel({"--import-map", "GAME.NES", "5", "t.csv", "--backup"}), 0);
  EXPECT_EQ(readFile("GAME.NES.bak"), w.rom);
  EXPECT_EQ(changedRanges(w.rom, readFile("GAME.NES")).size(), 1u);
}

TEST(TiledMaps, ExportMapsWritesEveryMapInTheFormatWithSharedTileImages) {
  Workspace w;
  ASSERT_EQ(runQuarvel({"--export-maps", "GAME.NES", "maps", "--format", "tmx"}), 0);
  const auto names = folderNames("maps");
  for (std::string name :
       {"01-alefgard.tmx", "08-town-of-breconary.tmx", "29-erdricks-cave-b2.tmx", "town-tiles.png",
        "roofs-tiles.png", "shrine-tiles.png", "cave-tiles.png", "overworld-tiles.png"}) {
    EXPECT_TRUE(names.contains(name)) << name;
  }
  // One file for each of the 29 maps and the five tile images they share, with nothing else in the
  // folder.
  EXPECT_EQ(names.size(), 29u + 5u);
  EXPECT_NE(readText("maps/12-shrine-of-sunlight.tmx").find("source=\"shrine-tiles.png\""),
            std::string::npos);
  // An unknown format is a mistake in the command and ends with status 2, where a file that is
  // refused ends with 1. It is noticed before any folder or file is made.
  EXPECT_EQ(runQuarvel({"--export-maps", "GAME.NES", "other", "--format", "gif"}, "err.txt"), 2);
  EXPECT_EQ(runQuarvel({"--export-map", "GAME.NES", "5", "t.gif"}, "err.txt"), 2);
  EXPECT_FALSE(std::filesystem::exists("other"));
  EXPECT_FALSE(std::filesystem::exists("t.gif"));
}

}  // namespace
}  // namespace quarvel

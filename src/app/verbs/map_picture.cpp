// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "app/verbs/map_picture.hpp"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "app/verbs/verb_files.hpp"
#include "draw/map_drawing.hpp"
#include "draw/zone_drawing.hpp"
#include "platform/files/file_io.hpp"
#include "rom/map_catalogue.hpp"
#include "rom/map_codec.hpp"
#include "rom/overworld_format.hpp"
#include "rom/people_tables.hpp"
#include "rom/rom_layout.hpp"
#include "rom/specials_layer.hpp"
#include "rom/tile_file.hpp"

namespace quarvel::app {
namespace {

// A roof layer's value with its roof bit set and nothing else.
constexpr std::int16_t RoofBitValue = 8;

// Loads a ROM's map data into the canvas's shared buffers and turns it into palette pictures, PNG
// bytes and file names. prepareCanvas has to succeed first, as it fills the map blocks, the
// tables, the row starts and the tile pictures. drawMapPicture then unpacks one map over whatever
// the buffers held before, draws it and enlarges it. drawCellStrip borrows just the tile pictures
// and palette and leaves the canvas's cells alone. encodePalettePng accepts the result of either.
template <typename Record, std::size_t Count>
void readTable(std::span<const std::uint8_t> rom, std::int32_t offset, std::size_t recordBytes,
               std::array<Record, Count>& table) {
  for (std::size_t k = 0; k < Count; ++k) {
    // recordBytes is the stride: with 4-byte records, record 2 starts 8 bytes past the offset.
    const std::size_t at = static_cast<std::size_t>(offset) + k * recordBytes;
    table[k].map = rom[at];
    table[k].x = rom[at + 1];
    table[k].y = rom[at + 2];
    // Chosen at compile time by whether the record type has contents, so stair records never touch
    // a fourth byte.
    if constexpr (requires { table[k].contents; }) table[k].contents = rom[at + 3];
  }
}

// Unpacks the map into the canvas's buffers and draws it into `raster`; false when its pictures
// could not all be placed.
bool drawInto(MapCanvas& canvas, const rom::MapEntry& entry, bool markers,
              const draw::Raster& raster) {
  rom::SharedBuffers& s = *canvas.buffers;
  // The last column and row, not the size: a map 20 cells wide gives 19.
  const auto maxX = static_cast<std::int16_t>(entry.width - 1);
  const auto maxY = static_cast<std::int16_t>(entry.height - 1);
  loadMapCells(canvas, entry);
  if (markers) {
    rom::buildSpecialsLayer(s, entry.number, maxX, maxY);
  } else {
    // The buffers are reused from map to map, so without this the markers of an earlier drawing
    // would appear on this one.
    s.SpecialsLayer.cells.fill(0);
  }
  return draw::drawMap(raster, s, entry.kind, entry.width, entry.height) == 0;
}

}  // namespace

// Replaces the cells of the map unpacked before. For the overworld, rowStarts must have a value;
// drawMapPicture tests that before it gets here.
void loadMapCells(MapCanvas& canvas, const rom::MapEntry& entry) {
  rom::SharedBuffers& s = *canvas.buffers;
  if (entry.kind == rom::MapKind::Overworld) {
    s.OverworldRowStart[-1] = 0;
    // The bound is inclusive, so rowStarts must hold one entry more than there are rows.
    for (int r = 0; r <= rom::OverworldRows; ++r) {
      s.OverworldRowStart[r] =
          static_cast<std::int16_t>((*canvas.rowStarts)[static_cast<std::size_t>(r)]);
    }
    rom::decodeOverworldRows(s, 0, rom::OverworldRows - 1);
  } else {
    rom::unpackMap(s, entry);
  }
}

// Returns an empty string when the canvas is ready. The facts must come from this same ROM,
// because the offsets follow from their layoutEdition and the two blocks are copied without a
// length check here.
std::string prepareCanvas(MapCanvas& canvas, std::span<const std::uint8_t> rom,
                          const rom::RomFacts& facts) {
  canvas.rowStarts = facts.overworld.rowStarts;
  if (rom::enemyZonesKnown(facts.layoutEdition)) canvas.zoneGrid = rom::readZoneGrid(rom);
  rom::SharedBuffers& s = *canvas.buffers;

  const rom::EditionLayout& layout = rom::layoutFor(facts.layoutEdition);
  std::copy_n(rom.begin() + layout.mapBlock, s.MapBlock.size(), s.MapBlock.begin());
  std::copy_n(rom.begin() + layout.overworldBlock, s.OverworldBlock.size(),
              s.OverworldBlock.begin());
  // Tables outside the PRG-ROM are never read.
  if (facts.specialsKnown) {
    readTable(rom, layout.treasureTable, rom::TreasureRecordBytes, s.TreasureTable);
    readTable(rom, layout.stairsDownTable, rom::StairRecordBytes, s.StairsDownTable);
    readTable(rom, layout.stairsUpTable, rom::StairRecordBytes, s.StairsUpTable);
  }
  // The people markers come from the people tables where they are known and valid.
  if (facts.layoutEdition == rom::RomEdition::DragonWarrior)
    s.People = rom::readPeopleTables(rom).tables;

  // The tile file is read last, so on either error below the ROM's data is already in the buffers
  // but the canvas cannot be used for drawing.
  const std::string tileFile(rom::TileFileName);
  if (!platform::fileExists(tileFile)) return tileFile + " is missing from the working directory";
  const InputFile file = readInputFile(platform::resolveFileName(tileFile));
  // A failed read skips the decoding; both cases share one message.
  if (!file.error.empty() ||
      rom::decodeTileFile(file.bytes, s.TileSheet) != rom::TileFileFault::None) {
    return tileFile + " cannot be read as tile pictures";
  }
  return {};
}

// On failure the error is set and the picture has no pixels. Drawing uses the canvas's buffers, so
// two calls must not share a canvas at the same time. The scale must be at least 1.
MapPicture drawMapPicture(MapCanvas& canvas, int map, bool markers, int scale, bool zones) {
  MapPicture picture;
  const rom::MapEntry* entry = rom::findMap(map);
  if (entry == nullptr) {
    picture.error = "there is no map " + std::to_string(map);
    return picture;
  }
  const bool overworld = entry->kind == rom::MapKind::Overworld;
  // Tested before drawInto, since loadMapCells reads the row starts without looking whether they
  // are there.
  if (overworld && !canvas.rowStarts) {
    picture.error =
        "the overworld's rows are unknown: the ROM has no valid row pointer table and offset.dw "
        "is missing or unusable";
    return picture;
  }
  const int cellPx = overworld ? draw::OverworldCellPx : draw::CellPx;
  const int width = entry->width * cellPx;
  const int height = entry->height * cellPx;
  draw::RasterBuffer drawn(width, height);
  if (!drawInto(canvas, *entry, markers, drawn.raster())) {
    picture.error = "map " + std::to_string(map) + " cannot be drawn with these tile pictures";
    return picture;
  }
  // Asking for zones on any other map is ignored; on the overworld it is an error when the zone
  // grid is missing.
  if (zones && overworld) {
    if (!canvas.zoneGrid) {
      picture.error = "the enemy zones are not known for this edition";
      return picture;
    }
    draw::drawZones(drawn.raster(), *canvas.zoneGrid, cellPx);
  }
  picture.widthPx = width * scale;
  picture.heightPx = height * scale;
  picture.palette = canvas.palette;
  // The factors are widened before they are multiplied, so the pixel count is not worked out in
  // int.
  picture.pixels.resize(static_cast<std::size_t>(picture.widthPx) *
                        static_cast<std::size_t>(picture.heightPx));
  auto out = picture.pixels.begin();
  // Each drawn row is widened once and then copied: at scale 3 a row a, b is written as a a a b b
  // b, followed by two copies of that line. At scale 1 the copying loop does nothing.
  for (int y = 0; y < height; ++y) {
    const auto row = drawn.pixels.begin() + y * width;
    const auto first = out;
    for (int x = 0; x < width; ++x) out = std::fill_n(out, scale, row[x]);
    for (int k = 1; k < scale; ++k) out = std::copy(first, first + picture.widthPx, out);
  }
  return picture;
}

// Draws cell value v in column v, the one-row layout that tilesetFor describes for a tileset
// image. values must not exceed the width of the grid.
MapPicture drawCellStrip(MapCanvas& canvas, rom::MapKind kind, int values, bool roofed) {
  MapPicture picture;
  const int cellPx = draw::cellSizePx(kind);
  // A scratch copy of the buffers: one row of cells 0, 1, 2, ... with nothing else on it.
  auto strip = std::make_unique<rom::SharedBuffers>();
  strip->TileSheet = canvas.buffers->TileSheet;
  for (int v = 0; v < values; ++v) {
    strip->TileGrid.at(v, 0) = static_cast<std::int16_t>(v);
    if (roofed) strip->RoofLayer.at(v, 0) = RoofBitValue;
  }
  draw::RasterBuffer drawn(cellPx * values, cellPx);
  int failures = 0;
  for (int v = 0; v < values; ++v) {
    // The overworld has a drawing call of its own. Failures are added up, so a single value that
    // cannot be drawn refuses the whole strip.
    failures += kind == rom::MapKind::Overworld
                    ? draw::drawOverworldMapCell(drawn.raster(), *strip, v, 0)
                    : draw::drawMapCell(drawn.raster(), *strip, kind, v, 0);
  }
  if (failures != 0) {
    picture.error = "the tile pictures cannot all be drawn with these tile pictures";
    return picture;
  }
  picture.widthPx = drawn.width;
  picture.heightPx = drawn.height;
  picture.palette = canvas.palette;
  picture.pixels = std::move(drawn.pixels);
  return picture;
}

// Returns an empty vector on failure. At 4 bits a pixel the palette can have at most 16 colours,
// and the pixels must be indices from 0 to 15.
std::vector<std::uint8_t> encodePalettePng(const MapPicture& picture) {
  // Written with libpng's own calls rather than its simplified ones, for 4 bits a pixel and the
  // fastest compression: a whole set of maps is then encoded several times faster, and the files
  // are still small, since map pictures repeat their tiles.
  constexpr int BitsPerPixel = 4;
  std::vector<std::uint8_t> png;
  std::vector<png_color> colours;
  for (std::uint32_t rgb : picture.palette) {
    // The casts keep the low byte after each shift: 0x123456 becomes red 0x12, green 0x34, blue
    // 0x56.
    colours.push_back({static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8),
                       static_cast<png_byte>(rgb)});
  }
  std::vector<png_const_bytep> rows;
  for (int y = 0; y < picture.heightPx; ++y) {
    rows.push_back(picture.pixels.data() +
                   static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.widthPx));
  }
  png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (writer == nullptr) return {};
  png_infop info = png_create_info_struct(writer);
  // libpng reports its errors by jumping back here; every object above outlives the jump.
  if (info == nullptr || setjmp(png_jmpbuf(writer)) != 0) {
    // Also reached when info is null, which libpng accepts here.
    png_destroy_write_struct(&writer, &info);
    return {};
  }
  // libpng hands over the file in pieces, and the callback appends them to png. Nothing is
  // buffered on this side, so no flush function is given.
  png_set_write_fn(
      writer, &png,
      [](png_structp w, png_bytep data, png_size_t length) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(w));
        out->insert(out->end(), data, data + length);
      },
      nullptr);
  png_set_compression_level(writer, Z_BEST_SPEED);
  png_set_IHDR(writer, info, static_cast<png_uint_32>(picture.widthPx),
               static_cast<png_uint_32>(picture.heightPx), BitsPerPixel, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The palette has to be set before png_write_info, which writes the header chunks out.
  png_set_PLTE(writer, info, colours.data(), static_cast<int>(colours.size()));
  png_write_info(writer, info);
  png_set_packing(writer);  // one colour index a byte in, two a byte in the file
  // The cast is there for libpng's signature, which takes non-const rows although writing does not
  // alter them.
  png_write_rows(writer, const_cast<png_bytepp>(rows.data()),
                 static_cast<png_uint_32>(rows.size()));
  png_write_end(writer, info);
  png_destroy_write_struct(&writer, &info);
  return png;
}

// Builds names such as 07-kings-hall.tmx from map 7, "King's Hall" and ".tmx". The extension
// brings its own dot, and an unknown map number gives the number and extension alone.
std::string mapFileName(int map, std::string_view extension) {
  const rom::MapEntry* entry = rom::findMap(map);
  char number[8];
  std::snprintf(number, sizeof number, "%02d", map);
  std::string name = number;
  // The overworld's catalogue name carries its window label after two blanks.
  const std::string_view title =
      entry == nullptr ? "" : entry->name.substr(0, entry->name.find("  "));
  // Starts as true so that a dash parts the number from the title. A dash is written only when a
  // letter or digit follows, so runs of other characters give one dash and trailing ones give
  // none.
  bool gap = true;
  for (char c : title) {
    if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
      if (gap) name += '-';
      name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // An apostrophe is dropped without opening a gap, which keeps "King's" together as "kings".
      gap = false;
    } else if (c != '\'') {
      gap = true;
    }
  }
  return name + std::string(extension);
}

}  // namespace quarvel::app

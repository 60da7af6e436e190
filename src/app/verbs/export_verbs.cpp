// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// --export-map and --export-maps: map pictures as palette PNG files, or maps as Tiled maps with
// their tile pictures beside them, or their cells as CSV.
#include <filesystem>
#include <optional>
#include <set>
#include <vector>

#include "app/verbs/map_document.hpp"
#include "app/verbs/map_picture.hpp"
#include "app/verbs/verb_files.hpp"
#include "app/verbs/verbs.hpp"
#include "document/overworld_files.hpp"
#include "rom/map_catalogue.hpp"

namespace quarvel::app {
namespace {

namespace fs = std::filesystem;

constexpr int FirstExportedMap = 1;  // map 0 is only a view inside map 11

struct Prepared {
  MapCanvas canvas;
  rom::RomFacts facts;
  std::string error;
};

// Reads the ROM, checks it and makes the canvas the maps are drawn on.
Prepared prepare(const std::string& romName) {
  Prepared prepared;
  const InputFile image = readInputFile(romName);
  if (!image.error.empty()) {
    prepared.error = image.error;
    return prepared;
  }
  std::optional<InputFile> rowLengths;
  const std::string rowLengthName(rom::RowLengthFileName);
  if (fs::exists(rowLengthName)) rowLengths = readInputFile(rowLengthName);
  std::optional<std::span<const std::uint8_t>> rowLengthBytes;
  if (rowLengths && rowLengths->error.empty()) rowLengthBytes = rowLengths->bytes;

  rom::RomFactsResult read = rom::readRomFacts(image.bytes, rowLengthBytes);
  if (!read.error.empty()) {
    prepared.error = romName + ": " + read.error;
    return prepared;
  }
  prepared.facts = std::move(read.facts);
  prepared.error = prepareCanvas(prepared.canvas, image.bytes, prepared.facts);
  return prepared;
}

// The bytes of one output file, or the reason it cannot be had.
struct Made {
  std::vector<std::uint8_t> bytes;
  std::string error;
};

Made mapPng(MapCanvas& canvas, int map, const ExportOptions& options) {
  const MapPicture picture =
      drawMapPicture(canvas, map, options.markers, options.scale, options.zones);
  if (!picture.error.empty()) return {{}, picture.error};
  Made file{encodePalettePng(picture), {}};
  if (file.bytes.empty()) file.error = "map " + std::to_string(map) + " cannot be encoded as PNG";
  return file;
}

Made tileImagePng(MapCanvas& canvas, TileSet set) {
  const rom::MapKind kind = set == TileSet::Shrine      ? rom::MapKind::Shrine
                            : set == TileSet::Cave      ? rom::MapKind::Cave
                            : set == TileSet::Overworld ? rom::MapKind::Overworld
                            : set == TileSet::Roofs     ? rom::MapKind::RoofedTown
                                                        : rom::MapKind::Town;
  const MapPicture picture =
      drawCellStrip(canvas, kind, tileSetShape(set).tileCount, set == TileSet::Roofs);
  if (!picture.error.empty()) return {{}, picture.error};
  Made file{encodePalettePng(picture), {}};
  if (file.bytes.empty()) file.error = "the tile pictures cannot be encoded as PNG";
  return file;
}

std::string_view editionName(const rom::RomFacts& facts) {
  if (!facts.edition) return "unknown";
  return *facts.edition == rom::RomEdition::DragonQuest ? "Dragon Quest" : "Dragon Warrior";
}

std::vector<std::uint8_t> textBytes(const std::string& text) {
  return {text.begin(), text.end()};
}

// The outputs of exports into one folder: map files, and each tile image once.
class ExportSet {
 public:
  ExportSet(Prepared& prepared, fs::path folder, const ExportOptions& options)
      : prepared_(prepared), folder_(std::move(folder)), options_(options) {}

  // Adds map `map` as `fileName`; its tile images are `NAME-tiles.png` when `sharedImages`,
  // otherwise named after the map file.
  std::string add(int map, const std::string& fileName, bool sharedImages) {
    MapCanvas& canvas = prepared_.canvas;
    if (options_.format == MapFormat::Png) return push(fileName, mapPng(canvas, map, options_));
    const rom::MapEntry& entry = *rom::findMap(map);
    if (entry.kind == rom::MapKind::Overworld && !canvas.rowStarts) {
      return "the overworld's rows are unknown: the ROM has no valid row pointer table and "
             "offset.dw is missing or unusable";
    }
    loadMapCells(canvas, entry);
    const std::string stem = fs::path(fileName).stem().string();
    TileImages images;
    if (options_.format != MapFormat::Csv) {
      const std::string cellsImage =
          image(cellTileSet(entry.kind), sharedImages ? "" : stem + "-cells.png");
      if (cellsImage.empty()) return error_;
      images.cells = cellsImage;
      if (entry.kind == rom::MapKind::RoofedTown) {
        images.roofs = image(TileSet::Roofs, sharedImages ? "" : stem + "-roofs.png");
        if (images.roofs.empty()) return error_;
      }
    }
    const MapFacts facts{editionName(prepared_.facts),
                         prepared_.facts.maps[static_cast<std::size_t>(map)].song, canvas.zoneGrid};
    const TiledMap doc = mapDocument(*canvas.buffers, entry, facts, images);
    const std::string text = options_.format == MapFormat::Tmx   ? writeTmx(doc)
                             : options_.format == MapFormat::Tmj ? writeTmj(doc)
                                                                 : writeCells(doc);
    return push(fileName, {textBytes(text), {}});
  }

  std::span<const OutputFile> files() const { return files_; }

 private:
  std::string push(const std::string& fileName, Made made) {
    if (!made.error.empty()) return made.error;
    files_.push_back({(folder_ / fileName).string(), std::move(made.bytes)});
    return {};
  }

  // The file name of the tile image of `set` (made once), or empty with error_ set.
  std::string image(TileSet set, std::string fileName) {
    if (fileName.empty()) fileName = std::string(tileSetShape(set).name) + "-tiles.png";
    if (made_.contains(fileName)) return fileName;
    made_.insert(fileName);
    Made png = tileImagePng(prepared_.canvas, set);
    // Maps exported one by one into a folder share their tile images: one that is already
    // there as it would be written is kept, not refused.
    const InputFile existing = readInputFile((folder_ / fileName).string());
    if (png.error.empty() && existing.error.empty() && existing.bytes == png.bytes) {
      return fileName;
    }
    error_ = push(fileName, std::move(png));
    return error_.empty() ? fileName : std::string{};
  }

  Prepared& prepared_;
  fs::path folder_;
  const ExportOptions& options_;
  std::vector<OutputFile> files_;
  std::set<std::string> made_;
  std::string error_;
};

std::string folderOf(const std::string& path) {
  const fs::path name(path);
  return name.has_parent_path() ? name.parent_path().string() : std::string(".");
}

}  // namespace

int exportMapVerb(const std::string& rom, int map, const std::string& out,
                  const ExportOptions& options) {
  if (std::string refusal = outputRefusal(out, options.force); !refusal.empty()) {
    return failVerb(refusal);
  }
  Prepared prepared = prepare(rom);
  if (!prepared.error.empty()) return failVerb(prepared.error);
  ExportSet set(prepared, folderOf(out), options);
  if (std::string error = set.add(map, fs::path(out).filename().string(), false); !error.empty()) {
    return failVerb(error);
  }
  if (std::string error = writeOutputFiles(set.files(), options.force); !error.empty()) {
    return failVerb(error);
  }
  return 0;
}

int exportMapsVerb(const std::string& rom, const std::string& dir, const ExportOptions& options) {
  const std::string_view extension = mapFormatExtension(options.format);
  for (int map = FirstExportedMap; map < rom::MapCount; ++map) {
    const std::string path = (fs::path(dir) / mapFileName(map, extension)).string();
    if (std::string refusal = outputRefusal(path, options.force); !refusal.empty()) {
      return failVerb(refusal);
    }
  }
  Prepared prepared = prepare(rom);
  if (!prepared.error.empty()) return failVerb(prepared.error);
  // Every file is made before any is written, so a map that cannot be drawn leaves nothing
  // behind.
  ExportSet set(prepared, dir, options);
  for (int map = FirstExportedMap; map < rom::MapCount; ++map) {
    if (std::string error = set.add(map, mapFileName(map, extension), true); !error.empty()) {
      return failVerb(error);
    }
  }

  std::error_code ec;
  const bool madeFolder = fs::create_directory(dir, ec);
  if (ec) return failVerb("cannot make the folder " + dir + ": " + ec.message());
  if (std::string error = writeOutputFiles(set.files(), options.force); !error.empty()) {
    if (madeFolder) fs::remove(dir, ec);
    return failVerb(error);
  }
  return 0;
}

}  // namespace quarvel::app

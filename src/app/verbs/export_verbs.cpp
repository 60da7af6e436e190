// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// --export-map and --export-maps: map pictures as palette PNG files.
#include <filesystem>
#include <optional>
#include <vector>

#include "app/verbs/map_picture.hpp"
#include "app/verbs/verb_files.hpp"
#include "app/verbs/verbs.hpp"
#include "editors/overworld/overworld_files.hpp"
#include "rom/map_catalogue.hpp"

namespace quarvel::app::verbs {
namespace {

namespace fs = std::filesystem;

constexpr int FirstExportedMap = 1;  // map 0 is only a view inside map 11

struct Prepared {
  MapCanvas canvas;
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
  const std::string rowLengthName(overworld::RowLengthFileName);
  if (fs::exists(rowLengthName)) rowLengths = readInputFile(rowLengthName);
  std::optional<std::span<const std::uint8_t>> rowLengthBytes;
  if (rowLengths && rowLengths->error.empty()) rowLengthBytes = rowLengths->bytes;

  const rom::RomFactsResult read = rom::readRomFacts(image.bytes, rowLengthBytes);
  if (!read.error.empty()) {
    prepared.error = romName + ": " + read.error;
    return prepared;
  }
  prepared.error = prepareCanvas(prepared.canvas, image.bytes, read.facts);
  return prepared;
}

// The PNG file of one map, or the reason it cannot be had.
struct PngFile {
  std::vector<std::uint8_t> bytes;
  std::string error;
};

PngFile mapPng(MapCanvas& canvas, int map, const ExportOptions& options) {
  const MapPicture picture =
      drawMapPicture(canvas, map, options.markers, options.scale, options.zones);
  if (!picture.error.empty()) return {{}, picture.error};
  PngFile file{encodePalettePng(picture), {}};
  if (file.bytes.empty()) file.error = "map " + std::to_string(map) + " cannot be encoded as PNG";
  return file;
}

}  // namespace

int exportMapVerb(const std::string& rom, int map, const std::string& out,
                  const ExportOptions& options) {
  if (std::string refusal = outputRefusal(out, options.force); !refusal.empty()) {
    return failVerb(refusal);
  }
  Prepared prepared = prepare(rom);
  if (!prepared.error.empty()) return failVerb(prepared.error);
  const PngFile png = mapPng(prepared.canvas, map, options);
  if (!png.error.empty()) return failVerb(png.error);
  if (std::string error = writeOutputFile(out, png.bytes, options.force, Durability::Unsynced);
      !error.empty()) {
    return failVerb(error);
  }
  return 0;
}

int exportMapsVerb(const std::string& rom, const std::string& dir, const ExportOptions& options) {
  std::vector<std::string> paths;
  for (int map = FirstExportedMap; map < rom::MapCount; ++map) {
    paths.push_back((fs::path(dir) / mapFileName(map)).string());
    if (std::string refusal = outputRefusal(paths.back(), options.force); !refusal.empty()) {
      return failVerb(refusal);
    }
  }
  Prepared prepared = prepare(rom);
  if (!prepared.error.empty()) return failVerb(prepared.error);
  // Every picture is made before any file is written, so a map that cannot be drawn leaves
  // nothing behind.
  std::vector<std::vector<std::uint8_t>> pngs;
  for (int map = FirstExportedMap; map < rom::MapCount; ++map) {
    PngFile png = mapPng(prepared.canvas, map, options);
    if (!png.error.empty()) return failVerb(png.error);
    pngs.push_back(std::move(png.bytes));
  }

  std::error_code ec;
  const bool madeFolder = fs::create_directory(dir, ec);
  if (ec) return failVerb("cannot make the folder " + dir + ": " + ec.message());
  for (std::size_t k = 0; k < paths.size(); ++k) {
    if (std::string error = writeOutputFile(paths[k], pngs[k], options.force, Durability::Unsynced);
        !error.empty()) {
      // Take back what this run wrote, so a failure leaves no partial set.
      for (std::size_t j = 0; j < k; ++j) fs::remove(paths[j], ec);
      if (madeFolder) fs::remove(dir, ec);
      return failVerb(error);
    }
  }
  return 0;
}

}  // namespace quarvel::app::verbs

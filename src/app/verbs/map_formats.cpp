// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "app/verbs/map_formats.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

namespace quarvel::app {
namespace {

// Translates format words and file name extensions to a MapFormat, and a format back to its
// extension. Names and words go through the same table, so both accept the same spellings.
struct FormatName {
  std::string_view word;
  MapFormat format;
};
// JSON maps are Tiled's .tmj, also accepted under the plain .json.
constexpr std::array<FormatName, 5> FormatNames = {{
    {"png", MapFormat::Png},
    {"tmx", MapFormat::Tmx},
    {"tmj", MapFormat::Tmj},
    {"json", MapFormat::Tmj},
    {"csv", MapFormat::Csv},
}};

}  // namespace

std::optional<MapFormat> mapFormatForWord(std::string_view word) {
  std::string lower(word);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const FormatName& name : FormatNames) {
    if (name.word == lower) return name.format;
  }
  return std::nullopt;
}

std::optional<MapFormat> mapFormatForName(std::string_view fileName) {
  const std::string extension = std::filesystem::path(fileName).extension().string();
  // Fewer than two characters means no extension or a lone dot, as in "map.", which leaves no word
  // to look up.
  if (extension.size() < 2) return std::nullopt;
  return mapFormatForWord(std::string_view(extension).substr(1));
}

// Tmj has one extension here, so a format chosen by "json" comes back as ".tmj".
std::string_view mapFormatExtension(MapFormat format) {
  switch (format) {
    case MapFormat::Tmx:
      return ".tmx";
    case MapFormat::Tmj:
      return ".tmj";
    case MapFormat::Csv:
      return ".csv";
    case MapFormat::Png:
      break;
  }
  return ".png";
}

}  // namespace quarvel::app

// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The file formats a map is exported in and imported from, chosen by a file's extension (any
// letter case) or by --format's word.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quarvel::app {

enum class MapFormat { Png, Tmx, Tmj, Csv };

std::optional<MapFormat> mapFormatForName(std::string_view fileName);
std::optional<MapFormat> mapFormatForWord(std::string_view word);
// ".png", ".tmx", ".tmj" or ".csv".
std::string_view mapFormatExtension(MapFormat format);

}  // namespace quarvel::app

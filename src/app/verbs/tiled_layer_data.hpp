// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// A tile layer's data as Tiled stores it: CSV text, or base64 of little-endian 32-bit gids,
// uncompressed, zlib or gzip. The cell count is known before decoding, so nothing grows past it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel::app {

struct LayerData {
  std::vector<std::uint32_t> gids;
  std::string error;  // empty when decoded
};

// Gids separated by commas and white space; exactly `cells` of them.
LayerData decodeCsvGids(std::string_view text, std::size_t cells);
// `compression` is "" (none), "zlib" or "gzip"; any other is refused by name.
LayerData decodeBase64Gids(std::string_view text, std::string_view compression, std::size_t cells);

}  // namespace quarvel::app

// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "app/verbs/tiled_layer_data.hpp"

#include <zlib.h>

#include <array>
#include <charconv>
#include <optional>

namespace quarvel::app {
namespace {

// Decodes a tile layer's text into gids, with the known cell count bounding the work. CSV is
// parsed straight into the result, while base64 text becomes bytes, is inflated if compressed, is
// checked for length and is then assembled four bytes to a gid. The helpers return nothing for
// malformed data, which the decoders turn into a reason. CSV can fail with some gids already
// stored, so the error must be tested before the gids are used.
constexpr std::size_t GidBytes = 4;
// zlib's window bits for "a zlib or a gzip stream, whichever this is".
constexpr int ZlibOrGzipWindowBits = 15 + 32;

std::string countReason(std::size_t got, std::size_t cells) {
  return "layer data holds " + std::to_string(got) + " tiles where the map has " +
         std::to_string(cells);
}

std::optional<int> base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return std::nullopt;
}

bool isSpace(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The bytes of base64 text, white space skipped; nothing when a character is not base64.
std::optional<std::vector<std::uint8_t>> base64Bytes(std::string_view text, std::size_t limit) {
  std::vector<std::uint8_t> bytes;
  std::uint32_t bits = 0;
  int held = 0;
  bool ended = false;
  for (char c : text) {
    if (isSpace(c)) continue;
    // Padding only marks the end: more padding or white space may follow, but a further base64
    // digit makes the text invalid.
    if (c == '=') {
      ended = true;
      continue;
    }
    const auto value = base64Value(c);
    if (!value || ended) return std::nullopt;
    bits = (bits << 6) | static_cast<std::uint32_t>(*value);
    held += 6;
    if (held >= 8) {
      held -= 8;
      // The cast keeps the newest whole byte and drops older bits. For "TW", 19 and 22 join to
      // 1238 with 12 bits held; shifting by the 4 left over gives 77.
      bytes.push_back(static_cast<std::uint8_t>(bits >> held));
      // Stops one byte past the limit and returns what it has, so the caller can report data that
      // is too large instead of invalid base64.
      if (bytes.size() > limit) return bytes;
    }
  }
  return bytes;
}

// Inflates into at most `expected` + 1 bytes, enough to tell a stream that is too long.
std::optional<std::vector<std::uint8_t>> inflated(const std::vector<std::uint8_t>& packed,
                                                  std::size_t expected) {
  std::vector<std::uint8_t> out(expected + 1);
  z_stream z{};
  if (inflateInit2(&z, ZlibOrGzipWindowBits) != Z_OK) return std::nullopt;
  z.next_in = const_cast<Bytef*>(packed.data());
  z.avail_in = static_cast<uInt>(packed.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int result = inflate(&z, Z_FINISH);
  const std::size_t produced = out.size() - z.avail_out;
  inflateEnd(&z);
  // A full output buffer or input that ends early gives Z_BUF_ERROR, which is let through here;
  // the caller's length check then judges what was produced.
  if (result != Z_STREAM_END && result != Z_BUF_ERROR && result != Z_OK) return std::nullopt;
  out.resize(produced);
  return out;
}

}  // namespace

LayerData decodeCsvGids(std::string_view text, std::size_t cells) {
  LayerData data;
  std::size_t at = 0;
  std::size_t got = 0;
  data.gids.reserve(cells);
  while (at < text.size()) {
    if (isSpace(text[at]) || text[at] == ',') {
      ++at;
      continue;
    }
    std::uint32_t gid = 0;
    const auto [end, ec] = std::from_chars(text.data() + at, text.data() + text.size(), gid);
    if (ec != std::errc{}) {
      data.error = "layer data is not a list of tile numbers";
      return data;
    }
    at = static_cast<std::size_t>(end - text.data());
    // Counting goes on past the last cell while storing stops, so the reason can give the full
    // count without the list growing.
    if (++got <= cells) data.gids.push_back(gid);
  }
  if (got != cells) data.error = countReason(got, cells);
  return data;
}

LayerData decodeBase64Gids(std::string_view text, std::string_view compression, std::size_t cells) {
  LayerData data;
  if (!compression.empty() && compression != "zlib" && compression != "gzip") {
    data.error = "layer data compressed with " + std::string(compression) +
                 " cannot be read; save it in Tiled with zlib, gzip or no compression";
    return data;
  }
  const std::size_t expected = cells * GidBytes;
  // Compressed data of a valid layer is never much larger than the layer itself.
  const std::size_t limit = compression.empty() ? expected : expected * 2 + 1024;
  auto bytes = base64Bytes(text, limit);
  if (!bytes) {
    data.error = "layer data is not valid base64";
    return data;
  }
  if (bytes->size() > limit) {
    data.error = "layer data is larger than the map";
    return data;
  }
  if (!compression.empty()) {
    bytes = inflated(*bytes, expected);
    if (!bytes) {
      data.error = "layer data cannot be decompressed (" + std::string(compression) + ")";
      return data;
    }
  }
  if (bytes->size() != expected) {
    data.error = countReason(bytes->size() / GidBytes, cells);
    return data;
  }
  data.gids.resize(cells);
  for (std::size_t k = 0; k < cells; ++k) {
    const std::uint8_t* b = bytes->data() + k * GidBytes;
    // Building the value byte by byte gives the same gid on any host byte order: 05 00 00 80
    // becomes 0x80000005. Widening first keeps the shift by 24 out of the sign bit of an int.
    data.gids[k] = static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                   static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
  }
  return data;
}

}  // namespace quarvel::app

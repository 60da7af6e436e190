// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "screen/tile_sheet.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "platform/files.hpp"
#include "platform/runtime_error.hpp"
#include "screen/tile_pictures.hpp"

namespace quarvel::screen {
namespace {

constexpr std::string_view LoadWhere = "loadTileSheet";
constexpr std::size_t LengthFieldOffset = 5;
// The segment recorded in files we write; readers ignore it.
constexpr std::uint16_t RecordedSegment = 0xA000;

}  // namespace

// Every check comes before the first write to TileSheet, so a load that fails returns with the
// previous pictures still in place.
void loadTileSheet(app::SharedState& s) {
  platform::Platform& p = s.platform;
  platform::File file = platform::openFile(p, TileFileName, LoadWhere);
  if (!file.isOpen()) return;

  std::array<std::uint8_t, TileFileHeaderBytes> header{};
  const std::size_t headerGot = platform::readBlock(p, file, 0, header, LoadWhere);
  // The count is tested first: after a short read, the rest of the header is only the zeros it was
  // initialised with.
  if (headerGot < header.size() || header[0] != TileFileMarker) {
    platform::raiseRuntimeError(p, platform::error::BadFileMode, LoadWhere);
    return;
  }
  // The low byte comes first: 0x7C and 0x0B make 0x0B7C, which is 2940. Two bytes limit the length
  // to 65535.
  const std::size_t length =
      static_cast<std::size_t>(header[LengthFieldOffset] | (header[LengthFieldOffset + 1] << 8));
  // Signed arithmetic keeps the difference from wrapping round when the file is shorter than the
  // header.
  const std::int64_t available =
      platform::fileLength(p, file, LoadWhere) - static_cast<std::int64_t>(TileFileHeaderBytes);
  // The test uses the full recorded length, not the part that will be used: a file that records
  // 4000 bytes but holds 3000 is refused, although 2940 would fill the sheet.
  if (available < static_cast<std::int64_t>(length)) {
    platform::raiseRuntimeError(p, platform::error::BadFileMode, LoadWhere);
    return;
  }
  // The sheet holds 2940 bytes after word 0; a longer block is read only that far.
  std::vector<std::uint8_t> data(std::min(length, TileSheetDataBytes));
  // The read can still come up short after the length test, so its count is checked too before
  // anything is copied.
  const std::size_t got = platform::readBlock(p, file, TileFileHeaderBytes, data, LoadWhere);
  if (got < data.size()) {
    platform::raiseRuntimeError(p, platform::error::BadFileMode, LoadWhere);
    return;
  }
  // Data byte 2k-2 is the low byte of word k, byte 2k-1 its high byte; an odd length leaves the
  // high byte of the last word as it was.
  for (std::size_t i = 0; i < data.size(); ++i) {
    // Bytes 0 and 1 go to word 1, and byte 2939, the last that can be used, to the high half of
    // word 1470. Each step keeps the other half of the word.
    std::uint16_t& word = s.TileSheet[1 + i / 2];
    word = (i % 2 == 0) ? static_cast<std::uint16_t>((word & 0xFF00) | data[i])
                        : static_cast<std::uint16_t>((word & 0x00FF) | (data[i] << 8));
  }
}

void placePicture(app::SharedState& s, int x, int y, std::size_t word, platform::PutMode mode,
                  std::string_view where) {
  const std::span<const std::uint16_t> sheet(s.TileSheet);
  // The word is tested first because subspan with an offset past the end is undefined. The span
  // runs on to the end of the sheet, so putPicture knows how much data there is.
  if (word >= sheet.size() ||
      !platform::putPicture(app::screenOf(s), x, y, sheet.subspan(word), mode)) {
    platform::raiseRuntimeError(s.platform, platform::error::IllegalFunctionCall, where);
  }
}

namespace {

// Reports nothing itself: an empty result is carried in the array and becomes an error only when
// that picture is placed.
std::optional<platform::SpreadPicture> spreadSheetPicture(const app::SharedState& s,
                                                          std::size_t word) {
  const std::span<const std::uint16_t> sheet(s.TileSheet);
  if (word >= sheet.size()) return std::nullopt;
  return platform::spreadPicture(sheet.subspan(word));
}

}  // namespace

// Entry n comes from townPictureWord(n), from word 1 for picture 0 to word 1207 for RoofPicture,
// so a picture number serves directly as the index.
TownPictures spreadTownPictures(const app::SharedState& s) {
  TownPictures pictures;
  for (std::size_t n = 0; n < pictures.size(); ++n) {
    pictures[n] = spreadSheetPicture(s, townPictureWord(static_cast<int>(n)));
  }
  return pictures;
}

// Picture 0 starts at word 1300 and picture 15 at word 1450.
OverworldPictures spreadOverworldPictures(const app::SharedState& s) {
  OverworldPictures pictures;
  for (std::size_t n = 0; n < pictures.size(); ++n) {
    pictures[n] = spreadSheetPicture(s, overworldPictureWord(static_cast<int>(n)));
  }
  return pictures;
}

// Builds the layout that loadTileSheet reads back. The vector starts as zeros, which leaves the
// offset field at bytes 3 and 4 zero.
std::vector<std::uint8_t> builtInTileFile() {
  std::vector<std::uint8_t> file(TileFileHeaderBytes + TilePictureData.size(), 0);
  file[0] = TileFileMarker;
  file[1] = static_cast<std::uint8_t>(RecordedSegment & 0xFF);
  file[2] = static_cast<std::uint8_t>(RecordedSegment >> 8);
  // The length field has 16 bits, so the picture data must stay below 65536 bytes for the recorded
  // length to match it.
  file[LengthFieldOffset] = static_cast<std::uint8_t>(TilePictureData.size() & 0xFF);
  file[LengthFieldOffset + 1] = static_cast<std::uint8_t>(TilePictureData.size() >> 8);
  std::copy(TilePictureData.begin(), TilePictureData.end(),
            file.begin() + static_cast<std::ptrdiff_t>(TileFileHeaderBytes));
  return file;
}

}  // namespace quarvel::screen

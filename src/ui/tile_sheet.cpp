// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "ui/tile_sheet.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "platform/files.hpp"
#include "platform/runtime_error.hpp"
#include "ui/tile_pictures.hpp"

namespace quarvel::ui {
namespace {

constexpr std::string_view LoadWhere = "loadTileSheet";
// The segment recorded in files we write; readers ignore it.
constexpr std::uint16_t RecordedSegment = 0xA000;

}  // namespace

void loadTileSheet(document::SharedState& s) {
  platform::Platform& p = s.platform;
  platform::File file = platform::openFile(p, rom::TileFileName, LoadWhere);
  if (!file.isOpen()) return;

  std::array<std::uint8_t, rom::TileFileHeaderBytes> header{};
  const std::size_t headerGot = platform::readBlock(p, file, 0, header, LoadWhere);
  const std::optional<std::size_t> length =
      rom::tileDataLength(std::span<const std::uint8_t>(header).first(headerGot));
  if (!length) {
    platform::raiseRuntimeError(p, platform::error::BadFileMode, LoadWhere);
    return;
  }
  const std::int64_t available = platform::fileLength(p, file, LoadWhere) -
                                 static_cast<std::int64_t>(rom::TileFileHeaderBytes);
  if (available < static_cast<std::int64_t>(*length)) {
    platform::raiseRuntimeError(p, platform::error::BadFileMode, LoadWhere);
    return;
  }
  // The sheet holds 2940 bytes after word 0; a longer block is read only that far.
  std::vector<std::uint8_t> data(std::min(*length, rom::TileSheetDataBytes));
  const std::size_t got = platform::readBlock(p, file, rom::TileFileHeaderBytes, data, LoadWhere);
  if (got < data.size()) {
    platform::raiseRuntimeError(p, platform::error::BadFileMode, LoadWhere);
    return;
  }
  rom::storeTileData(data, s.TileSheet);
}

void placePicture(document::SharedState& s, int x, int y, std::size_t word, platform::PutMode mode,
                  std::string_view where) {
  const std::span<const std::uint16_t> sheet(s.TileSheet);
  if (word >= sheet.size() ||
      !platform::putPicture(document::screenOf(s), x, y, sheet.subspan(word), mode)) {
    platform::raiseRuntimeError(s.platform, platform::error::IllegalFunctionCall, where);
  }
}

std::vector<std::uint8_t> builtInTileFile() {
  std::vector<std::uint8_t> file(rom::TileFileHeaderBytes + TilePictureData.size(), 0);
  file[0] = rom::TileFileMarker;
  file[1] = static_cast<std::uint8_t>(RecordedSegment & 0xFF);
  file[2] = static_cast<std::uint8_t>(RecordedSegment >> 8);
  file[rom::TileFileLengthOffset] = static_cast<std::uint8_t>(TilePictureData.size() & 0xFF);
  file[rom::TileFileLengthOffset + 1] = static_cast<std::uint8_t>(TilePictureData.size() >> 8);
  std::copy(TilePictureData.begin(), TilePictureData.end(),
            file.begin() + static_cast<std::ptrdiff_t>(rom::TileFileHeaderBytes));
  return file;
}

}  // namespace quarvel::ui

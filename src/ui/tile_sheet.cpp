// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "ui/tile_sheet.hpp"

#include <algorithm>
#include <span>
#include <vector>

#include "platform/files/error_numbers.hpp"
#include "platform/files/file_io.hpp"
#include "ui/error_report.hpp"
#include "ui/tile_pictures.hpp"

namespace quarvel::ui {
namespace {

// Reads the tile file into the session's TileSheet, draws single pictures out of that sheet, and
// builds a complete tile file in memory from the built-in picture data. The sheet is the link
// between loading and drawing: placePicture draws whatever it holds at the time. Both return
// nothing, so failures reach the user only through reportError.
constexpr std::string_view LoadWhere = "loadTileSheet";
// The segment recorded in files we write; readers ignore it.
constexpr std::uint16_t RecordedSegment = 0xA000;

}  // namespace

void loadTileSheet(platform::Platform& p, ui::Session& s) {
  auto [file, failedOpen] = platform::openFile(rom::TileFileName, LoadWhere);
  if (reportError(p, failedOpen)) return;

  // Only the first TileFileMaxUsedBytes can matter, whatever the file's size.
  const platform::FileResult<std::int64_t> size = platform::fileLength(file, LoadWhere);
  reportError(p, size.error);
  const std::int64_t length = size.value;
  // The lower bound turns a negative length into an empty buffer; cast unclamped, it would become
  // a huge size.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(
      std::clamp<std::int64_t>(length, 0, static_cast<std::int64_t>(rom::TileFileMaxUsedBytes))));
  const platform::FileResult<std::size_t> read =
      platform::readBlock(s.files, file, 0, bytes, LoadWhere);
  reportError(p, read.error);
  // Drops the zeros after a short read, so the decoder judges only bytes that came from the file.
  bytes.resize(read.value);
  if (rom::decodeTileFile(bytes, s.TileSheet) != rom::TileFileFault::None) {
    reportError(p, platform::error::BadFileMode, LoadWhere);
  }
}

void placePicture(platform::Platform& p, ui::Session& s, int x, int y, std::size_t word,
                  platform::PutMode mode, std::string_view where) {
  const std::span<const std::uint16_t> sheet(s.TileSheet);
  // The bounds test must come first, because subspan is undefined for a start past the end.
  if (word >= sheet.size() || !platform::putPicture(p.screen, x, y, sheet.subspan(word), mode)) {
    reportError(p, platform::error::IllegalFunctionCall, where);
  }
}

std::vector<std::uint8_t> builtInTileFile() {
  std::vector<std::uint8_t> file(rom::TileFileHeaderBytes + TilePictureData.size(), 0);
  file[0] = rom::TileFileMarker;
  // Low byte first: 0xA000 is stored as 0x00, then 0xA0.
  file[1] = static_cast<std::uint8_t>(RecordedSegment & 0xFF);
  file[2] = static_cast<std::uint8_t>(RecordedSegment >> 8);
  file[rom::TileFileLengthOffset] = static_cast<std::uint8_t>(TilePictureData.size() & 0xFF);
  file[rom::TileFileLengthOffset + 1] = static_cast<std::uint8_t>(TilePictureData.size() >> 8);
  std::copy(TilePictureData.begin(), TilePictureData.end(),
            file.begin() + static_cast<std::ptrdiff_t>(rom::TileFileHeaderBytes));
  return file;
}

}  // namespace quarvel::ui

// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The tile pictures. dw1tiles.dw is a memory-image file:
//
//   offset  size  meaning
//   0       1     0xFD marker
//   1       2     segment (not used)
//   3       2     offset (not used)
//   5       2     data length L, little-endian
//   7       L     data, copied into TileSheet from word 1 on (at most 2940 bytes are used)
//
// TownPicture n (16x16, n = 0..18) starts at word 67n + 1; OverworldPicture n (4x4, n = 0..15) at
// word 1300 + 10n. A picture is width, height (words), then per pixel row four plane rows.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "app/state.hpp"
#include "platform/runtime_error.hpp"
#include "platform/screen.hpp"

namespace quarvel::screen {

constexpr std::string_view TileFileName = "dw1tiles.dw";
constexpr std::size_t TileFileHeaderBytes = 7;
constexpr std::uint8_t TileFileMarker = 0xFD;
constexpr std::size_t TileSheetDataBytes = 2940;
constexpr int TownPictureCount = 19;
constexpr int OverworldPictureCount = 16;
constexpr int TownPicturePx = 16;
constexpr int OverworldPicturePx = 4;
// Picture 19 of the cave table is no picture: a solid black square.
constexpr int BlackSquarePicture = 19;
constexpr int RoofPicture = 18;

constexpr std::size_t townPictureWord(int n) {
  return static_cast<std::size_t>(67 * n + 1);
}
constexpr std::size_t overworldPictureWord(int n) {
  return static_cast<std::size_t>(1300 + 10 * n);
}

// Reads dw1tiles.dw into TileSheet. A missing file reports "File not found"; a short header, a
// wrong marker or fewer than L data bytes report "Bad file mode". Data past 2940 bytes is ignored.
void loadTileSheet(app::SharedState& s);

// Places the picture that starts at TileSheet word `word`; one that would not lie on the screen
// or runs past the sheet draws nothing and reports "Illegal function call" in `where`.
void placePicture(app::SharedState& s, int x, int y, std::size_t word, platform::PutMode mode,
                  std::string_view where = "drawCell");

// The town or overworld pictures of TileSheet spread once, by picture number, for drawing a whole
// view; nothing for a picture that runs past the sheet. Nothing changes TileSheet while a view is
// drawn, so they stay what placing by word would draw.
using TownPictures = std::array<std::optional<platform::SpreadPicture>, TownPictureCount>;
using OverworldPictures = std::array<std::optional<platform::SpreadPicture>, OverworldPictureCount>;
TownPictures spreadTownPictures(const app::SharedState& s);
OverworldPictures spreadOverworldPictures(const app::SharedState& s);

// placePicture for a spread picture; nothing, or a place off the screen, is reported alike.
// Inline: a view calls it for every one of its cells.
inline void placePicture(app::SharedState& s, int x, int y,
                         const std::optional<platform::SpreadPicture>& picture,
                         platform::PutMode mode, std::string_view where) {
  if (!picture || !platform::putPicture(app::screenOf(s), x, y, *picture, mode)) {
    platform::raiseRuntimeError(s.platform, platform::error::IllegalFunctionCall, where);
  }
}

}  // namespace quarvel::screen

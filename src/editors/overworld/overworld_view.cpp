// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/overworld/overworld_view.hpp"

#include <array>
#include <cstring>

#include "editors/overworld/overworld_format.hpp"
#include "platform/screen.hpp"
#include "screen/cell_drawing.hpp"
#include "screen/tile_sheet.hpp"

namespace quarvel::overworld {
namespace {

constexpr int DividerColour = 15;
constexpr int CellPx = screen::OverworldCellPx;

// One terrain's picture as it lies on the screen: CellPx lines of CellPx colour bytes.
struct PlacedPicture {
  bool placed = false;
  std::array<std::array<std::uint8_t, CellPx>, CellPx> lines{};
};

bool isCellSized(const std::optional<platform::SpreadPicture>& picture) {
  return picture && picture->width() == CellPx && picture->height() == CellPx;
}

}  // namespace

void drawOverworldView(app::SharedState& s) {
  platform::Screen& scr = app::screenOf(s);
  platform::drawLine(scr, screen::DividerX, 0, screen::DividerX, platform::PictureHeightPx - 1,
                     DividerColour);
  const screen::OverworldPictures pictures = screen::spreadOverworldPictures(s);
  // Each terrain's picture is placed once the usual way; its other cells copy those pixels, a
  // line at a time, which is what placing it again would draw. Pictures of another size, or
  // none, take the usual way at every cell.
  std::array<PlacedPicture, screen::OverworldPictureCount> placed{};
  for (int y = 0; y < OverworldRows; ++y) {
    for (int x = 0; x < OverworldColumns; ++x) {
      const int terrain = s.TileGrid.at(x, y);
      const bool known = terrain >= 0 && terrain < screen::OverworldPictureCount;
      if (!known || !isCellSized(pictures[static_cast<std::size_t>(terrain)]) ||
          s.SpecialsLayer.at(x, y) != 0) {
        screen::drawOverworldCell(s, x, y, &pictures);
        continue;
      }
      PlacedPicture& picture = placed[static_cast<std::size_t>(terrain)];
      std::uint8_t* corner =
          &scr.pixels[static_cast<std::size_t>(CellPx * y * platform::ScreenWidthPx + CellPx * x)];
      if (!picture.placed) {
        screen::drawOverworldCell(s, x, y, &pictures);
        for (int line = 0; line < CellPx; ++line) {
          std::memcpy(picture.lines[static_cast<std::size_t>(line)].data(),
                      corner + line * platform::ScreenWidthPx, CellPx);
        }
        picture.placed = true;
        continue;
      }
      for (int line = 0; line < CellPx; ++line) {
        std::memcpy(corner + line * platform::ScreenWidthPx,
                    picture.lines[static_cast<std::size_t>(line)].data(), CellPx);
      }
    }
  }
  ++scr.revision;
}

void drawRowPointerNote(app::SharedState& s) {
  if (s.OverworldRowPointers.valid && s.OverworldRowPointers.offsetFileDiffers) {
    platform::printAt(app::screenOf(s), RowPointerNoteRow, screen::PanelColumn, RowPointerNote);
  }
}

}  // namespace quarvel::overworld

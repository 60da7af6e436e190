// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "ui/overworld_view.hpp"

#include "document/overworld_files.hpp"
#include "platform/screen.hpp"
#include "rom/overworld_format.hpp"
#include "ui/cell_drawing.hpp"
#include "ui/tile_sheet.hpp"

namespace quarvel::overworld {

constexpr int DividerColour = 15;

void drawOverworldView(app::SharedState& s) {
  platform::drawLine(app::screenOf(s), screen::DividerX, 0, screen::DividerX,
                     platform::PictureHeightPx - 1, DividerColour);
  screen::drawMapCells(s, rom::MapKind::Overworld, OverworldColumns, OverworldRows);
}

void drawRowPointerNote(app::SharedState& s) {
  if (s.OverworldRowPointers.valid && s.OverworldRowPointers.offsetFileDiffers) {
    platform::printAt(app::screenOf(s), RowPointerNoteRow, screen::PanelColumn, RowPointerNote);
  }
}

}  // namespace quarvel::overworld

// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "ui/overworld_view.hpp"

#include "document/overworld_files.hpp"
#include "platform/screen.hpp"
#include "rom/overworld_format.hpp"
#include "ui/cell_drawing.hpp"
#include "ui/tile_sheet.hpp"

namespace quarvel::ui {

// Draws the divider and then all overworld cells, and in a separate call prints the row pointer
// note. drawOverworldView() does not print that note itself.
constexpr int DividerColour = 15;

void drawOverworldView(platform::Platform& p, ui::Session& s) {
  platform::drawLine(p.screen, ui::DividerX, 0, ui::DividerX, platform::PictureHeightPx - 1,
                     DividerColour);
  ui::drawMapCells(p, s, rom::MapKind::Overworld, rom::OverworldColumns, rom::OverworldRows);
}

void drawRowPointerNote(platform::Platform& p, ui::Session& s) {
  // Both flags are needed: a differing offset file gives no note while the pointers are not valid.
  if (s.OverworldRowPointers.valid && s.OverworldRowPointers.offsetFileDiffers) {
    platform::printAt(p.screen, RowPointerNoteRow, ui::PanelColumn, RowPointerNote);
  }
}

}  // namespace quarvel::ui

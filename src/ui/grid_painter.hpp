// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The one painter of map cells for the town and the overworld editors. It notes what each cell of
// the map view shows (picture, roof shading, marker) in s.shown.cells and draws a cell only
// when what it should show differs from the note. The notes are dropped when the screen is
// cleared or scrolled; whatever else draws over cells (frames, text, other views) forgets them.
#pragma once

#include "platform/platform.hpp"
#include "rom/shared_buffers.hpp"
#include "ui/session.hpp"

namespace quarvel::ui {

// Cell (x, y) of TileGrid as a map of `kind` shows it (draw::drawMapCell or drawOverworldMapCell),
// unless the screen is known to show it already. Returns the pictures it could not place.
[[nodiscard]] int paintCell(platform::Platform& p, ui::Session& s, rom::MapKind kind, int x, int y);

// The view as a cleared screen shows it with cells (0, 0)..(width - 1, height - 1) drawn: the
// cells known to show what they should are left, the others drawn, and the view's cells beyond
// the map made black. The map must fit the 480x480 view. Returns the pictures not placed.
[[nodiscard]] int paintChangedCells(platform::Platform& p, ui::Session& s, rom::MapKind kind,
                                    int width, int height);

// Every cell of the overworld at 4 pixels a cell, as draw::drawMap draws them; a view drawn before
// from the same cells, markers and pictures is copied instead. Returns the pictures not placed.
[[nodiscard]] int paintOverworldView(platform::Platform& p, ui::Session& s);

// Something else drew over cell (x, y) of a view of cellPx-pixel cells, over the border of the
// block of cells left..right by top..bottom, over text rows firstRow..lastRow, or over anything.
void forgetCell(ui::Session& s, int cellPx, int x, int y);
void forgetBorder(ui::Session& s, int cellPx, int left, int top, int right, int bottom);
void forgetTextRows(ui::Session& s, int firstRow, int lastRow);
void forgetAllCells(ui::Session& s);

}  // namespace quarvel::ui

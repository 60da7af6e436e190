// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#pragma once

#include <string_view>

#include "platform/platform.hpp"
#include "ui/session.hpp"

namespace quarvel::ui {

// The divider at x = 483 in colour 15, then every cell of TileGrid at 4 pixels a cell with its
// marker, row 0 first and each row from column 0.
void drawOverworldView(platform::Platform& p, ui::Session& s);

// Row 23 of the panel says when the ROM's row pointers were used over an offset.dw that differs.
constexpr int RowPointerNoteRow = 23;
constexpr std::string_view RowPointerNote = "Using ROM pointers";
void drawRowPointerNote(platform::Platform& p, ui::Session& s);

}  // namespace quarvel::ui

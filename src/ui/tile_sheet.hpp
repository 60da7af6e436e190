// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Reading dw1tiles.dw (its layout is in rom/tile_file.hpp) and placing its pictures on the
// screen, with failures reported through the run-time error report.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "draw/map_drawing.hpp"
#include "platform/platform.hpp"
#include "platform/screen.hpp"
#include "rom/tile_file.hpp"
#include "ui/session.hpp"

namespace quarvel::ui {

// Reads dw1tiles.dw into TileSheet. A missing file reports "File not found"; a short header, a
// wrong marker or fewer than L data bytes report "Bad file mode". Data past 2940 bytes is ignored.
void loadTileSheet(platform::Platform& p, ui::Session& s);

// Places the picture that starts at TileSheet word `word`; one that would not lie on the screen
// or runs past the sheet draws nothing and reports "Illegal function call" in `where`.
void placePicture(platform::Platform& p, ui::Session& s, int x, int y, std::size_t word,
                  platform::PutMode mode, std::string_view where = "drawCell");

}  // namespace quarvel::ui

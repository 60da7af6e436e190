// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#pragma once

#include "app/state.hpp"

namespace quarvel::overworld {

// The divider at x = 483 in colour 15, then every cell of TileGrid at 4 pixels a cell with its
// marker, row 0 first and each row from column 0.
void drawOverworldView(app::SharedState& s);

}  // namespace quarvel::overworld

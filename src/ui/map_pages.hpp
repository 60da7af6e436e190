// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Showing a map page: loading it into the editing buffers and drawing it, and the staircase warp.
#pragma once

#include <cstdint>

#include "platform/platform.hpp"
#include "ui/session.hpp"

namespace quarvel::ui {

// Loads the map into the buffers (document::loadMap) and shows it: sets mapKind, maxX, maxY;
// writes the two label lines at row 1 and 2, column 62; draws the map. Does not clear the screen
// first. A number with no catalogue row shows map 0; an overworld whose row lengths cannot be
// had shows why, waits for a key and shows the Throne Room.
void loadMap(platform::Platform& p, ui::Session& s, std::int16_t number);
// loadMap for a town or dungeon map over the view and label lines of another one that fits the
// view: the screen ends as a clear and loadMap would leave it, with only what differs drawn.
void loadMapOver(platform::Platform& p, ui::Session& s, std::int16_t number);

// Follows the staircase whose end is under the cursor: plays warpTune, moves currentMap and the
// cursor to the other end, clears and loads. With no end under the cursor, or an other end that
// names no map, plays refusalTune, changes nothing and returns false.
bool warp(platform::Platform& p, ui::Session& s);

}  // namespace quarvel::ui

// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The treasure chests and the two tables of staircase ends in the ROM:
//
//   table            records  record  Dragon Warrior  Dragon Quest
//   TreasureTable    31       4       0x5DDD          0xF09E       map, x, y, contents
//   StairsDownTable  51       3       0xF3D8          0xF11A       map, x, y
//   StairsUpTable    51       3       0xF471          0xF1B3       map, x, y
//
// Record j of the two stairs tables are the two ends of staircase j.
#pragma once

#include "app/state.hpp"

namespace quarvel::specials {

void loadSpecialsTables(app::SharedState& s);
// Writes the records of the three tables that differ from the file as last loaded or saved, each
// field as one byte, in one save; nothing else in the file changes.
void saveSpecialsTables(app::SharedState& s);

}  // namespace quarvel::specials

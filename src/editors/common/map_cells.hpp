// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The maps' cells as the editors hold them, for the checks the panels show.
#pragma once

#include "rom/findings.hpp"
#include "ui/session.hpp"

namespace quarvel::editors {

// The current map's cells from TileGrid, the other town and dungeon maps' from MapBlock; the
// overworld's only while it is the current map. Reads `s` when called, so it must outlive the
// reader.
rom::CellReader editorCellReader(const ui::Session& s);

}  // namespace quarvel::editors

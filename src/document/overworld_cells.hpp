// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The overworld's cells and the run bytes they come from: decoding, keeping the cells into the
// bytes and repacking the rows, each with the journal's bookkeeping that goes with it, so the
// editors never set a history's position themselves.
#pragma once

#include "document/edit_changes.hpp"
#include "document/rom.hpp"
#include "rom/overworld_format.hpp"

namespace quarvel::document {

// TileGrid holds what OverworldBlock decodes to: the painting history goes on from its saved
// position when the run bytes are still the ones it was kept into, and starts anew otherwise.
void reloadOverworldCells(Rom& rom);
// Decodes every row into TileGrid, then reloadOverworldCells.
void decodeOverworldCells(Rom& rom);

// Encodes TileGrid into the rows' own bytes (every row must fit): one step of the run bytes'
// history, which is returned; the painting history's present position is what they now hold.
EditChanges keepOverworldCells(Rom& rom);

// rom::repackOverworld. When repacked, every row and the row pointers moved, which the run bytes'
// steps cannot put back: their history starts anew from bytes the ROM does not hold yet, and the
// painting history's present position is what they hold.
rom::RepackResult repackOverworldRows(Rom& rom, int& excessBytes);

}  // namespace quarvel::document

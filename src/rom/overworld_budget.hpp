// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The overworld's byte budget: how many bytes of the data area the cells would leave unused if
// the rows were repacked now, each row in the fewest bytes the game's reading allows.
#pragma once

#include <cstdint>
#include <span>

#include "rom/shared_buffers.hpp"

namespace quarvel::rom {

// The bytes all 120 rows of a 120x120 grid (row after row) take in their fewest bytes, back to
// back: what a repack writes. 0 for a shorter grid.
int fewestOverworldBytes(std::span<const std::int16_t> grid);

// The data area's bytes less what TileGrid needs; below 0 when even a repack cannot hold it.
int freeOverworldBytes(const rom::SharedBuffers& s, rom::RomEdition edition);
// The same for the cells OverworldBlock's rows read as, leaving TileGrid alone: the run editor's
// count, where the bytes are what changes.
int freeBytesOfRuns(const rom::SharedBuffers& s, rom::RomEdition edition);

}  // namespace quarvel::rom

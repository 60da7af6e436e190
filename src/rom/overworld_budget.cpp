// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "rom/overworld_budget.hpp"

#include <cstddef>
#include <memory>

#include "rom/overworld_format.hpp"
#include "rom/rom_layout.hpp"

namespace quarvel::rom {

// Measures how many bytes an overworld grid needs at the least and how many that leaves in the
// edition's data area. Rows are costed together with the row below, the last with an empty one; a
// grid too small counts as 0.
int fewestOverworldBytes(std::span<const std::int16_t> grid) {
  constexpr auto rowCells = static_cast<std::size_t>(OverworldColumns);
  if (grid.size() < rowCells * OverworldRows) return 0;
  int total = 0;
  for (std::size_t r = 0; r < OverworldRows; ++r) {
    const RowCells cells = grid.subspan(rowCells * r, rowCells);
    const RowCells next =
        r + 1 < OverworldRows ? grid.subspan(rowCells * (r + 1), rowCells) : RowCells{};
    total += fewestRowBytes(cells, next);
  }
  return total;
}

// Goes below zero when the grid needs more than the area holds.
int freeOverworldBytes(const rom::SharedBuffers& s, rom::RomEdition edition) {
  return dataAreaBytes(rom::layoutFor(edition)) - fewestOverworldBytes(s.TileGrid.cells);
}

int freeBytesOfRuns(const rom::SharedBuffers& s, rom::RomEdition edition) {
  const auto cells = std::make_unique<rom::SharedBuffers>();
  cells->OverworldBlock = s.OverworldBlock;
  cells->OverworldRowStart = s.OverworldRowStart;
  // Decoding into the scratch buffers leaves the TileGrid of s untouched.
  decodeOverworldRows(*cells, 0, OverworldRows - 1);
  return freeOverworldBytes(*cells, edition);
}

}  // namespace quarvel::rom

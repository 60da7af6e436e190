// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The cells buildSpecialsLayer marks on some maps whatever the ROM tables hold: people (7),
// searchable spots (9) and the one staircase no table lists (5). Cells are (x, y).
#pragma once

#include <array>
#include <cstdint>

#include "rom/map_catalogue.hpp"

namespace quarvel::rom {

// Lists map cells that carry a marker value, as a table fixed at compile time with one row for
// each marked cell. The code here does no drawing or lookup, so a reader has to pick out the rows
// of its map itself. The values are the marker constants of map_catalogue.hpp, so a change there
// carries through. All four fields have the same type, so the compiler can't tell a swapped x and
// y apart: on map 21, 6 cells wide and 30 high, {21, 4, 14} turned round would name column 14, off
// the map.
struct FixedMarker {
  std::int16_t map;
  std::int16_t x;
  std::int16_t y;
  std::int16_t value;
};

// std::to_array takes the length from the rows, so adding one needs no count changed, and the
// braces reject a constant that does not fit 16 bits. Rows are grouped by rising map number, but
// within a map they are not sorted, so a search must not stop early on x or y. No cell is listed
// twice, so row order does not matter; a second row for a cell would make the result depend on
// which is applied last. Cells must lie inside the map's size in MapCatalogue: {7, 1, 23} is on
// the bottom row of the 24x24 map 7.
constexpr auto FixedMarkers = std::to_array<FixedMarker>({
    // Charlock Castle and the Ruins of Hauksness.
    {2, 10, 3, SearchableMarker},
    {3, 18, 12, SearchableMarker},
    // Tantegel Castle.
    {4, 24, 1, EntityMarker},
    {4, 19, 2, EntityMarker},
    {4, 27, 5, EntityMarker},
    {4, 8, 6, EntityMarker},
    {4, 2, 8, EntityMarker},
    {4, 8, 8, EntityMarker},
    {4, 11, 11, EntityMarker},
    {4, 17, 11, EntityMarker},
    {4, 25, 11, EntityMarker},
    {4, 2, 12, EntityMarker},
    {4, 8, 13, EntityMarker},
    {4, 26, 15, EntityMarker},
    {4, 18, 18, EntityMarker},
    {4, 15, 20, EntityMarker},
    {4, 4, 21, EntityMarker},
    {4, 24, 21, EntityMarker},
    {4, 6, 25, EntityMarker},
    {4, 20, 26, EntityMarker},
    {4, 9, 27, EntityMarker},
    {4, 12, 27, EntityMarker},
    // Throne Room.
    {5, 3, 3, EntityMarker},
    {5, 6, 3, EntityMarker},
    {5, 3, 6, EntityMarker},
    {5, 5, 6, EntityMarker},
    {5, 7, 5, EntityMarker},
    // Dragonlord's Lair.
    {6, 16, 24, EntityMarker},
    // Village of Kol.
    {7, 1, 1, EntityMarker},
    {7, 12, 1, EntityMarker},
    {7, 19, 4, EntityMarker},
    {7, 6, 7, EntityMarker},
    {7, 20, 8, EntityMarker},
    {7, 12, 10, EntityMarker},
    {7, 5, 12, EntityMarker},
    {7, 2, 12, EntityMarker},
    {7, 22, 12, EntityMarker},
    {7, 20, 13, EntityMarker},
    {7, 11, 14, EntityMarker},
    {7, 14, 13, EntityMarker},
    {7, 7, 19, EntityMarker},
    {7, 20, 19, EntityMarker},
    {7, 14, 21, EntityMarker},
    {7, 1, 23, EntityMarker},
    {7, 9, 6, SearchableMarker},
    // Town of Breconary.
    {8, 1, 13, EntityMarker},
    {8, 3, 26, EntityMarker},
    {8, 4, 7, EntityMarker},
    {8, 5, 4, EntityMarker},
    {8, 9, 4, EntityMarker},
    {8, 10, 14, EntityMarker},
    {8, 10, 21, EntityMarker},
    {8, 10, 26, EntityMarker},
    {8, 12, 19, EntityMarker},
    {8, 15, 9, EntityMarker},
    {8, 15, 24, EntityMarker},
    {8, 19, 18, EntityMarker},
    {8, 20, 10, EntityMarker},
    {8, 20, 23, EntityMarker},
    {8, 24, 4, EntityMarker},
    {8, 24, 10, EntityMarker},
    {8, 25, 22, EntityMarker},
    {8, 25, 25, EntityMarker},
    {8, 26, 15, EntityMarker},
    {8, 28, 1, EntityMarker},
    // Town of Garinham.
    {9, 2, 10, EntityMarker},
    {9, 2, 17, EntityMarker},
    {9, 3, 5, EntityMarker},
    {9, 5, 5, EntityMarker},
    {9, 5, 11, EntityMarker},
    {9, 14, 1, EntityMarker},
    {9, 12, 4, EntityMarker},
    {9, 7, 17, EntityMarker},
    {9, 9, 6, EntityMarker},
    {9, 11, 7, EntityMarker},
    {9, 12, 8, EntityMarker},
    {9, 10, 18, EntityMarker},
    {9, 12, 12, EntityMarker},
    {9, 18, 12, EntityMarker},
    {9, 17, 15, EntityMarker},
    // Cantlin.
    {10, 8, 3, EntityMarker},
    {10, 2, 7, EntityMarker},
    {10, 5, 6, EntityMarker},
    {10, 15, 6, EntityMarker},
    {10, 22, 5, EntityMarker},
    {10, 27, 6, EntityMarker},
    {10, 22, 9, EntityMarker},
    {10, 2, 12, EntityMarker},
    {10, 7, 12, EntityMarker},
    {10, 24, 12, EntityMarker},
    {10, 22, 13, EntityMarker},
    {10, 4, 14, EntityMarker},
    {10, 9, 16, EntityMarker},
    {10, 15, 16, EntityMarker},
    {10, 20, 15, EntityMarker},
    {10, 25, 17, EntityMarker},
    {10, 22, 22, EntityMarker},
    {10, 27, 26, EntityMarker},
    {10, 3, 26, EntityMarker},
    {10, 14, 28, EntityMarker},
    // City of Rimuldar.
    {11, 2, 4, EntityMarker},
    {11, 4, 7, EntityMarker},
    {11, 11, 8, EntityMarker},
    {11, 15, 8, EntityMarker},
    {11, 27, 0, EntityMarker},
    {11, 23, 7, EntityMarker},
    {11, 6, 13, EntityMarker},
    {11, 14, 11, EntityMarker},
    {11, 23, 11, EntityMarker},
    {11, 22, 14, EntityMarker},
    {11, 8, 16, EntityMarker},
    {11, 16, 18, EntityMarker},
    {11, 24, 19, EntityMarker},
    {11, 20, 23, EntityMarker},
    {11, 3, 23, EntityMarker},
    {11, 6, 21, EntityMarker},
    {11, 6, 23, EntityMarker},
    {11, 5, 25, EntityMarker},
    {11, 0, 26, EntityMarker},
    {11, 16, 26, EntityMarker},
    // The three shrines.
    {12, 4, 6, EntityMarker},
    {13, 4, 4, EntityMarker},
    {14, 4, 5, EntityMarker},
    // Passage to Rimuldar.
    {21, 4, 14, StairsMarker},
});

}  // namespace quarvel::rom

// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "rom/specials_layer.hpp"

#include "rom/fixed_markers.hpp"
#include "rom/map_catalogue.hpp"
#include "rom/people_tables.hpp"

namespace quarvel::rom {

void buildSpecialsLayer(SharedBuffers& s, std::int16_t number, int maxX, int maxY) {
  // Marks one cell if it lies inside the map and the grid.
  auto mark = [&](int x, int y, int value) {
    if (x > maxX || y > maxY || !s.SpecialsLayer.contains(x, y)) return;
    s.SpecialsLayer.at(x, y) = static_cast<std::int16_t>(value);
  };
  for (int y = 0; y <= maxY; ++y) {
    for (int x = 0; x <= maxX; ++x) mark(x, y, 0);
  }
  for (const ChestRecord& chest : s.TreasureTable) {
    if (chest.map == number) mark(chest.x, chest.y, TreasureMarker);
  }
  // Walking each table downwards lets the lowest index win a shared cell.
  for (int j = static_cast<int>(StaircaseCount) - 1; j >= 0; --j) {
    const StairRecord& end = s.StairsDownTable[static_cast<std::size_t>(j)];
    if (end.map == number) mark(end.x, end.y, StairsDownMarkerBase + j);
  }
  for (int j = static_cast<int>(StaircaseCount) - 1; j >= 0; --j) {
    const StairRecord& end = s.StairsUpTable[static_cast<std::size_t>(j)];
    if (end.map == number) mark(end.x, end.y, StairsUpMarkerBase + j);
  }
  // The people tables, when valid, stand in for the fixed people markers.
  const auto index = peopleIndex(number, s.PeopleAfterDragonlord);
  const bool fromTables = index && s.People;
  for (const FixedMarker& fixed : FixedMarkers) {
    if (fixed.map == number && !(fromTables && fixed.value == EntityMarker)) {
      mark(fixed.x, fixed.y, fixed.value);
    }
  }
  if (!fromTables) return;
  for (const MapPerson& p : peopleOnMap(*s.People, number, s.PeopleAfterDragonlord)) {
    mark(p.person.x, p.person.y, personMarker(p.person.type));
  }
}

}  // namespace quarvel::rom

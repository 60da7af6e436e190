// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "app/verbs/zone_objects.hpp"

#include <array>
#include <vector>

#include "rom/rom_layout.hpp"

namespace quarvel::app {
namespace {

// Turns the zone grid into Tiled rectangles and reads their zone numbers back. Reading works on a
// copy of the grid that replaces the original only after every zone was found exactly once, so a
// refusal leaves the grid as it was. The count of changes may already have grown by then, so it
// means something only when the returned reason is empty.
constexpr int OverworldSideCells = rom::ZoneSideCells * rom::ZonesPerSide;

}  // namespace

// Cells become pixels: with cellPx 16 a side is 15 * 16 = 240. nextId is left one past the last id
// used, ready for the next group.
TiledObjectGroup zoneObjectGroup(const rom::ZoneGrid& grid, int cellPx, int& nextId) {
  TiledObjectGroup group{std::string(ZoneGroupName), {}};
  const double side = rom::ZoneSideCells * cellPx;
  for (const rom::ZoneArea& zone : rom::zoneAreas(grid)) {
    TiledObject o{nextId++,
                  std::string(ZoneType),
                  zone.x * static_cast<double>(cellPx),
                  zone.y * static_cast<double>(cellPx),
                  side,
                  side,
                  {}};
    o.properties = {intProperty("zone", zone.value)};
    group.objects.push_back(std::move(o));
  }
  return group;
}

std::string applyZoneObjects(rom::ZoneGrid* grid, bool overworld, const TiledMap& doc,
                             int& changed) {
  std::vector<const TiledObject*> zones = allObjects(doc);
  std::erase_if(zones, [](const TiledObject* o) { return o->type != ZoneType; });
  if (zones.empty()) return {};
  if (!overworld) return "zones: only the overworld (map 1) has enemy zones";
  if (grid == nullptr) return "zones: " + std::string(rom::NotKnownForEdition);
  rom::ZoneGrid after = *grid;
  std::array<bool, rom::ZoneCount> given{};
  for (const TiledObject* o : zones) {
    const auto [x, y] = objectCell(doc, *o);
    const std::string name = "the zone at cell " + cellText(x, y);
    // The range is checked as well as the corner, since cell 120 is a multiple of 15 yet lies
    // outside; 30,15 is a corner and 31,15 is not.
    if (x < 0 || y < 0 || x >= OverworldSideCells || y >= OverworldSideCells ||
        x % rom::ZoneSideCells != 0 || y % rom::ZoneSideCells != 0) {
      return name + " is not at a zone's corner; zones cannot be moved";
    }
    const int zone = rom::zoneIndexAt(x, y);
    if (given[static_cast<std::size_t>(zone)]) return name + " is given twice";
    given[static_cast<std::size_t>(zone)] = true;
    const auto value = intProperty(o->properties, "zone");
    if (!value) return name + " has no zone number";
    // An unchanged value is skipped before the range check, so a grid already holding a number
    // above 13 can still be read back.
    if (*value == rom::zoneValue(*grid, zone)) continue;
    if (*value < 0 || *value >= rom::OverworldZoneValues) {
      return name + " is given " + std::to_string(*value) + "; zones are 0 to 13";
    }
    rom::setZoneValue(after, zone, static_cast<int>(*value));
    ++changed;
  }
  for (int zone = 0; zone < rom::ZoneCount; ++zone) {
    if (!given[static_cast<std::size_t>(zone)]) {
      // Row by row, zone 10 is column 2 of row 1, hence cell 30,15.
      const int x = zone % rom::ZonesPerSide * rom::ZoneSideCells;
      const int y = zone / rom::ZonesPerSide * rom::ZoneSideCells;
      return "the zone at cell " + cellText(x, y) + " is missing from the file";
    }
  }
  *grid = after;
  return {};
}

}  // namespace quarvel::app

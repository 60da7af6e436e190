// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "app/verbs/enemy_zones_json.hpp"

#include <optional>
#include <string>

#include "rom/enemy_zones.hpp"
#include "rom/map_catalogue.hpp"

namespace quarvel::app {

// Gathers the zone grid, the enemy groups and the map-to-group links into one JSON object whose
// keys keep their insertion order. What could be missing is tested first, and a failed test gives
// JSON null instead of a partial object.
nlohmann::ordered_json enemyZonesJson(std::span<const std::uint8_t> rom, rom::RomEdition edition) {
  using nlohmann::ordered_json;
  const std::optional<rom::ZoneGrid> grid = rom::readZoneGrid(rom);
  // The group loop below dereferences each row without a test, relying on this read of the last
  // one.
  if (!rom::enemyZonesKnown(edition) || !grid ||
      !rom::readEnemyGroup(rom, rom::EnemyGroupRows - 1)) {
    return nullptr;
  }
  ordered_json zones;
  ordered_json rows = ordered_json::array();
  for (int y = 0; y < rom::ZonesPerSide; ++y) {
    ordered_json row = ordered_json::array();
    for (int x = 0; x < rom::ZonesPerSide; ++x) {
      // Zones are numbered row by row: with 8 to a side, x 3 and y 2 give zone 19.
      row.push_back(rom::zoneValue(*grid, y * rom::ZonesPerSide + x));
    }
    rows.push_back(std::move(row));
  }
  zones["grid"] = std::move(rows);
  ordered_json groups = ordered_json::array();
  for (int r = 0; r < rom::EnemyGroupRows; ++r) {
    ordered_json enemies = ordered_json::array();
    const rom::EnemyGroup group = *rom::readEnemyGroup(rom, r);
    for (std::uint8_t id : group) {
      enemies.push_back({{"id", id}, {"name", rom::enemyName(id)}});
    }
    groups.push_back(std::move(enemies));
  }
  zones["groups"] = std::move(groups);
  ordered_json mapRows = ordered_json::object();
  for (int map = 0; map < rom::MapCount; ++map) {
    // A map without a group row gets no key.
    if (const std::optional<int> row = rom::groupRowOf(rom, map)) {
      mapRows[std::to_string(map)] = *row;
    }
  }
  zones["mapGroupRows"] = std::move(mapRows);
  return zones;
}

}  // namespace quarvel::app

// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The zone grid, the enemy groups and the maps' group rows read from and written into the ROM
// file. A file too short to hold them gives nothing; write failures go to the run-time error
// report.
#pragma once

#include <optional>

#include "platform/platform.hpp"
#include "rom/enemy_zones.hpp"
#include "ui/session.hpp"

namespace quarvel::editors {

std::optional<rom::ZoneGrid> readZoneGrid(platform::Platform& p, ui::Session& s);
std::optional<rom::EnemyGroup> readEnemyGroup(platform::Platform& p, ui::Session& s, int row);
// The group row map `map` uses, for the maps that have one (see rom::groupRowOffsetOf).
std::optional<int> readGroupRow(platform::Platform& p, ui::Session& s, int map);

// Writes only the bytes of `after` that differ from `before`; false after a reported failure.
bool writeZoneGrid(platform::Platform& p, ui::Session& s, const rom::ZoneGrid& before,
                   const rom::ZoneGrid& after);
// Writes the five bytes of row `row`; false after a reported failure.
bool writeEnemyGroup(platform::Platform& p, ui::Session& s, int row, const rom::EnemyGroup& group);

}  // namespace quarvel::editors

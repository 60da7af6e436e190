// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The enemy zones and groups of a ROM for --info --json.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <span>

#include "ui/session.hpp"

namespace quarvel::app {

// {"grid": 8 rows of 8 zone values, "groups": 20 rows of five {"id", "name"}, "mapGroupRows":
// {"map": row} for maps 2, 3, 6 and 15-27}; null for an edition whose places are not known or a
// file too short to hold them.
nlohmann::ordered_json enemyZonesJson(std::span<const std::uint8_t> rom, rom::RomEdition edition);

}  // namespace quarvel::app

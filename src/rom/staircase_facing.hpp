// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The direction the hero faces on arriving through staircase j (Dragon Warrior only; the
// Japanese edition's place is not known). The game uses it only for entrances stepped onto on
// the overworld; stairs set their own direction.
//
//   file offset  size  contents
//   0x1924       51    one byte per staircase: 0 up, 1 right, 2 down, 3 left
#pragma once

#include <cstdint>
#include <string_view>

#include "rom/people_tables.hpp"

namespace quarvel::rom {

constexpr std::int32_t StairFacingOffset = 0x1924;

// Up, Right, Down, Left, then Up again; a value the game does not know turns to Up.
constexpr std::uint8_t nextFacing(int facing) {
  return facing >= 0 && facing < FacingCount - 1 ? static_cast<std::uint8_t>(facing + 1) : 0;
}

// The direction's name, or "?" for a value the game does not know.
constexpr std::string_view facingName(int facing) {
  return facing >= 0 && facing < FacingCount ? FacingNames[static_cast<std::size_t>(facing)] : "?";
}

}  // namespace quarvel::rom

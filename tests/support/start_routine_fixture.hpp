// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The new-game start routine as the unmodified game holds it, assembled instruction by
// instruction, and a fixture ROM carrying it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "support/test_files.hpp"

namespace quarvel::testing {

inline std::vector<std::uint8_t> originalStartRoutine() {
  constexpr std::uint8_t Lda = 0xA9;
  constexpr std::uint8_t Sta = 0x85;
  return {
      Lda, 0x03, Sta, 0x3A, Sta, 0x8E,                                              // x 3
      Lda, 0x04, Sta, 0x3B, Sta, 0x8F,                                              // y 4
      Lda, 0x30, Sta, 0x90,                                                         // x * 16
      Lda, 0x40, Sta, 0x92,                                                         // y * 16
      Lda, 0x00, Sta, 0xD6, Sta, 0xDB, Sta, 0x91, Sta, 0x93, Lda, 0x08, Sta, 0x4A,  // screen centre
      Lda, 0x07, Sta, 0x4B, Lda, 0x05, Sta, 0x45,  // the Throne Room
  };
}

constexpr std::size_t StartRoutineFileOffset = 0xCBA6;

// The Dragon Warrior fixture ROM (every byte a pattern of its offset) with the routine in place.
inline std::vector<std::uint8_t> romWithStartRoutine(
    rom::RomEdition edition = rom::RomEdition::DragonWarrior) {
  std::vector<std::uint8_t> rom = makeFixtureRom(edition);
  const std::vector<std::uint8_t> routine = originalStartRoutine();
  std::copy(routine.begin(), routine.end(),
            rom.begin() + static_cast<std::ptrdiff_t>(StartRoutineFileOffset));
  return rom;
}

}  // namespace quarvel::testing

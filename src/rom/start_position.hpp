// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Where a new game begins. A 42-byte routine of the fixed bank sets the map and the cell for a
// new game, Continue and the respawn after death alike; Dragon Warrior's unmodified routine is
// known by its CRC32. Rewriting it with immediate values for any map and cell moves all three.
//
//   offset         bytes  rewrite
//   0xCBA6-0xCBAB  6      LDA #X   STA $3A  STA $8E
//   0xCBAC-0xCBB1  6      LDA #Y   STA $3B  STA $8F
//   0xCBB2-0xCBC1  16     the pixel position X*16 and Y*16: low bytes to $90/$92, high to $91/$93
//   0xCBC2-0xCBC7  6      LDA #0   STA $D6  STA $DB
//   0xCBC8-0xCBCB  4      LDA #MAP STA $45
//   0xCBCC-0xCBCF  4      NOP padding
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "rom/shared_buffers.hpp"

namespace quarvel::rom {

constexpr std::int32_t StartRoutineOffset = 0xCBA6;
constexpr std::size_t StartRoutineBytes = 42;
constexpr std::uint32_t KnownStartRoutineCrc32 = 0x07C03DD1;

using StartRoutine = std::array<std::uint8_t, StartRoutineBytes>;

struct StartPosition {
  std::uint8_t map;
  std::uint8_t x;
  std::uint8_t y;
};

enum class StartRoutineState {
  Known,      // the unmodified routine
  Rewritten,  // an earlier rewrite, for any map and cell
  Unknown,    // other bytes, or a file too short to hold them
};

StartRoutineState startRoutineState(std::span<const std::uint8_t> rom);

// The rewritten routine for `at`.
StartRoutine startRoutineFor(StartPosition at);

enum class StartPatchResult { Patched, UnknownRoutine, UnknownEdition };

// Puts the rewrite for `at` over the routine when the edition's routine is known and the bytes
// are the known routine or an earlier rewrite; otherwise `rom` is left as it was.
StartPatchResult patchStartPosition(std::span<std::uint8_t> rom, RomEdition edition,
                                    StartPosition at);

}  // namespace quarvel::rom

// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "rom/start_position.hpp"

#include <algorithm>

namespace quarvel::rom {
namespace {

// 6502 opcodes: Lda loads the immediate byte after it, Sta stores to the zero-page address after
// it, and Nop stands alone.
constexpr std::uint8_t Lda = 0xA9;
constexpr std::uint8_t Sta = 0x85;
constexpr std::uint8_t Nop = 0xEA;

// Places of the values inside the rewrite; every other byte is fixed.
constexpr std::size_t XAt = 1;
constexpr std::size_t YAt = 7;
constexpr std::size_t XLowAt = 13;
constexpr std::size_t YLowAt = 17;
constexpr std::size_t XHighAt = 21;
constexpr std::size_t YHighAt = 25;
constexpr std::size_t MapAt = 35;
// isRewrite ignores exactly the bytes that startRoutineFor fills in. A place missing here would
// make a rewrite with another value there look unknown, and it could not be patched again.
constexpr std::array<std::size_t, 7> ValuePlaces = {XAt,     YAt,     XLowAt, YLowAt,
                                                    XHighAt, YHighAt, MapAt};

// The code takes 38 bytes and the four Nops fill it to 42, so the bytes after the routine keep
// their place. The 0 stored to 0xD6 and 0xDB is fixed, not a value place.
constexpr StartRoutine RewriteTemplate = {
    Lda, 0,   Sta, 0x3A, Sta, 0x8E,  // X
    Lda, 0,   Sta, 0x3B, Sta, 0x8F,  // Y
    Lda, 0,   Sta, 0x90,             // X*16, low
    Lda, 0,   Sta, 0x92,             // Y*16, low
    Lda, 0,   Sta, 0x91,             // X*16, high
    Lda, 0,   Sta, 0x93,             // Y*16, high
    Lda, 0,   Sta, 0xD6, Sta, 0xDB,  // as the original routine
    Lda, 0,   Sta, 0x45,             // map
    Nop, Nop, Nop, Nop,
};

constexpr int PixelsPerCell = 16;

// Needs at least StartRoutineBytes bytes. The value places may hold anything, even pixel bytes
// that do not agree with X and Y.
bool isRewrite(std::span<const std::uint8_t> routine) {
  for (std::size_t i = 0; i < StartRoutineBytes; ++i) {
    const bool value = std::find(ValuePlaces.begin(), ValuePlaces.end(), i) != ValuePlaces.end();
    if (!value && routine[i] != RewriteTemplate[i]) return false;
  }
  return true;
}

// The CRC32 of zip and PNG, bit by bit: 42 bytes need no table.
std::uint32_t crc32Of(std::span<const std::uint8_t> bytes) {
  std::uint32_t crc = 0xFFFFFFFFU;
  for (std::uint8_t b : bytes) {
    crc ^= b;
    // 0U - (crc & 1U) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied only when a 1 is shifted out.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320U & (0U - (crc & 1U)));
  }
  return ~crc;
}

}  // namespace

StartRoutineState startRoutineState(std::span<const std::uint8_t> rom) {
  // Must come before subspan, whose behaviour is undefined when the range runs past the end.
  if (rom.size() < StartRoutineOffset + StartRoutineBytes) return StartRoutineState::Unknown;
  const std::span<const std::uint8_t> routine = rom.subspan(StartRoutineOffset, StartRoutineBytes);
  if (crc32Of(routine) == KnownStartRoutineCrc32) return StartRoutineState::Known;
  if (isRewrite(routine)) return StartRoutineState::Rewritten;
  return StartRoutineState::Unknown;
}

StartRoutine startRoutineFor(StartPosition at) {
  StartRoutine routine = RewriteTemplate;
  // A cell number times 16 can exceed a byte, hence the split: x = 20 gives 320, low byte 0x40 and
  // high byte 0x01. The largest, 255 * 16 = 4080, still fits in two bytes.
  const int xPx = at.x * PixelsPerCell;
  const int yPx = at.y * PixelsPerCell;
  routine[XAt] = at.x;
  routine[YAt] = at.y;
  routine[XLowAt] = static_cast<std::uint8_t>(xPx & 0xFF);
  routine[YLowAt] = static_cast<std::uint8_t>(yPx & 0xFF);
  routine[XHighAt] = static_cast<std::uint8_t>(xPx >> 8);
  routine[YHighAt] = static_cast<std::uint8_t>(yPx >> 8);
  routine[MapAt] = at.map;
  return routine;
}

StartPatchResult patchStartPosition(std::span<std::uint8_t> rom, RomEdition edition,
                                    StartPosition at) {
  if (edition != RomEdition::DragonWarrior) return StartPatchResult::UnknownEdition;
  // Also proves that the file is long enough for the copy below. A rewritten routine passes, so
  // the start can be moved repeatedly.
  if (startRoutineState(rom) == StartRoutineState::Unknown) {
    return StartPatchResult::UnknownRoutine;
  }
  const StartRoutine routine = startRoutineFor(at);
  std::copy(routine.begin(), routine.end(), rom.begin() + StartRoutineOffset);
  return StartPatchResult::Patched;
}

}  // namespace quarvel::rom

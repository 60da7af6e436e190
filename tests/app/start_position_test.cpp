// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The new-game start routine: recognised by its checksum or as an earlier rewrite, and rewritten
// for a map and cell with nothing else of the file touched.
#include "rom/start_position.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "patch/bps_patch.hpp"
#include "support/start_routine_fixture.hpp"
#include "support/test_workspace.hpp"

namespace quarvel {
namespace {

using rom::StartPatchResult;
using rom::StartRoutineState;

TEST(StartRoutine, TheFixtureRoutineCarriesTheKnownChecksum) {
  const std::vector<std::uint8_t> routine = testing::originalStartRoutine();
  ASSERT_EQ(routine.size(), rom::StartRoutineBytes);
  EXPECT_EQ(patch::crc32Of(routine), rom::KnownStartRoutineCrc32);
  EXPECT_EQ(rom::startRoutineState(testing::romWithStartRoutine()), StartRoutineState::Known);
}

// The rewrite at each placeholder offset of the file, for the Throne Room, a town, a cave and
// the overworld (whose pixel positions need a high byte).
TEST(StartRoutine, TheRewriteHoldsTheMapTheCellAndItsPixelPosition) {
  struct Case {
    rom::StartPosition at;
    std::uint8_t xLow, yLow, xHigh, yHigh;
  };
  const Case cases[] = {
      {{5, 3, 4}, 0x30, 0x40, 0, 0},      // the Throne Room
      {{8, 16, 21}, 0x00, 0x50, 1, 1},    // Brecconary
      {{22, 13, 2}, 0xD0, 0x20, 0, 0},    // a cave
      {{1, 119, 100}, 0x70, 0x40, 7, 6},  // the overworld
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> rom = testing::romWithStartRoutine();
    const std::vector<std::uint8_t> before = rom;
    ASSERT_EQ(rom::patchStartPosition(rom, rom::RomEdition::DragonWarrior, c.at),
              StartPatchResult::Patched);
    std::vector<std::uint8_t> expected = before;
    const std::vector<std::uint8_t> rewrite = {
        0xA9, c.at.x, 0x85,     0x3A,    0x85, 0x8E, 0xA9,   c.at.y, 0x85, 0x3B, 0x85,
        0x8F, 0xA9,   c.xLow,   0x85,    0x90, 0xA9, c.yLow, 0x85,   0x92, 0xA9, c.xHigh,
        0x85, 0x91,   0xA9,     c.yHigh, 0x85, 0x93, 0xA9,   0x00,   0x85, 0xD6, 0x85,
        0xDB, 0xA9,   c.at.map, 0x85,    0x45, 0xEA, 0xEA,   0xEA,   0xEA};
    std::copy(rewrite.begin(), rewrite.end(), expected.begin() + 0xCBA6);
    EXPECT_EQ(rom, expected) << "map " << int{c.at.map};
    EXPECT_EQ(rom[0xCBA7], c.at.x);
    EXPECT_EQ(rom[0xCBAD], c.at.y);
    EXPECT_EQ(rom[0xCBC9], c.at.map);
  }
}

TEST(StartRoutine, ARewrittenRoutineIsRewrittenAgain) {
  std::vector<std::uint8_t> rom = testing::romWithStartRoutine();
  ASSERT_EQ(rom::patchStartPosition(rom, rom::RomEdition::DragonWarrior, {4, 11, 27}),
            StartPatchResult::Patched);
  EXPECT_EQ(rom::startRoutineState(rom), StartRoutineState::Rewritten);
  std::vector<std::uint8_t> once = testing::romWithStartRoutine();
  rom::patchStartPosition(once, rom::RomEdition::DragonWarrior, {1, 43, 44});
  ASSERT_EQ(rom::patchStartPosition(rom, rom::RomEdition::DragonWarrior, {1, 43, 44}),
            StartPatchResult::Patched);
  EXPECT_EQ(rom, once);
}

TEST(StartRoutine, OtherBytesOrAnotherEditionAreLeftAlone) {
  struct Case {
    const char* what;
    std::size_t changedAt;  // inside the routine, or past the file for none
    rom::RomEdition edition;
    StartPatchResult expected;
  };
  const Case cases[] = {
      {"one byte of the known routine changed", 0xCBA6 + 30, rom::RomEdition::DragonWarrior,
       StartPatchResult::UnknownRoutine},
      {"the last byte changed", 0xCBCF, rom::RomEdition::DragonWarrior,
       StartPatchResult::UnknownRoutine},
      {"the known routine in Dragon Quest", 0, rom::RomEdition::DragonQuest,
       StartPatchResult::UnknownEdition},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> rom = testing::romWithStartRoutine();
    if (c.changedAt != 0) rom[c.changedAt] ^= 0x01;
    const std::vector<std::uint8_t> before = rom;
    EXPECT_EQ(rom::patchStartPosition(rom, c.edition, {1, 2, 3}), c.expected) << c.what;
    EXPECT_EQ(rom, before) << c.what;
  }
  // A file that ends inside the routine.
  std::vector<std::uint8_t> shortRom = testing::romWithStartRoutine();
  shortRom.resize(0xCBA6 + 41);
  const std::vector<std::uint8_t> before = shortRom;
  EXPECT_EQ(rom::startRoutineState(shortRom), StartRoutineState::Unknown);
  EXPECT_EQ(rom::patchStartPosition(shortRom, rom::RomEdition::DragonWarrior, {1, 2, 3}),
            StartPatchResult::UnknownRoutine);
  EXPECT_EQ(shortRom, before);
  // The fixture's offset pattern there is no routine at all.
  EXPECT_EQ(rom::startRoutineState(testing::makeFixtureRom(rom::RomEdition::DragonWarrior)),
            StartRoutineState::Unknown);
}

}  // namespace
}  // namespace quarvel

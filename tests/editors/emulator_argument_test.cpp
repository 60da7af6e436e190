// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The name the emulator is given for the ROM: never one it would take for an option.
#include <gtest/gtest.h>

#include "editors/town/emulator.hpp"

namespace quarvel {
namespace {

TEST(EmulatorArgument, RelativeNameStartingWithDashGetsDotSlash) {
  struct Case {
    const char* rom;
    const char* argument;
  };
  for (Case c : {Case{"GAME.NES", "GAME.NES"}, Case{"-X.NES", "./-X.NES"},
                 Case{"/roms/-X.NES", "/roms/-X.NES"}, Case{"dir/-X.NES", "dir/-X.NES"}}) {
    EXPECT_EQ(editors::emulatorArgument(c.rom), c.argument);
  }
}

}  // namespace
}  // namespace quarvel

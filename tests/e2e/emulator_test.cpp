// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Starting the emulator from the town editor ("N"), through the real program run headless: the
// name it is given, and the one line that says why it could not run or failed.
#include "editors/town/emulator.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.hpp"
#include "platform/signal_tunes.hpp"
#include "support/environment_variable.hpp"
#include "support/test_workspace.hpp"

namespace quarvel {
namespace {

using testing::readText;
using testing::runQuarvel;
using testing::ScratchDir;

constexpr int ReasonRow = 30;

void writeScript(const std::filesystem::path& path, const std::string& body,
                 std::filesystem::perms perms = std::filesystem::perms::owner_all) {
  std::ofstream(path) << "#!/bin/sh\n" << body;
  std::filesystem::permissions(path, perms);
}

// The first of the known emulators installed in /usr/games, where the search looks after PATH.
std::optional<std::string> installedInGamesFolder() {
  for (const char* name : {"nesticle", "fceux", "nestopia", "mednafen"}) {
    const std::string path = std::string("/usr/games/") + name;
    if (::access(path.c_str(), X_OK) == 0 && std::filesystem::is_regular_file(path)) return path;
  }
  return std::nullopt;
}

// Row `row` of the screen text Quarvel ended on, left of the panel, blanks at the end dropped.
std::string screenRow(int row) {
  std::ifstream in("screen.txt");
  std::string line;
  for (int r = 1; r <= row && std::getline(in, line); ++r) {
  }
  line = line.substr(0, 60);
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

// The ROM on disk is named in lower case (and once with a leading "-"); the emulator gets the
// name of the file that was opened, never one it would take for an option.
TEST(Emulator, GetsTheNameOfTheFileQuarvelOpened) {
  ScratchDir dir;
  testing::writeSampleSideFiles(dir.path());
  const auto rom = testing::makeFixtureRom(rom::RomEdition::DragonWarrior);
  testing::writeFile("game.nes", rom);
  testing::writeFile("-x.nes", rom);
  writeScript(dir.path() / "emulator.sh", "printf '%s\\n' \"$1\" > given.txt\n");
  testing::EnvironmentVariables emulator({{"QUARVEL_EMULATOR", dir.file("emulator.sh")}});
  struct Case {
    std::vector<std::string> name;
    const char* given;
  };
  for (const Case& c : {Case{{"GAME"}, "game.nes\n"}, Case{{"--", "-X"}, "./-x.nes\n"}}) {
    std::vector<std::string> args = {"--headless", "--keys", "N{ESC}"};
    args.insert(args.end(), c.name.begin(), c.name.end());
    EXPECT_EQ(runQuarvel(args), 0);
    EXPECT_EQ(readText("given.txt"), c.given);
  }
}

// Each way the emulator can fail to run is told in one line on the bottom row; the editor goes
// on as before.
TEST(Emulator, MissingOrFailingEmulatorIsExplainedInOneLine) {
  ScratchDir dir;
  testing::writeSampleSideFiles(dir.path());
  testing::writeFile("GAME.NES", testing::makeFixtureRom(rom::RomEdition::DragonWarrior));
  std::filesystem::create_directory("empty-path");
  writeScript(dir.path() / "crash.sh", "kill -SEGV $$\n");
  writeScript(dir.path() / "fails.sh", "exit 3\n");
  writeScript(dir.path() / "plain.sh", "exit 0\n", std::filesystem::perms::owner_read);
  const std::string crash = dir.file("crash.sh");
  const std::string fails = dir.file("fails.sh");
  const std::string plain = dir.file("plain.sh");
  struct Case {
    std::optional<std::string> emulator;
    std::string reason;
  };
  const Case cases[] = {
      {std::nullopt, "No emulator found: set QUARVEL_EMULATOR or install fceux"},
      {"no-such-emulator", "No emulator found: QUARVEL_EMULATOR names no-such-emulator"},
      {plain, "plain.sh is not an executable file"},
      {crash, "crash.sh stopped by signal 11 (Segmentation fault)"},
      {fails, "fails.sh ended with status 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    testing::EnvironmentVariables environment(
        {{"QUARVEL_EMULATOR", c.emulator}, {"PATH", dir.file("empty-path")}});
    if (!c.emulator) {
      // With none on PATH the search goes on in /usr/games; where one of the known emulators is
      // installed there, that one is found and nothing is missing to explain.
      if (const std::optional<std::string> installed = installedInGamesFolder()) {
        EXPECT_EQ(editors::findEmulator(), installed);
        continue;
      }
    }
    EXPECT_EQ(runQuarvel({"--headless", "--keys", "N{RIGHT}", "--screen-text", "screen.txt",
                          "--sound-log", "sound.log", "GAME"}),
              platform::KeysExhaustedStatus);
    EXPECT_EQ(screenRow(ReasonRow), c.reason);
    EXPECT_NE(readText("screen.txt").find("Page=5  X,Y=1,0"), std::string::npos)
        << "the editor took the next key";
    EXPECT_EQ(readText("sound.log"), testing::playedTune(platform::RefusalTune));
  }
}

}  // namespace
}  // namespace quarvel

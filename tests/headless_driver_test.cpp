// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The command line as outside tools use it: the real program, run headless.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/test_workspace.hpp"

namespace quarvel {
namespace {

using testing::readFile;
using testing::readText;
using testing::runQuarvel;
using testing::ScratchDir;

// Runs the whole program through runQuarvel with a scripted set of keys, then judges it from
// outside by its exit status and the files it leaves behind. The scripts cover a normal exit (0),
// bad options or key names (2) and a program still waiting for a key when its script is used up
// (3). Screen text, screenshot and sound log are read back after the run and compared with what
// the script should have produced.
std::vector<std::string> readLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The caller makes sure that at + 3 lies inside b, as nothing is checked here.
std::uint32_t bigEndian32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
         (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

TEST(HeadlessDriver, EndsByItsOwnWayOutWithZeroAndWritesTheTextScreen) {
  ScratchDir dir;
  int status = runQuarvel({"--headless", "--keys", "{ESC}Y", "--screen-text", "screen.txt",
                           "--screenshot", "screen.png"});
  EXPECT_EQ(status, 0);
  auto lines = readLines("screen.txt");
  ASSERT_EQ(lines.size(), 25u) << "the text screen has 25 rows";
  EXPECT_EQ(lines[0], std::string(80, ' '));
  EXPECT_EQ(lines[1],
            "Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs" + std::string(19, ' '));
  EXPECT_EQ(lines[2].substr(0, 23), "File Name:________.NES ");

  auto png = readFile("screen.png");
  // The 8-byte PNG signature and the 25-byte IHDR chunk make 33 bytes. Past that size the fixed
  // offsets are there to read: width at 16, height at 20, colour type at 25.
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(bigEndian32(png, 16), 640u);
  EXPECT_EQ(bigEndian32(png, 20), 400u);
  EXPECT_EQ(png[25], 3) << "colour type 3: palette";
  std::string raw(png.begin(), png.end());
  std::size_t plte = raw.find("PLTE");
  ASSERT_NE(plte, std::string::npos);
  // A PNG chunk has its length in the four bytes before its name, and a palette entry takes 3
  // bytes, so 16 entries give 48.
  EXPECT_EQ(bigEndian32(png, plte - 4), 48u) << "16 palette entries";
}

TEST(HeadlessDriver, WaitingForAKeyAfterTheScriptEndsExitsWithThreeAndStillWritesOutputs) {
  ScratchDir dir;
  int status = runQuarvel({"--headless", "--keys", "ab{LBRACE}", "--screen-text", "screen.txt"});
  EXPECT_EQ(status, 3);
  auto lines = readLines("screen.txt");
  ASSERT_EQ(lines.size(), 25u);
  // {LBRACE} types a literal brace, so three characters fill the eight-character field and five
  // underscores remain.
  EXPECT_EQ(lines[2].substr(0, 23), "File Name:ab{_____.NES ");
}

TEST(HeadlessDriver, BadOptionsAndUnknownKeyNamesExitWithTwo) {
  ScratchDir dir;
  EXPECT_EQ(runQuarvel({"--bogus"}), 2);
  EXPECT_EQ(runQuarvel({"--headless", "--keys", "{FOO}"}), 2);
  EXPECT_EQ(runQuarvel({"--headless", "--keys", "{ENTER"}), 2);
  EXPECT_EQ(runQuarvel({"--help"}, "help.txt"), 0);
  EXPECT_NE(readText("help.txt").find("--screen-text"), std::string::npos);
  EXPECT_EQ(runQuarvel({"--version"}, "version.txt"), 0);
  EXPECT_NE(readText("version.txt").find("quarvel "), std::string::npos);
}

TEST(HeadlessDriver, SoundLogHasOneLinePerSound) {
  ScratchDir dir;
  EXPECT_EQ(runQuarvel({"--headless", "--keys", "{CTRLG}x{CTRLG}{ESC}Y", "--sound-log", "s.log"}),
            0);
  EXPECT_EQ(readText("s.log"), "beep\nbeep\n");
}

TEST(HeadlessDriver, RomNameAfterTheOptionsIsTheCommandLine) {
  ScratchDir dir;
  // The file is GAME.NES but the argument is "game", so the program has to supply the extension
  // and match the name despite its case.
  testing::writeFile("GAME.NES", testing::makeFixtureRom(app::RomEdition::DragonWarrior));
  // No dw1tiles.dw here: after the ROM is taken, loading the tile pictures reports it.
  int status = runQuarvel({"--headless", "--screen-text", "screen.txt", "game"});
  EXPECT_EQ(status, 3);
  std::string text = readText("screen.txt");
  EXPECT_NE(text.find("Unhandled Error #53"), std::string::npos) << text;
  EXPECT_NE(text.find("File not found"), std::string::npos);
  EXPECT_NE(text.find("Continue?"), std::string::npos);
  EXPECT_EQ(text.find("File Name:"), std::string::npos) << "the name was not asked for";
}

}  // namespace
}  // namespace quarvel

// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The command line as outside tools use it: the real program, run headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/test_workspace.hpp"

namespace quarvel {
namespace {

using testing::readFile;
using testing::readText;
using testing::runQuarvel;
using testing::ScratchDir;

// Runs the built program as a child process through runQuarvel and judges it by its exit status
// and the files it leaves behind. Each test first makes a ScratchDir, which is also the working
// directory, so the bare file names here and in the program's arguments mean the same files. The
// statuses checked are 0 for a normal end, 1 for no display, 2 for refused usage, 3 for a key
// wanted after the script ran out and 4 for an output that cannot be written. Screen checks read
// the saved text screen row by row.
std::vector<std::string> readLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// PNG stores its integers high byte first: 00 00 02 80 gives 640. Each byte is widened before its
// shift so that a high top byte cannot overflow a signed int. The caller must make sure that at +
// 3 is inside the vector.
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
  // An assertion that stops the test, because the rows are indexed directly below.
  ASSERT_EQ(lines.size(), 25u) << "the text screen has 25 rows";
  EXPECT_EQ(lines[0], std::string(80, ' '));
  // The title is 61 characters long, so 19 blanks fill the 80 columns.
  EXPECT_EQ(lines[1],
            "Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs" + std::string(19, ' '));
  // The prompt takes 10 characters, the empty name field 8, and the extension with one blank 5,
  // which makes 23.
  EXPECT_EQ(lines[2].substr(0, 23), "File Name:________.NES ");

  auto png = readFile("screen.png");
  // The PNG signature (8 bytes) and the whole IHDR chunk (25 bytes) end at byte 33. Width is at
  // 16, height at 20 and colour type at 25, so this size check covers the fixed indexes below.
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(bigEndian32(png, 16), 640u);
  EXPECT_EQ(bigEndian32(png, 20), 400u);
  EXPECT_EQ(png[25], 3) << "colour type 3: palette";
  std::string raw(png.begin(), png.end());
  std::size_t plte = raw.find("PLTE");
  ASSERT_NE(plte, std::string::npos);
  // A chunk's length stands in the four bytes before its type. The palette holds three bytes per
  // colour, so 16 colours give 48.
  EXPECT_EQ(bigEndian32(png, plte - 4), 48u) << "16 palette entries";
}

TEST(HeadlessDriver, WaitingForAKeyAfterTheScriptEndsExitsWithThreeAndStillWritesOutputs) {
  ScratchDir dir;
  // A brace opens a key name in a script, so a literal one is spelled {LBRACE}. It counts as one
  // typed character: three of the eight places are filled and five underscores remain.
  int status = runQuarvel({"--headless", "--keys", "ab{LBRACE}", "--screen-text", "screen.txt"});
  EXPECT_EQ(status, 3);
  auto lines = readLines("screen.txt");
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[2].substr(0, 23), "File Name:ab{_____.NES ");
}

TEST(HeadlessDriver, BadOptionsAndUnknownKeyNamesExitWithTwo) {
  ScratchDir dir;
  EXPECT_EQ(runQuarvel({"--bogus"}), 2);
  EXPECT_EQ(runQuarvel({"--headless", "--keys", "{FOO}"}), 2);
  // A key name whose brace is never closed is refused just like an unknown name.
  EXPECT_EQ(runQuarvel({"--headless", "--keys", "{ENTER"}), 2);
  EXPECT_EQ(runQuarvel({"--help"}, "help.txt"), 0);
  EXPECT_NE(readText("help.txt").find("--screen-text"), std::string::npos);
  EXPECT_EQ(runQuarvel({"--version"}, "version.txt"), 0);
  EXPECT_NE(readText("version.txt").find("quarvel "), std::string::npos);
}

TEST(HeadlessDriver, SoundLogHasOneLinePerSound) {
  ScratchDir dir;
  // The x between the two beeps must add no line to the log.
  EXPECT_EQ(runQuarvel({"--headless", "--keys", "{CTRLG}x{CTRLG}{ESC}Y", "--sound-log", "s.log"}),
            0);
  EXPECT_EQ(readText("s.log"), "beep\nbeep\n");
}

TEST(HeadlessDriver, RomNameAfterTheOptionsIsTheCommandLine) {
  ScratchDir dir;
  testing::writeFile("GAME.NES", testing::makeFixtureRom(rom::RomEdition::DragonWarrior));
  // No dw1tiles.dw here: after the ROM is taken, loading the tile pictures reports it.
  int status = runQuarvel({"--headless", "--screen-text", "screen.txt", "game"});
  EXPECT_EQ(status, 3);
  std::string text = readText("screen.txt");
  EXPECT_NE(text.find("Unhandled Error #53"), std::string::npos) << text;
  EXPECT_NE(text.find("File not found"), std::string::npos);
  EXPECT_NE(text.find("Continue?"), std::string::npos);
  EXPECT_EQ(text.find("File Name:"), std::string::npos) << "the name was not asked for";
}

TEST(WindowlessRun, WithoutADisplaySaysSoAndExitsWithOne) {
  ScratchDir dir;
  const char* display = std::getenv("DISPLAY");
  // The value is copied before the variable is removed, since the pointer from getenv may not
  // outlive that change. Afterwards the pointer serves only to tell an unset variable from an
  // empty one, so that an unset one stays unset.
  const std::string saved = display == nullptr ? "" : display;
  ::unsetenv("DISPLAY");
  const int status = runQuarvel({"GAME"}, "output.txt");
  if (display != nullptr) ::setenv("DISPLAY", saved.c_str(), 1);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(readText("output.txt"),
            "cannot open a window: no display (use --headless for scripted runs)\n");
}

TEST(HeadlessDriver, OutputThatCannotBeWrittenExitsWithFour) {
  ScratchDir dir;
  for (const char* option : {"--screen-text", "--screenshot", "--sound-log"}) {
    // The same keys end with 0 when outputs can be written, so the 4 comes from the missing folder
    // alone.
    EXPECT_EQ(
        runQuarvel({"--headless", "--keys", "{ESC}Y", option, "no/such/folder/out"}, "output.txt"),
        4)
        << option;
    EXPECT_NE(readText("output.txt").find("cannot write no/such/folder/out"), std::string::npos)
        << option;
  }
}

TEST(HeadlessDriver, SameOutputFileNamedTwiceIsRefusedWithTwoAndLeftAlone) {
  ScratchDir dir;
  testing::writeFile("out", {'k', 'e', 'p', 't'});
  struct Case {
    const char* first;
    const char* second;
  };
  // The three pairs cover every combination of the three output options. "out" and "./out" are
  // spelled differently on purpose: comparing the option texts would not show that they are one
  // file.
  for (Case c : {Case{"--screenshot", "--screen-text"}, Case{"--screen-text", "--sound-log"},
                 Case{"--sound-log", "--screenshot"}}) {
    EXPECT_EQ(runQuarvel({"--headless", "--keys", "{ESC}Y", c.first, "out", c.second, "./out"}), 2)
        << c.first << " " << c.second;
    EXPECT_EQ(readText("out"), "kept");
  }
}

// An output over the ROM named on the command line, the tile pictures or offset.dw (by any name
// that leads to them) would destroy it: bad usage, and every file stays as it was.
TEST(HeadlessDriver, AnOutputThatIsAnInputFileIsRefusedWithTwoAndLeftAlone) {
  ScratchDir dir;
  testing::writeSampleSideFiles(dir.path());
  const auto rom = testing::makeFixtureRom(rom::RomEdition::DragonWarrior);
  testing::writeFile("A.NES", rom);
  std::filesystem::create_symlink("A.NES", "link.txt");
  const auto tiles = readFile("dw1tiles.dw");
  const auto offsets = readFile("offset.dw");
  // Each row is an option, its output path and, in some rows, the ROM name. The rows without a ROM
  // show that the tile pictures are protected even when no ROM is named, and "a" must be
  // recognised as A.NES.
  const std::vector<std::vector<std::string>> cases = {
      {"--screen-text", "A.NES", "A.NES"},       {"--sound-log", "A.NES", "a"},
      {"--screenshot", "link.txt", "A.NES"},     {"--screenshot", "dw1tiles.dw"},
      {"--screen-text", "./offset.dw", "A.NES"}, {"--sound-log", "sub/../dw1tiles.dw"},
  };
  // The path sub/../dw1tiles.dw resolves only if the folder exists, so it is made before the runs.
  std::filesystem::create_directory("sub");
  for (const auto& args : cases) {
    std::vector<std::string> all = {"--headless", "--keys", "{ESC}Y"};
    all.insert(all.end(), args.begin(), args.end());
    EXPECT_EQ(runQuarvel(all, "out.txt"), 2) << args[1];
    EXPECT_NE(readText("out.txt").find("is an input file"), std::string::npos)
        << readText("out.txt");
    EXPECT_EQ(readFile("A.NES"), rom);
    EXPECT_EQ(readFile("dw1tiles.dw"), tiles);
    EXPECT_EQ(readFile("offset.dw"), offsets);
  }
}

// A script from a file, past the length one argument may have, or from standard input.
TEST(HeadlessDriver, KeysFileTypesItsScriptAsKeysWould) {
  ScratchDir dir;
  std::string script;
  // Each round types a letter and deletes it again, so the name field ends up empty. At 7
  // characters a round the script reaches 140,000, more than the 131,072 bytes Linux usually
  // allows for one argument.
  for (int i = 0; i < 20000; ++i) script += "x{BKSP}";
  // The line breaks must not count as Enter, or the name would be submitted before ESC is reached.
  script += "ab\n{ESC}\nY\n";
  { std::ofstream("keys.txt", std::ios::binary) << script; }
  EXPECT_EQ(runQuarvel({"--headless", "--keys-file", "keys.txt", "--screen-text", "a.txt"}), 0);
  EXPECT_EQ(readLines("a.txt")[2].substr(0, 23), "File Name:ab______.NES ");

  // A shell is needed for the pipe. The status it returns is that of the last command, the program
  // itself.
  const std::string command = "printf 'cd{ESC}Y' | " + std::string(QUARVEL_BINARY) +
                              " --headless --keys-file - --screen-text b.txt";
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(readLines("b.txt")[2].substr(0, 23), "File Name:cd______.NES ");

  { std::ofstream("bad.txt") << "{FOO}"; }
  EXPECT_EQ(runQuarvel({"--headless", "--keys-file", "bad.txt"}), 2);
  EXPECT_EQ(runQuarvel({"--headless", "--keys-file", "missing.txt"}), 2);
  // A directory exists and may even open, yet it cannot be read as a script, so it is tried
  // separately from a missing file.
  EXPECT_EQ(runQuarvel({"--headless", "--keys-file", "."}), 2);
  EXPECT_EQ(runQuarvel({"--headless", "--keys", "a", "--keys-file", "keys.txt"}), 2);
}

// The options are the same wherever they stand; after "--" every word is the ROM's name, even
// one that starts with "-".
TEST(HeadlessDriver, OptionsMayFollowTheRomNameAndDoubleDashEndsThem) {
  ScratchDir dir;
  const auto rom = testing::makeFixtureRom(rom::RomEdition::DragonWarrior);
  testing::writeFile("GAME.NES", rom);
  testing::writeFile("-G.NES", rom);
  struct Case {
    std::vector<std::string> args;
    const char* openedName;
  };
  const Case cases[] = {
      {{"game", "--headless", "--screen-text", "screen.txt"}, "GAME.NES"},
      {{"--headless", "game", "--screen-text", "screen.txt"}, "GAME.NES"},
      {{"--headless", "--screen-text", "screen.txt", "--", "-g"}, "-G.NES"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    // Without this, a run that wrote no screen would be judged by the text of the case before it.
    std::filesystem::remove("screen.txt");
    EXPECT_EQ(runQuarvel(c.args), 3);
    const std::string text = readText("screen.txt");
    // The ROM was taken (the missing tile pictures are reported next), not asked for.
    EXPECT_NE(text.find("Unhandled Error #53"), std::string::npos) << text;
    EXPECT_EQ(text.find("File Name:"), std::string::npos);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
      names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified, so the names are sorted; "-" comes before "G", and capitals
    // before small letters. The exact list also shows that no argument was mistaken for a file to
    // create.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"-G.NES", "GAME.NES", "screen.txt"}));
    EXPECT_EQ(readFile(c.openedName), rom);
  }
  // Before "--" the word --bogus would give 2. Here it belongs to the name, so the run gets as far
  // as waiting for a key.
  EXPECT_EQ(runQuarvel({"--headless", "--", "-g", "--bogus"}), 3) << "no option after --";
}

}  // namespace
}  // namespace quarvel

// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "app/rom_dialogue.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/keyboard.hpp"
#include "rom/rom_layout.hpp"
#include "support/test_workspace.hpp"

namespace quarvel::app {
namespace {

using testing::makeFixtureRom;
using testing::readFile;
using testing::ScratchDir;
using testing::Session;
using testing::writeFile;

// Drives the ROM-opening dialogue from a scripted keyboard and checks the chosen name, the
// detected edition, the map block read and the files left on disk. A test queues its keys, then
// runs one dialogue function inside session.run, which turns a program end into a status and gives
// -1 for a plain return. Results are then read from the session's shared state, its screen text
// and the ROM files. Keys must be queued before the run, because a dialogue that reads past the
// end of its script ends with the status named here.
constexpr int KeysUsedUp = platform::KeysExhaustedStatus;

// Copies count bytes beginning at offset. There is no bounds check, so offset + count must not
// exceed the size of rom.
std::vector<std::uint8_t> bytesAt(const std::vector<std::uint8_t>& rom, std::size_t offset,
                                  std::size_t count) {
  return {rom.begin() + static_cast<std::ptrdiff_t>(offset),
          rom.begin() + static_cast<std::ptrdiff_t>(offset + count)};
}

std::vector<std::uint8_t> mapBlockOf(const SharedState& s) {
  return {s.MapBlock.begin(), s.MapBlock.end()};
}

TEST(RomName, CommandLineIsUpperCasedAndGetsTheExtension) {
  struct Case {
    const char* given;
    const char* formed;
  };
  // The extension is added only when the upper-cased name does not already end in .NES, so rom.bin
  // becomes ROM.BIN.NES instead of having .bin replaced. Directory parts are upper-cased as well.
  for (Case c : {Case{"rom", "ROM.NES"}, Case{"rom.nes", "ROM.NES"}, Case{"ROM.NES", "ROM.NES"},
                 Case{"rom.bin", "ROM.BIN.NES"}, Case{"a/b.Nes", "A/B.NES"}}) {
    EXPECT_EQ(romNameFromCommandLine(c.given), c.formed) << c.given;
  }
}

TEST(FileNameField, TypedNameIsCutAtTheDotLimitedToEightAndKeepsCase) {
  struct Case {
    const char* keys;
    const char* name;
  };
  // Blanks, tabs and cursor keys add nothing to the name, and a backspace in an empty field does
  // nothing. In .x the cut at the dot leaves an empty name, so the default is returned, just as
  // for a bare Enter. Letters past the eighth are dropped: abcdefghi gives abcdefgh.
  for (Case c : {Case{"abc.def{ENTER}", "abc.NES"}, Case{"{ENTER}", "DragonW1.NES"},
                 Case{"abcdefghi{ENTER}", "abcdefgh.NES"}, Case{"ab c{TAB}{ENTER}", "abc.NES"},
                 Case{"{BKSP}x{ENTER}", "x.NES"}, Case{"abc{BKSP}{BKSP}d{ENTER}", "ad.NES"},
                 Case{"{UP}{PGDN}a{ENTER}", "a.NES"}, Case{"aB{ENTER}", "aB.NES"},
                 Case{".x{ENTER}", "DragonW1.NES"}}) {
    Session session;
    session.keys(c.keys);
    std::string got;
    session.run([&] { got = askFileName(session.s(), "File Name:", "NES", "DragonW1.NES"); });
    EXPECT_EQ(got, c.name) << c.keys;
  }
}

TEST(FileNameField, DrawsPromptUnderscoresAndDefaultLine) {
  Session session;
  // Row 3 of the screen is lines[2] below, since rows count from 1 and the vector from 0.
  platform::locate(session.platform->screen, 3, 1);
  // No Enter follows, so the run stops while the field still waits for a key and the half-typed
  // field can be inspected.
  session.keys("ab{BKSP}c");
  EXPECT_EQ(session.run([&] { askFileName(session.s(), "File Name:", "NES", "DragonW1.NES"); }),
            KeysUsedUp);
  auto lines = session.screenText();
  EXPECT_EQ(lines[2].substr(0, 24), "File Name:ac______.NES  ");
  EXPECT_EQ(lines[3].substr(0, 45), "     (\"DragonW1.NES\" if no file specified)   ");
  EXPECT_TRUE(session.platform->screen.cursorVisible);
  EXPECT_EQ(session.platform->screen.cursorRow, 3);
  // The prompt fills columns 1 to 10 and the typed a and c take 11 and 12, so the cursor waits in
  // column 13.
  EXPECT_EQ(session.platform->screen.cursorColumn, 13);
}

TEST(FileNameField, EscAsksToAbortAndNoReturnsToTheField) {
  Session session;
  // The first Esc opens the question, x is ignored there and n goes back to the field. Only the
  // second Esc, answered with Y, ends the program.
  session.keys("ab{ESC}xn{ESC}Y");
  int status = session.run([&] { askFileName(session.s(), "File Name:", "NES", "DragonW1.NES"); });
  EXPECT_EQ(status, 0) << "Y to \"Abort program?\" ends the program";
  EXPECT_NE(session.screenDump().find("Abort program?"), std::string::npos);

  Session keepGoing;
  // The letters typed before Esc survive a No, so the c is appended to ab and the result is abc.
  keepGoing.keys("ab{ESC}Nc{ENTER}");
  std::string got;
  keepGoing.run([&] { got = askFileName(keepGoing.s(), "File Name:", "NES", "DragonW1.NES"); });
  EXPECT_EQ(got, "abc.NES");
}

TEST(YesNo, AcceptsEitherCaseAndIgnoresOtherKeys) {
  struct Case {
    const char* keys;
    int answer;
  };
  for (Case c : {Case{"y", 1}, Case{"Y", 1}, Case{"n", 0}, Case{"N", 0}, Case{"x{ENTER}{UP}y", 1},
                 Case{"{ESC}q n", 0}}) {
    Session session;
    session.keys(c.keys);
    // Starts at a value that is neither answer, so a run that ends before askYesNo returns fails
    // the check.
    int answer = -1;
    session.run([&] { answer = askYesNo(session.s()); });
    EXPECT_EQ(answer, c.answer) << c.keys;
  }
}

// One parameter set for ChooseRom: an edition and the file offset at which its map block starts.
struct EditionCase {
  RomEdition edition;
  std::size_t mapBlockOffset;
};

class ChooseRom : public ::testing::TestWithParam<EditionCase> {};

TEST_P(ChooseRom, CommandLineRomSetsEditionAndReadsMapBlockAtItsOffset) {
  ScratchDir dir;
  auto rom = makeFixtureRom(GetParam().edition);
  writeFile("GAME.NES", rom);
  Session session;
  session.s().editor.commandLine = "game";
  // No keys are queued, so an unexpected question would end the run with KeysUsedUp instead of -1.
  EXPECT_EQ(session.run([&] { chooseRomFile(session.s()); }), -1);
  EXPECT_EQ(session.s().editor.romName, "GAME.NES");
  EXPECT_EQ(session.s().editor.edition, GetParam().edition);
  // The command-line name is used up by the call, so it is not there to be taken a second time.
  EXPECT_TRUE(session.s().editor.commandLine.empty());
  EXPECT_EQ(mapBlockOf(session.s()), bytesAt(rom, GetParam().mapBlockOffset, MapBlockBytes));
  EXPECT_EQ(readFile("GAME.NES"), rom) << "choosing a ROM writes nothing";
}

INSTANTIATE_TEST_SUITE_P(BothEditions, ChooseRom,
                         ::testing::Values(EditionCase{RomEdition::DragonWarrior, 0xC0},
                                           EditionCase{RomEdition::DragonQuest, 0x15C6}));

TEST(ChooseRomFile, NameDifferingOnlyInCaseFindsTheExistingFile) {
  ScratchDir dir;
  auto rom = makeFixtureRom(RomEdition::DragonQuest);
  // The name formed from the command line is GAME.NES, which matches this file only when case is
  // ignored. The final check needs a file system that tells case apart; elsewhere GAME.NES would
  // be found to exist as this very file.
  writeFile("Game.nes", rom);
  Session session;
  session.s().editor.commandLine = "game";
  session.run([&] { chooseRomFile(session.s()); });
  EXPECT_EQ(session.s().editor.edition, RomEdition::DragonQuest);
  EXPECT_FALSE(std::filesystem::exists("GAME.NES")) << "no second, empty file is made";
}

TEST(ChooseRomFile, UnknownSignatureIsReportedWithTheBytesAndMayContinue) {
  ScratchDir dir;
  auto rom = makeFixtureRom(RomEdition::DragonWarrior);
  // Overwrites the 15 signature bytes at 0x10 to 0x1E with A0 to AE, except for a 0 at index 3.
  // The zero shows that the report prints a value below 16 as one digit padded with a blank.
  for (std::size_t i = 0; i < 15; ++i) rom[0x10 + i] = static_cast<std::uint8_t>(i == 3 ? 0 : 0xA0 + i);
  writeFile("ODD.NES", rom);
  Session session;
  std::filesystem::path log = dir.path() / "sound.log";
  session.platform->soundLogPath = log.string();
  session.s().editor.commandLine = "odd";
  // The x is ignored by the question and Y continues, with the edition falling back to Dragon
  // Warrior.
  session.keys("xY");
  EXPECT_EQ(session.run([&] { chooseRomFile(session.s()); }), -1);
  EXPECT_EQ(session.s().editor.edition, RomEdition::DragonWarrior);
  EXPECT_EQ(mapBlockOf(session.s()), bytesAt(rom, 0xC0, MapBlockBytes));
  std::string screen = session.screenDump();
  // The heading has 26 characters, so 54 blanks fill its 80-column row. The line break that
  // screenDump puts after each row then leads into the row of bytes.
  const std::string report = std::string("First 15 bytes of ROM are:") + std::string(54, ' ') +
                             "\n  A0 A1 A2 0  A4 A5 A6 A7 A8 A9 AA AB AC AD AE   ";
  EXPECT_NE(screen.find(report), std::string::npos) << screen;
  for (const char* line :
       {"The bytes should be:",
        "  0  0  7E AA BD BA 47 99 DA B6 A2 A7 62 AA 3D  for Dragon Warrior and",
        "  A  0  3C 0  B4 0  30 2  DC 5  48 26 2  0  14  for Dragon Quest.",
        "The loaded ROM might not be Dragon Warrior/Quest.  Continue?"}) {
    EXPECT_NE(screen.find(line), std::string::npos) << line;
  }
  // The log holds exactly one line, so the warning beeps once and the ignored x adds no sound.
  EXPECT_EQ(readFile(log.string()), std::vector<std::uint8_t>({'b', 'e', 'e', 'p', '\n'}));

  // ODD.NES is still in the directory, so a second session meets the same question. Answering n
  // ends the program with status 0 instead of returning.
  Session quit;
  quit.s().editor.commandLine = "odd";
  quit.keys("n");
  EXPECT_EQ(quit.run([&] { chooseRomFile(quit.s()); }), 0);
}

TEST(ChooseRomFile, FileShorterThanTheSignatureComparesWithZeros) {
  ScratchDir dir;
  // Of these 18 bytes, 16 come before the signature offset 0x10, so just two signature bytes exist
  // in the file. The other 13 must show as zeros.
  writeFile("TINY.NES", {0x4E, 0x45, 0x53, 0x1A, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0x00, 0x00});
  Session session;
  session.s().editor.commandLine = "tiny";
  session.keys("y");
  session.run([&] { chooseRomFile(session.s()); });
  EXPECT_NE(session.screenDump().find("  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0"),
            std::string::npos);
  EXPECT_EQ(session.s().editor.edition, RomEdition::DragonWarrior);
}

TEST(ChooseRomFile, MissingRomIsCreatedAsAVerifiedCopyOfAnExistingOne) {
  ScratchDir dir;
  auto source = makeFixtureRom(RomEdition::DragonQuest);
  writeFile("DQ.NES", source);
  Session session;
  session.s().editor.commandLine = "new";
  // Answers in order: y agrees to create NEW.NES, nope names a missing source, the bare Enter
  // picks the default DragonW1.NES, also missing, and dq finds DQ.NES despite the different case.
  session.keys("y" "nope{ENTER}" "{ENTER}" "dq{ENTER}");
  EXPECT_EQ(session.run([&] { chooseRomFile(session.s()); }), -1);
  std::string screen = session.screenDump();
  EXPECT_NE(screen.find("The file, NEW.NES was not found.  Do you want to create it?"),
            std::string::npos);
  EXPECT_NE(screen.find("Enter EXISTING DW file:"), std::string::npos);
  std::size_t first = screen.find("That file doesn't exist.");
  ASSERT_NE(first, std::string::npos);
  // Searching from first + 1 skips the message already found, so this proves a second refusal is
  // on the screen.
  EXPECT_NE(screen.find("That file doesn't exist.", first + 1), std::string::npos)
      << "the default name of a missing file is refused too";
  EXPECT_EQ(session.s().editor.romName, "NEW.NES");
  EXPECT_EQ(session.s().editor.edition, RomEdition::DragonQuest);
  EXPECT_EQ(readFile("NEW.NES"), source);
  EXPECT_EQ(readFile("DQ.NES"), source);
  EXPECT_EQ(mapBlockOf(session.s()), bytesAt(source, 0x15C6, MapBlockBytes));
  // Asking for a source that does not exist must not create it, and the temporary name used for
  // the copy must be gone once the copy is complete.
  for (const char* leftover : {"nope.NES", "DragonW1.NES", "NEW.NES.partial"}) {
    EXPECT_FALSE(std::filesystem::exists(leftover)) << leftover;
  }
}

TEST(ChooseRomFile, DecliningToCreateRemovesTheEmptyFileAndAsksAgain) {
  ScratchDir dir;
  writeFile("GAME.NES", makeFixtureRom(RomEdition::DragonWarrior));
  // A file of zero bytes is treated like a missing one: the create question comes up, and n
  // deletes the file before a name is asked for.
  writeFile("EMPTY.NES", {});
  Session session;
  session.s().editor.commandLine = "empty";
  session.keys("n" "game{ENTER}");
  EXPECT_EQ(session.run([&] { chooseRomFile(session.s()); }), -1);
  // The typed name keeps its case, even though the file it finds is called GAME.NES.
  EXPECT_EQ(session.s().editor.romName, "game.NES");
  EXPECT_FALSE(std::filesystem::exists("EMPTY.NES"));
  EXPECT_NE(session.screenDump().find("File Name:"), std::string::npos);
}

TEST(ChooseRomFile, NameThatCannotBeOpenedIsExplainedAndAskedAgain) {
  ScratchDir dir;
  // A directory carrying the ROM's name exists but cannot be opened as a file, which gives a
  // different message from a missing parent directory.
  std::filesystem::create_directory("FOLDER.NES");
  writeFile("GAME.NES", makeFixtureRom(RomEdition::DragonWarrior));
  struct Case {
    const char* commandLine;
    const char* message;
  };
  for (Case c : {Case{"nodir/x", "The file, NODIR/X.NES cannot be opened: Path not found"},
                 Case{"folder", "The file, FOLDER.NES cannot be opened: Path/File access error"}}) {
    Session session;
    session.s().editor.commandLine = c.commandLine;
    // Only a name is queued, with no y or n before it, so the failure must lead straight to the
    // name field without a question.
    session.keys("GAME{ENTER}");
    EXPECT_EQ(session.run([&] { chooseRomFile(session.s()); }), -1) << c.commandLine;
    EXPECT_NE(session.screenDump().find(c.message), std::string::npos) << session.screenDump();
    EXPECT_EQ(session.s().editor.romName, "GAME.NES");
    // The failed open must not create the missing parent directory.
    EXPECT_FALSE(std::filesystem::exists("nodir"));
  }
}

}  // namespace
}  // namespace quarvel::app

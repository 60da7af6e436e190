// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "ui/rom_dialogue.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/keyboard.hpp"
#include "rom/rom_layout.hpp"
#include "support/test_session.hpp"

namespace quarvel::ui {
namespace {

using testing::makeFixtureRom;
using testing::readFile;
using testing::ScratchDir;
using testing::Session;
using testing::writeFile;

// The status a run ends with when the scripted keys give out while a screen still waits for one.
// Tests expect it to show that the dialogue was still asking, as opposed to -1, where the body
// returned, or 0, where the user ended the program.
constexpr int KeysUsedUp = platform::KeysExhaustedStatus;

// The offset counts from the start of the file, so whatever precedes the signature is included.
// Nothing checks the range: offset + count must not pass rom.size(), or the iterators run off the
// end.
std::vector<std::uint8_t> bytesAt(const std::vector<std::uint8_t>& rom, std::size_t offset,
                                  std::size_t count) {
  return {rom.begin() + static_cast<std::ptrdiff_t>(offset),
          rom.begin() + static_cast<std::ptrdiff_t>(offset + count)};
}

// Copies the session's block into a vector so that it compares with the result of bytesAt by plain
// ==, length included.
std::vector<std::uint8_t> mapBlockOf(const ui::Session& s) {
  return {s.MapBlock.begin(), s.MapBlock.end()};
}

// The dialogue and its pieces run alone on the screen loop, as start-up and L run them.
void chooseRomFile(platform::Platform& p, ui::Session& s) {
  runScreens(p, s, [](platform::Platform&, ui::Session&) { return openRomDialogue(); });
}

// The field writes its result through a reference to the local name, and the lambda captures the
// arguments by reference too. That holds because runScreens works through the screens before this
// frame goes away.
std::string askFileName(platform::Platform& p, ui::Session& s, std::string_view prompt,
                        std::string_view extension, std::string_view defaultName) {
  std::string name;
  runScreens(p, s, [&](platform::Platform&, ui::Session& session) {
    return openFileNameField(p, session, prompt, extension, defaultName, name);
  });
  return name;
}

// Returns an int instead of a bool so that a caller can start from -1 and tell "No" (0) from a
// question that was never answered.
int askYesNo(platform::Platform& p, ui::Session& s) {
  bool yes = false;
  runScreens(p, s, [&](platform::Platform&, ui::Session&) { return openYesNo(yes); });
  return yes ? 1 : 0;
}

// The directory part must come through untouched, since changing its case would name another
// directory where case counts. An extension counts as present when it is .NES in any letter case;
// any other one is treated as part of the name, so rom.bin becomes ROM.BIN.NES.
TEST(RomName, OnlyTheLastPartIsUpperCasedAndGetsTheExtension) {
  struct Case {
    const char* given;
    const char* formed;
  };
  // The last two rows have no file part: "roms/" ends in a separator and ".." is itself a
  // directory. Both get the default name, which keeps its mixed case, DragonW1.NES, and is not
  // upper-cased like a given name.
  for (Case c : {Case{"rom", "ROM.NES"}, Case{"rom.nes", "ROM.NES"}, Case{"ROM.NES", "ROM.NES"},
                 Case{"rom.bin", "ROM.BIN.NES"}, Case{"a/b.Nes", "a/B.NES"},
                 Case{"sample/SAMPLE.NES", "sample/SAMPLE.NES"},
                 Case{"/tmp/roms/game", "/tmp/roms/GAME.NES"}, Case{"../x", "../X.NES"},
                 Case{"a.b", "A.B.NES"}, Case{"my.dir/rom", "my.dir/ROM.NES"},
                 Case{"roms/", "roms/DragonW1.NES"}, Case{"..", "../DragonW1.NES"}}) {
    EXPECT_EQ(romFileName(c.given), c.formed) << c.given;
  }
}

// The field hands back what was typed; upper-casing and the extension are left to romFileName. The
// default name comes back whole when nothing was entered, although it is longer than the eight
// characters that can be typed.
TEST(FileNameField, TypedNameIsPrintableAsciiLimitedToEightAndKeptAsTyped) {
  struct Case {
    const char* keys;
    const char* name;
  };
  // Keys that cannot be part of a name are dropped without ending the field: the ninth letter,
  // blanks, Tab, arrows, DEL and each byte of a UTF-8 character. A name made of such bytes alone
  // counts as empty and yields the default. The literals with \x escapes are split because a hex
  // escape swallows every hex digit after it: "\xA9b" would be read as one number.
  for (Case c :
       {Case{"abc.def{ENTER}", "abc.def"}, Case{"{ENTER}", "DragonW1.NES"},
        Case{"abcdefghi{ENTER}", "abcdefgh"}, Case{"ab c{TAB}{ENTER}", "abc"},
        Case{"{BKSP}x{ENTER}", "x"}, Case{"abc{BKSP}{BKSP}d{ENTER}", "ad"},
        Case{"{UP}{PGDN}a{ENTER}", "a"}, Case{"aB{ENTER}", "aB"}, Case{"../x{ENTER}", "../x"},
        Case{"a"
             "\xC3\xA9"
             "b"
             "\x7F"
             "{ENTER}",
             "ab"},
        Case{"\xE2\x82\xAC"
             "{ENTER}",
             "DragonW1.NES"}}) {
    Session session;
    session.keys(c.keys);
    std::string got;
    session.run(
        [&] { got = askFileName(session.p(), session.s(), "File Name:", "NES", "DragonW1.NES"); });
    EXPECT_EQ(got, c.name) << c.keys;
  }
}

TEST(FileNameField, DrawsPromptUnderscoresAndDefaultLine) {
  Session session;
  // Rows and columns count from 1 here, while screenText() is indexed from 0, so the field on row
  // 3 is found in lines[2] and its hint in lines[3].
  platform::locate(session.platform->screen, 3, 1);
  // There is no {ENTER}, so the keys give out while the field is open and the screen is examined
  // in the middle of typing.
  session.keys("ab{BKSP}c");
  EXPECT_EQ(session.run([&] {
    askFileName(session.p(), session.s(), "File Name:", "NES", "DragonW1.NES");
  }),
            KeysUsedUp);
  auto lines = session.screenText();
  // The 24 characters are the prompt (10), eight name places with the unused ones as underscores
  // (8), the extension (4) and two blanks.
  EXPECT_EQ(lines[2].substr(0, 24), "File Name:ac______.NES  ");
  EXPECT_EQ(lines[3].substr(0, 45), "     (\"DragonW1.NES\" if no file specified)   ");
  EXPECT_TRUE(session.platform->screen.cursorVisible);
  EXPECT_EQ(session.platform->screen.cursorRow, 3);
  // The prompt fills columns 1 to 10 and "ac" takes 11 and 12, so the cursor waits in column 13.
  EXPECT_EQ(session.platform->screen.cursorColumn, 13);
}

TEST(FileNameField, EscAsksToAbortAndNoReturnsToTheField) {
  Session session;
  // The x is ignored by the question, n goes back to the field, and the second Esc asks again so
  // that Y can end the program.
  session.keys("ab{ESC}xn{ESC}Y");
  int status = session.run(
      [&] { askFileName(session.p(), session.s(), "File Name:", "NES", "DragonW1.NES"); });
  EXPECT_EQ(status, 0) << "Y to \"Abort program?\" ends the program";
  EXPECT_NE(session.screenDump().find("Abort program?"), std::string::npos);

  Session keepGoing;
  // The text typed before Esc survives the question, and the N that answers it does not land in
  // the name: "ab" and then "c" give "abc".
  keepGoing.keys("ab{ESC}Nc{ENTER}");
  std::string got;
  keepGoing.run([&] {
    got = askFileName(keepGoing.p(), keepGoing.s(), "File Name:", "NES", "DragonW1.NES");
  });
  EXPECT_EQ(got, "abc");
}

TEST(YesNo, AcceptsEitherCaseAndIgnoresOtherKeys) {
  struct Case {
    const char* keys;
    int answer;
  };
  // Esc is just another ignored key here, unlike in the file name field. Had it opened the abort
  // question, the n in the last row would have answered that one, and the answer would have stayed
  // -1.
  for (Case c : {Case{"y", 1}, Case{"Y", 1}, Case{"n", 0}, Case{"N", 0}, Case{"x{ENTER}{UP}y", 1},
                 Case{"{ESC}q n", 0}}) {
    Session session;
    session.keys(c.keys);
    int answer = -1;
    session.run([&] { answer = askYesNo(session.p(), session.s()); });
    EXPECT_EQ(answer, c.answer) << c.keys;
  }
}

struct EditionCase {
  rom::RomEdition edition;
  std::size_t mapBlockOffset;
};

// Runs the same check once for each edition, because the edition found in the file decides where
// the map block is read from.
class ChooseRom : public ::testing::TestWithParam<EditionCase> {};

TEST_P(ChooseRom, CommandLineRomSetsEditionAndReadsMapBlockAtItsOffset) {
  // The scratch directory comes first because the relative names below are created and looked up
  // in it.
  ScratchDir dir;
  auto rom = makeFixtureRom(GetParam().edition);
  writeFile("GAME.NES", rom);
  Session session;
  // "game" is formed into GAME.NES. No keys are queued, so any question the dialogue asked would
  // end the run with KeysUsedUp instead of -1.
  session.s().editor.commandLine = "game";
  EXPECT_EQ(session.run([&] { chooseRomFile(session.p(), session.s()); }), -1);
  EXPECT_EQ(session.s().romName, "GAME.NES");
  EXPECT_EQ(session.s().edition, GetParam().edition);
  // The command line is used up by the first choice and does not name the ROM again later.
  EXPECT_TRUE(session.s().editor.commandLine.empty());
  EXPECT_EQ(mapBlockOf(session.s()), bytesAt(rom, GetParam().mapBlockOffset, rom::MapBlockBytes));
  EXPECT_EQ(readFile("GAME.NES"), rom) << "choosing a ROM writes nothing";
}

// The offsets are written out as numbers, so the test does not merely compare the layout constants
// with themselves.
INSTANTIATE_TEST_SUITE_P(BothEditions, ChooseRom,
                         ::testing::Values(EditionCase{rom::RomEdition::DragonWarrior, 0xC0},
                                           EditionCase{rom::RomEdition::DragonQuest, 0x15C6}));

TEST(ChooseRomFile, NameDifferingOnlyInCaseFindsTheExistingFile) {
  ScratchDir dir;
  auto rom = makeFixtureRom(rom::RomEdition::DragonQuest);
  writeFile("Game.nes", rom);
  Session session;
  session.s().editor.commandLine = "game";
  session.run([&] { chooseRomFile(session.p(), session.s()); });
  EXPECT_EQ(session.s().edition, rom::RomEdition::DragonQuest);
  // This needs a file system that tells letter case apart; elsewhere GAME.NES would be found as
  // another spelling of Game.nes.
  EXPECT_FALSE(std::filesystem::exists("GAME.NES")) << "no second, empty file is made";
}

// Where both exist, the file named exactly as typed wins over one that differs in letter case.
TEST(ChooseRomFile, AFileWithExactlyTheTypedNameWinsOverACaseMatch) {
  ScratchDir dir;
  writeFile("ROM.NES", makeFixtureRom(rom::RomEdition::DragonWarrior));
  writeFile("rom.nes", makeFixtureRom(rom::RomEdition::DragonQuest));
  writeFile("Rom.NES", makeFixtureRom(rom::RomEdition::DragonQuest));
  struct Case {
    const char* typed;
    const char* opened;
    rom::RomEdition edition;
  };
  // The typed name with .NES added is tried before the upper-cased one: "Rom" opens Rom.NES, but
  // "rom" would need rom.NES, which is not there, and so opens ROM.NES. The two Dragon Quest files
  // hold the same bytes, so the opened name has to be checked as well as the edition.
  for (Case c : {Case{"rom.nes", "rom.nes", rom::RomEdition::DragonQuest},
                 Case{"Rom", "Rom.NES", rom::RomEdition::DragonQuest},
                 Case{"ROM.NES", "ROM.NES", rom::RomEdition::DragonWarrior},
                 Case{"rom", "ROM.NES", rom::RomEdition::DragonWarrior}}) {
    Session session;
    session.s().editor.commandLine = c.typed;
    EXPECT_EQ(session.run([&] { chooseRomFile(session.p(), session.s()); }), -1) << c.typed;
    EXPECT_EQ(session.s().romName, c.opened) << c.typed;
    EXPECT_EQ(session.s().edition, c.edition) << c.typed;
  }
}

TEST(ChooseRomFile, UnknownSignatureIsReportedWithTheBytesAndMayContinue) {
  ScratchDir dir;
  auto rom = makeFixtureRom(rom::RomEdition::DragonWarrior);
  // The signature starts at 0x10 and is 15 bytes long. The filler runs from A0 to AE and matches
  // neither edition; the zero at index 3 shows how a one-digit value is printed, without a leading
  // zero but padded to the same width.
  for (std::size_t i = 0; i < 15; ++i)
    rom[0x10 + i] = static_cast<std::uint8_t>(i == 3 ? 0 : 0xA0 + i);
  writeFile("ODD.NES", rom);
  Session session;
  std::filesystem::path log = dir.path() / "sound.log";
  session.platform->soundLogPath = log.string();
  session.s().editor.commandLine = "odd";
  // The x must be ignored, and Y accepts the unknown ROM. It is then treated as Dragon Warrior, so
  // the map block comes from 0xC0.
  session.keys("xY");
  EXPECT_EQ(session.run([&] { chooseRomFile(session.p(), session.s()); }), -1);
  EXPECT_EQ(session.s().edition, rom::RomEdition::DragonWarrior);
  EXPECT_EQ(mapBlockOf(session.s()), bytesAt(rom, 0xC0, rom::MapBlockBytes));
  std::string screen = session.screenDump();
  // The heading is 26 characters long, and 54 blanks fill the row to 80. The search therefore also
  // proves that the bytes stand on the very next row.
  const std::string report = std::string("First 15 bytes of ROM are:") + std::string(54, ' ') +
                             "\n  A0 A1 A2 0  A4 A5 A6 A7 A8 A9 AA AB AC AD AE   ";
  EXPECT_NE(screen.find(report), std::string::npos) << screen;
  for (const char* line : {"The bytes should be:",
                           "  0  0  7E AA BD BA 47 99 DA B6 A2 A7 62 AA 3D  for Dragon Warrior and",
                           "  A  0  3C 0  B4 0  30 2  DC 5  48 26 2  0  14  for Dragon Quest.",
                           "The loaded ROM might not be Dragon Warrior/Quest.  Continue?"}) {
    EXPECT_NE(screen.find(line), std::string::npos) << line;
  }
  // The whole log is compared, so exactly one beep is allowed, even with the stray key.
  EXPECT_EQ(readFile(log.string()), std::vector<std::uint8_t>({'b', 'e', 'e', 'p', '\n'}));

  Session quit;
  quit.s().editor.commandLine = "odd";
  quit.keys("n");
  EXPECT_EQ(quit.run([&] { chooseRomFile(quit.p(), quit.s()); }), 0);
}

// The file has 18 bytes, so just two of the fifteen signature bytes exist. The other thirteen must
// be taken as zeros and not as leftovers in a buffer.
TEST(ChooseRomFile, FileShorterThanTheSignatureComparesWithZeros) {
  ScratchDir dir;
  writeFile("TINY.NES",
            {0x4E, 0x45, 0x53, 0x1A, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0x00, 0x00});
  Session session;
  session.s().editor.commandLine = "tiny";
  session.keys("y");
  session.run([&] { chooseRomFile(session.p(), session.s()); });
  EXPECT_NE(session.screenDump().find("  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0"),
            std::string::npos);
  EXPECT_EQ(session.s().edition, rom::RomEdition::DragonWarrior);
}

TEST(ChooseRomFile, MissingRomIsCreatedAsAVerifiedCopyOfAnExistingOne) {
  ScratchDir dir;
  auto source = makeFixtureRom(rom::RomEdition::DragonQuest);
  writeFile("DQ.NES", source);
  Session session;
  session.s().editor.commandLine = "new";
  // In order: yes to creating the file, a source that does not exist, a bare Enter that stands for
  // the default name, which does not exist either, and at last the real source.
  session.keys(
      "y"
      "nope{ENTER}"
      "{ENTER}"
      "dq{ENTER}");
  EXPECT_EQ(session.run([&] { chooseRomFile(session.p(), session.s()); }), -1);
  std::string screen = session.screenDump();
  EXPECT_NE(screen.find("The file, NEW.NES was not found.  Do you want to create it?"),
            std::string::npos);
  EXPECT_NE(screen.find("Enter EXISTING DW file:"), std::string::npos);
  std::size_t first = screen.find("That file doesn't exist.");
  // Must stop the test here: with npos, first + 1 wraps to 0, and the next search would start
  // again from the top of the screen.
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(screen.find("That file doesn't exist.", first + 1), std::string::npos)
      << "the default name of a missing file is refused too";
  EXPECT_EQ(session.s().romName, "NEW.NES");
  EXPECT_EQ(session.s().edition, rom::RomEdition::DragonQuest);
  EXPECT_EQ(readFile("NEW.NES"), source);
  EXPECT_EQ(readFile("DQ.NES"), source);
  EXPECT_EQ(mapBlockOf(session.s()), bytesAt(source, 0x15C6, rom::MapBlockBytes));
  // Asking for a source that is not there must not create it, neither under the name as typed nor
  // in upper case.
  for (const char* leftover : {"NOPE.NES", "DRAGONW1.NES", "DragonW1.NES"}) {
    EXPECT_FALSE(std::filesystem::exists(leftover)) << leftover;
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                          std::filesystem::directory_iterator()),
            2)
      << "only the source and the copy are left: no temporary file";
}

// A name of 250 bytes, close to the longest a file may have: the copy's temporary file must not
// be named longer than that.
TEST(ChooseRomFile, RomWithTheLongestNamesIsCopied) {
  ScratchDir dir;
  const auto source = makeFixtureRom(rom::RomEdition::DragonWarrior);
  writeFile("DW.NES", source);
  // At 251 bytes, four are left below the usual limit of 255, so a temporary name formed by adding
  // a longer suffix would fail. The name is already in upper case with its extension, so romName
  // must equal it unchanged. It comes from the command line because the field stops at eight
  // characters.
  for (std::size_t length : {248u, 251u}) {
    const std::string name = std::string(length - 4, 'L') + ".NES";
    Session session;
    session.s().editor.commandLine = name;
    session.keys(
        "y"
        "dw{ENTER}");
    EXPECT_EQ(session.run([&] { chooseRomFile(session.p(), session.s()); }), -1) << length;
    EXPECT_EQ(session.s().romName, name);
    EXPECT_EQ(readFile(name), source) << length;
  }
}

// The things a name can lead to that exist but hold no ROM. Each is reported with its reason and
// left exactly as it was; the program asks for another name.
TEST(ChooseRomFile, ExistingFileThatIsNoUsableRomIsExplainedAndLeftAlone) {
  ScratchDir dir;
  writeFile("GAME.NES", makeFixtureRom(rom::RomEdition::DragonWarrior));
  writeFile("EMPTY.NES", {});
  // Opening a pipe to read normally blocks until someone writes, so the type has to be known
  // before the open or this test would hang.
  ASSERT_EQ(::mkfifo("PIPE.NES", 0644), 0);
  // The link leads to a device that never ends. The dialogue must judge the target, while the
  // check in the loop uses symlink_status to see that the link itself is still there.
  std::filesystem::create_symlink("/dev/zero", "ZERO.NES");
  std::filesystem::create_directory("FOLDER.NES");
  // Sparse: a gibibyte on the disk's word only. It must be refused, never read or written whole.
  writeFile("HUGE.NES", makeFixtureRom(rom::RomEdition::DragonWarrior));
  // The front of the file remains a valid ROM, so size is the one ground for refusing it. A
  // gibibyte is 64 times the 16 MiB limit.
  std::filesystem::resize_file("HUGE.NES", std::uintmax_t{1} << 30);
  struct Case {
    const char* commandLine;
    const char* name;
    const char* reason;
    std::filesystem::file_type type;
  };
  using Type = std::filesystem::file_type;
  for (Case c : {Case{"empty", "EMPTY.NES", "it is empty.", Type::regular},
                 Case{"pipe", "PIPE.NES", "it is not a regular file.", Type::fifo},
                 Case{"zero", "ZERO.NES", "it is not a regular file.", Type::symlink},
                 Case{"folder", "FOLDER.NES", "it is not a regular file.", Type::directory},
                 Case{"huge", "HUGE.NES", "it is larger than 16 MiB.", Type::regular}}) {
    Session session;
    session.s().editor.commandLine = c.commandLine;
    // The keys go straight to the name field. If the create question came up instead, these
    // letters would be taken as answers to it.
    session.keys("game{ENTER}");
    EXPECT_EQ(session.run([&] { chooseRomFile(session.p(), session.s()); }), -1) << c.commandLine;
    EXPECT_NE(session.screenDump().find("The file, " + std::string(c.name) +
                                        " cannot be used: " + c.reason),
              std::string::npos)
        << session.screenDump();
    EXPECT_EQ(session.screenDump().find("Do you want to create it?"), std::string::npos);
    EXPECT_EQ(session.s().romName, "GAME.NES");
    EXPECT_EQ(std::filesystem::symlink_status(c.name).type(), c.type) << "left as it was";
  }
  // The type check in the loop would not notice a file that was filled or cut short, so the sizes
  // are compared as well.
  EXPECT_EQ(std::filesystem::file_size("EMPTY.NES"), 0u);
  EXPECT_EQ(std::filesystem::file_size("HUGE.NES"), std::uintmax_t{1} << 30);
}

TEST(ChooseRomFile, NothingIsCreatedOrRemovedBeforeOrAfterTheCreateQuestion) {
  ScratchDir dir;
  writeFile("GAME.NES", makeFixtureRom(rom::RomEdition::DragonWarrior));
  writeFile("EMPTY.NES", {});
  struct Case {
    const char* keys;
    int status;
  };
  // Keys used up at the question, No and another name, and an empty file named as the source.
  for (Case c : {Case{"", KeysUsedUp},
                 Case{"n"
                      "game{ENTER}",
                      -1},
                 Case{"y"
                      "empty{ENTER}",
                      KeysUsedUp}}) {
    Session session;
    session.s().editor.commandLine = "new";
    session.keys(c.keys);
    // A run that ends with KeysUsedUp stopped at a question: in the first case at the create
    // question, in the last at the source name, asked again because an empty file is no source.
    EXPECT_EQ(session.run([&] { chooseRomFile(session.p(), session.s()); }), c.status) << c.keys;
    EXPECT_NE(session.screenDump().find("The file, NEW.NES was not found."), std::string::npos);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
      names.push_back(entry.path().filename().string());
    }
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(names, (std::vector<std::string>{"EMPTY.NES", "GAME.NES"})) << c.keys;
    EXPECT_EQ(std::filesystem::file_size("EMPTY.NES"), 0u);
  }
}

TEST(ChooseRomFile, NameThatCannotBeOpenedIsExplainedAndAskedAgain) {
  ScratchDir dir;
  writeFile("GAME.NES", makeFixtureRom(rom::RomEdition::DragonWarrior));
  struct Case {
    const char* commandLine;
    const char* message;
  };
  // One path has a missing directory and the other uses a file as a directory. Both get the same
  // message, and neither leads to the create question, since no file could be made there.
  for (Case c :
       {Case{"nodir/x", "The file, nodir/X.NES cannot be opened: Path not found"},
        Case{"GAME.NES/rom", "The file, GAME.NES/ROM.NES cannot be opened: Path not found"}}) {
    Session session;
    session.s().editor.commandLine = c.commandLine;
    session.keys("GAME{ENTER}");
    EXPECT_EQ(session.run([&] { chooseRomFile(session.p(), session.s()); }), -1) << c.commandLine;
    EXPECT_NE(session.screenDump().find(c.message), std::string::npos) << session.screenDump();
    EXPECT_EQ(session.s().romName, "GAME.NES");
    EXPECT_FALSE(std::filesystem::exists("nodir"));
  }
}

}  // namespace
}  // namespace quarvel::ui

// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// quarvel --write-offsets ROM [--force]: offset.dw from the ROM's row pointer table.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_workspace.hpp"

namespace quarvel {
namespace {

using testing::readFile;
using testing::readText;
using testing::runQuarvel;
using testing::ScratchDir;
using testing::writeFile;

// Each test makes a sample workspace in a scratch directory, takes away its offset.dw and runs the
// command line there on a ROM that is intact, damaged, too large or a folder. It then checks the
// exit status and the files left behind, and in the refusal tests the printed output too. File
// names are mostly relative and resolve in the scratch directory, so a ScratchDir has to exist
// before any of them is used.
constexpr const char* OffsetFile = "offset.dw";

// The sample workspace in the scratch directory, with its offset.dw moved aside.
std::vector<std::uint8_t> sampleWithoutOffsetFile(const ScratchDir& dir) {
  // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function with a
  // result does not allow.
  EXPECT_EQ(runQuarvel({"--make-sample", dir.path().string()}), 0);
  const std::vector<std::uint8_t> lengths = readFile(OffsetFile);
  std::filesystem::remove(OffsetFile);
  return lengths;
}

// Counts newline characters, so a message must end with one to count as a line: "a\n" gives 1, "a"
// gives 0.
int lineCount(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(WriteOffsets, OnTheSampleOfEitherEditionReproducesItsOffsetFile) {
  for (const char* rom : {"SAMPLE.NES", "SAMPLEJ.NES"}) {
    SCOPED_TRACE(rom);
    ScratchDir dir;
    const std::vector<std::uint8_t> lengths = sampleWithoutOffsetFile(dir);
    // One byte for each of 120 rows. Stopping here keeps two empty files from passing as equal
    // below.
    ASSERT_EQ(lengths.size(), 120u);
    const std::vector<std::uint8_t> romBefore = readFile(rom);

    EXPECT_EQ(runQuarvel({"--write-offsets", rom}), 0);

    EXPECT_EQ(readFile(OffsetFile), lengths);
    EXPECT_EQ(readFile(rom), romBefore) << "the ROM is only read";
    EXPECT_FALSE(std::filesystem::exists("offset.dw.new"));
  }
}

TEST(WriteOffsets, RefusesAnInvalidTableAndADifferentOffsetFileUnlessForced) {
  enum class Present { None, Other, Same };
  struct Case {
    const char* what;
    bool breakTable;
    Present present;  // offset.dw before
    bool force;
    int status;
    bool written;  // offset.dw holds the sample's lengths afterwards
  };
  // --force lifts only the refusal to replace a different offset.dw; rows out of order are refused
  // with it as well. The last case needs no force because the present file already agrees.
  const std::vector<Case> cases = {
      {"rows out of order", true, Present::None, false, 1, false},
      {"rows out of order, forced", true, Present::Other, true, 1, false},
      {"a different offset.dw", false, Present::Other, false, 1, false},
      {"a different offset.dw, forced", false, Present::Other, true, 0, true},
      {"the same offset.dw", false, Present::Same, false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const std::vector<std::uint8_t> lengths = sampleWithoutOffsetFile(dir);
    std::vector<std::uint8_t> rom = readFile("SAMPLE.NES");
    // A pointer takes two bytes, so row 10's starts at 2 * 10 = 20 and row 11's at 22. Exchanging
    // their first bytes is enough to break the order.
    if (c.breakTable) std::swap(rom[0x2663 + 20], rom[0x2663 + 22]);  // rows 10 and 11
    writeFile("SAMPLE.NES", rom);
    std::vector<std::uint8_t> present;
    // As long as the real file, so only the contents tell them apart.
    if (c.present == Present::Other) present.assign(120, 9);
    if (c.present == Present::Same) present = lengths;
    // An empty vector stands for no file at all, here and in the checks after the run.
    if (!present.empty()) writeFile(OffsetFile, present);

    std::vector<std::string> args = {"--write-offsets", "SAMPLE.NES"};
    if (c.force) args.push_back("--force");
    EXPECT_EQ(runQuarvel(args, dir.file("out.txt")), c.status);

    const std::string out = readText(dir.file("out.txt"));
    EXPECT_EQ(lineCount(out), 1) << out;
    EXPECT_EQ(readFile("SAMPLE.NES"), rom);
    if (c.written) {
      EXPECT_EQ(readFile(OffsetFile), lengths);
    } else if (present.empty()) {
      EXPECT_FALSE(std::filesystem::exists(OffsetFile)) << "none is created";
    } else {
      EXPECT_EQ(readFile(OffsetFile), present) << "the present file is kept";
    }
  }
}

// A folder, a file past the size limit or a folder where offset.dw goes: one line, status 1, and
// nothing written.
TEST(WriteOffsets, InputsThatAreNoFilesOrTooLargeAreRefusedOnOneLine) {
  enum class Setup { RomIsFolder, RomTooLarge, OffsetFileIsFolder };
  const struct {
    const char* what;
    Setup setup;
    bool force;
  } cases[] = {
      {"the ROM a folder", Setup::RomIsFolder, false},
      {"the ROM past 16 MiB", Setup::RomTooLarge, false},
      {"offset.dw a folder", Setup::OffsetFileIsFolder, false},
      {"offset.dw a folder, forced", Setup::OffsetFileIsFolder, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    sampleWithoutOffsetFile(dir);
    std::string rom = "SAMPLE.NES";
    if (c.setup == Setup::RomIsFolder) {
      rom = "FOLDER.NES";
      std::filesystem::create_directory(rom);
    } else if (c.setup == Setup::RomTooLarge) {
      rom = "HUGE.NES";
      std::filesystem::copy_file("SAMPLE.NES", rom);
      // 16777217 bytes, one more than 16 MiB. The copy is extended, so it still begins with the
      // sample ROM's bytes.
      std::filesystem::resize_file(rom, (16u << 20) + 1);
    } else {
      std::filesystem::create_directory(OffsetFile);
    }
    std::vector<std::string> args = {"--write-offsets", rom};
    if (c.force) args.push_back("--force");
    EXPECT_EQ(runQuarvel(args, dir.file("out.txt")), 1);
    const std::string out = readText(dir.file("out.txt"));
    EXPECT_EQ(lineCount(out), 1) << out;
    // Both checks are needed: the folder must still be a folder, even when forced, and in the ROM
    // cases neither a file nor a folder may appear.
    EXPECT_EQ(std::filesystem::is_directory(OffsetFile), c.setup == Setup::OffsetFileIsFolder);
    EXPECT_EQ(std::filesystem::exists(OffsetFile), c.setup == Setup::OffsetFileIsFolder);
  }
}

// A link planted under the name a fixed temporary file would have is never written through.
TEST(WriteOffsets, WritesUnderAUniqueTemporaryName) {
  ScratchDir dir;
  const std::vector<std::uint8_t> lengths = sampleWithoutOffsetFile(dir);
  writeFile("victim", {'k', 'e', 'p', 't'});
  // The target is relative to the link's own directory, so writing to offset.dw.new would change
  // victim.
  std::filesystem::create_symlink("victim", "offset.dw.new");
  EXPECT_EQ(runQuarvel({"--write-offsets", "SAMPLE.NES"}), 0);
  EXPECT_EQ(readText("victim"), "kept");
  EXPECT_EQ(readFile(OffsetFile), lengths);
  // A finished run must also leave no temporary file of its own behind.
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".quarvel-")) << entry.path();
  }
}

}  // namespace
}  // namespace quarvel

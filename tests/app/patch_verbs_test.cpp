// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// --make-patch and --apply-patch as the program runs them: whole files, exit status, the one-line
// reason and what is left on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_workspace.hpp"
#include "support/verb_fixtures.hpp"

namespace quarvel {
namespace {

using testing::folderNames;
using testing::makeFixtureRom;
using testing::readFile;
using testing::readText;
using testing::runQuarvel;
using testing::ScratchDir;
using testing::writeFile;
using Bytes = std::vector<std::uint8_t>;
using Names = std::set<std::string>;

// Two ROM files on disk and the same bytes in memory. The edits cover three kinds of difference a
// patch has to carry: a single byte, a long run of one value and a file that has grown.
struct Workspace {
  ScratchDir dir;
  Bytes original = makeFixtureRom(rom::RomEdition::DragonWarrior);
  // Copied from `original`, so it must be declared after it.
  Bytes edited = original;

  Workspace() {
    edited[0x200] ^= 0xFF;
    // 0x400 = 1024 equal bytes, a stretch that an IPS patch can store as one run.
    std::fill(edited.begin() + 0x3000, edited.begin() + 0x3400, std::uint8_t{0x42});
    // The extra 100 bytes lie past the end of the original, so a patch has to lengthen the output
    // too.
    edited.resize(edited.size() + 100, 0x17);
    writeFile("ORIG.NES", original);
    writeFile("EDIT.NES", edited);
  }
};

// The program's output as lines; a failure must say why on exactly one.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::size_t start = 0;
  // Text that ends in a newline gives no empty last line: "a\n" is one line, "a\nb" is two, and an
  // empty text is none.
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    // On a last line without a newline `end` is npos, and substr cuts the huge count down to what
    // is left.
    result.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return result;
}

TEST(PatchVerbs, MakingThenApplyingEitherFormatGivesTheEditedRomAndLeavesNoTemporaryFile) {
  // The ending selects the format, and the mixed case shows that capitals make no difference.
  for (std::string patch : {"HACK.ips", "hack.BPS"}) {
    // A new folder for each format; otherwise OUT.NES from the first round would make the second
    // one fail without --force.
    Workspace w;
    ASSERT_EQ(runQuarvel({"--make-patch", "ORIG.NES", "EDIT.NES", patch}), 0) << patch;
    ASSERT_EQ(runQuarvel({"--apply-patch", "ORIG.NES", patch, "OUT.NES"}), 0) << patch;
    EXPECT_TRUE(readFile("OUT.NES") == w.edited) << patch;
    EXPECT_TRUE(readFile("ORIG.NES") == w.original) << patch;
    // Compares the whole listing, so any extra name fails the test.
    EXPECT_EQ(folderNames(w.dir.path()), (Names{"ORIG.NES", "EDIT.NES", patch, "OUT.NES"}));
  }
}

TEST(PatchVerbs, AnExistingOutputIsReplacedOnlyWithForce) {
  Workspace w;
  ASSERT_EQ(runQuarvel({"--make-patch", "ORIG.NES", "EDIT.NES", "hack.bps"}), 0);
  // Three bytes that are neither a ROM nor a patch, so a refused run can be told from one that
  // replaced the file.
  const Bytes stale = {1, 2, 3};
  writeFile("OUT.NES", stale);
  writeFile("hack2.ips", stale);

  EXPECT_EQ(runQuarvel({"--apply-patch", "ORIG.NES", "hack.bps", "OUT.NES"}, "err.txt"), 1);
  EXPECT_EQ(lines(readText("err.txt")),
            std::vector<std::string>{"quarvel: OUT.NES exists; add --force to replace it"});
  EXPECT_EQ(readFile("OUT.NES"), stale);
  EXPECT_EQ(runQuarvel({"--make-patch", "ORIG.NES", "EDIT.NES", "hack2.ips"}, "err.txt"), 1);
  EXPECT_EQ(readFile("hack2.ips"), stale);

  // --force is also accepted before the verb.
  EXPECT_EQ(runQuarvel({"--force", "--apply-patch", "ORIG.NES", "hack.bps", "OUT.NES"}), 0);
  EXPECT_TRUE(readFile("OUT.NES") == w.edited);
  EXPECT_EQ(folderNames(w.dir.path()),
            (Names{"ORIG.NES", "EDIT.NES", "hack.bps", "hack2.ips", "OUT.NES", "err.txt"}));
}

TEST(PatchVerbs, FailuresSayWhyOnOneLineAndWriteNothing) {
  Workspace w;
  ASSERT_EQ(runQuarvel({"--make-patch", "ORIG.NES", "EDIT.NES", "hack.bps"}), 0);
  ASSERT_EQ(runQuarvel({"--make-patch", "ORIG.NES", "EDIT.NES", "hack.ips"}), 0);
  Bytes damaged = readFile("hack.ips");
  // An IPS patch ends with the three bytes "EOF", so cutting four removes that marker and the last
  // byte before it.
  damaged.resize(damaged.size() - 4);
  writeFile("cut.ips", damaged);
  Bytes other = w.original;
  // A BPS patch stores the CRC32 of its source, so a single changed bit must be refused. IPS has
  // no such check, which is why the case below uses hack.bps.
  other[0x10] ^= 1;
  writeFile("OTHER.NES", other);

  const struct {
    std::vector<std::string> args;
    // Just the start of the expected line; what follows, such as checksums or the system's own
    // message, is not compared.
    std::string reason;
  } cases[] = {
      {{"--apply-patch", "OTHER.NES", "hack.bps", "OUT.NES"},
       "quarvel: hack.bps: this patch is for a different file: expected CRC32 "},
      {{"--apply-patch", "ORIG.NES", "cut.ips", "OUT.NES"}, "quarvel: cut.ips: the IPS patch is "},
      {{"--apply-patch", "ORIG.NES", "EDIT.NES", "OUT.NES"}, "quarvel: EDIT.NES: not a patch"},
      {{"--apply-patch", "NONE.NES", "hack.bps", "OUT.NES"}, "quarvel: cannot read NONE.NES: "},
      {{"--make-patch", "ORIG.NES", "NONE.NES", "new.ips"}, "quarvel: cannot read NONE.NES: "},
  };
  // Created before the listing is taken, so that the redirected output does not count as a new
  // file.
  writeFile("err.txt", {});
  const Names before = folderNames(w.dir.path());
  for (const auto& c : cases) {
    EXPECT_EQ(runQuarvel(c.args, "err.txt"), 1) << c.reason;
    const auto said = lines(readText("err.txt"));
    // Asserted, because said[0] is read next.
    ASSERT_EQ(said.size(), 1u) << c.reason;
    EXPECT_EQ(said[0].substr(0, c.reason.size()), c.reason);
    EXPECT_EQ(folderNames(w.dir.path()), before) << c.reason;
  }
}

TEST(PatchVerbs, BadUsageExitsWithTwo) {
  Workspace w;
  // In turn: a missing argument, an unknown patch ending, one argument too many, two verbs, an
  // option that does not belong to the verb, and --force with no verb. No hack.ips exists here,
  // yet the status must be 2 and not 1, so usage is judged before files are opened.
  const std::vector<std::vector<std::string>> cases = {
      {"--make-patch", "ORIG.NES", "EDIT.NES"},
      {"--make-patch", "ORIG.NES", "EDIT.NES", "hack.ups"},
      {"--apply-patch", "ORIG.NES", "hack.ips", "OUT.NES", "EXTRA"},
      {"--make-patch", "ORIG.NES", "EDIT.NES", "a.ips", "--info", "ORIG.NES"},
      {"--json", "--apply-patch", "ORIG.NES", "hack.ips", "OUT.NES"},
      {"--force", "ORIG.NES"},
  };
  writeFile("err.txt", {});
  const Names before = folderNames(w.dir.path());
  for (const auto& args : cases) {
    EXPECT_EQ(runQuarvel(args, "err.txt"), 2) << args.front() << " " << args.back();
    EXPECT_FALSE(readText("err.txt").empty());
    EXPECT_EQ(folderNames(w.dir.path()), before);
  }
}

TEST(PatchVerbs, HelpNamesEveryVerbAndItsArguments) {
  ScratchDir dir;
  ASSERT_EQ(runQuarvel({"--help"}, "help.txt"), 0);
  const std::string help = readText("help.txt");
  // Each text is searched for as written, so the argument names and the single spaces between them
  // are part of what is checked.
  for (std::string expected :
       {"--make-patch ORIGINAL EDITED PATCH", "--apply-patch ORIGINAL PATCH OUTPUT",
        "--export-map ROM MAP OUT.png", "--export-maps ROM DIR", "--info ROM", "--check ROM",
        "--force", "--markers", "--scale N", "--json"}) {
    EXPECT_NE(help.find(expected), std::string::npos) << expected;
  }
}

}  // namespace
}  // namespace quarvel

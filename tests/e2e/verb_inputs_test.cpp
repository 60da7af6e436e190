// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// What every verb does with its command line and its files: flags in any order, inputs checked
// before they are read, outputs written through symbolic links, and sets of outputs that appear
// whole or not at all.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/test_workspace.hpp"
#include "support/verb_fixtures.hpp"

namespace quarvel {
namespace {

namespace fs = std::filesystem;
using rom::RomEdition;
using testing::folderNames;
using testing::readFile;
using testing::readText;
using testing::runQuarvel;
using testing::ScratchDir;
using testing::writeFile;
using Bytes = std::vector<std::uint8_t>;
using Args = std::vector<std::string>;

// Runs the program's verbs through runQuarvel or a shell and judges them by exit status, captured
// text and the files left behind. Each test starts from a Workspace, which fills a scratch folder
// with a fixture ROM whose chests and staircase ends are known. The tests expect status 0 for
// success, 2 for a command line that is refused, and 1 for an unsuitable input, an output that
// already exists or a failed write. Refusals are checked by comparing the folder before and after,
// so a snapshot must be taken once all of a test's own files are in place.
constexpr int Tantegel = 4;

struct Workspace {
  ScratchDir dir;
  Bytes rom = testing::makeFixtureRom(RomEdition::DragonWarrior);

  Workspace() {
    testing::writeSampleSideFiles(dir.path());
    // The verbs here run without this side file; remove does not fail if it is absent.
    std::filesystem::remove("offset.dw");
    // Map byte 0xFF takes every chest off the real maps, so only those placed below can show up in
    // a map's list.
    for (std::size_t k = 0; k < rom::TreasureCount; ++k) {
      testing::setChest(rom, RomEdition::DragonWarrior, k, {0xFF, 0, 0, 0});
    }
    for (std::size_t k = 0; k < rom::StaircaseCount; ++k) {
      for (auto table : {testing::StairsTable::Down, testing::StairsTable::Up}) {
        testing::setStairEnd(rom, RomEdition::DragonWarrior, table, k, {0xFF, 0, 0});
      }
    }
    testing::setChest(rom, RomEdition::DragonWarrior, 3, {Tantegel, 5, 6, 2});
    // Only the up end is placed; the down end of staircase 7 keeps 0xFF, so Tantegel lists a
    // single end.
    testing::setStairEnd(rom, RomEdition::DragonWarrior, testing::StairsTable::Up, 7,
                         {Tantegel, 11, 12});
    testing::layOutOverworld(rom, RomEdition::DragonWarrior, testing::plainOverworldRows());
    writeFile("GAME.NES", rom);
    // Created up front because later runs write it here; otherwise its first appearance would make
    // the before and after listings differ.
    writeFile("err.txt", {});
  }
};

// Keyed by bare file name and not recursive. Comparing two results catches added, missing and
// altered files at once.
std::map<std::string, Bytes> folderContents(const fs::path& dir) {
  std::map<std::string, Bytes> contents;
  for (const auto& entry : fs::directory_iterator(dir)) {
    contents[entry.path().filename().string()] = readFile(entry.path().string());
  }
  return contents;
}

TEST(VerbInputs, FlagsMayComeBeforeBetweenOrAfterTheFiles) {
  Workspace w;
  ASSERT_EQ(runQuarvel({"--info", "GAME.NES", "--json"}, "expected.json"), 0);
  for (const Args& args :
       {Args{"--info", "--json", "GAME.NES"}, Args{"--json", "GAME.NES", "--info"},
        Args{"GAME.NES", "--json", "--info"}}) {
    ASSERT_EQ(runQuarvel(args, "out.json"), 0) << args[0] << args[1];
    EXPECT_EQ(readText("out.json"), readText("expected.json"));
  }
  // Creates a.png, so each run below succeeds only if --force is recognised where it stands.
  ASSERT_EQ(runQuarvel({"--export-map", "GAME.NES", "5", "a.png"}), 0);
  for (const Args& args : {Args{"--force", "--export-map", "GAME.NES", "5", "a.png"},
                           Args{"--export-map", "GAME.NES", "--force", "5", "a.png"},
                           Args{"GAME.NES", "5", "a.png", "--export-map", "--force"}}) {
    EXPECT_EQ(runQuarvel(args, "err.txt"), 0) << readText("err.txt");
  }
  ASSERT_EQ(runQuarvel({"--make-patch", "GAME.NES", "GAME.NES", "--force", "p.ips"}), 0);
}

TEST(VerbInputs, AFileArgumentNeverStartsWithTwoDashes) {
  Workspace w;
  // A file of this name really exists, so the refusals below can't be put down to a missing input.
  writeFile("--json", w.rom);
  const auto before = folderNames(".");
  // A bare "--" does not turn the next argument into a file name. The last two cases have no
  // dashed file name: a missing file argument and a .txt import get the same status.
  for (const Args& args : {Args{"--info", "--json"}, Args{"--info", "--", "--json"},
                           Args{"--export-map", "GAME.NES", "5", "--", "--out.png"}, Args{"--info"},
                           Args{"--import-map", "GAME.NES", "5", "maps.txt"}}) {
    EXPECT_EQ(runQuarvel(args, "err.txt"), 2) << args.back();
    const std::string said = readText("err.txt");
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  }
  EXPECT_EQ(folderNames("."), before);
}

TEST(VerbInputs, InputsThatAreNotSmallRegularFilesAreRefusedUnread) {
  Workspace w;
  // Valid partners are made first, so each command below has exactly one bad argument to fail on.
  ASSERT_EQ(runQuarvel({"--export-map", "GAME.NES", "5", "good.csv"}), 0);
  ASSERT_EQ(runQuarvel({"--make-patch", "GAME.NES", "GAME.NES", "good.ips"}), 0);
  fs::create_directory("folder.csv");
  // Reading this never reaches an end, and opening the pipe below would wait for a writer, so a
  // verb that reads before checking hangs here.
  fs::create_symlink("/dev/zero", "zero.csv");
  ASSERT_EQ(::mkfifo("pipe.csv", 0600), 0);
  {
    // Sparse: one byte past the 16 MiB limit, with no disk used.
    writeFile("big.csv", {});
    fs::resize_file("big.csv", (std::uintmax_t{16} << 20) + 1);
  }
  const auto before = folderNames(".");
  for (const std::string bad : {"folder.csv", "zero.csv", "pipe.csv", "big.csv"}) {
    // Puts the bad file in each input position in turn: nine commands for each of four files, 36
    // runs.
    for (const Args& args :
         {Args{"--info", bad}, Args{"--make-patch", bad, "GAME.NES", "p.ips"},
          Args{"--make-patch", "GAME.NES", bad, "p.bps"},
          Args{"--apply-patch", bad, "good.ips", "out.NES"},
          Args{"--apply-patch", "GAME.NES", bad, "out.NES"},
          Args{"--export-map", bad, "5", "out.png"}, Args{"--export-maps", bad, "maps"},
          Args{"--import-map", bad, "5", "good.csv"}, Args{"--import-map", "GAME.NES", "5", bad}}) {
      EXPECT_EQ(runQuarvel(args, "err.txt"), 1) << args[0] << " " << bad;
      const std::string said = readText("err.txt");
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
      EXPECT_NE(said.find(bad), std::string::npos) << said;
    }
  }
  EXPECT_EQ(folderNames("."), before);
  EXPECT_EQ(readFile("GAME.NES"), w.rom);
}

TEST(VerbInputs, ForceWritesThroughASymbolicLinkToItsTarget) {
  Workspace w;
  fs::create_directory("real");
  writeFile("real/picture.png", {1, 2, 3});
  fs::create_symlink("real/picture.png", "link.png");
  // Without --force a link to an existing file counts as an existing output, and the target keeps
  // its bytes.
  EXPECT_EQ(runQuarvel({"--export-map", "GAME.NES", "5", "link.png"}, "err.txt"), 1);
  EXPECT_EQ(readFile("real/picture.png"), (Bytes{1, 2, 3}));

  ASSERT_EQ(runQuarvel({"--export-map", "GAME.NES", "5", "link.png", "--force"}), 0);
  ASSERT_EQ(runQuarvel({"--export-map", "GAME.NES", "5", "fresh.png"}), 0);
  // Renaming a finished file over the link's own name would replace the link with a regular file;
  // this catches that.
  EXPECT_TRUE(fs::is_symlink("link.png"));
  EXPECT_EQ(readFile("real/picture.png"), readFile("fresh.png"));
  // Also catches a temporary file left beside the target.
  EXPECT_EQ(folderNames("real"), std::set<std::string>{"picture.png"});

  // A patched ROM through a link in another folder.
  Bytes edited = w.rom;
  edited[0x100] ^= 0xFF;
  writeFile("EDIT.NES", edited);
  ASSERT_EQ(runQuarvel({"--make-patch", "GAME.NES", "EDIT.NES", "p.bps"}), 0);
  writeFile("real/OUT.NES", {0});
  fs::create_symlink("real/OUT.NES", "OUT.NES");
  ASSERT_EQ(runQuarvel({"--apply-patch", "GAME.NES", "p.bps", "OUT.NES", "--force"}), 0);
  EXPECT_TRUE(fs::is_symlink("OUT.NES"));
  EXPECT_EQ(readFile("real/OUT.NES"), edited);
  EXPECT_EQ(folderNames("real"), (std::set<std::string>{"OUT.NES", "picture.png"}));
}

// The disk "fills up" through the shell's file size limit (writes past it fail with EFBIG).
int exportWithFileSizeLimit(int blocks, const std::string& arguments) {
  // Ignoring XFSZ is inherited across exec, so a write past the limit returns an error instead of
  // killing the program. The limit is set in the child shell and leaves the test process alone.
  // The outer shell splits arguments at spaces, so names must not need quoting.
  const std::string command = "sh -c 'trap \"\" XFSZ; ulimit -f " + std::to_string(blocks) +
                              "; exec \"$0\" \"$@\"' " + QUARVEL_BINARY + " " + arguments +
                              " >err.txt 2>&1";
  const int status = std::system(command.c_str());
  // A run ended by a signal gives -1, which can't pass for the expected status 1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(VerbInputs, ExportMapsWithForceThatFailsPartWayLeavesEveryFileAsItWas) {
  Workspace w;
  ASSERT_EQ(runQuarvel({"--export-maps", "GAME.NES", "maps", "--format", "tmx"}), 0);
  const auto before = folderContents("maps");
  // Other cells everywhere, so every map file would change.
  Bytes other = w.rom;
  // Adding 0x11 changes both halves of every byte, wrapping at 256: 0x3F becomes 0x50 and 0xFF
  // becomes 0x10.
  for (std::size_t k = 0xC0; k < 0x1342; ++k) other[k] = static_cast<std::uint8_t>(other[k] + 0x11);
  writeFile("GAME.NES", other);

  // 20 KiB: the overworld's tile image fits, its map file (one of the first) does not.
  EXPECT_EQ(exportWithFileSizeLimit(40, "--export-maps GAME.NES maps --format tmx --force"), 1);
  EXPECT_NE(readText("err.txt").find("01-alefgard.tmx"), std::string::npos) << readText("err.txt");
  // Compared inside EXPECT_TRUE, so a failure does not print whole files.
  EXPECT_TRUE(folderContents("maps") == before);

  // The same export without the limit must succeed and alter a map, which shows that the limit
  // caused the failure and that unchanged files above were not just identical output.
  ASSERT_EQ(runQuarvel({"--export-maps", "GAME.NES", "maps", "--format", "tmx", "--force"}), 0);
  EXPECT_NE(readFile("maps/05-throne-room.tmx"), before.at("05-throne-room.tmx"));
  EXPECT_EQ(folderNames("maps").size(), before.size());
}

TEST(VerbInputs, InfoJsonListsEachMapsChestsAndStaircaseEnds) {
  Workspace w;
  ASSERT_EQ(runQuarvel({"--info", "--json", "GAME.NES"}, "info.json"), 0);
  const auto doc = nlohmann::json::parse(readText("info.json"));
  const auto& tantegel = doc["maps"][Tantegel];
  // Both sides are parsed JSON, so spacing and key order don't matter, while any extra chest fails
  // the comparison.
  EXPECT_EQ(tantegel["chestList"],
            nlohmann::json::parse(R"([{"index":3,"x":5,"y":6,"contents":2,"item":"Herb"}])"));
  EXPECT_EQ(tantegel["staircaseEndList"],
            nlohmann::json::parse(R"([{"staircase":7,"end":"up","x":11,"y":12}])"));
  // A map without chests still has its list, empty rather than null.
  EXPECT_EQ(doc["maps"][5]["chestList"], nlohmann::json::array());
}

}  // namespace
}  // namespace quarvel

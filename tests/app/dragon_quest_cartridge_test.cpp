// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// A Dragon Quest file of the real cartridge's shape (mapper 3, 2 PRG banks then 4 CHR banks): the
// chest and staircase tables' offsets fall in its graphics, so nothing there is read or written,
// and the features that need them say so; everything else works as on any ROM.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/sample_workspace.hpp"
#include "app/startup.hpp"
#include "platform/signal_tunes.hpp"
#include "rom/rom_layout.hpp"
#include "support/test_workspace.hpp"

namespace quarvel {
namespace {

using rom::RomEdition;
using testing::readFile;
using testing::readText;
using testing::runQuarvel;
using testing::ScratchDir;
using testing::Session;

constexpr int ReasonRow = 30;
constexpr std::int64_t DqPrgEnd = 0x8010;

TEST(InesHeader, GivesThePrgRomOfTheFile) {
  using Header = std::vector<std::uint8_t>;
  const struct {
    const char* what;
    Header header;
    rom::PrgRange prg;
  } cases[] = {
      {"Dragon Warrior",
       {'N', 'E', 'S', 0x1A, 4, 2, 0x12, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {16, 0x10010}},
      {"Dragon Quest", {'N', 'E', 'S', 0x1A, 2, 4, 0x30, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {16, 0x8010}},
      {"a trainer first",
       {'N', 'E', 'S', 0x1A, 1, 1, 0x04, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {0x210, 0x4210}},
      {"no iNES mark", {'N', 'E', 'S', 0x1B, 2, 4, 0x30, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {}},
      {"a file shorter than a header", {'N', 'E', 'S', 0x1A, 2}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rom::prgRangeOf(c.header), c.prg) << c.what;
  }
  const rom::PrgRange dq{16, DqPrgEnd};
  EXPECT_FALSE(rom::specialsTablesKnown(RomEdition::DragonQuest, dq));
  EXPECT_TRUE(rom::specialsTablesKnown(RomEdition::DragonQuest, {}));
  EXPECT_TRUE(rom::specialsTablesKnown(RomEdition::DragonWarrior, {16, 0x10010}));
  EXPECT_FALSE(rom::specialsTablesKnown(RomEdition::DragonWarrior, {16, 0x5DDD + 123}));
  EXPECT_TRUE(rom::specialsTablesKnown(RomEdition::DragonWarrior, {16, 0xF471 + 153}));
}

class DragonQuestCartridge : public ::testing::Test {
 protected:
  void SetUp() override {
    std::streambuf* out = std::cout.rdbuf(nullptr);  // the sample's "wrote" lines
    app::makeSampleWorkspace(".");
    std::cout.rdbuf(out);
    original = readFile("SAMPLEJ.NES");
  }

  Session run(const std::string& keys) {
    Session session;
    session.platform->soundLogPath = dir.file("sound.log");
    std::ofstream(dir.file("sound.log"), std::ios::trunc);
    session.keys(keys);
    session.run([&] { app::runStartup(session.p(), session.s(), "SAMPLEJ"); });
    return session;
  }

  ScratchDir dir;
  std::vector<std::uint8_t> original;
};

TEST_F(DragonQuestCartridge, TheSpecialsEditorRefusesOnTheBottomRowAndWritesNothing) {
  ASSERT_EQ(original.size(), 65552u);
  Session unrefused = run("");
  // T, then the keys that would move the first chest one cell and save it.
  Session refused = run("T{ENTER}{RIGHT}{ENTER}S{ESC}N");
  EXPECT_EQ(refused.textAt(ReasonRow, 1, 26), "Not known for this edition");
  EXPECT_NE(refused.soundLog().find(testing::playedTune(platform::RefusalTune)), std::string::npos);
  EXPECT_EQ(readFile("SAMPLEJ.NES"), original);
  EXPECT_EQ(refused.s().editor.currentMap, unrefused.s().editor.currentMap);
}

TEST_F(DragonQuestCartridge, SavesOfWhatLiesInThePrgRomKeepWorking) {
  // A town paint saved, then a song changed and saved.
  run("{RIGHT}+++{SPACE}S");
  const std::vector<std::uint8_t> after = readFile("SAMPLEJ.NES");
  const auto changed = testing::changedRanges(original, after);
  ASSERT_FALSE(changed.empty()) << "the paint was saved";
  for (const auto& range : changed) {
    EXPECT_LT(static_cast<std::int64_t>(range.last), DqPrgEnd) << range.first;
  }
  ASSERT_EQ(after.size(), original.size());
  EXPECT_TRUE(std::equal(after.begin() + DqPrgEnd, after.end(), original.begin() + DqPrgEnd));
}

TEST_F(DragonQuestCartridge, InfoSaysTheChestsAndStaircasesAreNotKnown) {
  ASSERT_EQ(runQuarvel({"--info", "SAMPLEJ.NES"}, "info.txt"), 0);
  const std::string info = readText("info.txt");
  EXPECT_NE(info.find("\nchests and staircases: Not known for this edition\n"), std::string::npos)
      << info;
  EXPECT_EQ(info.find(", chests "), std::string::npos) << "no counts read from graphics";
  EXPECT_NE(info.find("map 4: Tantegel Castle, 30x30"), std::string::npos) << info;

  ASSERT_EQ(runQuarvel({"--info", "SAMPLE.NES"}, "info.txt"), 0);
  EXPECT_EQ(readText("info.txt").find("Not known"), std::string::npos);
  EXPECT_NE(readText("info.txt").find("chests 2"), std::string::npos);
}

}  // namespace
}  // namespace quarvel

// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The specials editor's staircase list (L), arrival facing (F) and the active object's problem
// on the panel, on the sample ROMs.
#include "editors/specials/staircase_list.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/specials_tables.hpp"
#include "editors/specials/specials_editor.hpp"
#include "platform/screen.hpp"
#include "rom/rom_layout.hpp"
#include "rom/staircase_facing.hpp"
#include "sample/sample_content.hpp"
#include "support/test_workspace.hpp"
#include "ui/tile_sheet.hpp"

namespace quarvel::app {
namespace {

using rom::RomEdition;
using testing::ByteRange;

constexpr const char* RomFile = "GAME.NES";
constexpr int Exhausted = platform::KeysExhaustedStatus;
// The sample's staircase 16 (index 15) goes from the Throne Room's stairs at (4, 8) down to
// Tantegel Castle (3, 2); its arrival facing is down.
constexpr std::int16_t ThroneStairs = 15;

// One sample ROM in a scratch folder with a session ready to open the specials editor on it. The
// references p and s point into session, so session has to stay declared before them. Selection,
// cursor, map and tables live in s and outlast a run, so a second run in the same workspace goes
// on where the first stopped; tests that need a clean start make a second workspace.
struct Workspace {
  testing::ScratchDir dir;
  testing::Session session;
  platform::Platform& p = session.p();
  ui::Session& s = session.s();
  std::vector<std::uint8_t> original;

  explicit Workspace(RomEdition edition = RomEdition::DragonWarrior) {
    original = sample::sampleRom(edition);
    testing::writeFile(dir.file(RomFile), original);
    testing::writeSampleSideFiles(dir.path());
    s.romName = RomFile;
    s.edition = edition;
    // loadSpecialsTables below is handed nothing but the session, so the edition and the map block
    // are put there first.
    std::copy_n(original.begin() + rom::layoutFor(edition).mapBlock, rom::MapBlockBytes,
                s.MapBlock.begin());
    session.platform->soundLogPath = dir.file("sound.log");
    platform::setScreenMode(session.platform->screen, platform::ScreenMode::Picture);
    session.run([&] { ui::loadTileSheet(p, s); });
    document::loadSpecialsTables(s);
    // Map 5 is the Throne Room, where staircase index 15 has its upper end and chest index 7
    // stands.
    s.editor.currentMap = 5;
  }

  void select(std::int16_t tool, std::int16_t stair) {
    s.editor.specialsSelection.tool = tool;
    s.editor.specialsSelection.stairIndex = stair;
  }
  // Opens the editor anew and feeds it the keys. A script that runs out ends the run with
  // Exhausted, which leaves the last drawn screen to be read; an empty script therefore just draws
  // the editor.
  int run(const std::string& keys) {
    session.keys(keys);
    return session.run([&] { editors::runSpecialsEditor(p, s); });
  }
  std::vector<ByteRange> fileChanges() const {
    return testing::changedRanges(original, testing::readFile(dir.file(RomFile)));
  }
  // Searches the whole sound log, so a refusal at any key counts, not just at the last one.
  bool refused() const {
    return session.soundLog().find(testing::playedTune(s.editor.refusalTune)) != std::string::npos;
  }
  // The padding is cut off so that a message can be compared whole; a blank row gives an empty
  // string.
  std::string bottomRow() const {
    std::string row = session.textAt(30, 1, 60);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    return row;
  }
};

TEST(StaircaseList, EachLineNamesTheStaircaseAndBothEnds) {
  Workspace w;
  EXPECT_EQ(editors::staircaseLine(w.s, 0), " 1 Alefgard 36,46 \x1d Tantegel Castle 14,29");
  EXPECT_EQ(editors::staircaseLine(w.s, ThroneStairs),
            "16 Throne Room 4,8 \x1d Tantegel Castle 3,2");
  // A map number without a name is shown as "Map 77". Only the second end changes, since that is
  // the one StairsUpTable holds.
  w.s.StairsUpTable[50].map = 77;
  EXPECT_EQ(editors::staircaseLine(w.s, 50), "51 Erdrick's Cave B1 1,8 \x1d Map 77 8,1");
}

TEST(StaircaseList, LShowsTheListWithTheSelectedLineMarked) {
  Workspace w;
  ASSERT_EQ(w.run("L"), Exhausted);
  // The line's \x1d byte is read back from the screen as the arrow U+2194.
  EXPECT_EQ(w.session.textAt(3, 1, 43), ">  1 Alefgard 36,46 \u2194 Tantegel Castle 14,29");
  EXPECT_EQ(w.session.textAt(4, 1, 4), "   2");
  EXPECT_EQ(w.session.textAt(28, 1, 4), "  26");

  // Up from the first line wraps round to the last. Rows 3 to 28 hold 26 lines, so with 51 at the
  // bottom the list starts at 26.
  ASSERT_EQ(w.run("L{UP}"), Exhausted);
  EXPECT_EQ(w.session.textAt(28, 1, 5), "> 51 ") << "the list scrolls to the selected line";
}

TEST(StaircaseList, EnterShowsTheChosenStaircaseAndEscKeepsTheActiveObject) {
  Workspace w;
  ASSERT_EQ(w.run("L{UP}{ENTER}"), Exhausted);
  const ui::SpecialsSelection& sel = w.s.editor.specialsSelection;
  EXPECT_EQ(sel.tool, ui::StairsDown);
  EXPECT_EQ(sel.stairIndex, 50);
  // Enter goes to the lower end of the staircase: map and cursor match the "Erdrick's Cave B1 1,8"
  // that its line begins with.
  EXPECT_EQ(w.s.editor.currentMap, 28);
  EXPECT_EQ(w.s.editor.cursorX, 1);
  EXPECT_EQ(w.s.editor.cursorY, 8);
  EXPECT_EQ(w.session.panelText(14), "Staircase 51/51");

  Workspace v;
  v.select(ui::StairsUp, 7);
  ASSERT_EQ(v.run("L{DOWN}{DOWN}{ESC}"), Exhausted);
  EXPECT_EQ(v.s.editor.specialsSelection.tool, ui::StairsUp);
  EXPECT_EQ(v.s.editor.specialsSelection.stairIndex, 7);
  EXPECT_EQ(v.session.panelText(13), "Stairs Up Editor") << "the editor is back";
}

TEST(StaircaseFacing, FTurnsTheArrivalFacingAndSWritesItsByteAlone) {
  Workspace w;
  w.select(ui::StairsDown, ThroneStairs);
  ASSERT_EQ(w.run(""), Exhausted);
  EXPECT_EQ(w.session.panelText(21), "Facing(F): Down");
  ASSERT_EQ(w.run("F"), Exhausted);
  EXPECT_EQ(w.session.panelText(21), "Facing(F): Left");
  // The turn to Left from the run before is still in the session, so two more presses go from Left
  // (3) through Up (0) to Right (1), the value saved.
  ASSERT_EQ(w.run("FFS"), Exhausted);
  EXPECT_EQ(w.session.panelText(21), "Facing(F): Right");
  const std::size_t at = rom::StairFacingOffset + ThroneStairs;
  // Ranges include both ends, so {at, at} is a single byte.
  EXPECT_EQ(w.fileChanges(), (std::vector<ByteRange>{{at, at}}));
  EXPECT_EQ(testing::readFile(w.dir.file(RomFile))[at], 1);

  Workspace v;
  v.select(ui::StairsUp, ThroneStairs);
  // The facing belongs to the staircase and turns with the Stairs Up tool as well. After the undo,
  // S has nothing different to write.
  ASSERT_EQ(v.run("F{CTRLZ}S"), Exhausted);
  EXPECT_EQ(v.s.StairFacingTable[ThroneStairs], 2) << "undone";
  EXPECT_TRUE(v.fileChanges().empty());
}

TEST(StaircaseFacing, RefusedWithAChestAndForDragonQuest) {
  struct Case {
    const char* what;
    RomEdition edition;
    std::int16_t tool;
    const char* keys;
    const char* reason;
  };
  const Case cases[] = {
      // The reason stays until the next key: the last key is the refused one again.
      {"F with a chest", RomEdition::DragonWarrior, ui::Treasure, "FSF",
       "F turns a staircase's arrival facing: choose a staircase"},
      {"F on Dragon Quest", RomEdition::DragonQuest, ui::StairsDown, "FSF",
       "Not known for this edition"},
      {"L on Dragon Quest", RomEdition::DragonQuest, ui::StairsDown, "LSL",
       "Not known for this edition"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace w(c.edition);
    w.select(c.tool, ThroneStairs);
    ASSERT_EQ(w.run(c.keys), Exhausted);
    // The S between the two refused keys tries to save, which shows that the refused key left no
    // change behind.
    EXPECT_TRUE(w.refused());
    EXPECT_EQ(w.bottomRow(), c.reason);
    EXPECT_TRUE(w.fileChanges().empty());
  }
  Workspace dq(RomEdition::DragonQuest);
  dq.select(ui::StairsDown, ThroneStairs);
  ASSERT_EQ(dq.run(""), Exhausted);
  EXPECT_EQ(dq.session.panelText(21), "") << "no facing shown where it is not known";
}

TEST(SpecialsPanel, TheActiveObjectsProblemIsShown) {
  Workspace w;
  w.select(ui::StairsDown, ThroneStairs);
  ASSERT_EQ(w.run(""), Exhausted);
  // Several rows are read with a line break after each, so three blank rows give three breaks.
  EXPECT_EQ(w.session.panelText(22, 24), "\n\n\n") << "on its stairs";
  // Enter picks the object up, Left moves it from (4, 8) to (3, 8), and the second Enter puts it
  // down there, off the stairs.
  ASSERT_EQ(w.run("{ENTER}{LEFT}{ENTER}"), Exhausted);
  EXPECT_EQ(w.session.panelText(22, 24), "Problem:\nNot on stairs down\n\n");

  Workspace v;
  v.select(ui::Treasure, 0);
  // select sets only the staircase index, so the chest is chosen separately.
  v.s.editor.specialsSelection.chestIndex = 7;  // the Throne Room's chest at (1, 1)
  ASSERT_EQ(v.run(""), Exhausted);
  EXPECT_EQ(v.session.panelText(22), "");
  // The chest goes from (1, 1) to (1, 2). This message fills two rows, so no blank row follows it.
  ASSERT_EQ(v.run("{ENTER}{DOWN}{ENTER}"), Exhausted);
  EXPECT_EQ(v.session.panelText(22, 24), "Problem:\nNot where the game\npre-opens a chest\n");
}

}  // namespace
}  // namespace quarvel::app

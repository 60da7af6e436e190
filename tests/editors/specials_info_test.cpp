// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/specials/specials_info.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/screen.hpp"
#include "support/test_session.hpp"

namespace quarvel::editors {
namespace {

using testing::ReturnedNormally;

// The session's run() gives this status when the scripted keys are used up while the code still
// waits for another, so it marks a loop that has not ended by itself.
constexpr int Exhausted = platform::KeysExhaustedStatus;

// p and s are references into session, and members are initialised in declaration order, so
// session has to stay the first member.
struct Panel {
  testing::Session session;
  platform::Platform& p = session.p();
  ui::Session& s = session.s();

  Panel() {
    platform::setScreenMode(session.platform->screen, platform::ScreenMode::Picture);
    s.editor.currentMap = 12;
    s.editor.cursorX = 7;
    s.editor.cursorY = 9;
    // An entry holds map, x and y. Index 6 is filled with different numbers in the two tables, so
    // a partner read from the wrong one shows up in the text.
    s.StairsDownTable[6] = {15, 11, 2};
    s.StairsUpTable[6] = {21, 3, 28};
  }
};

TEST(SpecialsInfo, ChestInfoNamesTheContentsOverWhatStoodThereBefore) {
  struct Case {
    std::int16_t contents;
    const char* line;
  };
  // The code is printed in hex, and the cases from 0x17 up expect Tablet, even 0xFF.
  const Case cases[] = {
      {0x00, "0- Axe Ghost *"}, {0x02, "2- Herb"},   {0x16, "16-GP: 120"},
      {0x17, "17-Tablet"},      {0x40, "40-Tablet"}, {0xFF, "FF-Tablet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Panel p;
    p.s.editor.specialsSelection = {ui::Treasure, 4, 6, 0x0F};
    p.s.editor.cursorX = 10;
    p.s.editor.cursorY = 10;
    drawSpecialsInfo(p.p, p.s);  // longer texts first: "Sunlight Stones" and "X,Y=10,10"
    p.s.editor.specialsSelection.contents = c.contents;
    p.s.editor.cursorX = 7;
    p.s.editor.cursorY = 9;
    // The test clears nothing between the two draws, so a character left over from the longer
    // first texts would show in the rows compared below.
    drawSpecialsInfo(p.p, p.s);
    EXPECT_EQ(p.session.panelText(13, 20), std::string("Treasure Editor\n"
                                                       "Chest 5/31\n"
                                                       "\n"
                                                       "Pg=12 X,Y=7,9\n"
                                                       "\n"
                                                       "Inside Chest:\n") +
                                               c.line + "\n\n");
  }
}

TEST(SpecialsInfo, StaircaseInfoShowsThePartnerFromTheOtherTable) {
  struct Case {
    std::int16_t tool;
    const char* expected;
  };
  const Case cases[] = {
      {ui::StairsDown,
       "Stairs Down Editor\nStaircase 7/51\n\nPg=12 X,Y=7,9\n\nOther Stairs:\n\nPg=21 X,Y=3,28\n"},
      {ui::StairsUp,
       "Stairs Up Editor\nStaircase 7/51\n\nPg=12 X,Y=7,9\n\nOther Stairs:\n\nPg=15 X,Y=11,2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    Panel p;
    // The third value is the staircase index, shown counted from one: 6 becomes "Staircase 7".
    p.s.editor.specialsSelection = {c.tool, 0, 6, 0};
    drawSpecialsInfo(p.p, p.s);
    EXPECT_EQ(p.session.panelText(13, 20), c.expected);
  }
}

// Up subtracts one and down adds one, with 0 and 23 joined into a ring. A start above 23 is left
// as it is: up takes 0x40 to 0x3F and then 0x3E, while down goes straight to 0.
TEST(ChestContentsChooser, StepsThroughTheCodesAndKeepsOrRestores) {
  struct Case {
    const char* what;
    std::int16_t start;
    const char* keys;
    std::int16_t result;
    const char* line;
  };
  // The longer Escape case runs 5, 6, 7, 6, 7, 8 and must end on 5, so the value held on entry
  // comes back, not the one before the last step.
  const Case cases[] = {
      {"up from 0 gives the tablet", 0, "{UP}{ENTER}", 23, "17-Tablet"},
      {"down from 22 reaches the tablet", 22, "{DOWN}{ENTER}", 23, "17-Tablet"},
      {"down from the tablet gives 0", 23, "{DOWN}{ENTER}", 0, "0- Axe Ghost *"},
      {"down from past the tablet gives 0", 0x40, "{DOWN}{ENTER}", 0, "0- Axe Ghost *"},
      {"up from past the tablet steps by one", 0x40, "{UP}{UP}{ENTER}", 0x3E, "3E-Tablet"},
      {"other keys are ignored", 2, "{DOWN}x{LEFT}Z{ENTER}", 3, "3- Magic Key"},
      {"ESC restores after steps", 5, "{DOWN}{DOWN}{UP}{DOWN}{DOWN}{ESC}", 5, "5- Fairy Water"},
      {"ESC restores past the tablet", 0x40, "{DOWN}{DOWN}{ESC}", 0x40, "40-Tablet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Panel p;
    p.s.editor.specialsSelection = {ui::Treasure, 0, 0, c.start};
    // Row 3 lies just above the part the chooser clears and row 8 inside it, so the first text
    // must survive and the second must vanish.
    platform::printAt(p.session.platform->screen, 3, 62, "Keys:");
    platform::printAt(p.session.platform->screen, 8, 62, "canary");
    p.session.keys(c.keys);
    ASSERT_EQ(p.session.run([&] { chooseChestContents(p.p, p.s); }), ReturnedNormally);
    EXPECT_EQ(p.s.editor.specialsSelection.contents, c.result);
    // Row 19 must agree with the stored code after Escape too, so cancelling has to redraw the
    // line as well as restore the value.
    EXPECT_EQ(p.session.panelText(19), c.line);
    EXPECT_EQ(p.session.panelText(3, 8),
              "Keys:\n"
              "\u2191\u2193: Change Contents\n"
              "Enter: Finished\n"
              "ESC: Cancel\n"
              "\n"
              "\n")
        << "the panel is cleared from row 4 down";
  }
}

TEST(ChestContentsChooser, ShowsEachStepWhileItRuns) {
  Panel p;
  p.s.editor.specialsSelection = {ui::Treasure, 0, 0, 0x0E};
  // With no Enter or Escape the chooser is stopped in mid-loop, after 0x0E has gone up three times
  // to 0x11.
  p.session.keys("{DOWN}{DOWN}{DOWN}");
  ASSERT_EQ(p.session.run([&] { chooseChestContents(p.p, p.s); }), Exhausted);
  EXPECT_EQ(p.session.panelText(19), "11-Erdrick's Sword");
}

}  // namespace
}  // namespace quarvel::editors

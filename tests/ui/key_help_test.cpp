// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Binding tables: the names their keys show under, which keys set them off, and the F1 help
// screen's pages and the screen it leaves behind.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/keyboard.hpp"
#include "support/test_session.hpp"
#include "ui/bindings.hpp"

namespace quarvel::ui {
namespace {

using namespace std::string_literals;
using platform::PointerAction;

// A control character shows as Ctrl plus a letter, \x1a being 26 and Z the 26th letter. Enter,
// Esc, Tab and Backspace are control characters too, but must keep their key names.
TEST(KeyBindings, KeysAndPointerActionsHaveTheNamesHelpShows) {
  struct Case {
    Trigger trigger;
    std::string name;
  };
  const Case cases[] = {
      {{platform::Key::Up}, "Up"},
      {{platform::Key::PageDown}, "PgDn"},
      {{platform::Key::F1}, "F1"},
      {{platform::Key::CloseWindow}, "Close box"},
      {{"\x1a"}, "Ctrl+Z"},
      {{"\x03"}, "Ctrl+C"},
      {{"\x16"}, "Ctrl+V"},
      {{"\r"}, "Enter"},
      {{"\x1b"}, "Esc"},
      {{"\t"}, "Tab"},
      {{" "}, "Space"},
      {{"\b"}, "Backspace"},
      {{"S"}, "S"},
      {{"+"}, "+"},
      {{"["}, "["},
      {{PointerAction::Click}, "Click"},
      {{PointerAction::Drag}, "Drag"},
      {{PointerAction::ShiftDrag}, "Shift+drag"},
      {{PointerAction::RightClick}, "Right click"},
      {{PointerAction::WheelUp}, "Wheel up"},
      {{PointerAction::WheelDown}, "Wheel down"},
  };
  for (const Case& c : cases) EXPECT_EQ(triggerName(c.trigger), c.name) << c.name;
}

// Shift does not stop a letter, a sign or an arrow key from matching, while Ctrl makes a letter
// another key: the S trigger refuses Ctrl+S, and \x1a takes Ctrl+Z but not a plain Z.
TEST(KeyBindings, AKeyMatchesItsOwnEventAndAPointerActionAnyPointOfIt) {
  using platform::characterEvent;
  using platform::ctrlEvent;
  using platform::Key;
  using platform::keyEvent;
  platform::Modifiers shift;
  shift.shift = true;
  const platform::Event click = platform::pointerEvent({PointerAction::Click, {12, 40}, {12, 40}});
  const platform::Event drag = platform::pointerEvent({PointerAction::Drag, {5, 6}, {1, 2}});
  struct Case {
    Trigger trigger;
    platform::Event event;
    bool sets;
  };
  // Enter and Esc arrive as named keys although their triggers are written as characters, so \r
  // matches keyEvent(Key::Enter) and refuses a character event that carries \r.
  const Case cases[] = {
      {{"S"}, characterEvent('S'), true},
      {{"S"}, characterEvent('s'), true},  // a letter in either case
      {{"S"}, characterEvent('S', shift), true},
      {{"S"}, ctrlEvent('S'), false},
      {{"S"}, characterEvent('T'), false},
      {{"+"}, characterEvent('+', shift), true},
      {{"\x1a"}, ctrlEvent('Z'), true},
      {{"\x1a"}, platform::eventOfCharacter('\x1a'), true},
      {{"\x1a"}, characterEvent('Z'), false},
      {{"\x1a"}, ctrlEvent('Y'), false},
      {{"\r"}, keyEvent(Key::Enter), true},
      {{"\r"}, characterEvent('\r'), false},
      {{"\x1b"}, keyEvent(Key::Esc), true},
      {{" "}, characterEvent(' '), true},
      {{Key::Up}, keyEvent(Key::Up), true},
      {{Key::Up}, keyEvent(Key::Up, shift), true},
      {{Key::Up}, keyEvent(Key::Down), false},
      {{Key::Up}, characterEvent('H'), false},
      {{PointerAction::Click}, click, true},
      {{PointerAction::Click}, drag, false},
      {{PointerAction::Drag}, drag, true},
      {{PointerAction::Click}, characterEvent('C'), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(triggers(c.trigger, c.event), c.sets)
        << triggerName(c.trigger) << " by " << int(c.event.key) << " '" << c.event.character << "'";
  }
}

// SetUp draws a screen with its own mode, palette entry, box and text and keeps a copy, so a test
// can tell whether the help put them back.
class HelpScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Screen& screen = session.platform->screen;
    platform::setScreenMode(screen, platform::ScreenMode::Picture);
    platform::setPaletteEntry(screen, 3, 0x102030);
    // Covers pixel (150, 150), which the paging test reads as 0 once the help has cleared the
    // screen.
    platform::fillBox(screen, 100, 100, 300, 200, 3);
    platform::printAt(screen, 30, 62, "the screen before");
    before = std::make_unique<platform::Screen>(screen);
    // 60 lines: more than the 52 that two columns of rows 3 to 28 hold.
    for (int i = 0; i < 60; ++i) {
      names.push_back("K" + std::to_string(i));
      helps.push_back("help of key " + std::to_string(i));
    }
    // A loop of its own, run once names and helps have stopped growing, so that a row which refers
    // to their strings cannot be left dangling when a vector reallocates.
    for (std::size_t i = 0; i < 60; ++i) lines.push_back({names[i], helps[i]});
  }

  // Shows the help with the keys; returns the event it returned, or nothing when the keys ran
  // out. Each run starts from the screen as SetUp drew it.
  std::optional<platform::Event> show(const std::string& keys) {
    session.platform->screen = *before;
    session.keys(keys);
    std::optional<platform::Event> last;
    // The assignment happens only if showHelpLines returns. When the keys run out first, last
    // stays empty and the screen keeps the page that was waiting for a key.
    session.run([&] { last = showHelpLines(session.p(), session.s(), "Test screen", lines); });
    return last;
  }

  std::string lineAt(std::size_t i) const {
    std::string text = names[i];
    text.resize(12, ' ');
    return text + helps[i];
  }

  testing::Session session;
  std::unique_ptr<platform::Screen> before;
  std::vector<std::string> names;
  std::vector<std::string> helps;
  std::vector<HelpLine> lines;
};

TEST_F(HelpScreen, PagesShowEveryLineInTwoColumnsAndTheLastKeyRestoresTheScreen) {
  EXPECT_EQ(show(""), std::nullopt);
  EXPECT_EQ(session.textAt(1, 1, 11), "Test screen");
  for (std::size_t i = 0; i < 52; ++i) {
    const int row = 3 + static_cast<int>(i % 26);
    const int column = i < 26 ? 1 : 41;
    EXPECT_EQ(session.textAt(row, column, static_cast<int>(lineAt(i).size()) + 1), lineAt(i) + " ")
        << i;
  }
  EXPECT_EQ(session.textAt(30, 1, 23), "Press any key for more ");
  EXPECT_EQ(session.pixel(150, 150), 0) << "the screen under the help is cleared";

  EXPECT_EQ(show("x"), std::nullopt);
  for (std::size_t i = 52; i < 60; ++i) {
    EXPECT_EQ(session.textAt(3 + static_cast<int>(i - 52), 1, 40),
              lineAt(i) + std::string(40 - lineAt(i).size(), ' '))
        << i;
  }
  EXPECT_EQ(session.textAt(11, 1, 80), std::string(80, ' ')) << "the first page's lines are gone";
  EXPECT_EQ(session.textAt(30, 1, 23), "Press any key to return");

  EXPECT_EQ(show("x{ESC}"), platform::keyEvent(platform::Key::Esc));
  const platform::Screen& after = session.platform->screen;
  EXPECT_TRUE(after.pixels == before->pixels);
  EXPECT_TRUE(after.palette == before->palette);
  EXPECT_EQ(after.mode, before->mode);
  // show copied the old revision back along with the screen, so the rise happened during this run.
  EXPECT_GT(after.revision, before->revision) << "a restored screen is presented again";
}

TEST_F(HelpScreen, ClosingTheWindowEndsTheHelpAtOnceWhenItIsAKey) {
  session.platform->display->closeIsKey = true;
  // Sixty lines need a second page, yet this single key ends the help on the first, where x would
  // have turned the page.
  EXPECT_EQ(show("{CLOSE}"), platform::keyEvent(platform::Key::CloseWindow));
  EXPECT_TRUE(session.platform->screen.pixels == before->pixels);
}

TEST_F(HelpScreen, AShortTableFitsOnePageAndOneKeyReturns) {
  lines.resize(3);
  // With three lines the first page is also the last, so the first key both closes the help and is
  // returned.
  EXPECT_EQ(show("Q"), platform::characterEvent('Q'));
  EXPECT_EQ(session.textAt(30, 62, 17), "the screen before");
}

}  // namespace
}  // namespace quarvel::ui

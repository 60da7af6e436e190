// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "ui/page_order.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>

#include "platform/keyboard.hpp"
#include "support/test_session.hpp"
#include "support/timed_keys_display.hpp"
#include "ui/any_key.hpp"
#include "ui/screen_stack.hpp"

namespace quarvel::ui {
namespace {

// Direction 1 steps forward and 0 steps back; other directions, and maps outside 0 to 29, change
// nothing. The circle does not follow the map numbers: 1 leads to 5, 10 to 2, 2 to 15 and 20 to 6.
// Map 0 is not on it, but a step from there enters at 1 or 29.
TEST(PageOrder, StepsAroundTheCircleAndLeavesOtherCasesAlone) {
  struct Case {
    int from;
    int direction;
    int to;
  };
  testing::Session session;
  ui::Session& s = session.s();
  for (Case c : {Case{29, 1, 1}, Case{1, 0, 29}, Case{20, 1, 6}, Case{6, 0, 20}, Case{0, 1, 1},
                 Case{0, 0, 29}, Case{1, 1, 5}, Case{5, 0, 1}, Case{10, 1, 2}, Case{2, 1, 15},
                 Case{5, 2, 5}, Case{5, -1, 5}, Case{30, 1, 30}, Case{-1, 0, -1}}) {
    s.editor.currentMap = static_cast<std::int16_t>(c.from);
    stepMapPage(s, c.direction);
    EXPECT_EQ(s.editor.currentMap, c.to) << "from " << c.from << " direction " << c.direction;
  }
}

TEST(PageOrder, NextVisitsEveryMapButZeroOnceAndPreviousRetracesIt) {
  testing::Session session;
  ui::Session& s = session.s();
  s.editor.currentMap = 1;
  std::set<int> seen;
  std::vector<int> path;
  for (int i = 0; i < 29; ++i) {
    path.push_back(s.editor.currentMap);
    seen.insert(s.editor.currentMap);
    stepMapPage(s, 1);
  }
  EXPECT_EQ(s.editor.currentMap, 1);
  EXPECT_EQ(seen.size(), 29u);
  EXPECT_EQ(seen.count(0), 0u);
  // The walk ended on map 1 again, so the first step back must reach the last map recorded, and
  // the final one path[0].
  for (int i = 28; i >= 0; --i) {
    stepMapPage(s, 0);
    ASSERT_EQ(s.editor.currentMap, path[static_cast<std::size_t>(i)]) << i;
  }
}

TEST(AnyKeyPrompt, ShowsTwoLinesAndBlanksThemAfterOneWholeKey) {
  testing::Session session;
  platform::Platform& p = session.p();
  platform::Screen& screen = session.platform->screen;
  platform::setScreenMode(screen, platform::ScreenMode::Picture);
  // Letters around and beneath the prompt show exactly which columns it covers: 13 from column 62
  // on the upper line and 11 on the lower.
  platform::printAt(screen, 28, 60, "ABCDEFGHIJKLMNOPQRSTU");
  platform::printAt(screen, 29, 60, "abcdefghijklmnopqrstu");

  // With no keys queued the run ends while the prompt still waits, which leaves its text on the
  // screen to be read.
  EXPECT_EQ(session.runOnLoop([&] { promptAnyKey(p); }), platform::KeysExhaustedStatus);
  EXPECT_EQ(session.screenText()[27].substr(59), "ABPress any keyPQRSTU");
  EXPECT_EQ(session.screenText()[28].substr(59), "abto continuenopqrstu");

  // The arrow must close the prompt as one key, leaving X in the queue for whoever reads next.
  session.keys("{UP}X");
  EXPECT_EQ(session.runOnLoop([&] { promptAnyKey(p); }), -1);
  // Only the prompt's own columns are blanked; the letters it covered do not come back.
  EXPECT_EQ(session.screenText()[27].substr(59), "AB             PQRSTU");
  EXPECT_EQ(session.screenText()[28].substr(59), "ab           nopqrstu");
  EXPECT_EQ(platform::pollEvent(*session.platform), platform::characterEvent('X'))
      << "the arrow alone was taken";
}

// The wait of D's pause: with a window's keys it closes on a key, which it takes, or once its
// time has passed.
TEST(AnyKeyWait, ATimedOneClosesOnAKeyOrOnceItsTimeHasPassed) {
  using namespace std::chrono_literals;
  using Clock = std::chrono::steady_clock;
  struct Case {
    const char* what;
    std::vector<testing::TimedKeysDisplay::TimedKey> keys;
    std::chrono::milliseconds atLeast;
    std::chrono::milliseconds below;
  };
  // With no key the wait must last its full second, and the upper limit is wide to allow for a
  // slow machine. With a key after 100 ms it must end before that second is up, which proves that
  // the key closed it and not the time.
  const Case cases[] = {
      {"no key", {}, 1000ms, 5000ms},
      {"a key", {{100ms, platform::characterEvent('k')}}, 100ms, 1000ms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::Session session;
    session.platform->display = std::make_unique<testing::TimedKeysDisplay>(c.keys);
    // Taken before the wait opens, so the measured time cannot be shorter than the wait itself.
    const Clock::time_point began = Clock::now();
    EXPECT_EQ(session.run([&] {
      runScreens(session.p(), session.s(), [](platform::Platform&, ui::Session&) {
        return openAnyKeyWait(std::chrono::seconds(1));
      });
    }),
              testing::ReturnedNormally);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began);
    EXPECT_GE(took, c.atLeast);
    EXPECT_LT(took, c.below);
    EXPECT_TRUE(session.platform->events.empty()) << "a key that came was taken";
  }
}

}  // namespace
}  // namespace quarvel::ui

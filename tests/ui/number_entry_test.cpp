// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Typing a whole number: what the entry takes, what it echoes, and what it gives back.
#include "ui/number_entry.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/screen.hpp"
#include "support/test_workspace.hpp"

namespace quarvel::ui {
namespace {

// The entry drops a character it cannot use and reads on, so 1x2 leaves 12 and the second minus of
// -5- is ignored. Echo and result can differ: 32768 stays on the screen but gives no number, being
// one past the 16-bit maximum.
TEST(NumberEntry, TakesDigitsAndOneLeadingMinusAndGivesBackA16BitNumber) {
  struct Case {
    const char* typed;
    std::string echoed;
    std::optional<std::int16_t> number;
  };
  const std::vector<Case> cases = {
      {"12", "12", 12},
      {"1x2", "12", 12},
      {"-5-", "-5", -5},
      {"1{BKSP}3", "3 ", 3},
      {"{BKSP}{BKSP}7", "7", 7},
      {"-32768", "-32768", -32768},
      {"-3276899", "-32768", -32768},
      {"32767", "32767", 32767},
      {"32768", "32768", std::nullopt},
      {"", "", std::nullopt},
      {"-", "-", std::nullopt},
      {"{CTRLZ}4", "4", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    testing::Session session;
    platform::Screen& screen = session.platform->screen;
    platform::locate(screen, 2, 5);
    // Starts at 99 so that the check after opening can see the entry clear it. It must outlive the
    // entry, which fills it in while the screens run.
    std::optional<std::int16_t> number = 99;
    const auto entry = openNumberEntry(number);
    EXPECT_FALSE(number) << "an entry starts with no number";
    session.keys(std::string(c.typed) + "{ENTER}");
    EXPECT_EQ(session.run([&] { runScreens(session.p(), session.s(), *entry); }),
              testing::ReturnedNormally);
    EXPECT_EQ(number, c.number);
    // Reads one column beyond the echo, so a character that should have been refused or erased
    // would show.
    EXPECT_EQ(session.textAt(2, 5, static_cast<int>(c.echoed.size()) + 1), c.echoed + " ");
    EXPECT_EQ(screen.cursorRow, 3) << "Enter ends the line";
  }
}

}  // namespace
}  // namespace quarvel::ui

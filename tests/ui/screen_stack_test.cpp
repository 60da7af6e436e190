// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The stack of modal screens: which screen an event reaches, what is drawn when, and F1's help
// over a screen with a key table.
#include "ui/screen_stack.hpp"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/screen.hpp"
#include "support/test_session.hpp"

namespace quarvel::ui {
namespace {

using testing::ReturnedNormally;

// Writes what happens to it into `log`: "name:draw" and "name:<character>". O opens a screen
// over it, Q closes it.
class LoggingScreen final : public ModalScreen {
 public:
  LoggingScreen(std::string name, std::vector<std::string>& log, bool withKeys = false)
      : name_(std::move(name)), log_(log), withKeys_(withKeys) {}

  void draw(ui::Session& s) override {
    log_.push_back(name_ + ":draw");
    platform::printAt(ui::screenOf(s), 1, 1, name_);
  }

  ScreenStep onEvent(ui::Session&, const platform::Event& event) override {
    const std::string what =
        event.key == platform::Key::F1 ? "F1" : std::string(1, event.character);
    log_.push_back(name_ + ":" + what);
    if (platform::isCharacter(event, 'O')) {
      return openOver(std::make_unique<LoggingScreen>(name_ + "+", log_));
    }
    return platform::isCharacter(event, 'Q') ? closeScreen() : stayOnScreen();
  }

  std::span<const KeyHelp> keys() const override {
    return withKeys_ ? std::span<const KeyHelp>(Keys) : std::span<const KeyHelp>();
  }
  std::string_view helpTitle() const override { return "Logging screen"; }

  static constexpr std::array<KeyHelp, 3> Keys = {{
      {"O", "Open a screen over it"},
      {"Q", "Close it"},
      {platform::Key::F1, "These keys"},
  }};

 private:
  std::string name_;
  std::vector<std::string>& log_;
  bool withKeys_;
};

TEST(ScreenStack, EventsGoToTheTopScreenAndTheOneBelowDrawsAgainWhenItCloses) {
  testing::Session session;
  std::vector<std::string> log;
  LoggingScreen first("a", log);
  session.keys("xOyOzQwQvQ");
  EXPECT_EQ(session.run([&] { runScreens(session.s(), first); }), ReturnedNormally);
  const std::vector<std::string> expected = {
      "a:draw",  "a:x",      "a:draw", "a:O",      "a+:draw", "a+:y",    "a+:draw",
      "a+:O",    "a++:draw", "a++:z",  "a++:draw", "a++:Q",   "a+:draw", "a+:w",
      "a+:draw", "a+:Q",     "a:draw", "a:v",      "a:draw",  "a:Q"};
  EXPECT_EQ(log, expected);
  EXPECT_TRUE(session.platform->events.empty());
}

TEST(ScreenStack, F1ShowsTheTopScreensKeysAndItsNextEventOnlyLeavesTheHelp) {
  testing::Session session;
  std::vector<std::string> log;
  LoggingScreen first("a", log, true);
  session.keys("{F1}");
  EXPECT_EQ(session.run([&] { runScreens(session.s(), first); }), platform::KeysExhaustedStatus);
  EXPECT_EQ(session.textAt(1, 1, 14), "Logging screen");
  EXPECT_EQ(session.textAt(3, 1, 33), "O           Open a screen over it");
  EXPECT_EQ(session.textAt(4, 1, 20), "Q           Close it");
  EXPECT_EQ(session.textAt(5, 1, 22), "F1          These keys");
  EXPECT_EQ(log, (std::vector<std::string>{"a:draw"})) << "F1 went to the help, not the screen";

  log.clear();
  testing::Session again;
  again.keys("{F1}QQ");
  EXPECT_EQ(again.run([&] { runScreens(again.s(), first); }), ReturnedNormally);
  EXPECT_EQ(log, (std::vector<std::string>{"a:draw", "a:draw", "a:Q"}))
      << "the first Q only left the help";
  EXPECT_EQ(again.textAt(1, 1, 14), "a             ") << "the screen under the help is back";
}

TEST(ScreenStack, AScreenWithoutAKeyTableGetsF1AsAnyOtherEvent) {
  testing::Session session;
  std::vector<std::string> log;
  LoggingScreen first("a", log);
  session.keys("{F1}Q");
  EXPECT_EQ(session.run([&] { runScreens(session.s(), first); }), ReturnedNormally);
  EXPECT_EQ(log, (std::vector<std::string>{"a:draw", "a:F1", "a:draw", "a:Q"}));
}

}  // namespace
}  // namespace quarvel::ui

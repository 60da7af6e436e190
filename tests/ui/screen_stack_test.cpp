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

  void draw(platform::Platform& p, ui::Session&) override {
    log_.push_back(name_ + ":draw");
    platform::printAt(p.screen, 1, 1, name_);
  }

  ScreenStep onEvent(platform::Platform&, ui::Session&, const platform::Event& event) override {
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
  EXPECT_EQ(session.run([&] { runScreens(session.p(), session.s(), first); }), ReturnedNormally);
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
  EXPECT_EQ(session.run([&] { runScreens(session.p(), session.s(), first); }),
            platform::KeysExhaustedStatus);
  EXPECT_EQ(session.textAt(1, 1, 14), "Logging screen");
  EXPECT_EQ(session.textAt(3, 1, 33), "O           Open a screen over it");
  EXPECT_EQ(session.textAt(4, 1, 20), "Q           Close it");
  EXPECT_EQ(session.textAt(5, 1, 22), "F1          These keys");
  EXPECT_EQ(log, (std::vector<std::string>{"a:draw"})) << "F1 went to the help, not the screen";

  log.clear();
  testing::Session again;
  again.keys("{F1}QQ");
  EXPECT_EQ(again.run([&] { runScreens(again.p(), again.s(), first); }), ReturnedNormally);
  EXPECT_EQ(log, (std::vector<std::string>{"a:draw", "a:draw", "a:Q"}))
      << "the first Q only left the help";
  EXPECT_EQ(again.textAt(1, 1, 14), "a             ") << "the screen under the help is back";
}

TEST(ScreenStack, AScreenWithoutAKeyTableGetsF1AsAnyOtherEvent) {
  testing::Session session;
  std::vector<std::string> log;
  LoggingScreen first("a", log);
  session.keys("{F1}Q");
  EXPECT_EQ(session.run([&] { runScreens(session.p(), session.s(), first); }), ReturnedNormally);
  EXPECT_EQ(log, (std::vector<std::string>{"a:draw", "a:F1", "a:draw", "a:Q"}));
}

// Opens a screen over itself on O, closes on Q; when a screen it opened closes, logs
// "name:back from <that name>" and closes too if it was opened with `closesWithChild`. Takes the
// window's close box as an event when `takesClose`.
class OpenerScreen final : public ModalScreen {
 public:
  OpenerScreen(std::string called, std::vector<std::string>& log, bool closesWithChild = false,
               bool takesClose = false)
      : name(std::move(called)),
        log_(log),
        closesWithChild_(closesWithChild),
        takesClose_(takesClose) {}

  void draw(platform::Platform&, ui::Session&) override { log_.push_back(name + ":draw"); }

  ScreenStep onEvent(platform::Platform&, ui::Session&, const platform::Event& event) override {
    log_.push_back(name + ":" +
                   (event.key == platform::Key::CloseWindow ? std::string("close")
                                                            : std::string(1, event.character)));
    if (platform::isCharacter(event, 'O')) {
      return openOver(std::make_unique<OpenerScreen>(name + "+", log_, false, takesClose_));
    }
    if (platform::isCharacter(event, 'P')) {
      return openOver(std::make_unique<OpenerScreen>(name + "+", log_, true, takesClose_));
    }
    return platform::isCharacter(event, 'Q') ? closeScreen() : stayOnScreen();
  }

  ScreenStep onReturn(platform::Platform&, ui::Session&, ModalScreen& closed) override {
    log_.push_back(name + ":back from " + static_cast<OpenerScreen&>(closed).name);
    return closesWithChild_ ? closeScreen() : stayOnScreen();
  }

  bool takesWindowClose() const override { return takesClose_; }

  const std::string name;

 private:
  std::vector<std::string>& log_;
  bool closesWithChild_;
  bool takesClose_;
};

TEST(ScreenStack, TheOpenerHearsOfAClosedScreenBeforeItDrawsAndMayCloseWithIt) {
  struct Case {
    const char* what;
    bool firstClosesWithChild;
    std::string keys;
    int status;
    std::vector<std::string> log;
  };
  const std::vector<Case> cases = {
      {"the opener stays",
       false,
       "OQx",
       platform::KeysExhaustedStatus,
       {"a:draw", "a:O", "a+:draw", "a+:Q", "a:back from a+", "a:draw", "a:x", "a:draw"}},
      // a+ and a++ were opened by P: when a+++ closes, both close with it and a stays.
      {"a chain of closes ends at an opener that stays",
       false,
       "PPOQx",
       platform::KeysExhaustedStatus,
       {"a:draw", "a:P", "a+:draw", "a+:P", "a++:draw", "a++:O", "a+++:draw", "a+++:Q",
        "a++:back from a+++", "a+:back from a++", "a:back from a+", "a:draw", "a:x", "a:draw"}},
      {"the first screen closes with the one over it",
       true,
       "PQ",
       ReturnedNormally,
       {"a:draw", "a:P", "a+:draw", "a+:Q", "a:back from a+"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::Session session;
    std::vector<std::string> log;
    OpenerScreen first("a", log, c.firstClosesWithChild);
    session.keys(c.keys);
    EXPECT_EQ(session.run([&] { runScreens(session.p(), session.s(), first); }), c.status);
    EXPECT_EQ(log, c.log);
  }
}

TEST(ScreenStack, TheCloseBoxReachesOnlyAScreenThatTakesIt) {
  for (const bool takes : {false, true}) {
    SCOPED_TRACE(takes ? "taken" : "not taken");
    testing::Session session;
    std::vector<std::string> log;
    OpenerScreen first("a", log, false, takes);
    session.keys("O{CLOSE}Q{CLOSE}");
    const int status = session.run([&] { runScreens(session.p(), session.s(), first); });
    if (takes) {
      EXPECT_EQ(status, platform::KeysExhaustedStatus);
      EXPECT_EQ(log,
                (std::vector<std::string>{"a:draw", "a:O", "a+:draw", "a+:close", "a+:draw", "a+:Q",
                                          "a:back from a+", "a:draw", "a:close", "a:draw"}));
    } else {
      EXPECT_EQ(status, 0) << "the close box ends the program";
      EXPECT_EQ(log, (std::vector<std::string>{"a:draw", "a:O", "a+:draw"}));
    }
  }
}

}  // namespace
}  // namespace quarvel::ui

// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The stack of modal screens: which screen an event reaches, what is drawn when, F1's help over a
// screen with a key table, code that awaits a screen, deadlines, and that only the loop waits.
#include "ui/screen_stack.hpp"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/keyboard.hpp"
#include "platform/screen.hpp"
#include "support/test_session.hpp"
#include "support/timed_keys_display.hpp"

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
    // F1 is written out by name because the other log entries are built from the event's
    // character, and the tests need to tell F1 from a typed key.
    const std::string what =
        event.key == platform::Key::F1 ? "F1" : std::string(1, event.character);
    log_.push_back(name_ + ":" + what);
    if (platform::isCharacter(event, 'O')) {
      // The child writes into the same log under the name with a "+" added, so one vector shows
      // the order across the whole stack. It is made without a key table, whatever its opener has.
      return openOver(std::make_unique<LoggingScreen>(name_ + "+", log_));
    }
    return platform::isCharacter(event, 'Q') ? closeScreen() : stayOnScreen();
  }

  std::span<const KeyHelp> keys() const override {
    // The empty span is what tells the stack that this screen has no key table, and F1 then
    // arrives in onEvent. With the table, the stack keeps F1 for the help.
    return withKeys_ ? std::span<const KeyHelp>(Keys) : std::span<const KeyHelp>();
  }
  std::string_view helpTitle() const override { return "Logging screen"; }

  // The table is static because keys() hands out a span, which owns nothing: the entries have to
  // outlive the call that returned it.
  static constexpr std::array<KeyHelp, 3> Keys = {{
      {"O", "Open a screen over it"},
      {"Q", "Close it"},
      {platform::Key::F1, "These keys"},
  }};

 private:
  std::string name_;
  // Held by reference, so the test's vector must outlive this screen and each screen opened from
  // it.
  std::vector<std::string>& log_;
  bool withKeys_;
};

TEST(ScreenStack, EventsGoToTheTopScreenAndTheOneBelowDrawsAgainWhenItCloses) {
  testing::Session session;
  std::vector<std::string> log;
  LoggingScreen first("a", log);
  // Ten keys give twenty log entries, since the top screen is drawn once before each event. x, v
  // and the last Q go to a; y, w and the fourth-from-last key's partner Q go to a+; z and the
  // first Q go to a++.
  session.keys("xOyOzQwQvQ");
  EXPECT_EQ(session.run([&] { runScreens(session.p(), session.s(), first); }), ReturnedNormally);
  const std::vector<std::string> expected = {
      "a:draw",  "a:x",      "a:draw", "a:O",      "a+:draw", "a+:y",    "a+:draw",
      "a+:O",    "a++:draw", "a++:z",  "a++:draw", "a++:Q",   "a+:draw", "a+:w",
      "a+:draw", "a+:Q",     "a:draw", "a:v",      "a:draw",  "a:Q"};
  EXPECT_EQ(log, expected);
  // Checks that the run ended because the first screen closed on the last Q, with no scripted key
  // left over.
  EXPECT_TRUE(session.platform->events.empty());
}

TEST(ScreenStack, F1ShowsTheTopScreensKeysAndItsNextEventOnlyLeavesTheHelp) {
  testing::Session session;
  std::vector<std::string> log;
  LoggingScreen first("a", log, true);
  // The script stops while the help is open, so the run ends with the help still on the screen for
  // textAt to read below.
  session.keys("{F1}");
  EXPECT_EQ(session.run([&] { runScreens(session.p(), session.s(), first); }),
            platform::KeysExhaustedStatus);
  EXPECT_EQ(session.textAt(1, 1, 14), "Logging screen");
  // The rows follow the order of the Keys array from row 3 on, and the descriptions start twelve
  // columns after the key names.
  EXPECT_EQ(session.textAt(3, 1, 33), "O           Open a screen over it");
  EXPECT_EQ(session.textAt(4, 1, 20), "Q           Close it");
  EXPECT_EQ(session.textAt(5, 1, 22), "F1          These keys");
  EXPECT_EQ(log, (std::vector<std::string>{"a:draw"})) << "F1 went to the help, not the screen";

  // The same screen object is run a second time, so its earlier entry has to go. The new session
  // starts with its own platform and key script.
  log.clear();
  testing::Session again;
  // F1 opens the help, the first Q is used up in leaving it, a is drawn again, and the second Q
  // closes a.
  again.keys("{F1}QQ");
  EXPECT_EQ(again.run([&] { runScreens(again.p(), again.s(), first); }), ReturnedNormally);
  EXPECT_EQ(log, (std::vector<std::string>{"a:draw", "a:draw", "a:Q"}))
      << "the first Q only left the help";
  // LoggingScreen::draw prints only the name, here one character, so the blanks after it show that
  // the help's title was taken away. Otherwise the row would read "aogging screen".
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
    // The close box gets a word of its own in the log, as the other entries are made from the
    // event's character.
    log_.push_back(name + ":" +
                   (event.key == platform::Key::CloseWindow ? std::string("close")
                                                            : std::string(1, event.character)));
    if (platform::isCharacter(event, 'O')) {
      // The `false` is the child's own setting, not this screen's: a child opened by O stays when
      // something over it closes, while one opened by P closes too. `takesClose_` is passed down,
      // so a whole stack treats the close box alike.
      return openOver(std::make_unique<OpenerScreen>(name + "+", log_, false, takesClose_));
    }
    if (platform::isCharacter(event, 'P')) {
      return openOver(std::make_unique<OpenerScreen>(name + "+", log_, true, takesClose_));
    }
    return platform::isCharacter(event, 'Q') ? closeScreen() : stayOnScreen();
  }

  ScreenStep onReturn(platform::Platform&, ui::Session&, ModalScreen& closed) override {
    // The cast is unchecked and holds because this class opens nothing but OpenerScreens; opening
    // another type here would make it undefined behaviour. The closed screen still exists during
    // this call, so its name can be read.
    log_.push_back(name + ":back from " + static_cast<OpenerScreen&>(closed).name);
    // Closing from here makes the next screen down hear of it in turn, with no draw or event in
    // between. That is how one Q can take down several screens.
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
  // Where a stays open, the run goes on until the script is used up, so those logs end with a draw
  // that no event follows. Where a closes, runScreens returns and no draw comes after "back from
  // a+".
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
    // The flag given here belongs to a alone. The screens above it get theirs from the key that
    // opened them, so in "PPOQx" a+ and a++ close with their child, a+++ was opened by O, and a
    // stays.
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
    // When the event is taken, the first close reaches a+, Q closes a+, and the second close
    // reaches a, which shows that both the top and the bottom screen can get it. When it is not
    // taken, the first close already ends the run and the rest of the script is not used.
    session.keys("O{CLOSE}Q{CLOSE}");
    const int status = session.run([&] { runScreens(session.p(), session.s(), first); });
    if (takes) {
      EXPECT_EQ(status, platform::KeysExhaustedStatus);
      EXPECT_EQ(log,
                (std::vector<std::string>{"a:draw", "a:O", "a+:draw", "a+:close", "a+:draw", "a+:Q",
                                          "a:back from a+", "a:draw", "a:close", "a:draw"}));
    } else {
      EXPECT_EQ(status, 0) << "the close box ends the program";
      // There is no "a+:close" and no "back from": the program ends without telling either screen.
      EXPECT_EQ(log, (std::vector<std::string>{"a:draw", "a:O", "a+:draw"}));
    }
  }
}

// Logs what it is given as "box:draw" and "box:<character>"; closes on Y, keeping the answer.
class AnswerScreen final : public ModalScreen {
 public:
  explicit AnswerScreen(std::vector<std::string>& log) : log_(log) {}
  void draw(platform::Platform&, ui::Session&) override { log_.push_back("box:draw"); }
  ScreenStep onEvent(platform::Platform&, ui::Session&, const platform::Event& event) override {
    log_.push_back(std::string("box:") + event.character);
    if (!platform::isCharacter(event, 'Y')) return stayOnScreen();
    // Stored before closing, because the awaiting code reads it from the screen object that
    // awaitScreen hands back.
    answer = event.character;
    return closeScreen();
  }
  char answer = 0;

 private:
  std::vector<std::string>& log_;
};

// Awaits an AnswerScreen once, from the part of its code named by `where`; O opens a screen over
// it, Q closes it.
class AwaitingScreen final : public ModalScreen {
 public:
  enum class Where { Start, Draw, Event, Return };

  AwaitingScreen(std::vector<std::string>& log, Where where) : log_(log), where_(where) {}

  ScreenStep start(platform::Platform&, ui::Session&) override {
    log_.push_back("start");
    // Each entry point calls awaitAt, and it does nothing except at the place the test chose, so
    // one class serves all four cases.
    awaitAt(Where::Start, "start");
    return stayOnScreen();
  }
  void draw(platform::Platform&, ui::Session&) override {
    log_.push_back("draw");
    awaitAt(Where::Draw, "draw");
  }
  ScreenStep onEvent(platform::Platform&, ui::Session&, const platform::Event& event) override {
    log_.push_back(std::string("event ") + event.character);
    // The O and Q checks below run only once the box has closed, so this event's result is held
    // back until then.
    awaitAt(Where::Event, "event");
    if (platform::isCharacter(event, 'O')) {
      return openOver(std::make_unique<LoggingScreen>("child", log_));
    }
    return platform::isCharacter(event, 'Q') ? closeScreen() : stayOnScreen();
  }
  ScreenStep onReturn(platform::Platform&, ui::Session&, ModalScreen&) override {
    log_.push_back("back");
    awaitAt(Where::Return, "back");
    return stayOnScreen();
  }

 private:
  void awaitAt(Where where, const std::string& what) {
    if (where != where_ || awaited_) return;
    // Without this flag the last Q in the event case would open a second box before it could close
    // the screen, and the script would run out there.
    awaited_ = true;
    log_.push_back(what + " awaits");
    // awaitScreen returns only after the box has closed and passes ownership back, so the answer
    // is still there to read on the next line. The cast there is right because the screen returned
    // is the AnswerScreen given here.
    std::unique_ptr<ModalScreen> box = awaitScreen(std::make_unique<AnswerScreen>(log_));
    log_.push_back(what + " goes on after " + static_cast<AnswerScreen&>(*box).answer);
  }

  std::vector<std::string>& log_;
  Where where_;
  bool awaited_ = false;
};

TEST(ScreenStack, CodeThatAwaitsAScreenStopsUntilItClosesAndGoesOnFromThere) {
  using Where = AwaitingScreen::Where;
  struct Case {
    const char* what;
    Where where;
    std::string keys;
    std::vector<std::string> log;
  };
  // In each script the keys up to Y go to the box and the final Q to the awaiting screen. For
  // "azYQ", a starts the wait, z and Y reach the box, the rest of onEvent runs, and only then come
  // the next draw and Q.
  const std::vector<Case> cases = {
      {"from its first step",
       Where::Start,
       "xYQ",
       {"start", "start awaits", "box:draw", "box:x", "box:draw", "box:Y", "start goes on after Y",
        "draw", "event Q"}},
      // The draw that awaited is the screen's draw before its next event.
      {"while it draws",
       Where::Draw,
       "YQ",
       {"start", "draw", "draw awaits", "box:draw", "box:Y", "draw goes on after Y", "event Q"}},
      {"from an event",
       Where::Event,
       "azYQ",
       {"start", "draw", "event a", "event awaits", "box:draw", "box:z", "box:draw", "box:Y",
        "event goes on after Y", "draw", "event Q"}},
      {"when a screen it opened closed",
       Where::Return,
       "OQYQ",
       {"start", "draw", "event O", "child:draw", "child:Q", "back", "back awaits", "box:draw",
        "box:Y", "back goes on after Y", "draw", "event Q"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::Session session;
    std::vector<std::string> log;
    AwaitingScreen first(log, c.where);
    session.keys(c.keys);
    EXPECT_EQ(session.run([&] { runScreens(session.p(), session.s(), first); }), ReturnedNormally);
    EXPECT_EQ(log, c.log);
    EXPECT_TRUE(session.platform->events.empty());
    EXPECT_EQ(session.platform->nestedWaits, 0) << "the loop alone waited";
  }
}

// Logs "unwound" when it is destroyed.
struct UnwindLog {
  explicit UnwindLog(std::vector<std::string>& log) : log_(log) {}
  ~UnwindLog() { log_.push_back("unwound"); }
  // Without copies, each UnwindLog adds exactly one "unwound", so the log can be compared as a
  // whole.
  UnwindLog(const UnwindLog&) = delete;
  UnwindLog& operator=(const UnwindLog&) = delete;
  std::vector<std::string>& log_;
};

// Ends the program on N; other events are passed over.
class EndingScreen final : public ModalScreen {
 public:
  void draw(platform::Platform&, ui::Session&) override {}
  ScreenStep onEvent(platform::Platform& p, ui::Session&, const platform::Event& event) override {
    if (platform::isCharacter(event, 'N')) platform::endProgram(p);
    return stayOnScreen();
  }
};

// Awaits an EndingScreen on each event, holding an UnwindLog while it waits.
class HoldingScreen final : public ModalScreen {
 public:
  explicit HoldingScreen(std::vector<std::string>& log) : log_(log) {}
  void draw(platform::Platform&, ui::Session&) override {}
  ScreenStep onEvent(platform::Platform&, ui::Session&, const platform::Event&) override {
    // Declared before the wait so that it is alive while the code is stopped. Its destructor runs
    // however this method is left.
    const UnwindLog held(log_);
    awaitScreen(std::make_unique<EndingScreen>());
    // Tells the two ways out apart: going on normally would log "after" and then "unwound", while
    // unwinding logs "unwound" alone.
    log_.push_back("after");
    return stayOnScreen();
  }

 private:
  std::vector<std::string>& log_;
};

TEST(ScreenStack, TheProgramEndingWhileCodeAwaitsAScreenUnwindsThatCode) {
  // In both scripts x starts the wait. N then ends the program from the awaited screen with status
  // 0, while y is passed over and the run ends because the keys are used up.
  for (const auto& [keys, status] :
       {std::pair<std::string, int>{"xN", 0},
        std::pair<std::string, int>{"xy", platform::KeysExhaustedStatus}}) {
    SCOPED_TRACE(keys);
    testing::Session session;
    std::vector<std::string> log;
    HoldingScreen first(log);
    session.keys(keys);
    EXPECT_EQ(session.run([&] { runScreens(session.p(), session.s(), first); }), status);
    EXPECT_EQ(log, std::vector<std::string>{"unwound"}) << "its objects went, it did not go on";
  }
}

// W waits for an event itself, A awaits an AnswerScreen, Q closes.
class WaitingScreen final : public ModalScreen {
 public:
  explicit WaitingScreen(std::vector<std::string>& log) : log_(log) {}
  void draw(platform::Platform&, ui::Session&) override {}
  ScreenStep onEvent(platform::Platform& p, ui::Session&, const platform::Event& event) override {
    // Takes the next event straight from the platform and drops it, so that key does not reach a
    // screen's onEvent.
    if (platform::isCharacter(event, 'W')) platform::waitEvent(p);
    if (platform::isCharacter(event, 'A')) awaitScreen(std::make_unique<AnswerScreen>(log_));
    return platform::isCharacter(event, 'Q') ? closeScreen() : stayOnScreen();
  }

 private:
  std::vector<std::string>& log_;
};

TEST(ScreenStack, AWaitForAnEventOutsideTheLoopIsCounted) {
  testing::Session session;
  std::vector<std::string> log;
  WaitingScreen first(log);
  session.keys("AxYQ");
  EXPECT_EQ(session.run([&] { runScreens(session.p(), session.s(), first); }), ReturnedNormally);
  EXPECT_EQ(session.platform->nestedWaits, 0) << "awaiting a screen leaves the waits to the loop";

  // W's own wait swallows x, then A opens the box, Y closes it and Q closes the screen. The
  // session is the one used above, so the count of 1 includes the first run, which added nothing.
  session.keys("WxAYQ");
  EXPECT_EQ(session.run([&] { runScreens(session.p(), session.s(), first); }), ReturnedNormally);
  EXPECT_EQ(session.platform->nestedWaits, 1) << "W waited inside the screen's code";
}

TEST(ScreenStack, AScreenAwaitedOutsideTheCodeOfAScreenIsRefused) {
  testing::Session session;
  std::vector<std::string> log;
  // No screen's code is running here, so there is nothing to stop and come back to. The empty log
  // then shows that the box was refused before it was drawn.
  EXPECT_THROW(awaitScreen(std::make_unique<AnswerScreen>(log)), std::logic_error);
  EXPECT_TRUE(log.empty());
}

// Wants onTimeout at its deadline; logs "event" or "timeout" and closes.
class DeadlineScreen final : public ModalScreen {
 public:
  DeadlineScreen(std::vector<std::string>& log, std::chrono::milliseconds wait)
      : log_(log), deadline_(std::chrono::steady_clock::now() + wait) {}
  void draw(platform::Platform&, ui::Session&) override {}
  ScreenStep onEvent(platform::Platform&, ui::Session&, const platform::Event& event) override {
    log_.push_back(std::string("event ") + event.character);
    return closeScreen();
  }
  std::optional<platform::Deadline> deadline() const override { return deadline_; }
  ScreenStep onTimeout(platform::Platform&, ui::Session&) override {
    log_.push_back("timeout");
    return closeScreen();
  }

 private:
  std::vector<std::string>& log_;
  platform::Deadline deadline_;
};

TEST(ScreenStack, AScreensDeadlineEndsItsWaitWhenNoEventCameFirst) {
  using namespace std::chrono_literals;
  using Clock = std::chrono::steady_clock;
  struct Case {
    const char* what;
    std::vector<testing::TimedKeysDisplay::TimedKey> keys;
    std::string log;
    std::chrono::milliseconds atLeast;
    std::chrono::milliseconds below;
  };
  constexpr auto Wait = 400ms;
  // The bounds tell which one ended the wait. A key at 50 ms must finish before the 400 ms
  // deadline, and with a key due at 2000 ms the run must be over before that key comes. With no
  // key, 5000 ms leaves room for a slow machine.
  const Case cases[] = {
      {"no key", {}, "timeout", Wait, 5000ms},
      {"a key before the deadline", {{50ms, platform::characterEvent('k')}}, "event k", 50ms, Wait},
      {"a key after the deadline",
       {{2000ms, platform::characterEvent('k')}},
       "timeout",
       Wait,
       2000ms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::Session session;
    // Keys have to arrive at set times here, so they come from this display and not from
    // session.keys, under which a deadline does not wait.
    session.platform->display = std::make_unique<testing::TimedKeysDisplay>(c.keys);
    std::vector<std::string> log;
    // Read before the screen is made, since its deadline counts from construction. Read
    // afterwards, `took` could come out just under 400 ms and fail the lower bound.
    const Clock::time_point began = Clock::now();
    DeadlineScreen first(log, Wait);
    EXPECT_EQ(session.run([&] { runScreens(session.p(), session.s(), first); }), ReturnedNormally);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began);
    EXPECT_EQ(log, std::vector<std::string>{c.log});
    EXPECT_GE(took, c.atLeast);
    EXPECT_LT(took, c.below);
  }
}

// Time does not pass for a headless run: a scripted event still waiting is the screen's, and
// without one the deadline has passed.
TEST(ScreenStack, UnderAKeyScriptADeadlineEndsAtOnceUnlessAnEventWaits) {
  for (const auto& [keys, expected] : {std::pair<std::string, std::string>{"", "timeout"},
                                       std::pair<std::string, std::string>{"k", "event k"}}) {
    SCOPED_TRACE(keys);
    testing::Session session;
    // Called for the empty script too, so that both cases run under a key script and differ only
    // in whether an event is waiting.
    session.keys(keys);
    std::vector<std::string> log;
    // An hour is far longer than a test could wait, so finishing at all shows that the deadline
    // was not waited out in real time.
    DeadlineScreen first(log, std::chrono::hours(1));
    EXPECT_EQ(session.run([&] { runScreens(session.p(), session.s(), first); }), ReturnedNormally);
    EXPECT_EQ(log, std::vector<std::string>{expected});
  }
}

}  // namespace
}  // namespace quarvel::ui

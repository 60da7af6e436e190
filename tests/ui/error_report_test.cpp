// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The run-time error report as a screen over the one whose code reported: the box stays until an
// answer; Yes puts back what it covered and the code goes on after the report; No ends the program
// with the box on the screen, the code after the report never run.
#include "ui/error_report.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/files/error_numbers.hpp"
#include "platform/screen.hpp"
#include "support/test_session.hpp"
#include "ui/screen_stack.hpp"

namespace quarvel::ui {
namespace {

// R reports one failure, M two; each logs its key, then "after" once the report is answered.
class ReportingScreen final : public ModalScreen {
 public:
  explicit ReportingScreen(std::vector<std::string>& log) : log_(log) {}
  void draw(platform::Platform&, ui::Session&) override {}
  ScreenStep onEvent(platform::Platform& p, ui::Session&, const platform::Event& event) override {
    if (platform::isCharacter(event, 'R')) {
      log_.push_back("R");
      reportError(p, platform::FileError{platform::error::FileNotFound, "testWhere"});
      log_.push_back("after");
    } else if (platform::isCharacter(event, 'M')) {
      log_.push_back("M");
      const platform::FileError errors[] = {{platform::error::FileNotFound, "firstWhere"},
                                            {platform::error::DiskFull, "secondWhere"}};
      reportErrors(p, errors);
      log_.push_back("after");
    }
    return stayOnScreen();
  }

 private:
  std::vector<std::string>& log_;
};

struct Reporting {
  testing::Session session;
  std::vector<std::string> log;
  ReportingScreen screen{log};

  // Fills the picture with a pattern of every colour and puts the text cursor somewhere.
  Reporting() {
    platform::Screen& scr = session.platform->screen;
    platform::setScreenMode(scr, platform::ScreenMode::Picture);
    for (std::size_t i = 0; i < scr.pixels.size(); ++i) {
      scr.pixels[i] = static_cast<std::uint8_t>((i / 7 + i / platform::ScreenWidthPx) % 16);
    }
    platform::locate(scr, 29, 33);
    scr.cursorVisible = true;
  }

  int run(const std::string& keys) {
    session.keys(keys);
    return session.run([&] { runScreens(session.p(), session.s(), screen); });
  }
};

TEST(ErrorReport, TheBoxStaysUntilYesThenWhatItCoveredComesBackAndTheCodeGoesOn) {
  for (const char* answer : {"Y", "y", "{ENTER}"}) {
    SCOPED_TRACE(answer);
    Reporting r;
    const platform::Screen before = r.session.platform->screen;
    EXPECT_EQ(r.run(std::string("Rx{UP}{F1}") + answer), platform::KeysExhaustedStatus);
    EXPECT_EQ(r.log, (std::vector<std::string>{"R", "after"}));
    const platform::Screen& now = r.session.platform->screen;
    EXPECT_TRUE(now.pixels == before.pixels) << "the box is gone to the pixel";
    EXPECT_EQ(now.cursorRow, 29);
    EXPECT_EQ(now.cursorColumn, 33);
    EXPECT_TRUE(now.cursorVisible);
  }
}

TEST(ErrorReport, NoEndsTheProgramWithTheBoxShownBeforeTheCodeAfterTheReport) {
  for (const char* answer : {"N", "n", "{ESC}"}) {
    SCOPED_TRACE(answer);
    Reporting r;
    EXPECT_EQ(r.run(std::string("Rx") + answer), 0);
    EXPECT_EQ(r.log, std::vector<std::string>{"R"});
    // The box's text, inside its double frame of 44 columns in the middle of the screen.
    auto line = [](const std::string& text) { return text + std::string(40 - text.size(), ' '); };
    EXPECT_EQ(r.session.textAt(13, 21, 40), line("Unhandled Error #53"));
    EXPECT_EQ(r.session.textAt(14, 21, 40), line("File not found"));
    EXPECT_EQ(r.session.textAt(15, 21, 40), line("in testWhere"));
    EXPECT_EQ(r.session.textAt(17, 21, 40), line("Continue?"));
    EXPECT_EQ(r.session.textAt(18, 21, 40), line("Y/Enter: Yes   N/ESC: No"));
    EXPECT_FALSE(r.session.platform->screen.cursorVisible);
  }
}

TEST(ErrorReport, EachFailureOfAListIsABoxOfItsOwnInTurn) {
  Reporting first;
  EXPECT_EQ(first.run("MY"), platform::KeysExhaustedStatus);
  EXPECT_NE(first.session.screenDump().find("in secondWhere"), std::string::npos);
  EXPECT_NE(first.session.screenDump().find("Disk full"), std::string::npos);
  EXPECT_EQ(first.session.screenDump().find("in firstWhere"), std::string::npos)
      << "the first box went before the second came";
  EXPECT_EQ(first.log, std::vector<std::string>{"M"});

  Reporting both;
  EXPECT_EQ(both.run("MYY"), platform::KeysExhaustedStatus);
  EXPECT_EQ(both.log, (std::vector<std::string>{"M", "after"}));
}

}  // namespace
}  // namespace quarvel::ui

// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// F1 on the screens opened over the town editor, their place modes and choosers: the help names
// every key of the screen's table, the key that leaves the help does nothing else, and the keys
// the help does not name leave the screen and the ROM file as they were.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/startup.hpp"
#include "platform/screen.hpp"
#include "support/key_help_probe.hpp"
#include "support/people_fixture.hpp"
#include "support/test_workspace.hpp"

namespace quarvel::editors {
namespace {

using rom::RomEdition;

struct Screen {
  // The help's title.
  std::string title;
  // From the Throne Room to the screen, with a change that shows if a key undoes it.
  std::string keys;
  // Keys the help must name, among them those the panel leaves out.
  std::vector<std::string> named;
};

const std::vector<std::string> Arrows = {"Up", "Down", "Left", "Right"};

std::vector<std::string> with(std::vector<std::string> names,
                              const std::vector<std::string>& more) {
  names.insert(names.end(), more.begin(), more.end());
  return names;
}

const Screen Screens[] = {
    {"Music editor", "M{DOWN}", {"Up", "Down", "PgUp", "PgDn", "Enter", "Esc", "F1"}},
    {"Chests and staircases", "T{DOWN}",
     with(Arrows, {"PgUp", "PgDn", "Enter", "Z", "F", "L", "S", "Ctrl+Z", "Ctrl+Y", "Esc", "F1"})},
    {"Placing the object", "T{ENTER}{RIGHT}",
     with(Arrows, {"Enter", "Esc", "F1", "Click", "Drag", "Right click"})},
    {"Chest contents", "TZ{DOWN}", {"Up", "Down", "Enter", "Esc", "F1"}},
    {"People editor",
     "A{DOWN}",
     {"Up", "Down", "Enter", "+", "=", "-", "F", "[", "]", "W", "X", "N", "Tab", "S", "Ctrl+Z",
      "Ctrl+Y", "Esc", "F1", "Click"}},
    {"Placing the person", "A{ENTER}{RIGHT}",
     with(Arrows, {"Enter", "Esc", "F1", "Click", "Drag", "Right click"})},
    {"Enemy zones", "OY{RIGHT}+", with(Arrows, {"+", "=", "-", "S", "U", "Y", "Esc", "F1"})},
    {"Enemy group", "OYU{DOWN}+", {"Up", "Down", "+", "=", "-", "S", "Esc", "F1"}},
};

class ScreenKeyHelp : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::writeSampleSideFiles(dir.path());
    rom = testing::makeFixtureRom(RomEdition::DragonWarrior);
    testing::setPeopleTables(rom, testing::peopleFixture());
  }

  struct Run {
    std::unique_ptr<testing::Session> session;
    std::vector<std::uint8_t> file;
  };

  // Start-up with the keys, then the events no key script names.
  Run run(const std::string& keys, const std::vector<platform::Event>& then = {}) {
    testing::writeFile(dir.file("GAME.NES"), rom);
    auto session = std::make_unique<testing::Session>();
    session->keys(keys);
    session->platform->events.insert(session->platform->events.end(), then.begin(), then.end());
    EXPECT_EQ(session->run([&] { app::runStartup(session->p(), session->s(), "GAME"); }),
              platform::KeysExhaustedStatus)
        << keys;
    return {std::move(session), testing::readFile(dir.file("GAME.NES"))};
  }

  testing::ScratchDir dir;
  std::vector<std::uint8_t> rom;
};

bool sameScreen(const platform::Screen& a, const platform::Screen& b) {
  return a.mode == b.mode && a.pixels == b.pixels && a.palette == b.palette;
}

TEST_F(ScreenKeyHelp, F1NamesEveryKeyOfTheScreenAndLeavesItAsDrawn) {
  for (const Screen& screen : Screens) {
    SCOPED_TRACE(screen.title);
    const Run drawn = run(screen.keys);
    const platform::Screen& drawnScreen = drawn.session->platform->screen;
    EXPECT_EQ(drawn.file, rom) << "reaching the screen writes nothing";

    const Run help = run(screen.keys + "{F1}");
    EXPECT_EQ(help.session->textAt(1, 1, static_cast<int>(screen.title.size())), screen.title);
    const std::set<std::string> names = testing::helpKeyNames(*help.session);
    for (const std::string& name : screen.named) EXPECT_EQ(names.count(name), 1u) << name;

    // The key that leaves the help does nothing else.
    const Run back = run(screen.keys + "{F1}+");
    EXPECT_TRUE(sameScreen(back.session->platform->screen, drawnScreen));
    EXPECT_EQ(back.file, rom);

    // A key the help does not name is one the screen does not act on.
    const Run probed = run(screen.keys, testing::keysNotNamed(names));
    EXPECT_TRUE(sameScreen(probed.session->platform->screen, drawnScreen));
    EXPECT_EQ(probed.file, rom);
  }
}

}  // namespace
}  // namespace quarvel::editors

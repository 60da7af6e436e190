// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// F1 in both overworld editors: the help names every key the screen acts on, and the screen
// comes back as it was drawn.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "document/overworld_files.hpp"
#include "editors/overworld/cell_editor.hpp"
#include "editors/overworld/run_editor.hpp"
#include "platform/screen.hpp"
#include "support/key_help_probe.hpp"
#include "support/overworld_fixture.hpp"
#include "ui/overworld_view.hpp"

namespace quarvel::editors {
namespace {

using testing::fixture::Workspace;

struct Screen {
  std::string title;
  // Keys that bring the screen to a state worth keeping: a cursor moved, a value changed.
  std::string keys;
  // Names the help must show beside what the panel shows: the keys and mouse actions it omits.
  std::vector<std::string> omittedByThePanel;
  std::function<void(Workspace&)> run;
};

void runCells(Workspace& w, std::int16_t map) {
  ASSERT_EQ(document::loadOverworldRows(w.s).value, rom::RowLengthsResult::Loaded);
  rom::decodeOverworldRows(w.s, 0, 119);
  w.s.editor.currentMap = map;
  w.s.editor.mapKind = rom::MapKind::Overworld;
  w.s.editor.maxX = 119;
  w.s.editor.maxY = 119;
  ui::drawOverworldView(w.p, w.s);
  runSuperEditor(w.p, w.s);
}

const Screen Screens[] = {
    {"Overworld editor, cell by cell",
     "{DOWN}{RIGHT}++{SPACE}",
     {"Ctrl+Z", "Ctrl+Y", "=", "Click", "Drag", "Shift+drag", "Right click", "Wheel up",
      "Wheel down", "F1"},
     [](Workspace& w) { runCells(w, 5); }},
    {"Overworld, browsing",
     "{DOWN}{DOWN}{RIGHT}",
     {"Up", "PgUp", "PgDn", "Click", "Drag", "F1"},
     [](Workspace& w) { runCells(w, 1); }},
    // Map 0 shows the overworld with neither painting nor browsing.
    {"Overworld, browsing",
     "{DOWN}{RIGHT}+",
     {"Up", "+", "=", "-", "Enter", "Ctrl+Z", "Esc", "Click", "Right click", "Wheel up", "F1"},
     [](Workspace& w) { runCells(w, 0); }},
    {"Overworld editor, run by run",
     "{DOWN}{RIGHT}+",
     {"Ctrl+Z", "Ctrl+Y", "X", "F1"},
     [](Workspace& w) { runOverworldEditor(w.p, w.s); }},
};

// Runs the screen in a fresh workspace with the key script, then the events no script names.
std::unique_ptr<Workspace> runScreen(const Screen& screen, const std::string& keys,
                                     const std::vector<platform::Event>& then = {}) {
  auto w = std::make_unique<Workspace>();
  w->session.keys(keys);
  w->session.platform->events.insert(w->session.platform->events.end(), then.begin(), then.end());
  EXPECT_EQ(w->session.run([&] { screen.run(*w); }), platform::KeysExhaustedStatus);
  return w;
}

bool sameScreen(const platform::Screen& a, const platform::Screen& b) {
  return a.mode == b.mode && a.pixels == b.pixels && a.palette == b.palette;
}

TEST(OverworldKeyHelp, F1NamesEveryKeyTheScreenActsOnAndLeavesItAsDrawn) {
  for (const Screen& screen : Screens) {
    SCOPED_TRACE(screen.title);
    const auto drawn = runScreen(screen, screen.keys);
    const platform::Screen& drawnScreen = drawn->session.platform->screen;

    const auto help = runScreen(screen, screen.keys + "{F1}");
    EXPECT_EQ(help->session.textAt(1, 1, static_cast<int>(screen.title.size())), screen.title);
    const std::set<std::string> names = testing::helpKeyNames(help->session);
    for (const std::string& name : screen.omittedByThePanel)
      EXPECT_EQ(names.count(name), 1u) << name;

    // The key that leaves the help does nothing else.
    const auto back = runScreen(screen, screen.keys + "{F1}+");
    EXPECT_TRUE(sameScreen(back->session.platform->screen, drawnScreen));
    EXPECT_TRUE(back->s.OverworldBlock == drawn->s.OverworldBlock);

    // Every key the help does not name leaves the screen and the run bytes as they were.
    const std::vector<platform::Event> unnamed = testing::keysNotNamed(names);
    ASSERT_GT(unnamed.size(), 60u);
    const auto probed = runScreen(screen, screen.keys, unnamed);
    EXPECT_TRUE(sameScreen(probed->session.platform->screen, drawnScreen));
    EXPECT_TRUE(probed->s.OverworldBlock == drawn->s.OverworldBlock);
    EXPECT_TRUE(probed->s.TileGrid.cells == drawn->s.TileGrid.cells);
  }
}

}  // namespace
}  // namespace quarvel::editors

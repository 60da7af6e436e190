// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The mouse in the map editors, headless: each pointer script must leave the program exactly as
// the keys it stands for do (screen, editing buffers, editor state and the ROM file), and a
// pointer off the map must change nothing at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup.hpp"
#include "support/test_workspace.hpp"

namespace quarvel {
namespace {

using rom::RomEdition;
using testing::ScratchDir;
using testing::Session;

// What a run leaves behind that a user could see or keep.
struct Outcome {
  int status = 0;
  std::vector<std::uint8_t> pixels;
  std::vector<std::int16_t> tiles;
  std::vector<std::int16_t> roofs;
  std::vector<std::int16_t> editor;
  std::vector<std::uint8_t> romFile;
  bool operator==(const Outcome&) const = default;
};

class MouseEditing : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::writeSampleSideFiles(dir.path());
    rom = testing::makeFixtureRom(RomEdition::DragonWarrior);
    // Every chest and staircase end on the Throne Room's (0, 0).
    for (std::size_t i = 0; i < 31; ++i) {
      testing::setChest(rom, RomEdition::DragonWarrior, i, {5, 0, 0, 2});
    }
  }

  Outcome run(const std::string& keys) {
    testing::writeFile(dir.file("GAME.NES"), rom);
    Session session;
    session.keys(keys);
    Outcome out;
    out.status = session.run([&] { app::runStartup(session.p(), session.s(), "GAME"); });
    platform::Platform& p = session.p();
    const ui::Session& s = session.s();
    out.pixels.assign(p.screen.pixels.begin(), p.screen.pixels.end());
    out.tiles.assign(s.TileGrid.cells.begin(), s.TileGrid.cells.end());
    out.roofs.assign(s.RoofLayer.cells.begin(), s.RoofLayer.cells.end());
    const ui::EditorState& e = s.editor;
    out.editor = {
        e.currentMap, e.cursorX,          e.cursorY,          e.paintTile,
        e.drawMode,   e.overworldCursorX, e.overworldCursorY, static_cast<std::int16_t>(e.mapKind)};
    out.romFile = testing::readFile(dir.file("GAME.NES"));
    return out;
  }

  struct Case {
    const char* what;
    std::string pointer;
    std::string keys;
  };

  static void expectSame(const Outcome& a, const Outcome& b, const std::string& what) {
    EXPECT_EQ(a.status, b.status) << what;
    EXPECT_TRUE(a.pixels == b.pixels) << what << ": screen";
    EXPECT_EQ(a.tiles, b.tiles) << what << ": map cells";
    EXPECT_EQ(a.roofs, b.roofs) << what << ": roofs";
    EXPECT_EQ(a.editor, b.editor) << what << ": editor state";
    EXPECT_TRUE(a.romFile == b.romFile) << what << ": ROM file";
  }

  // Each pointer script against its key script; and the keys must have done something.
  void expectSameAsKeys(const std::vector<Case>& cases, const std::string& idle) {
    const Outcome nothing = run(idle);
    for (const Case& c : cases) {
      const Outcome byKeys = run(c.keys);
      expectSame(run(c.pointer), byKeys, c.what);
      EXPECT_EQ(byKeys.status, platform::KeysExhaustedStatus) << c.what;
      EXPECT_FALSE(byKeys == nothing) << c.what << ": the keys must change something";
    }
  }

  // Pointer scripts that must leave everything as `idle` does.
  void expectNothing(const std::vector<std::string>& scripts, const std::string& idle) {
    const Outcome nothing = run(idle);
    for (const std::string& script : scripts) expectSame(run(script), nothing, script);
  }

  ScratchDir dir;
  std::vector<std::uint8_t> rom;
};

// The Throne Room is 10 x 10 cells of 16 pixels; the cursor starts on (0, 0).
TEST_F(MouseEditing, TownEditorTakesClicksDragsRightClicksAndTheWheelAsItsKeys) {
  expectSameAsKeys(
      {
          {"click moves the cursor", "{CLICK 40,40}", "{RIGHT}{RIGHT}{DOWN}{DOWN}"},
          {"click in draw mode paints the cell clicked", "+++{TAB}{CLICK 40,40}S",
           "+++{TAB}{TAB}{RIGHT}{RIGHT}{DOWN}{DOWN}{TAB}S"},
          {"drag paints every cell crossed", "++{TAB}{CLICK 8,8}{DRAG 60,8}{DRAG 60,40}S",
           "++{TAB}{RIGHT}{RIGHT}{RIGHT}{DOWN}{DOWN}S"},
          {"drag without draw mode only moves", "{CLICK 8,8}{DRAG 60,8}{DRAG 60,40}",
           "{RIGHT}{RIGHT}{RIGHT}{DOWN}{DOWN}"},
          {"a stroke that leaves the map paints only on it",
           "+{CLICK 130,8}{TAB}{DRAG 200,8}{DRAG 130,24}S",
           "+{RIGHT}{RIGHT}{RIGHT}{RIGHT}{RIGHT}{RIGHT}{RIGHT}{RIGHT}{TAB}{RIGHT}{DOWN}{LEFT}S"},
          {"right click takes the value without moving", "{RCLICK 40,40}",
           "{RIGHT}{RIGHT}{DOWN}{DOWN}{ENTER}{LEFT}{LEFT}{UP}{UP}"},
          {"wheel changes the paint value", "{WHEELUP 300,300}{WHEELUP 600,10}{WHEELDN 1,1}",
           "++-"},
          {"wheel in draw mode paints as + does", "{TAB}{WHEELUP 1,1}S", "{TAB}+S"},
      },
      "");
  // The panel, below and right of the small map, and the divider.
  expectNothing({"{CLICK 500,40}", "{CLICK 600,300}", "{CLICK 40,200}", "{CLICK 170,8}",
                 "{CLICK 483,5}", "{RCLICK 500,40}", "{RCLICK 40,200}", "{DRAG 500,40}"},
                "");
  expectNothing({"{TAB}{CLICK 200,200}{DRAG 300,300}S"}, "{TAB}S");
}

// The overworld's 120 x 120 cells are 4 pixels each. O then E opens it for editing; Page Up
// from the Throne Room shows it for browsing.
TEST_F(MouseEditing, SuperEditorTakesClicksDragsRightClicksAndTheWheelAsItsKeys) {
  const std::string right3 = "{RIGHT}{RIGHT}{RIGHT}";
  expectSameAsKeys(
      {
          {"click moves the cursor", "OE{CLICK 9,5}", "OE{RIGHT}{RIGHT}{DOWN}"},
          {"drag paints every cell crossed", "OE+++{TAB}{CLICK 1,1}{DRAG 13,1}",
           "OE+++{TAB}" + right3},
          {"right click takes the value", "OE{RCLICK 9,5}",
           "OE{RIGHT}{RIGHT}{DOWN}{ENTER}{LEFT}{LEFT}{UP}"},
          {"wheel changes the paint value", "OE{WHEELDN 600,400}", "OE-"},
          {"browsing: a click moves the cursor", "{PGUP}{CLICK 9,5}", "{PGUP}{RIGHT}{RIGHT}{DOWN}"},
      },
      "OE");
  expectNothing(
      {"OE{TAB}{CLICK 500,40}", "OE{TAB}{CLICK 480,10}{DRAG 600,10}", "OE{TAB}{RCLICK 630,470}"},
      "OE{TAB}");
}

// Place mode (T, then Enter) moves the active chest, here on the Throne Room's (0, 0).
TEST_F(MouseEditing, SpecialsPlaceModeTakesClicksAndRightClicks) {
  expectSameAsKeys(
      {
          {"click, then Enter, places there", "T{ENTER}{CLICK 40,40}{ENTER}S",
           "T{ENTER}{RIGHT}{RIGHT}{DOWN}{DOWN}{ENTER}S"},
          {"a drag takes the cursor along", "T{ENTER}{CLICK 8,8}{DRAG 60,8}{ENTER}S",
           "T{ENTER}{RIGHT}{RIGHT}{RIGHT}{ENTER}S"},
          {"right click places on its cell", "T{ENTER}{RCLICK 40,40}S",
           "T{ENTER}{RIGHT}{RIGHT}{DOWN}{DOWN}{ENTER}S"},
      },
      "T{ENTER}{ENTER}S");
  expectNothing({"T{ENTER}{CLICK 600,200}{ENTER}S", "T{ENTER}{RCLICK 200,200}{ENTER}S",
                 "T{ENTER}{WHEELUP 40,40}{ENTER}S"},
                "T{ENTER}{ENTER}S");
}

}  // namespace
}  // namespace quarvel

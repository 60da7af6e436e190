// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Undo and redo in every editor, driven by keys from start-up on the sample workspace and judged
// by the shared buffers, the ROM file, the sounds and the window's title; and the copies --backup
// makes.
#include "document/edit_journal.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "app/sample_workspace.hpp"
#include "app/startup.hpp"
#include "platform/signal_tunes.hpp"
#include "support/test_workspace.hpp"

namespace quarvel {
namespace {

using testing::readFile;

// Everything an edit can change: the cells of the map shown (a smaller map leaves the cells of
// a larger one beyond its edges), the run bytes and the tables.
struct Buffers {
  std::vector<std::int16_t> tiles;
  std::vector<std::int16_t> roofs;
  std::array<std::uint8_t, rom::OverworldBlockBytes> runBytes{};
  std::vector<std::int16_t> tables;

  bool operator==(const Buffers&) const = default;
};

Buffers buffersOf(const ui::Session& s) {
  Buffers b{{}, {}, s.OverworldBlock, {}};
  for (int y = 0; y <= s.editor.maxY; ++y) {
    for (int x = 0; x <= s.editor.maxX; ++x) {
      b.tiles.push_back(s.TileGrid.at(x, y));
      if (s.RoofLayer.contains(x, y)) b.roofs.push_back(s.RoofLayer.at(x, y));
    }
  }
  for (const rom::ChestRecord& c : s.TreasureTable) {
    b.tables.insert(b.tables.end(), {c.map, c.x, c.y, c.contents});
  }
  for (const auto* table : {&s.StairsDownTable, &s.StairsUpTable}) {
    for (const rom::StairRecord& r : *table) b.tables.insert(b.tables.end(), {r.map, r.x, r.y});
  }
  return b;
}

struct Outcome {
  Buffers buffers;
  std::vector<std::uint8_t> rom;
  std::string sounds;
  std::string title;
};

std::string repeat(const std::string& keys, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += keys;
  return out;
}

// A key script from its parts, appended one by one.
std::string keys(std::initializer_list<std::string_view> parts) {
  std::string script;
  for (std::string_view part : parts) script += part;
  return script;
}

const std::string Undo = "{CTRLZ}";
const std::string Redo = "{CTRLY}";
constexpr const char* ThroneRoomTitle = "Quarvel - SAMPLE.NES - Throne Room";

// The sample workspace, with a fresh SAMPLE.NES for every run.
class EditJournalRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(app::makeSampleWorkspace(dir.path().string()), 0);
    original = readFile(dir.file("SAMPLE.NES"));
  }

  Outcome run(const std::string& keys, bool backup = false) {
    testing::writeFile(dir.file("SAMPLE.NES"), original);
    testing::Session session;
    const std::string log = dir.file("sound.log");
    std::ofstream(log, std::ios::trunc);
    session.platform->soundLogPath = log;
    session.s().files.backupBeforeWrite = backup;
    session.keys(keys);
    session.run([&] { app::runStartup(session.p(), session.s(), "SAMPLE"); });
    return {buffersOf(session.s()), readFile(dir.file("SAMPLE.NES")), session.soundLog(),
            session.platform->title};
  }

  bool refused(const Outcome& o) const {
    return o.sounds.find(testing::playedTune(platform::RefusalTune)) != std::string::npos;
  }

  testing::ScratchDir dir;
  std::vector<std::uint8_t> original;
};

// `setup` reaches the editor, `edit` is one step, `save` writes it into the ROM.
struct EditCase {
  const char* name;
  std::string setup;
  std::string edit;
  std::string save;
};

TEST_F(EditJournalRun, EveryKindOfEditUndoesAndRedoesInTheBuffersAndTheRom) {
  // Painting a whole overworld row with one terrain always fits its bytes; so does one cell of
  // another terrain at its end.
  const std::string overworldRow = "OE" + repeat("{DOWN}", 10) + "+++";
  const std::string rowStroke = "{TAB}" + repeat("{RIGHT}", 119) + "{TAB}";
  const EditCase cases[] = {
      {"town paint", "{RIGHT}{DOWN}++", "{SPACE}", "S"},
      {"town draw-mode stroke", "{DOWN}{DOWN}+++", "{TAB}{RIGHT}{RIGHT}{DOWN}{TAB}", "S"},
      {"roof toggle", "{PGDN}{PGDN}{RIGHT}{RIGHT}", "C", "S"},
      {"overworld paint", overworldRow + rowStroke + "+", "{SPACE}", "SS"},
      {"overworld draw-mode stroke", overworldRow, rowStroke, "SS"},
      {"run length", "O{DOWN}", "-", "S"},
      {"run terrain", "O{DOWN}", "]", "S"},
      {"run byte swap", "O" + repeat("{DOWN}", 40), "B", "S"},
      {"chest move", "T", "{ENTER}{RIGHT}{DOWN}{ENTER}", "S"},
      {"chest page move", "T", "{PGDN}", "S"},
      {"chest contents", "T", "Z{DOWN}{DOWN}{ENTER}", "S"},
      {"staircase move", "T{RIGHT}", "{ENTER}{LEFT}{ENTER}", "S"},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Buffers before = run(c.setup).buffers;
    const Buffers edited = run(keys({c.setup, c.edit})).buffers;
    ASSERT_FALSE(edited == before) << "the edit changes nothing";
    EXPECT_TRUE(run(keys({c.setup, c.edit, Undo})).buffers == before) << "undo";
    EXPECT_TRUE(run(keys({c.setup, c.edit, Undo, Redo})).buffers == edited) << "redo";

    const std::vector<std::uint8_t> savedEdit = run(keys({c.setup, c.edit, c.save})).rom;
    EXPECT_NE(savedEdit, original);
    EXPECT_EQ(run(keys({c.setup, c.edit, Undo, Redo, c.save})).rom, savedEdit) << "redone, saved";
    EXPECT_EQ(run(keys({c.setup, c.edit, Undo, c.save})).rom, run(keys({c.setup, c.save})).rom)
        << "undone, saved";
  }
}

// With the mouse, a click in draw mode is one step, and so is a click with the drag that
// follows it, as a draw-mode stroke of the arrow keys is.
TEST_F(EditJournalRun, MouseStrokesAreOneStepEach) {
  struct Case {
    const char* name;
    std::string setup;
    std::string first;
    std::string second;
  };
  const Case cases[] = {
      {"town clicks", "++{TAB}", "{CLICK 40,40}", "{CLICK 72,24}"},
      {"town strokes", "++{TAB}", "{CLICK 40,40}{DRAG 100,40}{DRAG 100,8}",
       "{CLICK 24,72}{DRAG 24,120}"},
      {"overworld clicks", "OE+++{TAB}", "{CLICK 9,5}", "{CLICK 21,13}"},
      {"overworld strokes", "OE+++{TAB}", "{CLICK 1,5}{DRAG 13,5}{DRAG 13,17}",
       "{CLICK 1,25}{DRAG 21,25}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Buffers before = run(c.setup).buffers;
    const Buffers afterFirst = run(c.setup + c.first).buffers;
    const Buffers afterBoth = run(c.setup + c.first + c.second).buffers;
    ASSERT_FALSE(afterFirst == before) << "the first changes nothing";
    ASSERT_FALSE(afterBoth == afterFirst) << "the second changes nothing";
    EXPECT_TRUE(run(c.setup + c.first + Undo).buffers == before);
    EXPECT_TRUE(run(c.setup + c.first + c.second + Undo).buffers == afterFirst);
    EXPECT_TRUE(run(c.setup + c.first + c.second + Undo + Undo).buffers == before);
    EXPECT_TRUE(run(c.setup + c.first + c.second + Undo + Undo + Redo + Redo).buffers == afterBoth);
  }
}

TEST_F(EditJournalRun, NothingToUndoOrRedoPlaysTheRefusalTune) {
  const std::string places[] = {"", "O", "OE", "T"};
  for (const std::string& place : places) {
    SCOPED_TRACE("editor reached with \"" + place + "\"");
    EXPECT_FALSE(refused(run(place)));
    EXPECT_TRUE(refused(run(place + Undo)));
    EXPECT_TRUE(refused(run(place + Redo)));
  }
  // Browsing the overworld edits nothing, so it undoes nothing.
  EXPECT_TRUE(refused(run("{PGUP}" + Undo)));
}

// A map's unsaved steps stay with it when the user leaves it: coming back shows them, and there
// is nothing to redo. R puts the ROM's cells back as one step that Ctrl+Z takes back.
TEST_F(EditJournalRun, MapStepsStayWhenLeavingAndRevertIsAStep) {
  struct Case {
    const char* name;
    std::string edits;
    std::string leave;
  };
  const Case cases[] = {
      {"page keys", "{RIGHT}++{SPACE}{DOWN}{SPACE}", "{PGDN}{PGUP}"},
      {"P", "{RIGHT}++{SPACE}{DOWN}{SPACE}", "P5{ENTER}"},
      // The run bytes are read when the overworld is first entered.
      {"overworld", "O{ESC}N{RIGHT}++{SPACE}{DOWN}{SPACE}", "O{ESC}N"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Buffers edited = run(c.edits).buffers;
    const Outcome back = run(c.edits + c.leave);
    EXPECT_TRUE(back.buffers == edited);
    EXPECT_FALSE(refused(back));
    EXPECT_TRUE(refused(run(c.edits + c.leave + Redo)));
  }
  const std::string edits = "{RIGHT}++{SPACE}{DOWN}{SPACE}";
  EXPECT_TRUE(run(edits + "R").buffers == run("").buffers);
  EXPECT_TRUE(run(edits + "R" + Undo).buffers == run(edits).buffers);
  EXPECT_TRUE(run(edits + "R" + Undo + Redo).buffers == run("").buffers);
  EXPECT_TRUE(run(edits + "R" + Undo + Undo + Undo).buffers == run("").buffers);
}

// Leaving the other editors drops their unsaved steps from the buffers, but Ctrl+Y brings them
// back one by one.
TEST_F(EditJournalRun, StepsDroppedByLeavingComeBackWithRedo) {
  struct Case {
    const char* name;
    std::string edits;
    std::string leave;
  };
  const Case cases[] = {
      {"specials", "T{PGDN}Z{DOWN}{ENTER}", "{ESC}NT"},
      {"run editor", "O-{DOWN}]", "{ESC}NO"},
      {"super editor", "OE+{SPACE}{RIGHT}{SPACE}", "{ESC}E"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Buffers edited = run(c.edits).buffers;
    const Outcome back = run(c.edits + c.leave + Redo + Redo);
    EXPECT_TRUE(back.buffers == edited);
    EXPECT_FALSE(refused(back));
    EXPECT_TRUE(refused(run(c.edits + c.leave + Redo + Redo + Redo)));
  }
}

TEST_F(EditJournalRun, NewEditAfterLeavingKeepsTheEarlierOnes) {
  const Outcome o = run("{RIGHT}++{SPACE}{PGDN}{PGUP}{DOWN}{SPACE}" + Redo);
  EXPECT_TRUE(refused(o));
  // Cells (1, 0) and (1, 1) of the 10-cell-wide Throne Room.
  EXPECT_EQ(o.buffers.tiles[1], 2);
  EXPECT_EQ(o.buffers.tiles[11], 2);
  EXPECT_TRUE(run("{RIGHT}++{SPACE}{PGDN}{PGUP}{DOWN}{SPACE}" + Undo + Undo).buffers ==
              run("").buffers);
}

// Saving keeps the history: undoing past a save makes the map differ from the ROM again, and a
// new save writes the old cells back. The title's " *" follows.
TEST_F(EditJournalRun, UndoPastASaveDiffersFromTheRomAndSavesBack) {
  const std::string edit = "{RIGHT}++{SPACE}";
  const std::string starred = std::string(ThroneRoomTitle) + " *";
  EXPECT_EQ(run("").title, ThroneRoomTitle);
  EXPECT_EQ(run(edit).title, starred);
  EXPECT_EQ(run(edit + "S").title, ThroneRoomTitle);
  EXPECT_EQ(run(edit + "S" + Undo).title, starred);
  EXPECT_EQ(run(edit + "S" + Undo + Redo).title, ThroneRoomTitle);
  EXPECT_EQ(run(edit + "{PGDN}").title, "Quarvel - SAMPLE.NES - Tantegel Castle *");
  EXPECT_EQ(run(edit + "{PGDN}{PGUP}").title, starred);
  EXPECT_EQ(run(edit + "S{PGDN}").title, "Quarvel - SAMPLE.NES - Tantegel Castle");

  const std::vector<std::uint8_t> savedEdit = run(edit + "S").rom;
  ASSERT_NE(savedEdit, original);
  EXPECT_EQ(run(edit + "S" + Undo + "S").rom, run("S").rom);
  EXPECT_EQ(run(edit + "S" + Undo + "S" + Redo + "S").rom, savedEdit);
}

TEST_F(EditJournalRun, TitleNamesTheEditorsMapAndItsUnsavedState) {
  struct Case {
    std::string keys;
    const char* title;
  };
  const Case cases[] = {
      {"O", "Quarvel - SAMPLE.NES - Alefgard"},
      {"O-", "Quarvel - SAMPLE.NES - Alefgard *"},
      {"O-S", "Quarvel - SAMPLE.NES - Alefgard"},
      {"O-S" + Undo, "Quarvel - SAMPLE.NES - Alefgard *"},
      {"OE{ENTER}{RIGHT}{SPACE}", "Quarvel - SAMPLE.NES - Alefgard"},
      {"OE+{SPACE}", "Quarvel - SAMPLE.NES - Alefgard *"},
      {"OE+{SPACE}" + Undo, "Quarvel - SAMPLE.NES - Alefgard"},
      {"{PGUP}", "Quarvel - SAMPLE.NES - Alefgard"},
      {"{PGUP}{ESC}{RIGHT}", ThroneRoomTitle},
      {"T{PGDN}", nullptr},
  };
  for (const Case& c : cases) {
    const Outcome o = run(c.keys);
    if (c.title != nullptr) {
      EXPECT_EQ(o.title, c.title) << c.keys;
    } else {
      EXPECT_TRUE(o.title.ends_with(" *")) << c.keys << ": " << o.title;
    }
  }
}

TEST_F(EditJournalRun, BackupIsAVerifiedCopyThatNeverReplacesOne) {
  const std::vector<std::uint8_t> older = {'o', 'l', 'd'};
  const std::vector<std::uint8_t> oldest = {'o', 'l', 'd', 'e', 's', 't'};
  testing::writeFile(dir.file("SAMPLE.NES.bak"), oldest);
  testing::writeFile(dir.file("SAMPLE.NES.1.bak"), older);

  // Two saves in one run: one copy, of the ROM before the first.
  run("{RIGHT}++{SPACE}S{SPACE}{DOWN}S{ESC}", true);
  EXPECT_EQ(readFile(dir.file("SAMPLE.NES.bak")), oldest);
  EXPECT_EQ(readFile(dir.file("SAMPLE.NES.1.bak")), older);
  EXPECT_EQ(readFile(dir.file("SAMPLE.NES.2.bak")), original);
  EXPECT_FALSE(std::filesystem::exists(dir.file("SAMPLE.NES.3.bak")));

  // A run that writes nothing copies nothing; neither does a run without the option.
  run("{RIGHT}++{SPACE}{ESC}", true);
  run("{RIGHT}++{SPACE}S{ESC}", false);
  EXPECT_FALSE(std::filesystem::exists(dir.file("SAMPLE.NES.3.bak")));
  EXPECT_EQ(readFile(dir.file("SAMPLE.NES.2.bak")), original);
}

TEST_F(EditJournalRun, BackupComesBeforeTheFirstWriteOfEveryEditor) {
  // The specials save writes only changed records, so its save moves a chest first.
  const std::string saves[] = {"{RIGHT}++{SPACE}S", "O-S", "T{PGDN}S", "M{ENTER}"};
  for (const std::string& save : saves) {
    SCOPED_TRACE(save);
    std::filesystem::remove(dir.file("SAMPLE.NES.bak"));
    run(save, true);
    EXPECT_EQ(readFile(dir.file("SAMPLE.NES.bak")), original);
  }
  // A save with nothing to write writes nothing, so no copy is made either.
  for (const char* save : {"TS", "S", "OS"}) {
    SCOPED_TRACE(save);
    std::filesystem::remove(dir.file("SAMPLE.NES.bak"));
    run(save, true);
    EXPECT_FALSE(std::filesystem::exists(dir.file("SAMPLE.NES.bak")));
  }
}

}  // namespace
}  // namespace quarvel

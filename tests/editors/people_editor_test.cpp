// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The people editor driven by keys on a fixture ROM whose people tables fill the whole area with
// the game's list lengths, judged by the panel, the map's pixels and the file's bytes.
#include "editors/people/people_editor.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "editors/people/people_files.hpp"
#include "editors/town/town_editor.hpp"
#include "platform/screen.hpp"
#include "rom/people_tables.hpp"
#include "rom/rom_layout.hpp"
#include "support/people_fixture.hpp"
#include "support/test_session.hpp"
#include "ui/rom_dialogue.hpp"
#include "ui/tile_sheet.hpp"

namespace quarvel::editors {
namespace {

using rom::RomEdition;
using testing::ByteRange;
using testing::ReturnedNormally;

constexpr const char* RomFile = "GAME.NES";
// A script that ends with the editor still open gives this status, while an editor that returns by
// itself gives ReturnedNormally. Tests that read the panel therefore stop on Exhausted, and tests
// of leaving expect ReturnedNormally.
constexpr int Exhausted = platform::KeysExhaustedStatus;
constexpr int Kol = 7;  // index 3: 9 walking and 7 standing people
// The tables' blocks are reached by this index, while the editor's current map takes the map
// number 7; the two must not be mixed up.
constexpr std::size_t KolIndex = 3;
// Where Kol's block starts with the game's block order and lengths: its first person's bytes.
constexpr std::size_t KolAt = 0x18C3;
constexpr int PictureColour = 1;
constexpr int PersonColour = 7;
constexpr int SelectedColour = 15;

// Gives every town picture a size of 16 by 16 and sets only the first of the four words in each
// row, which the screen shows as colour 1. Any other colour inside a cell must then come from what
// the editor draws over the map.
void solidTileSheet(ui::Session& s) {
  for (int n = 0; n < rom::TownPictureCount; ++n) {
    const std::size_t w = rom::townPictureWord(n);
    s.TileSheet[w] = 16;
    s.TileSheet[w + 1] = 16;
    for (std::size_t row = 0; row < 16; ++row) s.TileSheet[w + 2 + row * 4] = 0xFFFF;
  }
}

// One test's world: a scratch ROM file, a session loaded from it, and copies of the bytes and
// tables it started with, to judge the result against. The references p and s are initialised from
// session, so session has to stay declared before them.
struct Workspace {
  testing::ScratchDir dir;
  testing::Session session;
  platform::Platform& p = session.p();
  ui::Session& s = session.s();
  std::vector<std::uint8_t> original;
  rom::PeopleTables tables;

  explicit Workspace(RomEdition edition = RomEdition::DragonWarrior, int map = Kol,
                     rom::PeopleTables people = testing::peopleFixture())
      : tables(std::move(people)) {
    original = testing::makeFixtureRom(edition);
    // Only the Dragon Warrior fixture gets the people tables; for another edition the member
    // tables does not describe the file.
    if (edition == RomEdition::DragonWarrior) testing::setPeopleTables(original, tables);
    testing::writeFile(dir.file(RomFile), original);
    s.romName = RomFile;
    s.edition = edition;
    const auto& layout = rom::layoutFor(edition);
    std::copy_n(original.begin() + layout.mapBlock, rom::MapBlockBytes, s.MapBlock.begin());
    // The map block and its disk copy start out equal, so the town editor has no map change of its
    // own to ask about when a test leaves through it.
    s.MapBlockOnDisk = s.MapBlock;
    // refused() looks for the refusal tune in this log, so the path has to be set before any keys
    // run.
    session.platform->soundLogPath = dir.file("sound.log");
    platform::setScreenMode(session.platform->screen, platform::ScreenMode::Picture);
    solidTileSheet(s);
    // Comes after the file is written and the name and edition are set. A test that changes the
    // file's tables afterwards has to load them again, as the one with broken tables does.
    loadPeopleTables(p, s);
    s.editor.currentMap = static_cast<std::int16_t>(map);
    // Cell (5, 10) is free in Kol, so N can add a person there without first moving the cursor.
    s.editor.cursorX = 5;
    s.editor.cursorY = 10;
  }

  // Opens the editor anew on the same session. Edits to the tables last from one call to the next,
  // but Tantegel opens on its castle set again, so a script has to repeat its {TAB}.
  int run(const std::string& keys) {
    session.keys(keys);
    return session.run([&] { runPeopleEditor(p, s); });
  }
  std::vector<std::uint8_t> file() const { return testing::readFile(dir.file(RomFile)); }
  std::vector<ByteRange> fileChanges() const { return testing::changedRanges(original, file()); }
  // Dereferences the result unchecked, so it may be called only while the file's people tables
  // read as valid.
  rom::PeopleTables onDisk() const { return *rom::readPeopleTables(file()).tables; }
  // Finds the tune anywhere in the log: it tells that some key was refused, not which one. A test
  // that blames a certain key must first check that nothing was refused before it.
  bool refused() const {
    return session.soundLog().find(testing::playedTune(s.editor.refusalTune)) != std::string::npos;
  }
  std::string bottomRow() const { return session.textAt(30, 1, 60); }
};

// Text read from the screen keeps the blanks up to the width asked for, so they are cut before
// comparing with a message.
std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

TEST(PeopleEditor, ThePanelDescribesTheSelectedPersonAndTheArea) {
  Workspace w;
  ASSERT_EQ(w.run(""), Exhausted);
  EXPECT_EQ(w.session.panelText(1), "Village of Kol");
  // Kol's first person: type 3, (1, 4), facing up, talk 0x25.
  EXPECT_EQ(w.session.panelText(3, 12),
            "People Editor\n"
            "Person 1/16\n"
            "Walking\n"
            "Shopkeeper\n"
            "Facing: Up\n"
            "Talk: 25 text\n"
            "X,Y=1,4\n"
            "People:\n"
            "432/432 bytes\n"
            "\n");
  EXPECT_EQ(w.session.panelText(18), "\u2191\u2193: Select person");
  EXPECT_EQ(w.session.panelText(29), "ESC: Exit");

  // Walking people are numbered before standing ones: Kol's 9 walking are 1 to 9 and its 7
  // standing 10 to 16, so going up from 1 lands on a standing person.
  ASSERT_EQ(w.run("{UP}"), Exhausted);
  EXPECT_EQ(w.session.panelText(4, 5), "Person 16/16\nStanding\n") << "Up wraps to the last";
}

TEST(PeopleEditor, PeopleAreFramedInColour7WithTheSelectedOneIn15) {
  Workspace w;
  ASSERT_EQ(w.run("{DOWN}"), Exhausted);
  // Person 1 (2, 4) is selected; person 0 at (1, 4) and person 2 at (3, 4) are not.
  for (auto [x, selected] : {std::pair{1, false}, {2, true}, {3, false}}) {
    const int px = 16 * x;
    const int py = 16 * 4;
    const int colour = selected ? SelectedColour : PersonColour;
    // Two opposite corners, and two points one pixel in from an edge, so a frame only one pixel
    // thick would fail. The three people stand side by side, which also shows that the selected
    // frame does not spill into its neighbours' cells.
    for (auto [dx, dy] : {std::pair{0, 0}, {15, 15}, {1, 1}, {14, 8}}) {
      EXPECT_EQ(w.session.pixel(px + dx, py + dy), colour) << x << " at " << dx << "," << dy;
    }
  }
  EXPECT_EQ(w.session.pixel(16 * 20 + 8, 16 * 4 + 8), PictureColour) << "nobody at (20, 4)";
  // The fixed markers are gone: the people tables stand in for them.
  EXPECT_EQ(w.session.pixel(16 * 12, 16 * 1), PictureColour) << "Kol's fixed marker at (12, 1)";
}

// Traced for person 0, whose first byte is 3 << 5 | 1 = 0x61: one + gives 4 << 5 | 1 = 0x81 and
// two - give 0x21. Two F turn facing 0 into 2, so 0x04 becomes 0x44, and four come back round to
// 0. Five steps up from y 4 pass 0 and wrap to 23, which is 0x17. Person 1's bytes start 3 later,
// so its y is at KolAt + 4.
TEST(PeopleEditor, EachChangeWritesExactlyItsByte) {
  struct Case {
    const char* keys;
    std::size_t at;
    std::uint8_t value;
  };
  // Person 0: TTTXXXXX = 011 00001, 0FFYYYYY = 000 00100, talk 0x25; person 1 follows.
  const Case cases[] = {
      {"+S", KolAt, 0x81},
      {"--S", KolAt, 0x21},
      {"=S", KolAt, 0x81},
      {"FFS", KolAt + 1, 0x44},
      {"FFFFS", KolAt + 1, 0x04},
      {"]S", KolAt + 2, 0x26},
      {"[[S", KolAt + 2, 0x23},
      {"{ENTER}{DOWN}{DOWN}{ENTER}S", KolAt + 1, 0x06},
      {"{ENTER}{UP}{UP}{UP}{UP}{UP}{ENTER}S", KolAt + 1, 0x17},
      {"{DOWN}{ENTER}{DOWN}{ENTER}S", KolAt + 4, 0x25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Workspace w;
    ASSERT_EQ(w.run(c.keys), Exhausted);
    const auto after = w.file();
    // FFFF ends on the byte it began with, and a comparison of files lists only bytes that differ,
    // so the expected list is empty here.
    if (c.value == w.original[c.at]) {
      EXPECT_TRUE(w.fileChanges().empty());
      continue;
    }
    // A range names its first and last byte, both included, so equal ends mean a single byte.
    EXPECT_EQ(w.fileChanges(), (std::vector<ByteRange>{{c.at, c.at}}));
    EXPECT_EQ(after[c.at], c.value);
  }
}

// A person takes 3 bytes, so removing one turns 432 into 429. The lists behind it move 3 bytes
// forward in the file and the 3 bytes freed at the area's end are filled with 0xFF. Kol's walking
// list still starts at KolAt, so its own address stays as it was.
TEST(PeopleEditor, RemovingRepacksTheAreaAndKeepsEveryOtherList) {
  Workspace w;
  ASSERT_EQ(w.run("XS"), Exhausted);
  EXPECT_EQ(w.session.panelText(11), "429/432 bytes");
  const rom::PeopleTables after = w.onDisk();
  for (std::size_t i = 0; i < rom::PeopleIndexCount; ++i) {
    if (i == KolIndex) continue;
    EXPECT_EQ(after.blocks[i], w.tables.blocks[i]) << "index " << i;
  }
  auto kol = w.tables.blocks[KolIndex];
  kol.walking.erase(kol.walking.begin());
  EXPECT_EQ(after.blocks[KolIndex], kol);
  const auto bytes = w.file();
  const std::size_t areaEnd = rom::PeopleAreaOffset + rom::PeopleAreaBytes;
  EXPECT_EQ(std::vector(bytes.begin() + areaEnd - 3, bytes.begin() + areaEnd),
            std::vector<std::uint8_t>(3, 0xFF));
  // Kol's standing address and Garinham's two moved; nothing outside the tables changed.
  for (const ByteRange& r : w.fileChanges()) {
    EXPECT_GE(r.first, static_cast<std::size_t>(rom::PeopleImageOffset));
    EXPECT_LT(r.last, areaEnd);
  }
  EXPECT_EQ(w.fileChanges().front(), (ByteRange{0x1744 + 2 * 5, 0x1744 + 2 * 5}))
      << "Garinham's walking address, first in the file, moves 3 bytes back";
}

TEST(PeopleEditor, AddingPutsAStandingPersonAtTheCursor) {
  Workspace w;
  // The X comes first because the fixture's area is full and N would be refused. It takes person 1
  // from the walking list, 9 to 8, and N then brings the standing list from 7 to 8, so the total
  // is 16 again.
  ASSERT_EQ(w.run("{DOWN}XNS"), Exhausted);
  const rom::PeopleTables after = w.onDisk();
  ASSERT_EQ(after.blocks[KolIndex].standing.size(), 8u);
  // A new person goes to the end of the standing list with type 0, facing 2 and talk byte 0x16, at
  // the cursor's cell.
  EXPECT_EQ(after.blocks[KolIndex].standing.back(), (rom::Person{0, 5, 10, 2, 0x16, false}));
  EXPECT_EQ(after.blocks[KolIndex].walking.size(), 8u);
  EXPECT_EQ(w.session.panelText(4, 6), "Person 16/16\nStanding\nMan\n") << "the new one selected";
  for (std::size_t i = 0; i < rom::PeopleIndexCount; ++i) {
    if (i == KolIndex) continue;
    EXPECT_EQ(after.blocks[i], w.tables.blocks[i]) << "index " << i;
  }
}

TEST(PeopleEditor, RefusalsSayWhyAndChangeNothing) {
  struct Case {
    const char* what;
    int map;
    int cursorX, cursorY;
    // Keys run first, to clear away any other reason for a refusal. In the cases that add a
    // person, X frees 3 bytes so that the full area is not what stops them.
    const char* setup;
    const char* keys;
    const char* reason;
  };
  const Case cases[] = {
      {"adding to a full area", Kol, 5, 10, "", "N",
       "The people area is full: remove someone first"},
      {"adding at 0,0", Kol, 0, 0, "X", "N",
       "No one can stand at 0,0: the game takes it for an empty slot"},
      {"adding on someone", Kol, 3, 4, "X", "N", "Someone already stands there"},
      {"adding to ten standing people", 8, 5, 10, "X", "N", "The standing list already holds 10"},
      {"walking to a full standing list", 8, 5, 10, "", "W", "The standing list already holds 10"},
      {"moving onto someone", Kol, 5, 10, "", "{ENTER}{RIGHT}{ENTER}",
       "Someone already stands there"},
      {"Tab off Tantegel", Kol, 5, 10, "", "{TAB}",
       "Only Tantegel Castle has a second set of people"},
      {"undo with nothing done", Kol, 5, 10, "", "{CTRLZ}", "Nothing to undo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace w(RomEdition::DragonWarrior, c.map);
    w.s.editor.cursorX = static_cast<std::int16_t>(c.cursorX);
    w.s.editor.cursorY = static_cast<std::int16_t>(c.cursorY);
    ASSERT_EQ(w.run(c.setup), Exhausted);
    const rom::PeopleTables before = *w.s.People;
    const bool setupChanged = before != *w.s.PeopleOnDisk;
    // Without this check a refusal during the setup would satisfy the one expected from the keys.
    ASSERT_FALSE(w.refused());
    ASSERT_EQ(w.run(std::string(c.keys) + "S"), Exhausted);
    EXPECT_TRUE(w.refused());
    EXPECT_EQ(*w.s.People, before);
    // After an X in the setup, S has that removal to write; with no setup the file must stay as it
    // was.
    EXPECT_EQ(w.fileChanges().empty(), !setupChanged) << "S writes only what the setup did";
    // The keys run again without S, because the next key clears the reason from the bottom row.
    // The refused keys changed nothing, so they are refused the same way a second time.
    ASSERT_EQ(w.run(c.keys), Exhausted);
    EXPECT_EQ(trimmed(w.bottomRow()), c.reason);
  }
}

TEST(PeopleEditor, TheReasonGoesWithTheNextKey) {
  Workspace w;
  ASSERT_EQ(w.run("N{DOWN}"), Exhausted);
  EXPECT_EQ(trimmed(w.bottomRow()), "");
}

TEST(PeopleEditor, TabOnTantegelEditsThePeopleAfterTheFall) {
  Workspace w(RomEdition::DragonWarrior, 4);
  ASSERT_EQ(w.run("{TAB}"), Exhausted);
  EXPECT_EQ(w.session.panelText(12), "Set: after the fall");
  EXPECT_EQ(w.session.panelText(4), "Person 1/16");
  ASSERT_EQ(w.run("{TAB}+S"), Exhausted);
  // Index 11's block is the fourth in the area, at 0x17C8: its first person's type 3 -> 4.
  EXPECT_EQ(w.fileChanges(), (std::vector<ByteRange>{{0x17C8, 0x17C8}}));
  EXPECT_EQ(w.file()[0x17C8], (4 << 5) | 1);
  ASSERT_EQ(w.run("{TAB}{TAB}"), Exhausted);
  EXPECT_EQ(w.session.panelText(12), "Set: castle");
}

// Undo takes the newest edit first: after + and F, one undo drops the facing and keeps type 4, and
// a second brings back what is on disk.
TEST(PeopleEditor, UndoAndRedoStepThroughTheEdits) {
  {
    Workspace w;
    ASSERT_EQ(w.run("+F{CTRLZ}"), Exhausted);
    EXPECT_EQ(w.s.People->blocks[KolIndex].walking[0].type, 4);
    EXPECT_EQ(w.s.People->blocks[KolIndex].walking[0].facing, 0);
  }
  {
    Workspace w;
    ASSERT_EQ(w.run("+F{CTRLZ}{CTRLZ}"), Exhausted);
    EXPECT_EQ(w.s.People, w.s.PeopleOnDisk);
  }
  {
    Workspace w;
    ASSERT_EQ(w.run("X{CTRLZ}{CTRLY}{CTRLY}"), Exhausted);
    EXPECT_EQ(trimmed(w.bottomRow()), "Nothing to redo");
  }
  {
    Workspace w;
    ASSERT_EQ(w.run("X{CTRLZ}{CTRLY}S"), Exhausted);
    EXPECT_EQ(w.onDisk().blocks[KolIndex].walking.size(), 8u);
  }
}

// What the tables and the panel show after a key script, each script run in a fresh workspace.
struct Seen {
  rom::PeopleTables tables;
  std::string panel;
};

Seen seenAfter(int map, const std::string& keys,
               const rom::PeopleTables& people = testing::peopleFixture()) {
  Workspace w(RomEdition::DragonWarrior, map, people);
  // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a function
  // that returns one.
  EXPECT_EQ(w.run(keys), Exhausted) << keys;
  return {*w.s.People, w.session.panelText(3, 15)};
}

// An undo gives back the lists and the selection (Tantegel's set and the person) the edit was
// made with; a redo gives back the lists the edit made and the selection the undo was made from.
TEST(PeopleEditor, UndoAndRedoGiveBackTheListsAndTheSelection) {
  struct Case {
    const char* what;
    int map;
    const char* before;   // keys up to the edit
    const char* edit;     // one step
    const char* between;  // keys between the edit and its undo
  };
  const Case cases[] = {
      {"a type", Kol, "{DOWN}{DOWN}", "+", "{DOWN}"},
      {"the facing", Kol, "{DOWN}", "F", "{UP}{UP}"},
      {"the talk byte", Kol, "", "[", "{DOWN}"},
      {"a move", Kol, "{DOWN}{DOWN}", "{ENTER}{DOWN}{RIGHT}{ENTER}", "{UP}"},
      {"removing a walking person", Kol, "{DOWN}{DOWN}", "X", "{DOWN}"},
      {"removing the last standing person", Kol, "{UP}", "X", ""},
      {"adding a person", Kol, "X{DOWN}{DOWN}", "N", "{UP}"},
      {"walking to standing", Kol, "{DOWN}", "W", "{UP}"},
      {"standing to walking", Kol, "{UP}", "W", "{DOWN}"},
      {"Tantegel after the fall", 4, "{TAB}{DOWN}", "+", "{TAB}"},
      {"Tantegel's castle set", 4, "", "F", "{TAB}{DOWN}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string edited = std::string(c.before) + c.edit;
    const std::string undone = edited + c.between + "{CTRLZ}";
    const Seen start = seenAfter(c.map, c.before);
    const Seen done = seenAfter(c.map, edited);
    const Seen beforeUndo = seenAfter(c.map, edited + c.between);
    // An edit that changed nothing would let the comparisons of the tables below pass without
    // proving anything.
    ASSERT_NE(done.tables, start.tables);

    const Seen back = seenAfter(c.map, undone);
    EXPECT_EQ(back.tables, start.tables);
    EXPECT_EQ(back.panel, start.panel);
    const Seen again = seenAfter(c.map, undone + "{CTRLY}");
    EXPECT_EQ(again.tables, done.tables);
    EXPECT_EQ(again.panel, beforeUndo.panel);
    const Seen twice = seenAfter(c.map, undone + "{CTRLY}{CTRLZ}");
    EXPECT_EQ(twice.tables, start.tables);
    EXPECT_EQ(twice.panel, start.panel);
  }
}

// The file after a save that follows undo and redo, compared whole: the fixture's layout with the
// edits still done, whatever was saved on the way.
TEST(PeopleEditor, ASaveAfterUndoAndRedoWritesTheListsAsTheyStand) {
  struct Case {
    const char* keys;
    void (*edit)(rom::PeopleBlock& kol);
  };
  const Case cases[] = {
      {"+S{CTRLZ}S", [](rom::PeopleBlock&) {}},
      {"+S{CTRLZ}]S", [](rom::PeopleBlock& kol) { ++kol.walking[0].talk; }},
      {"XS{CTRLZ}{DOWN}XS",
       [](rom::PeopleBlock& kol) { kol.walking.erase(kol.walking.begin() + 1); }},
      {"XN{CTRLZ}{CTRLZ}{CTRLY}S",
       [](rom::PeopleBlock& kol) { kol.walking.erase(kol.walking.begin()); }},
      {"{DOWN}W{CTRLZ}{CTRLY}S",
       [](rom::PeopleBlock& kol) {
         // The copy has to come before the erase, after which walking[1] is the next person.
         kol.standing.push_back(kol.walking[1]);
         kol.walking.erase(kol.walking.begin() + 1);
       }},
      {"{UP}XS{CTRLZ}{CTRLY}{CTRLZ}S", [](rom::PeopleBlock&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Workspace w;
    ASSERT_EQ(w.run(c.keys), Exhausted);
    rom::PeopleTables expected = w.tables;
    c.edit(expected.blocks[KolIndex]);
    std::vector<std::uint8_t> file = w.original;
    testing::setPeopleTables(file, expected);
    EXPECT_EQ(testing::changedRanges(file, w.file()), std::vector<ByteRange>{});
  }
}

// What counts as unsaved is the difference from the last save, not from the file first opened.
// Undoing after a save therefore brings up the question, and redoing makes it go away.
TEST(PeopleEditor, UndoingPastASaveIsAnUnsavedChange) {
  {
    Workspace w;
    ASSERT_EQ(w.run("+S{CTRLZ}{ESC}"), Exhausted);
    EXPECT_EQ(w.session.panelText(1, 2), "Save First?\nY/N\n");
  }
  {
    Workspace w;
    ASSERT_EQ(w.run("+S{CTRLZ}{ESC}Y"), ReturnedNormally);
    EXPECT_TRUE(w.fileChanges().empty()) << "the save put the byte back";
  }
  {
    Workspace w;
    ASSERT_EQ(w.run("+S{CTRLZ}{CTRLY}{ESC}"), ReturnedNormally) << "redone to what was saved";
    EXPECT_EQ(w.fileChanges(), (std::vector<ByteRange>{{KolAt, KolAt}}));
  }
}

// Tantegel's castle set and its set after the fall share their bytes while they hold the same
// people. A save of an edit lays the castle set out on its own; undoing the edit brings back the
// sharing, so the bytes count once again and the next save shares them again.
TEST(PeopleEditor, UndoingPastASaveThatSeparatedASharedSetSharesItAgain) {
  rom::PeopleTables shared = testing::peopleFixture();
  shared.blocks[rom::AfterDragonlordIndex] = shared.blocks[0];
  shared.sharedWith[rom::AfterDragonlordIndex] = 0;
  shared.blocks[7].standing.clear();  // room for the castle set on its own
  constexpr int Tantegel = 4;
  {
    Workspace w(RomEdition::DragonWarrior, Tantegel, shared);
    ASSERT_EQ(w.run("+S"), Exhausted);
    EXPECT_EQ(w.session.panelText(11), "414/432 bytes");
    EXPECT_NE(w.onDisk().sharedWith[rom::AfterDragonlordIndex], 0);
  }
  EXPECT_EQ(seenAfter(Tantegel, "", shared).panel, seenAfter(Tantegel, "+S{CTRLZ}", shared).panel);
  {
    Workspace w(RomEdition::DragonWarrior, Tantegel, shared);
    ASSERT_EQ(w.run("+S{CTRLZ}S"), Exhausted);
    EXPECT_EQ(w.session.panelText(11), "352/432 bytes");
    EXPECT_TRUE(w.fileChanges().empty()) << "laid out shared, as the fixture was";
  }
  {
    // Saved with the second edit undone, the sets no longer share; redoing and undoing that edit
    // comes back to what was saved.
    Workspace w(RomEdition::DragonWarrior, Tantegel, shared);
    // + separates the sets and the save holds that edit alone. F is then redone and undone, which
    // ends on the saved lists, so {ESC} leaves at once.
    ASSERT_EQ(w.run("+F{CTRLZ}S{CTRLY}{CTRLZ}{ESC}"), ReturnedNormally) << "nothing unsaved";
  }
  {
    // Saved between the edit that separated the sets and the edits that made them equal again:
    // redoing those shares the sets again, as they were before the save.
    Workspace w(RomEdition::DragonWarrior, Tantegel, shared);
    // The first F separates the sets and the fourth makes them equal again. The save falls after
    // the fourth is undone, with three turns in the file, and the redo then brings the count back
    // to 352.
    ASSERT_EQ(w.run("FFFF{CTRLZ}S{CTRLY}"), Exhausted);
    EXPECT_EQ(w.session.panelText(11), "352/432 bytes");
    ASSERT_EQ(w.run("S"), Exhausted);
    EXPECT_TRUE(w.fileChanges().empty());
  }
  {
    Workspace once(RomEdition::DragonWarrior, Tantegel, shared);
    ASSERT_EQ(once.run("+S"), Exhausted);
    Workspace w(RomEdition::DragonWarrior, Tantegel, shared);
    // The save in the middle writes the sets shared again, and the last one has to separate them
    // just as a single +S does.
    ASSERT_EQ(w.run("+S{CTRLZ}S{CTRLY}S"), Exhausted);
    EXPECT_EQ(testing::changedRanges(once.file(), w.file()), std::vector<ByteRange>{});
  }
}

// Picking a person up and putting them down on the same cell must leave no entry in the undo
// history, or {CTRLZ} would seem to do nothing.
TEST(PeopleEditor, PlacingAPersonWhereTheyStandIsNoStep) {
  Workspace w;
  ASSERT_EQ(w.run("{ENTER}{ENTER}{CTRLZ}"), Exhausted);
  EXPECT_TRUE(w.refused());
  EXPECT_EQ(trimmed(w.bottomRow()), "Nothing to undo");
}

// Whether something changed is what the tables hold, not how many steps were made.
TEST(PeopleEditor, EditsThatCancelOutLeaveNothingToSave) {
  // {UP} selects the last standing person. W adds to the end of the standing list, so the second W
  // puts them back in their old place and the lists compare equal, order included.
  for (const char* keys : {"FFFF{ESC}", "+-{ESC}", "][{ESC}", "{UP}WW{ESC}"}) {
    SCOPED_TRACE(keys);
    Workspace w;
    ASSERT_EQ(w.run(keys), ReturnedNormally) << "no question asked";
    EXPECT_TRUE(w.fileChanges().empty());
  }
}

TEST(PeopleEditor, LeavingAsksToSaveOnlyWhenSomethingChanged) {
  {
    Workspace w;
    ASSERT_EQ(w.run("{ESC}"), ReturnedNormally);
    EXPECT_TRUE(w.fileChanges().empty());
  }
  {
    Workspace w;
    // If the editor asked its question here, the script would have no key left to answer it and
    // the status would be Exhausted.
    ASSERT_EQ(w.run("+{CTRLZ}{ESC}"), ReturnedNormally) << "undone to what the ROM holds";
  }
  {
    Workspace w;
    ASSERT_EQ(w.run("+{ESC}"), Exhausted);
    EXPECT_EQ(w.session.panelText(1, 2), "Save First?\nY/N\n");
  }
  {
    Workspace w;
    ASSERT_EQ(w.run("+{ESC}N"), ReturnedNormally);
    EXPECT_TRUE(w.fileChanges().empty());
    EXPECT_EQ(w.s.People, w.s.PeopleOnDisk) << "the edit is dropped";
  }
  {
    Workspace w;
    ASSERT_EQ(w.run("+{ESC}Y"), ReturnedNormally);
    EXPECT_EQ(w.fileChanges(), (std::vector<ByteRange>{{KolAt, KolAt}}));
  }
}

TEST(PeopleEditor, ElsewhereItIsRefusedWithTheReason) {
  struct Case {
    const char* what;
    RomEdition edition;
    int map;
    bool breakTables;
    const char* reason;
  };
  const Case cases[] = {
      {"Dragon Quest", RomEdition::DragonQuest, Kol, false, "Not known for this edition"},
      {"a map with no people", RomEdition::DragonWarrior, 15, false, "No people on this map"},
      {"tables not valid", RomEdition::DragonWarrior, Kol, true,
       "People tables not valid: entry 0 points outside the area"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace w(c.edition, c.map);
    if (c.breakTables) {
      // Clears the high byte of the first entry's address, which then points below the area. The
      // change is made in original too, so that fileChanges() compares with the broken file and
      // not with the fixture.
      w.original[rom::PeopleImageOffset + 1] = 0;
      testing::writeFile(w.dir.file(RomFile), w.original);
      loadPeopleTables(w.p, w.s);
    }
    // Starts as true so that only a false returned by the editor can pass the check below.
    bool ran = true;
    // Had the editor opened, these keys would have edited and saved, and the file comparison would
    // show it.
    w.session.keys("+S{ESC}");
    ASSERT_EQ(w.session.run([&] { ran = runPeopleEditor(w.p, w.s); }), ReturnedNormally);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(w.refused());
    EXPECT_EQ(trimmed(w.bottomRow()), c.reason);
    EXPECT_TRUE(w.fileChanges().empty());
  }
}

TEST(PeopleEditor, KeyAOpensItFromTheTownEditorOnPeopleMapsOnly) {
  Workspace w;
  // The first {ESC} leaves the people editor and the second the town editor, so returning normally
  // shows that control came back to the town editor in between.
  w.session.keys("A+S{ESC}{ESC}");
  ASSERT_EQ(w.session.run([&] { editors::runTownEditor(w.p, w.s); }), ReturnedNormally);
  EXPECT_EQ(w.fileChanges(), (std::vector<ByteRange>{{KolAt, KolAt}}));

  Workspace v(RomEdition::DragonWarrior, 2);
  v.session.keys("A");
  // A refused A leaves the town editor waiting for its next key, so this script runs out instead
  // of returning.
  ASSERT_EQ(v.session.run([&] { editors::runTownEditor(v.p, v.s); }), Exhausted);
  EXPECT_TRUE(v.refused());
  EXPECT_EQ(trimmed(v.bottomRow()), "No people on this map");
  EXPECT_EQ(v.session.panelText(3), "Keys:") << "still the town editor";
}

}  // namespace
}  // namespace quarvel::editors

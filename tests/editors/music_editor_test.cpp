// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "editors/music/music_editor.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen.hpp"
#include "rom/rom_layout.hpp"
#include "support/test_session.hpp"

namespace quarvel::editors {
namespace {

using rom::RomEdition;
using testing::ByteRange;
using testing::ReturnedNormally;

constexpr const char* RomFile = "GAME.NES";
// The status of a run whose scripted keys ran out while the editor still waited for input; a
// script ending in Enter or Esc gives ReturnedNormally instead.
constexpr int Exhausted = platform::KeysExhaustedStatus;

// A fixture ROM whose song byte for `map` holds `song`, and a picture-mode session on it.
struct Workspace {
  testing::ScratchDir dir;
  testing::Session session;
  // These references point into `session`, so it must stay declared above them: members are
  // initialised in declaration order.
  platform::Platform& p = session.p();
  ui::Session& s = session.s();
  // The ROM image with the song already patched in, so any difference from file() was written by
  // the editor.
  std::vector<std::uint8_t> original;
  std::size_t songByte;

  Workspace(RomEdition edition, std::int16_t map, std::uint8_t song) {
    // The table holds one byte per map, indexed by map number: Dragon Warrior's map 5 is at 0x31BE
    // + 5 = 0x31C3.
    songByte = static_cast<std::size_t>(rom::layoutFor(edition).musicTable + map);
    original = testing::makeFixtureRom(edition);
    original[songByte] = song;
    testing::writeFile(dir.file(RomFile), original);
    s.romName = RomFile;
    s.edition = edition;
    s.editor.currentMap = map;
    platform::setScreenMode(session.platform->screen, platform::ScreenMode::Picture);
  }

  int run(const std::string& keys) {
    session.keys(keys);
    return session.run([&] { runMusicEditor(p, s); });
  }

  std::vector<std::uint8_t> file() const { return testing::readFile(dir.file(RomFile)); }
};

// An empty script leaves the panel as first drawn. Rows 3 to 16 are compared, which puts the song
// number on row 14 and its name on row 15.
TEST(MusicEditor, ShowsTheKeysAndTheSongOfTheCurrentMap) {
  Workspace w(RomEdition::DragonWarrior, 5, 2);
  ASSERT_EQ(w.run(""), Exhausted);
  EXPECT_EQ(w.session.panelText(3, 16),
            "\n"
            "\u2191\u2193: Change Song\n"
            "Pg \u2191\u2193: Inc/Dec 10\n"
            "Enter: Finished\n"
            "ESC: Cancel\n"
            "\n\n\n\n\n"
            "Music Editor\n"
            "Song 2/255\n"
            "2- Throne Room\n"
            "\n");
}

// Up subtracts 1 and Down adds 1. The paging step is 16, the panel's "10" being hexadecimal, and
// values wrap modulo 256: 250 + 16 = 266 shows 10, and 5 - 16 = -11 shows 245. The number is shown
// in decimal, the name's prefix in hexadecimal. The cases going from longer to shorter text fail
// if a redraw leaves old characters behind.
TEST(MusicEditor, KeysStepTheValueWithinAByte) {
  struct Case {
    const char* what;
    std::uint8_t start;
    const char* keys;
    const char* value;
    const char* name;
  };
  const Case cases[] = {
      {"Up from 0", 0, "{UP}", "Song 255/255", "FF-Sound Effect"},
      {"Down from 255", 255, "{DOWN}", "Song 0/255", "0- No music"},
      {"Page Down from 250", 250, "{PGDN}", "Song 10/255", "A- Cave 5"},
      {"Page Up from 5", 5, "{PGUP}", "Song 245/255", "F5-Sound Effect"},
      {"Page Down then Up", 0x31, "{PGDN}{PGUP}{PGUP}", "Song 33/255", "21-Sound Effect"},
      {"the first sound effect", 27, "", "Song 27/255", "1B-Sound Effect"},
      {"the last song", 27, "{UP}", "Song 26/255", "1A-Level Up"},
      {"a shorter number and name", 100, "{UP}{UP}{UP}{UP}{UP}{PGUP}{PGUP}{PGUP}{PGUP}{UP}",
       "Song 30/255", "1E-Sound Effect"},
      {"a long name then a short one", 0x0F, "{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}", "Song 21/255",
       "15-Inn"},
      {"other keys leave it", 14, "{LEFT}{RIGHT}x{TAB}", "Song 14/255", "E- Battle Music"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace w(RomEdition::DragonWarrior, 4, c.start);
    ASSERT_EQ(w.run(c.keys), Exhausted);
    EXPECT_EQ(w.session.panelText(14), c.value);
    EXPECT_EQ(w.session.panelText(15), c.name);
    EXPECT_EQ(w.file(), w.original) << "nothing is written before Enter";
  }
}

TEST(MusicEditor, EnterWritesExactlyTheSongByteOfTheMap) {
  struct Case {
    const char* what;
    RomEdition edition;
    std::int16_t map;
    // Spelled out rather than taken from the workspace's songByte, so a wrong table address in the
    // layout fails the test too.
    std::size_t offset;
    std::uint8_t start;
    const char* keys;
    std::uint8_t written;
  };
  const Case cases[] = {
      {"Dragon Warrior town", RomEdition::DragonWarrior, 5, 0x31BE + 5, 0x04, "{UP}{UP}{ENTER}",
       0x02},
      {"Dragon Warrior overworld", RomEdition::DragonWarrior, 1, 0x31BF, 0x05, "{PGDN}{ENTER}",
       0x15},
      {"Dragon Quest cave", RomEdition::DragonQuest, 29, 0x33C1 + 29, 0x0D, "{DOWN}{ENTER}", 0x0E},
      {"Dragon Quest overworld", RomEdition::DragonQuest, 1, 0x33C2, 0xFF, "{DOWN}{ENTER}", 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace w(c.edition, c.map, c.start);
    ASSERT_EQ(w.run(c.keys), ReturnedNormally);
    // Both ends of a ByteRange are inclusive, so this is a single changed byte. Each case must end
    // on a value other than its start, or there would be no range at all.
    EXPECT_EQ(testing::changedRanges(w.original, w.file()),
              (std::vector<ByteRange>{{c.offset, c.offset}}));
    EXPECT_EQ(w.file()[c.offset], c.written);
  }
}

TEST(MusicEditor, LeavingClearsOnlyThePanelBelowTheLabels) {
  struct Case {
    const char* keys;
    bool writes;
  };
  // The first script moves 0x20 to 0x21, 0x31 and then 0x30, so Esc has a real change to discard.
  for (const Case& c : {Case{"{DOWN}{PGDN}{UP}{ESC}", false}, Case{"{DOWN}{ENTER}", true}}) {
    SCOPED_TRACE(c.keys);
    Workspace w(RomEdition::DragonWarrior, 7, 0x20);
    platform::Screen& screen = w.session.platform->screen;
    platform::printAt(screen, 1, 62, "Village of Kol");
    platform::printAt(screen, 2, 62, "h0-h0, 24x24");
    // Fills the map area with a nonzero colour, so that clearing too far to the left would show.
    platform::fillBox(screen, 0, 0, 479, 479, 6);
    ASSERT_EQ(w.run(c.keys), ReturnedNormally);
    EXPECT_EQ(w.file() != w.original, c.writes);
    EXPECT_EQ(w.session.panelText(1), "Village of Kol");
    EXPECT_EQ(w.session.panelText(2), "h0-h0, 24x24");
    // Text cells are 8 by 16 pixels: y 48 is the top of row 4 and x 488 the left edge of column
    // 62, where the labels start.
    for (int y = 48; y < 480; ++y) {
      for (int x = 488; x < 640; ++x) ASSERT_EQ(w.session.pixel(x, y), 0) << x << "," << y;
    }
    EXPECT_EQ(w.session.pixel(0, 479), 6) << "the map area is left alone";
    EXPECT_EQ(w.session.pixel(479, 48), 6);
  }
}

}  // namespace
}  // namespace quarvel::editors

// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The run editor's save writes only the run bytes its user changed, merged into the file as it
// stands; when another program saved the overworld since it was read and the save would
// overwrite that, it refuses with its reason and writes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/journal_steps.hpp"
#include "document/overworld_cells.hpp"
#include "document/overworld_files.hpp"
#include "editors/common/bottom_line.hpp"
#include "editors/overworld/cell_editor.hpp"
#include "editors/overworld/run_editor.hpp"
#include "support/overworld_fixture.hpp"
#include "ui/overworld_view.hpp"

namespace quarvel::editors {
namespace {

using testing::ByteRange;
using testing::fixture::Workspace;

constexpr const char* ChangedReason = "The overworld changed on disk: open the ROM again";

// Runs the run editor with the keys; once the editor has read the overworld (its row pointer
// table is read last), `otherSave` changes the file as another program's save would.
int runWithAnotherSave(Workspace& w, const std::string& keys,
                       const std::function<void(std::vector<std::uint8_t>&)>& otherSave) {
  bool saved = false;
  w.s.files.afterRead = [&](const std::string&, std::int64_t offset, std::size_t) {
    if (saved || offset != w.tableOffset()) return;
    saved = true;
    std::vector<std::uint8_t> rom = w.romBytes();
    otherSave(rom);
    testing::writeFile(w.dir.file(testing::fixture::RomFile), rom);
  };
  w.session.keys(keys);
  return w.session.run([&] { runOverworldEditor(w.p, w.s); });
}

TEST(OverworldSave, WritesOnlyItsOwnRunBytesOrRefusesWhenTheyChangedOnDisk) {
  struct Case {
    const char* what;
    int otherAt;  // file offset from the window's start (negative: the pointer table's)
    bool refused;
  };
  // "{RIGHT}-" shortens row 0's second run: window byte 1, 0x1B -> 0x1A.
  const Case cases[] = {
      {"another row's byte", 55, false},
      {"the same byte", 1, true},
      {"the row pointer table (a repack)", -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace w;
    const auto windowAt = static_cast<std::size_t>(w.windowOffset());
    const std::size_t otherAt = c.otherAt >= 0 ? windowAt + static_cast<std::size_t>(c.otherAt)
                                               : static_cast<std::size_t>(w.tableOffset() + 7);
    std::vector<std::uint8_t> other;
    EXPECT_EQ(runWithAnotherSave(w, "{RIGHT}-S",
                                 [&](std::vector<std::uint8_t>& rom) {
                                   rom[otherAt] ^= 0x01;
                                   other = rom;
                                 }),
              platform::KeysExhaustedStatus);
    const std::vector<std::uint8_t> after = w.romBytes();
    if (c.refused) {
      EXPECT_EQ(after, other) << "nothing written";
      EXPECT_EQ(w.session.textAt(30, 1, 49), ChangedReason);
      EXPECT_EQ(w.session.soundLog(), testing::fixture::refusal());
    } else {
      std::vector<std::uint8_t> expected = other;
      expected[windowAt + 1] = 0x1A;
      EXPECT_EQ(after, expected) << "the other program's byte stays";
      EXPECT_EQ(w.session.soundLog(), "");
    }
  }
}

TEST(OverworldSave, ARepackWritesTheWholeWindowAndTableOnlyOverTheBytesItRead) {
  for (bool changedOnDisk : {false, true}) {
    SCOPED_TRACE(changedOnDisk);
    Workspace w;
    w.installGameLike();
    ASSERT_EQ(document::loadOverworldRows(w.s).value, rom::RowLengthsResult::Loaded);
    std::vector<std::uint8_t> rom = w.romBytes();
    const auto last = static_cast<std::size_t>(w.windowOffset()) + rom::OverworldBlockBytes - 1;
    if (changedOnDisk) {
      rom[last] ^= 0xFF;
      testing::writeFile(w.dir.file(testing::fixture::RomFile), rom);
    }
    // The game-like rows are packed already, so their repack moves nothing: a run byte's edit
    // and a changed last pointer stand for the new row bytes and pointer table it would leave.
    document::decodeOverworldCells(w.s);
    const auto read = w.s.OverworldBlock;
    int excess = 0;
    ASSERT_EQ(document::repackOverworldRows(w.s, excess), rom::RepackResult::Repacked);
    ASSERT_EQ(w.s.OverworldBlock, read);
    document::apply(w.s, document::OverworldBytesHistory, document::EditTarget::OverworldBlock, 0,
                    static_cast<std::int16_t>(w.s.OverworldBlock[0] ^ 0x10));
    w.s.OverworldRowPointers.bytes.back() ^= 0x01;
    platform::SaveResult result = platform::SaveResult::Failed;
    w.session.run([&] { result = document::writeOverworldBlock(w.s).value; });
    if (changedOnDisk) {
      EXPECT_EQ(result, platform::SaveResult::Refused);
      EXPECT_EQ(w.romBytes(), rom);
      EXPECT_TRUE(w.s.OverworldRowPointers.repacked) << "still to be saved";
    } else {
      EXPECT_EQ(result, platform::SaveResult::Saved);
      const auto tableEnd = static_cast<std::size_t>(w.tableOffset()) + 239;
      EXPECT_EQ(testing::changedRanges(rom, w.romBytes()),
                (std::vector<ByteRange>{{static_cast<std::size_t>(w.windowOffset()),
                                         static_cast<std::size_t>(w.windowOffset())},
                                        {tableEnd, tableEnd}}));
    }
  }
}

// With usable row pointers the reason offers the repack and says what it would leave free.
TEST(OverworldKeep, ARowThatDoesNotFitSaysByHowMuchAndWhatARepackLeaves) {
  Workspace w;
  w.installGameLike();
  ASSERT_EQ(document::loadOverworldRows(w.s).value, rom::RowLengthsResult::Loaded);
  rom::decodeOverworldRows(w.s, 0, 119);
  w.s.editor.currentMap = 5;  // anything but the overworld's own number edits rather than browses
  w.s.editor.mapKind = rom::MapKind::Overworld;
  // Terrain 0 inside row 1's first 16-cell land run splits it in three: two bytes more.
  w.session.keys("{DOWN}" + testing::fixture::repeat("{RIGHT}", 10) + "{SPACE}SN");
  EXPECT_EQ(w.session.run([&] { runSuperEditor(w.p, w.s); }), platform::KeysExhaustedStatus);
  const std::string reason = w.session.textAt(30, 1, 60);
  const std::string expected = "Row 1: 2 bytes too many. R repacks (";
  EXPECT_EQ(reason.substr(0, expected.size()), expected) << reason;
  EXPECT_NE(reason.find(" bytes free)"), std::string::npos) << reason;
  EXPECT_EQ(w.session.soundLog(), testing::fixture::refusal());
}

TEST(OverworldKeep, CountsAreSingularForOne) {
  EXPECT_EQ(editors::countText(1, "byte", "bytes"), "1 byte");
  EXPECT_EQ(editors::countText(2, "byte", "bytes"), "2 bytes");
  EXPECT_EQ(editors::countText(0, "map", "maps"), "0 maps");
}

}  // namespace
}  // namespace quarvel::editors

// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Loading a map into the buffers gives its shape, or why it could not be loaded, and draws
// nothing.
#include "document/map_load.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime_error.hpp"
#include "support/overworld_fixture.hpp"

namespace quarvel::document {
namespace {

using rom::MapKind;
using testing::fixture::Workspace;

TEST(LoadMap, GivesEachMapsShapeOrRefusesNumbersWithNoMap) {
  struct Case {
    std::int16_t number;
    MapLoadError error;
    MapShape shape;
  };
  const Case cases[] = {
      {-1, MapLoadError::UnknownMap, {}},
      {30, MapLoadError::UnknownMap, {}},
      {32767, MapLoadError::UnknownMap, {}},
      {0, MapLoadError::None, {0, MapKind::Town, 3, 3}},
      {1, MapLoadError::None, {1, MapKind::Overworld, 119, 119}},
      {5, MapLoadError::None, {5, MapKind::Town, 9, 9}},
      {8, MapLoadError::None, {8, MapKind::RoofedTown, 29, 29}},
      {21, MapLoadError::None, {21, MapKind::Cave, 5, 29}},
      {25, MapLoadError::None, {25, MapKind::Cave, 13, 11}},
  };
  Workspace w;
  const std::vector<std::uint8_t> before = w.romBytes();
  const platform::Screen screen = w.session.platform->screen;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    const MapLoad load = loadMap(w.s, c.number);
    EXPECT_EQ(load.error, c.error);
    if (c.error == MapLoadError::None) {
      EXPECT_EQ(load.shape, c.shape);
    }
    EXPECT_TRUE(load.fileErrors.empty());
  }
  EXPECT_EQ(w.romBytes(), before);
  EXPECT_EQ(w.session.platform->screen.pixels, screen.pixels) << "nothing drawn";
  EXPECT_EQ(w.session.screenText(), platform::screenTextLines(screen));
}

// MapBlock carries the map as last left: its nibbles, high one first, become the cells.
TEST(LoadMap, FillsTheGridFromMapBlockAndLeavesTheRestOfTheBuffersForAnUnknownNumber) {
  Workspace w;
  constexpr std::size_t ThroneRoomAt = 850;
  w.s.MapBlock[ThroneRoomAt] = 0x3C;
  w.s.MapBlock[ThroneRoomAt + 5] = 0x7A;
  ASSERT_EQ(loadMap(w.s, 5).error, MapLoadError::None);
  EXPECT_EQ(w.s.TileGrid.at(0, 0), 0x3);
  EXPECT_EQ(w.s.TileGrid.at(1, 0), 0xC);
  EXPECT_EQ(w.s.TileGrid.at(0, 1), 0x7);
  EXPECT_EQ(w.s.TileGrid.at(1, 1), 0xA);

  const auto grid = w.s.TileGrid.cells;
  EXPECT_EQ(loadMap(w.s, 99).error, MapLoadError::UnknownMap);
  EXPECT_EQ(w.s.TileGrid.cells, grid);
}

// Without row pointers the overworld needs offset.dw; each way of lacking it is its own error,
// and a ROM that went away gives its read failures with the load.
TEST(LoadMap, OverworldWithoutUsableRowLengthsIsAnErrorWithTheFilesFailures) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> rowLengths;  // empty: no offset.dw
    bool removeRom;
    MapLoadError error;
    std::size_t fileErrors;
  };
  const Case cases[] = {
      {"no offset.dw", {}, false, MapLoadError::RowLengthsMissing, 0},
      {"empty offset.dw", {0}, false, MapLoadError::RowLengthsMissing, 0},
      {"rows too long", std::vector<std::uint8_t>(120, 200), false,
       MapLoadError::RowLengthsUnusable, 0},
      {"ROM gone", std::vector<std::uint8_t>(120, 10), true, MapLoadError::None, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace w;
    std::filesystem::remove(w.dir.file(testing::fixture::RowLengthFile));
    if (c.rowLengths == std::vector<std::uint8_t>{0}) {
      testing::writeFile(w.dir.file(testing::fixture::RowLengthFile), {});
    } else if (!c.rowLengths.empty()) {
      w.rowLengths(c.rowLengths);
    }
    if (c.removeRom) std::filesystem::remove(w.dir.file(testing::fixture::RomFile));
    const MapLoad load = loadMap(w.s, rom::OverworldMap);
    EXPECT_EQ(load.error, c.error);
    ASSERT_EQ(load.fileErrors.size(), c.fileErrors);
    for (const platform::FileError& e : load.fileErrors) {
      EXPECT_EQ(e, (platform::FileError{platform::error::FileNotFound, "loadOverworldRows"}));
    }
  }
}

}  // namespace
}  // namespace quarvel::document

// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "rom/map_codec.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace quarvel::rom {
namespace {

// The codec needs no screen, keys or files: only the buffers.
struct Fixture {
  std::unique_ptr<SharedBuffers> state = std::make_unique<SharedBuffers>();
  SharedBuffers& s = *state;
};

// No two neighbouring bytes alike and mostly distinct nibbles, so a swap or a shift shows.
void fillPattern(SharedBuffers& s) {
  for (std::size_t i = 0; i < s.MapBlock.size(); ++i) {
    s.MapBlock[i] = static_cast<std::uint8_t>(i * 37 + 11);
  }
}

const MapEntry& map(int number) {
  return *findMap(number);
}

TEST(MapCodec, UnpackThenPackLeavesMapBlockUnchangedForEveryMap) {
  Fixture f;
  fillPattern(f.s);
  const auto before = f.s.MapBlock;
  for (const MapEntry& entry : MapCatalogue) {
    if (entry.kind == MapKind::Overworld) continue;
    unpackMap(f.s, entry);
    packMap(f.s, entry);
    EXPECT_EQ(f.s.MapBlock, before) << "map " << entry.number;
  }
}

TEST(MapCodec, HighNibbleIsTheEvenColumnAndLowNibbleTheOddOne) {
  Fixture f;
  f.s.MapBlock[850] = 0x4A;  // first byte of the Throne Room
  unpackMap(f.s, map(5));
  EXPECT_EQ(f.s.TileGrid.at(0, 0), 4);
  EXPECT_EQ(f.s.TileGrid.at(1, 0), 10);
}

// One byte 0xC3 in an otherwise empty block must land on exactly two cells: 12 at the even
// column, 3 right of it. Rows of the narrow and of the non-square maps show their width.
TEST(MapCodec, EachByteLandsOnTheCellsItsMapGeometryGives) {
  struct Case {
    int map;
    int x;  // even column of the byte's left cell
    int y;
    std::size_t byte;
  };
  const Case cases[] = {
      {21, 0, 1, 3788 + 3},  {21, 4, 0, 3788 + 2},    {21, 4, 29, 3788 + 89}, {25, 0, 1, 4524 + 7},
      {25, 12, 0, 4524 + 6}, {25, 12, 11, 4524 + 83}, {11, 2, 0, 2739},       {0, 0, 0, 2739},
      {0, 2, 3, 2746},       {9, 18, 19, 2538 + 199},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.s.MapBlock[c.byte] = 0xC3;
    unpackMap(f.s, map(c.map));
    EXPECT_EQ(f.s.TileGrid.at(c.x, c.y), 0xC) << "map " << c.map << " byte " << c.byte;
    EXPECT_EQ(f.s.TileGrid.at(c.x + 1, c.y), 0x3) << "map " << c.map << " byte " << c.byte;
    EXPECT_EQ(std::count(f.s.TileGrid.cells.begin(), f.s.TileGrid.cells.end(), 0), 120 * 120 - 2)
        << "map " << c.map;
  }
}

TEST(MapCodec, UnpackTouchesOnlyTheMapsCorner) {
  Fixture f;
  fillPattern(f.s);
  f.s.TileGrid.cells.fill(99);
  f.s.RoofLayer.cells.fill(99);
  unpackMap(f.s, map(21));  // 6 x 30
  EXPECT_NE(f.s.TileGrid.at(5, 29), 99);
  EXPECT_EQ(f.s.TileGrid.at(6, 0), 99);
  EXPECT_EQ(f.s.TileGrid.at(0, 30), 99);
  EXPECT_EQ(std::count(f.s.TileGrid.cells.begin(), f.s.TileGrid.cells.end(), 99), 120 * 120 - 180);
  EXPECT_EQ(f.s.RoofLayer.at(0, 0), 99) << "a cave has no roof layer";

  unpackMap(f.s, map(9));  // 20 x 20 roofed town
  EXPECT_EQ(std::count(f.s.RoofLayer.cells.begin(), f.s.RoofLayer.cells.end(), 99), 900 - 400);
  EXPECT_EQ(f.s.RoofLayer.at(20, 0), 99);
}

// Packing writes exactly the map's bytes (and its roof layer's), nothing around them.
TEST(MapCodec, PackWritesOnlyTheEntrysBytes) {
  for (const MapEntry& entry : MapCatalogue) {
    if (entry.kind == MapKind::Overworld) continue;
    Fixture f;
    f.s.TileGrid.cells.fill(5);
    f.s.RoofLayer.cells.fill(10);
    packMap(f.s, entry);
    for (std::size_t i = 0; i < f.s.MapBlock.size(); ++i) {
      const int at = static_cast<int>(i);
      const bool inMap = at >= entry.blockOffset && at < entry.blockOffset + mapBytes(entry);
      const bool inRoof = entry.kind == MapKind::RoofedTown && at >= entry.roofOffset &&
                          at < entry.roofOffset + mapBytes(entry);
      const int expected = inRoof ? 0xAA : inMap ? 0x55 : 0;
      ASSERT_EQ(f.s.MapBlock[i], expected) << "map " << entry.number << " byte " << i;
    }
  }
}

TEST(MapCodec, PackKeepsTheLowFourBitsOfValuesAboveFifteen) {
  Fixture f;
  fillPattern(f.s);
  const auto before = f.s.MapBlock;
  unpackMap(f.s, map(5));
  f.s.TileGrid.at(0, 0) = 18;
  f.s.TileGrid.at(1, 0) = -1;
  packMap(f.s, map(5));
  EXPECT_EQ(f.s.MapBlock[850], 0x2F);
  EXPECT_EQ(f.s.MapBlock[849], before[849]);
  EXPECT_EQ(f.s.MapBlock[851], before[851]);
}

// Map 8's roof layer and map 12 share block offset 3188 on; map 12 is 10 cells wide, so its
// second row begins where the roof's tenth column does.
TEST(MapCodec, RoofOfMap8AndCellsOfMap12AreTheSameBytes) {
  Fixture f;
  fillPattern(f.s);
  unpackMap(f.s, map(8));
  f.s.RoofLayer.at(0, 0) = 0xA;
  f.s.RoofLayer.at(1, 0) = 0x5;
  packMap(f.s, map(8));
  EXPECT_EQ(f.s.MapBlock[3188], 0xA5);
  const std::int16_t roofAt10 = f.s.RoofLayer.at(10, 0);

  unpackMap(f.s, map(12));
  EXPECT_EQ(f.s.TileGrid.at(0, 0), 0xA);
  EXPECT_EQ(f.s.TileGrid.at(1, 0), 0x5);
  EXPECT_EQ(f.s.TileGrid.at(0, 1), roofAt10);

  f.s.TileGrid.at(2, 0) = 0x6;
  f.s.TileGrid.at(3, 0) = 0x9;
  packMap(f.s, map(12));
  f.s.RoofLayer.cells.fill(0);
  unpackMap(f.s, map(8));
  EXPECT_EQ(f.s.RoofLayer.at(2, 0), 0x6);
  EXPECT_EQ(f.s.RoofLayer.at(3, 0), 0x9);
  EXPECT_EQ(f.s.RoofLayer.at(0, 0), 0xA);
}

}  // namespace
}  // namespace quarvel::rom

// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "rom/map_catalogue.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "rom/rom_layout.hpp"

namespace quarvel::rom {
namespace {

TEST(MapCatalogue, FindMapGivesTheRowOfEachNumberAndNothingOutsideZeroToTwentyNine) {
  for (int n = 0; n < MapCount; ++n) {
    const MapEntry* entry = findMap(n);
    ASSERT_NE(entry, nullptr) << n;
    // The number in each row must equal its place in the lookup, since other code passes map
    // numbers straight to findMap.
    EXPECT_EQ(entry->number, n);
  }
  // 30 is the first number past the end and -1 the last before the start. The result is null for
  // these, so a caller must test it before use unless the number is known to be in 0..29.
  for (int n : {-1, 30, 31, 255, -32768}) EXPECT_EQ(findMap(n), nullptr) << n;
  EXPECT_EQ(findMap(OverworldMap)->name, "Alefgard  h1D6E");
  EXPECT_EQ(findMap(OverworldMap)->kind, MapKind::Overworld);
}

TEST(MapCatalogue, LocationLabelsGiveTheFileRangeOfTheEditionAndTheSize) {
  struct Case {
    int map;
    RomEdition edition;
    const char* label;
  };
  // Two cells share a byte and the second offset is the last byte itself. A 20x20 map takes 200
  // bytes, so from 0xC0 it ends at 0xC0 + 199 = 0x187. The Dragon Quest label for the same map
  // starts 0x1506 later, at 0x15C6. Size is width first, as 6x30 and 14x12 show.
  const Case cases[] = {
      {2, RomEdition::DragonWarrior, "hC0-h187, 20x20"},
      {2, RomEdition::DragonQuest, "h15C6-h168D, 20x20"},
      {0, RomEdition::DragonWarrior, "hB73-hB7A, 4x4"},
      {0, RomEdition::DragonQuest, "h2079-h2080, 4x4"},
      {21, RomEdition::DragonWarrior, "hF8C-hFE5, 6x30"},
      {25, RomEdition::DragonQuest, "h2772-h27C5, 14x12"},
      {10, RomEdition::DragonWarrior, "h8E8-hAA9, 30x30"},
      {29, RomEdition::DragonQuest, "h27F8-h2829, 10x10"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(locationLabel(*findMap(c.map), c.edition), c.label) << "map " << c.map;
  }
}

// The file offsets of every stored map and roof layer in a Dragon Warrior ROM, as the game lays
// them out; the Dragon Quest layout is the same moved by 0x1506 bytes.
TEST(MapCatalogue, StoredMapsLieAtTheGamesFileOffsets) {
  struct Row {
    int map;
    int width;
    int height;
    int fileOffset;
    int roofFileOffset;  // 0: no roof layer
  };
  const Row rows[] = {
      {0, 4, 4, 0xB73, 0},        {2, 20, 20, 0xC0, 0},        {3, 20, 20, 0x188, 0},
      {4, 30, 30, 0x250, 0},      {5, 10, 10, 0x412, 0},       {6, 30, 30, 0x444, 0},
      {7, 24, 24, 0x606, 0},      {8, 30, 30, 0x726, 0xD34},   {9, 20, 20, 0xAAA, 0xEF6},
      {10, 30, 30, 0x8E8, 0xFBE}, {11, 30, 30, 0xB72, 0x1180}, {12, 10, 10, 0xD34, 0},
      {13, 10, 10, 0xD66, 0},     {14, 10, 10, 0xD98, 0},      {15, 20, 20, 0xDCA, 0},
      {16, 10, 10, 0xE92, 0},     {17, 10, 10, 0xEC4, 0},      {18, 10, 10, 0xEF6, 0},
      {19, 10, 10, 0xF28, 0},     {20, 10, 10, 0xF5A, 0},      {21, 6, 30, 0xF8C, 0},
      {22, 14, 14, 0xFE6, 0},     {23, 14, 14, 0x1048, 0},     {24, 20, 20, 0x10AA, 0},
      {25, 14, 12, 0x126C, 0},    {26, 20, 20, 0x1172, 0},     {27, 10, 10, 0x123A, 0},
      {28, 10, 10, 0x12C0, 0},    {29, 10, 10, 0x12F2, 0},
  };
  // Catalogue offsets count from the start of the map block, so adding the edition's block start
  // gives the file offset. Map 2 has block offset 0 and lies at 0xC0, which is where the Dragon
  // Warrior block begins.
  const int dw = layoutFor(RomEdition::DragonWarrior).mapBlock;
  const int dq = layoutFor(RomEdition::DragonQuest).mapBlock;
  EXPECT_EQ(dq - dw, 0x1506);
  for (const Row& r : rows) {
    const MapEntry& e = *findMap(r.map);
    EXPECT_EQ(e.width, r.width) << r.map;
    EXPECT_EQ(e.height, r.height) << r.map;
    EXPECT_EQ(dw + e.blockOffset, r.fileOffset) << r.map;
    // Ties the kind to the table in both directions: a roofed town must have a roof offset here,
    // and a map with none must not be of that kind.
    EXPECT_EQ(e.kind == MapKind::RoofedTown, r.roofFileOffset != 0) << r.map;
    if (r.roofFileOffset != 0) {
      EXPECT_EQ(dw + e.roofOffset, r.roofFileOffset) << r.map;
    }
  }
}

// Maps 2..29 fill MapBlock from 0 without gap or overlap up to 4707, and the roof layers fill
// 3188..4737, the last byte of the block.
TEST(MapCatalogue, MapsAndRoofLayersLieBackToBackInsideMapBlock) {
  struct Span {
    int first;
    int bytes;
  };
  // Maps and roofs are checked as separate lists because they overlap on purpose: map 8's roof and
  // map 12 both start at file offset 0xD34.
  std::vector<Span> maps;
  std::vector<Span> roofs;
  for (const MapEntry& e : MapCatalogue) {
    // The overworld is not among the back-to-back maps, and map 0 lies inside map 11: 0xB73 is the
    // second of the bytes that start at 0xB72. Either would break the chain.
    if (e.number == NullMap || e.number == OverworldMap) continue;
    maps.push_back({e.blockOffset, mapBytes(e)});
    if (e.kind == MapKind::RoofedTown) roofs.push_back({e.roofOffset, mapBytes(e)});
  }
  // Takes the list by value so that sorting leaves the caller's order alone. Each span must start
  // where the one before ended: map 2 takes bytes 0 to 199, so the next must start at 200. A gap
  // or an overlap gives -1, which no real end can equal; otherwise the result is the first byte
  // after the last span.
  auto end = [](std::vector<Span> spans, int start) {
    std::sort(spans.begin(), spans.end(), [](Span a, Span b) { return a.first < b.first; });
    for (const Span& span : spans) {
      if (span.first != start) return -1;
      start += span.bytes;
    }
    return start;
  };
  EXPECT_EQ(end(maps, 0), 4708);
  // Three roofs of 450 bytes and one of 200 make 1550, and 3188 + 1550 is 4738.
  EXPECT_EQ(end(roofs, 3188), static_cast<int>(MapBlockBytes));
  // Map numbers don't follow the order in the block, which is why the spans are sorted first. Code
  // that walks the catalogue must not take the next entry for the next bytes.
  EXPECT_LT(findMap(10)->blockOffset, findMap(9)->blockOffset);
  EXPECT_GT(findMap(25)->blockOffset, findMap(27)->blockOffset);
}

}  // namespace
}  // namespace quarvel::rom

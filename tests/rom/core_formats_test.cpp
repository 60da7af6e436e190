// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The core's byte formats on spans alone, with no files or screen: the tile file header and data,
// the treasure and stairs records and the overworld row starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rom/overworld_format.hpp"
#include "rom/shared_buffers.hpp"
#include "rom/specials_records.hpp"
#include "rom/tile_file.hpp"

namespace quarvel {
namespace {

TEST(TileFile, DataLengthComesFromAWholeHeaderWithTheMarker) {
  struct Case {
    std::string name;
    std::vector<std::uint8_t> header;
    std::optional<std::size_t> expected;
  };
  const Case cases[] = {
      {"nothing", {}, std::nullopt},
      {"six bytes", {0xFD, 0, 0, 0, 0, 0x34}, std::nullopt},
      {"wrong marker", {0xFC, 0, 0, 0, 0, 0x34, 0x12}, std::nullopt},
      {"little-endian length", {0xFD, 0xAA, 0xBB, 0xCC, 0xDD, 0x34, 0x12}, 0x1234},
      {"longer than a header", {0xFD, 0, 0, 0, 0, 0x02, 0x00, 0x99}, 2},
  };
  // A header is 7 bytes: the marker 0xFD, four bytes that don't affect the result, then the length
  // with its low byte first, so 0x34, 0x12 is 0x1234. Just the header is judged here: the last
  // case promises 2 bytes, has one, and still gives 2.
  for (const Case& c : cases) EXPECT_EQ(rom::tileDataLength(c.header), c.expected) << c.name;
}

TEST(TileFile, DataFillsWordsFromOneAndStopsAtTheSheetsEnd) {
  auto sheet = std::make_unique<rom::TileSheetData>();
  // A filler unlike the data shows which words, and which half of a word, were written.
  sheet->fill(0xABCD);
  // An odd count: the last word keeps its high byte.
  rom::storeTileData(std::vector<std::uint8_t>{0x01, 0x02, 0x03}, *sheet);
  // Data starts at word 1, so word 0 keeps the filler.
  EXPECT_EQ((*sheet)[0], 0xABCD);
  EXPECT_EQ((*sheet)[1], 0x0201);
  // The third byte goes into the low half and the filler's 0xAB stays in the high half.
  EXPECT_EQ((*sheet)[2], 0xAB03);
  EXPECT_EQ((*sheet)[3], 0xABCD);

  // More than the sheet holds: the last word gets bytes 2938 and 2939, the rest is not used.
  std::vector<std::uint8_t> data(rom::TileSheetDataBytes + 10);
  // Neighbouring bytes differ by 7, so a last word taken one byte too early or too late would not
  // match.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7 + 1);
  rom::storeTileData(data, *sheet);
  // Word k holds bytes 2k - 2 and 2k - 1, so bytes 2938 and 2939 belong to word 1470, the sheet's
  // last.
  EXPECT_EQ(sheet->back(), data[2938] | (data[2939] << 8));
}

TEST(TileFile, DecodingGivesTheFirstLengthBytesOrAFaultThatLeavesTheSheet) {
  constexpr std::uint16_t Canary = 0xC3A5;
  // The promised length and the real number of data bytes are set apart, so a file can be too
  // short or carry extra bytes.
  const auto withLength = [](std::size_t length, std::size_t dataBytes) {
    std::vector<std::uint8_t> file = {0xFD,
                                      0,
                                      0xA0,
                                      0,
                                      0,
                                      static_cast<std::uint8_t>(length),
                                      static_cast<std::uint8_t>(length >> 8)};
    // Data byte i is i + 0x11 cut to 8 bits, so a decoded sheet starts with 0x1211 in word 1 and
    // 0x1413 in word 2.
    for (std::size_t i = 0; i < dataBytes; ++i) file.push_back(static_cast<std::uint8_t>(i + 0x11));
    return file;
  };
  // Follows the same byte pattern: 0x11 + 2938 is 2955, whose low byte is 0x8B, and the next is
  // 0x8C, so the word is 0x8C8B.
  constexpr auto lastWordOfLongData =
      static_cast<std::uint16_t>(((0x11 + 2938) & 0xFF) | (((0x11 + 2939) & 0xFF) << 8));
  struct Case {
    std::string name;
    std::vector<std::uint8_t> file;
    rom::TileFileFault expected;
    // The defaults stand for words that the data does not reach, so short cases need name just
    // what they change.
    std::uint16_t word2 = Canary;  // when decoded
    std::uint16_t lastWord = Canary;
  };
  // Missing data is measured against the header's length, not against what the sheet can hold:
  // 65534 bytes are far more than a sheet needs, yet are refused when 65535 are promised. With
  // length 3 the third byte, 0x13, fills half of word 2 and gives 0xC313, although five bytes are
  // there.
  const Case cases[] = {
      {"empty", {}, rom::TileFileFault::BadHeader},
      {"six bytes", {0xFD, 0, 0, 0, 0, 4}, rom::TileFileFault::BadHeader},
      {"wrong marker", {0xFE, 0, 0, 0, 0, 2, 0, 0x11, 0x12}, rom::TileFileFault::BadHeader},
      {"one data byte short", withLength(4, 3), rom::TileFileFault::ShortData},
      {"longest length one byte short", withLength(0xFFFF, 0xFFFE), rom::TileFileFault::ShortData},
      // An odd length keeps the last word's high byte; bytes past the length are not used.
      {"bytes past the length", withLength(3, 5), rom::TileFileFault::None, 0xC313},
      {"longest length whole", withLength(0xFFFF, 0xFFFF), rom::TileFileFault::None, 0x1413,
       lastWordOfLongData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto sheet = std::make_unique<rom::TileSheetData>();
    sheet->fill(Canary);
    ASSERT_EQ(rom::decodeTileFile(c.file, *sheet), c.expected);
    if (c.expected != rom::TileFileFault::None) {
      // A refused file must leave the whole sheet as it was, so the fault has to be found before
      // the first word is stored.
      EXPECT_TRUE(std::all_of(sheet->begin(), sheet->end(), [](auto w) { return w == Canary; }));
      continue;
    }
    EXPECT_EQ((*sheet)[0], Canary);
    EXPECT_EQ((*sheet)[1], 0x1211);
    EXPECT_EQ((*sheet)[2], c.word2);
    EXPECT_EQ(sheet->back(), c.lastWord);
  }
}

TEST(SpecialsRecords, BytesBecomeFieldsInRecordOrderAndBack) {
  rom::TreasureTableData chests{};
  std::vector<std::uint8_t> bytes(rom::TreasureTableBytes);
  // Each byte differs from its neighbours, so swapped fields or a record read from the wrong place
  // would show.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 3 + 5);
  rom::decodeSpecialsTable(bytes, chests);
  // A treasure record is four bytes in the order map, x, y, contents, so record 1 starts at byte
  // 4.
  EXPECT_EQ(chests[1].map, bytes[4]);
  EXPECT_EQ(chests[1].x, bytes[5]);
  EXPECT_EQ(chests[1].y, bytes[6]);
  EXPECT_EQ(chests[1].contents, bytes[7]);
  const auto encoded = rom::encodeSpecialsTable(chests);
  // Passing both ends compares the lengths as well as the bytes.
  EXPECT_TRUE(std::equal(encoded.begin(), encoded.end(), bytes.begin(), bytes.end()));

  rom::StairsTableData stairs{};
  // Stairs records take three bytes, so record 2 fills bytes 6 to 8. 0x1FF and -1 don't fit a byte
  // and both come out as 0xFF, which means such values don't survive a round trip.
  stairs[2] = {0x1FF, -1, 0x80};
  const auto stairBytes = rom::encodeSpecialsTable(stairs);
  EXPECT_EQ(stairBytes[6], 0xFF) << "only the low byte of a field is stored";
  EXPECT_EQ(stairBytes[7], 0xFF);
  EXPECT_EQ(stairBytes[8], 0x80);
}

TEST(SpecialsRecords, AShortSpanLeavesTheFieldsPastItsEnd) {
  rom::StairsTableData stairs{};
  // Distinct values for the three fields show which field was kept, not just that something was.
  stairs.fill({77, 78, 79});
  const std::vector<std::uint8_t> bytes = {1, 2, 3, 4};
  // Four bytes are one whole record and the first field of the next. Decoding stops in the middle
  // of that record: stairs[1] gets a new map but keeps its x of 78.
  rom::decodeSpecialsTable(bytes, stairs);
  EXPECT_EQ(stairs[0].map, 1);
  EXPECT_EQ(stairs[0].y, 3);
  EXPECT_EQ(stairs[1].map, 4);
  EXPECT_EQ(stairs[1].x, 78);
  EXPECT_EQ(stairs[50].y, 79);
}

TEST(RowStarts, OnlyUsableCountsChangeTheTable) {
  struct Case {
    std::string name;
    std::vector<std::uint8_t> counts;
    rom::RowLengthsResult expected;
  };
  // Ten counts more than are needed, to show that extra bytes neither spoil the result nor enter
  // the sum.
  std::vector<std::uint8_t> extra(130, 5);
  extra[125] = 0;  // past the 120 counts: not used
  // 119 counts are one too few, and 120 rows of 20 make 2400, more than is allowed. 120 rows of 5
  // make 600 and are accepted.
  const Case cases[] = {
      {"no counts", {}, rom::RowLengthsResult::Unusable},
      {"119 counts", std::vector<std::uint8_t>(119, 5), rom::RowLengthsResult::Unusable},
      {"over the window", std::vector<std::uint8_t>(120, 20), rom::RowLengthsResult::Unusable},
      {"130 counts, the first 120 used", extra, rom::RowLengthsResult::Loaded},
  };
  for (const Case& c : cases) {
    rom::RowStartTable starts;
    // Marks the last entry, so a table that was refused can be told from one that was filled.
    starts[120] = -7;
    EXPECT_EQ(rom::buildRowStarts(c.counts, starts), c.expected) << c.name;
    // Entry 120 is the sum of all 120 counts, 120 * 5 = 600. After a refusal it must still be -7.
    EXPECT_EQ(starts[120], c.expected == rom::RowLengthsResult::Loaded ? 600 : -7) << c.name;
  }
}

}  // namespace
}  // namespace quarvel

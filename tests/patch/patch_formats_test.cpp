// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "patch/bps_numbers.hpp"
#include "patch/bps_patch.hpp"
#include "patch/ips_patch.hpp"
#include "patch/patches.hpp"

namespace quarvel::patch {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Makes patches from pairs of original and edited files, applies them again and expects the edited
// file back, for both IPS and BPS. A shared table of named edits supplies the pairs: makeCase
// builds noise as the original and lets the edit change a copy. Further tests set upper limits on
// patch sizes and check the layout rules of each format. Others build or damage patches by hand
// and expect a refusal whose message names the right reason; after a change to a BPS patch its own
// CRC has to be set again, or that check would hide the one under test.
constexpr std::size_t RomBytes = 16 + 5 * 16384;  // an 80 KB ROM
// The bytes 45 4F 46 are "EOF" in ASCII, the mark that ends an IPS patch. A record with this
// offset would be read as the end.
constexpr std::size_t EofOffset = 0x454F46;

// Noise with no long runs, so every run in a test is one the test made.
Bytes noise(std::size_t size, std::uint32_t seed = 12345) {
  Bytes bytes(size);
  std::uint32_t x = seed;
  for (auto& b : bytes) {
    // A linear congruential step modulo 2^32. The byte is taken from the top because the low bits
    // of such a sequence repeat after short periods.
    x = x * 1664525u + 1013904223u;
    b = static_cast<std::uint8_t>(x >> 24);
  }
  return bytes;
}

// What a repack does to a Dragon Warrior ROM: inside the 2,320-byte overworld window, rows are
// encoded again (one row grows by 5 bytes, so every row after it moves), the last 5 bytes before
// the pointer table fall away, and the 120 row pointers after the grown row gain 5.
void repackOverworld(Bytes& b) {
  constexpr std::size_t Window = 0x1D6D;
  constexpr std::size_t Table = 0x2663;
  constexpr std::size_t RowBytes = 19;
  constexpr std::size_t GrownRow = 14;
  const auto at = [&](std::size_t offset) {
    return b.begin() + static_cast<std::ptrdiff_t>(offset);
  };
  const std::size_t grownEnd = Window + (GrownRow + 1) * RowBytes;
  // The rows are copied out first: their new place overlaps the old one by all but 5 bytes, and
  // the next loop overwrites their first five bytes.
  const Bytes moved(at(grownEnd), at(Table - 5));
  for (std::size_t k = 0; k < 5; ++k) b[grownEnd + k] = static_cast<std::uint8_t>(0x90 + k);
  std::copy(moved.begin(), moved.end(), at(grownEnd + 5));
  for (std::size_t row = 0; row < 120; ++row) {
    const std::size_t start = Window + row * RowBytes + (row > GrownRow ? 5 : 0);
    // The file offset becomes a CPU address: less the 16-byte file header, plus 0x8000, where the
    // program data is mapped. Row 0 at 0x1D6D gives 0x9D5D, stored low byte first as 5D 9D. Row
    // 15, the first one moved, gives 0x9E7F.
    const std::size_t address = start - 0x10 + 0x8000;
    b[Table + 2 * row] = static_cast<std::uint8_t>(address & 0xFF);
    b[Table + 2 * row + 1] = static_cast<std::uint8_t>(address >> 8);
  }
}

// One way of changing a file. change works in place on a copy of the original and may also resize
// it.
struct Edit {
  std::string name;
  std::size_t originalSize;
  std::function<void(Bytes&)> change;
};

// The table is built once, on the first call. Tests look edits up by name and some limits are
// worked out from the exact ranges here, so a changed range needs its limits changed too.
const std::vector<Edit>& edits() {
  static const std::vector<Edit> table = {
      {"none", RomBytes, [](Bytes&) {}},
      {"one byte", RomBytes, [](Bytes& b) { b[0x1234] ^= 0x5A; }},
      {"first and last byte", RomBytes,
       [](Bytes& b) {
         b.front() ^= 1;
         b.back() ^= 1;
       }},
      {"scattered bytes", RomBytes,
       [](Bytes& b) {
         for (std::size_t i = 7; i < b.size(); i += 997) b[i] = static_cast<std::uint8_t>(~b[i]);
       }},
      {"bytes a few apart", RomBytes,
       [](Bytes& b) {
         // Changes 17 bytes from 100 to 196, with 5 unchanged bytes between neighbours, as many as
         // an IPS record header takes. One record of 97 data bytes and 17 records of one byte both
         // come to 102 bytes.
         for (std::size_t i = 100; i < 200; i += 6) b[i] ^= 0xFF;
       }},
      {"a long run", RomBytes,
       [](Bytes& b) { std::fill(b.begin() + 4000, b.begin() + 74000, std::uint8_t{0xAA}); }},
      {"a long changed stretch", RomBytes,
       [](Bytes& b) {
         for (std::size_t i = 500; i < 70500; ++i) b[i] ^= 0x3C;
       }},
      {"runs inside changed data", RomBytes,
       [](Bytes& b) {
         // Changed noise on both sides of a run of 30 zeros, so a patch maker may have to go from
         // plain data to a run and back.
         for (std::size_t i = 1000; i < 1100; ++i) b[i] ^= 0x11;
         std::fill(b.begin() + 1030, b.begin() + 1060, std::uint8_t{0});
       }},
      {"shorter", RomBytes,
       [](Bytes& b) {
         b.resize(RomBytes - 1000);
         b[10] ^= 1;
       }},
      {"shorter, nothing else", RomBytes, [](Bytes& b) { b.resize(RomBytes / 2); }},
      {"longer", RomBytes,
       [](Bytes& b) {
         // The added part is first noise, which has to be stored, then 2000 zeros, which must
         // still count towards the new length.
         const Bytes tail = noise(3000, 99);
         b.insert(b.end(), tail.begin(), tail.end());
         b.resize(b.size() + 2000, 0);
       }},
      {"empty", RomBytes, [](Bytes& b) { b.clear(); }},
      {"16 bytes removed at 0x10", RomBytes,
       [](Bytes& b) { b.erase(b.begin() + 0x10, b.begin() + 0x20); }},
      {"an overworld repacked", RomBytes, repackOverworld},
      {"a block moved forward", RomBytes,
       [](Bytes& b) {
         const Bytes block(b.begin() + 60000, b.begin() + 64000);
         std::copy(block.begin(), block.end(), b.begin() + 100);
       }},
      {"a byte at 0x454F46", 0x500000, [](Bytes& b) { b[EofOffset] ^= 0x80; }},
      {"a run from 0x454F46", 0x500000,
       [](Bytes& b) {
         // The change begins exactly at the forbidden offset, so its record has to start somewhere
         // else.
         std::fill(b.begin() + EofOffset, b.begin() + EofOffset + 40, std::uint8_t{7});
       }},
      {"data ending just before 0x454F46 and going on", 0x500000,
       [](Bytes& b) {
         // Six changed bytes, from three before the offset to two after it: a record may run
         // across the offset, but none may start on it.
         for (std::size_t i = EofOffset - 3; i < EofOffset + 3; ++i) b[i] ^= 0x42;
       }},
  };
  return table;
}

const Edit& editNamed(const std::string& name) {
  const auto& table = edits();
  const auto edit = std::ranges::find(table, name, &Edit::name);
  EXPECT_NE(edit, table.end()) << name;
  // An unknown name has already failed the test above; returning the first edit keeps the
  // reference valid.
  return edit == table.end() ? table.front() : *edit;
}

struct Case {
  Bytes original;
  Bytes edited;
};

// The noise depends only on size and seed, so the same edit gives the same pair in every test.
Case makeCase(const Edit& edit) {
  Case c{noise(edit.originalSize), {}};
  c.edited = c.original;
  edit.change(c.edited);
  return c;
}

class PatchRoundTrip : public ::testing::TestWithParam<PatchFormat> {};

TEST_P(PatchRoundTrip, MakingThenApplyingGivesTheEditedFileForEveryEdit) {
  for (const Edit& edit : edits()) {
    const Case c = makeCase(edit);
    const PatchResult patch = makePatch(GetParam(), c.original, c.edited);
    ASSERT_TRUE(patch.ok()) << edit.name << ": " << patch.error;
    // applyPatch is not told the format and has to recognise it from the patch's first bytes.
    const PatchResult applied = applyPatch(c.original, patch.bytes);
    ASSERT_TRUE(applied.ok()) << edit.name << ": " << applied.error;
    EXPECT_TRUE(applied.bytes == c.edited) << edit.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, PatchRoundTrip,
                         ::testing::Values(PatchFormat::Ips, PatchFormat::Bps),
                         [](const auto& format) {
                           return std::string(format.param == PatchFormat::Ips ? "Ips" : "Bps");
                         });

// The offsets where the records of an IPS patch start. A record that reads as "EOF" ends the walk
// early, with bytes left after it.
std::vector<std::size_t> ipsRecordOffsets(const Bytes& patch) {
  std::vector<std::size_t> offsets;
  std::size_t pos = IpsMagic.size();
  while (pos + 3 <= patch.size() &&
         !(patch[pos] == 'E' && patch[pos + 1] == 'O' && patch[pos + 2] == 'F')) {
    offsets.push_back(
        static_cast<std::size_t>(patch[pos] << 16 | patch[pos + 1] << 8 | patch[pos + 2]));
    // A record is a 3-byte offset, a 2-byte size and the data. Size 0 marks a run instead: a
    // 2-byte count and one value follow, so the record takes 8 bytes in all.
    const std::size_t size = static_cast<std::size_t>(patch[pos + 3] << 8 | patch[pos + 4]);
    pos += 5 + (size == 0 ? 3 : size);
  }
  // After the end mark there may be nothing or a 3-byte cut size. Any other rest means that the
  // walk stopped at a record whose offset reads as the mark. The min keeps the unsigned
  // subtraction from wrapping when the patch ends too soon.
  const std::size_t rest = patch.size() - std::min(patch.size(), pos + 3);
  EXPECT_TRUE(rest == 0 || rest == 3) << rest << " bytes after the first EOF";
  return offsets;
}

TEST(IpsPatch, SmallEditsGiveSmallPatchesWithRunsAsRle) {
  // The limits add up the 5-byte magic, the record headers, the data, the 3-byte end mark and, for
  // a shortened file, the 3-byte cut size. One changed byte gives 5 + 5 + 1 + 3 = 14.
  const struct {
    std::string name;
    std::size_t maxBytes;
  } cases[] = {
      {"one byte", 5 + 5 + 1 + 3},
      // 70000 equal bytes: two RLE records.
      {"a long run", 5 + 2 * 8 + 3},
      {"bytes a few apart", 5 + 5 + 97 + 3},
      // 3 shortened by 1000: the record and the cut size after EOF.
      {"shorter", 5 + 5 + 1 + 3 + 3},
      {"shorter, nothing else", 5 + 3 + 3},
  };
  for (const auto& expected : cases) {
    const Case c = makeCase(editNamed(expected.name));
    const PatchResult patch = makeIpsPatch(c.original, c.edited);
    ASSERT_TRUE(patch.ok());
    EXPECT_LE(patch.bytes.size(), expected.maxBytes) << expected.name;
  }
}

TEST(IpsPatch, NoRecordStartsWhereItsOffsetWouldReadAsEof) {
  for (const Edit& edit : edits()) {
    // Smaller files never reach the offset, so just the edits on 5 MB originals matter here.
    if (edit.originalSize <= EofOffset) continue;
    const Case c = makeCase(edit);
    const PatchResult patch = makeIpsPatch(c.original, c.edited);
    ASSERT_TRUE(patch.ok());
    for (std::size_t offset : ipsRecordOffsets(patch.bytes)) {
      EXPECT_NE(offset, EofOffset) << edit.name;
    }
  }
}

TEST(IpsPatch, RecordsHoldAtMost65535Bytes) {
  const Edit& stretch = editNamed("a long changed stretch");
  const Case c = makeCase(stretch);
  const PatchResult patch = makeIpsPatch(c.original, c.edited);
  ASSERT_TRUE(patch.ok());
  // The size field has 16 bits. The 70000 changed bytes from 500 on fill one record of 65535 and
  // leave 4465 for a second one starting at 66035.
  EXPECT_EQ(ipsRecordOffsets(patch.bytes), (std::vector<std::size_t>{500, 500 + 65535}));
}

TEST(IpsPatch, AFileBeyond24BitOffsetsIsRefusedWithItsReason) {
  const Bytes original(16);
  // One byte over the limit, the smallest size that must be refused.
  const Bytes edited(IpsMaxFileBytes + 1, 1);
  const PatchResult patch = makeIpsPatch(original, edited);
  EXPECT_FALSE(patch.ok());
  EXPECT_NE(patch.error.find("24 bits"), std::string::npos) << patch.error;
  EXPECT_TRUE(patch.bytes.empty());
}

TEST(BpsPatch, OneChangedByteInAn80KbRomGivesAtMost40Bytes) {
  const Case c = makeCase(editNamed("one byte"));
  const PatchResult patch = makeBpsPatch(c.original, c.edited);
  ASSERT_TRUE(patch.ok());
  // The fixed parts take 23 bytes: 4 of magic, 3 for each file size, 1 for the empty metadata and
  // 12 of CRCs. That leaves 17 for the actions.
  EXPECT_LE(patch.bytes.size(), 40u);
}

TEST(BpsPatch, ALongRunIsCopiedNotSpelledOut) {
  const Case c = makeCase(editNamed("a long run"));
  const PatchResult patch = makeBpsPatch(c.original, c.edited);
  ASSERT_TRUE(patch.ok());
  // A TargetCopy may read bytes it has itself just written, so one stored 0xAA can be repeated
  // over the whole 70000-byte run.
  EXPECT_LE(patch.bytes.size(), 40u);
}

// Sizes the best public BPS tool reaches on these edits, or less.
TEST(BpsPatch, MovedDataIsCopiedNotSpelledOut) {
  const struct {
    std::string edit;
    std::size_t maxBytes;
  } cases[] = {
      {"16 bytes removed at 0x10", 28},
      {"a block moved forward", 40},
      {"an overworld repacked", 300},
  };
  for (const auto& c : cases) {
    const Case made = makeCase(editNamed(c.edit));
    const PatchResult patch = makeBpsPatch(made.original, made.edited);
    ASSERT_TRUE(patch.ok()) << c.edit;
    EXPECT_LE(patch.bytes.size(), c.maxBytes) << c.edit;
    EXPECT_EQ(applyBpsPatch(made.original, patch.bytes).bytes, made.edited) << c.edit;
  }
}

TEST(BpsNumbers, NumberBytesCountsWhatPutNumberWrites) {
  // The values sit on both sides of the length steps: 127 is the last to fit one byte, 16511 two
  // and 2113663 three. Seven bits go into a byte, lowest first, and 1 is taken off before each
  // further byte, so 128 is written as 00 80. The high bit marks the last byte.
  for (std::uint64_t n :
       {0ull, 127ull, 128ull, 16511ull, 16512ull, 2113663ull, 2113664ull, 0xFFFFFFFFull, ~0ull}) {
    Bytes out;
    putNumber(out, n);
    EXPECT_EQ(out.size(), numberBytes(n)) << n;
    EXPECT_EQ(out.back() & 0x80, 0x80) << n;
  }
}

TEST(BpsPatch, TheFooterHoldsZlibCrc32sOfSourceTargetAndPatch) {
  const Bytes original = {'a', 'b', 'c'};
  const Bytes edited = {'a', 'x', 'c', 'd'};
  const PatchResult patch = makeBpsPatch(original, edited);
  ASSERT_TRUE(patch.ok());
  const Bytes& p = patch.bytes;
  ASSERT_GE(p.size(), 16u);
  auto crcAt = [&](std::size_t pos) {
    // The footer is little-endian. The top byte is widened to unsigned before its shift, as
    // shifting it by 24 as an int could reach the sign bit.
    return static_cast<std::uint32_t>(p[pos] | p[pos + 1] << 8 | p[pos + 2] << 16) |
           static_cast<std::uint32_t>(p[pos + 3]) << 24;
  };
  // CRC32 of "abc" and of "axcd", as any CRC32 (zlib, PNG, zip) gives them.
  EXPECT_EQ(crcAt(p.size() - 12), 0x352441C2u);
  EXPECT_EQ(crcAt(p.size() - 8), crc32Of(edited));
  EXPECT_EQ(crcAt(p.size() - 4), crc32Of(std::span(p).first(p.size() - 4)));
  // Sizes 3 and 4 and a metadata length of 0, each in one byte with the end bit set.
  EXPECT_EQ(Bytes(p.begin(), p.begin() + 7), (Bytes{'B', 'P', 'S', '1', 0x83, 0x84, 0x80}));
}

TEST(BpsPatch, AnotherSourceIsRefusedNamingBothCrcs) {
  const Case c = makeCase(editNamed("one byte"));
  const PatchResult patch = makeBpsPatch(c.original, c.edited);
  ASSERT_TRUE(patch.ok());
  Bytes other = c.original;
  // The size stays the same, so the CRC alone can tell the two files apart.
  other[5] ^= 1;
  const PatchResult applied = applyBpsPatch(other, patch.bytes);
  EXPECT_FALSE(applied.ok());
  EXPECT_TRUE(applied.bytes.empty());
  char expected[100];
  std::snprintf(expected, sizeof expected,
                "this patch is for a different file: expected CRC32 %08X, found %08X",
                crc32Of(c.original), crc32Of(other));
  EXPECT_EQ(applied.error, expected);
}

TEST(BpsPatch, TheRightFileWithAWrongSourceSizeFieldIsRefusedNamingTheSizes) {
  const Bytes source = {10, 11, 12, 13};
  // Source size 5 (0x85) where the file has 4; the CRC32 in the footer is the file's own.
  Bytes patch(BpsMagic.begin(), BpsMagic.end());
  // The last byte is a SourceRead of 4 bytes: length less one, shifted by two, with kind 0 in the
  // low bits. It would copy the source whole, which is why the target CRC below is the source's
  // too.
  for (int b : {0x85, 0x84, 0x80, 0x80 | (3 << 2) | 0})
    patch.push_back(static_cast<std::uint8_t>(b));
  putCrc(patch, crc32Of(source));
  putCrc(patch, crc32Of(source));
  putCrc(patch, crc32Of(patch));
  const PatchResult applied = applyBpsPatch(source, patch);
  EXPECT_FALSE(applied.ok());
  char expected[120];
  std::snprintf(expected, sizeof expected,
                "this patch is for a file of 5 bytes; this one has 4 bytes (its CRC32 %08X "
                "matches)",
                crc32Of(source));
  EXPECT_EQ(applied.error, expected);
}

// Sets the patch CRC of a hand-changed BPS patch again, so only the change itself can be refused.
void resealBps(Bytes& patch) {
  // Covers everything but the last four bytes, which must already be there since they are
  // overwritten, not added.
  const std::uint32_t crc = crc32Of(std::span(patch).first(patch.size() - 4));
  for (std::size_t k = 0; k < 4; ++k)
    patch[patch.size() - 4 + k] = static_cast<std::uint8_t>(crc >> (8 * k));
}

// body starts with the two sizes and the metadata length; the magic and the footer are added here.
// The patch CRC goes in as 0 and is then set by resealBps. A target CRC of 0 will do for patches
// that are to be refused before their result is compared.
Bytes bps(const Bytes& body, const Bytes& source, std::uint32_t targetCrc = 0) {
  Bytes patch(BpsMagic.begin(), BpsMagic.end());
  for (std::uint8_t b : body) patch.push_back(b);
  const std::uint32_t sourceCrc = crc32Of(source);
  for (std::uint32_t crc : {sourceCrc, targetCrc, 0u}) {
    for (std::size_t k = 0; k < 4; ++k) patch.push_back(static_cast<std::uint8_t>(crc >> (8 * k)));
  }
  resealBps(patch);
  return patch;
}

TEST(BpsPatch, DamagedPatchesAreRefused) {
  const Bytes source = {10, 11, 12, 13};
  // Sizes: source 4 (0x84), target 4 (0x84); no metadata (0x80). Action byte: (length-1)<<2|kind.
  const struct {
    std::string name;
    // Copy offsets are relative, with the sign in the lowest bit: 0x80 | 3 moves back by 1, to
    // before the source, and 0x80 | 4 moves on by 2, so that 4 bytes from there end at 6 in a
    // source of 4. Metadata length 0x90 claims 16 bytes where only the 12-byte footer is left.
    Bytes body;
    std::string reason;
  } cases[] = {
      {"an action past the target's end", {0x84, 0x84, 0x80, 0x80 | (4 << 2) | 0}, "past the end"},
      {"SourceRead past the source", {0x84, 0x85, 0x80, 0x80 | (4 << 2) | 0}, "past the source"},
      {"TargetRead cut short", {0x84, 0x84, 0x80, 0x80 | (3 << 2) | 1, 1, 2}, "cut short"},
      {"SourceCopy before the source",
       {0x84, 0x84, 0x80, 0x80 | (3 << 2) | 2, 0x80 | 3},
       "outside the source"},
      {"SourceCopy after the source",
       {0x84, 0x84, 0x80, 0x80 | (3 << 2) | 2, 0x80 | 4},
       "outside the source"},
      {"TargetCopy of bytes not written",
       {0x84, 0x84, 0x80, 0x80 | (3 << 2) | 3, 0x80},
       "outside what is written"},
      {"actions stopping early", {0x84, 0x84, 0x80, 0x80 | (1 << 2) | 0}, "stop before"},
      {"a header cut short", {0x84}, "header"},
      {"metadata longer than the patch", {0x84, 0x84, 0x90}, "header"},
      {"a huge target", {0x84, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x80, 0x80}, "makes a file"},
      {"a number past 64 bits",
       {0x84, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x80},
       "header"},
  };
  for (const auto& c : cases) {
    const PatchResult applied = applyBpsPatch(source, bps(c.body, source));
    EXPECT_FALSE(applied.ok()) << c.name;
    // The reason is checked as well, since a patch refused by some other check would prove nothing
    // about this one.
    EXPECT_NE(applied.error.find(c.reason), std::string::npos) << c.name << ": " << applied.error;
  }
}

TEST(BpsPatch, AResultWithAnotherCrcIsRefused) {
  const Bytes source = {10, 11, 12, 13};
  const Bytes body = {0x84, 0x84, 0x80, 0x80 | (3 << 2) | 0};
  const Bytes good = bps(body, source, crc32Of(source));
  EXPECT_TRUE(applyBpsPatch(source, good).ok());
  // Only the target CRC differs from the good patch, and bps seals it afresh, so the refusal must
  // come from comparing the result.
  const PatchResult applied = applyBpsPatch(source, bps(body, source, crc32Of(source) ^ 1));
  EXPECT_FALSE(applied.ok());
  EXPECT_NE(applied.error.find("CRC32"), std::string::npos) << applied.error;
}

TEST(BpsPatch, AChangedByteIsCaughtByThePatchCrc) {
  const Case c = makeCase(editNamed("scattered bytes"));
  const PatchResult patch = makeBpsPatch(c.original, c.edited);
  ASSERT_TRUE(patch.ok());
  // Goes through the magic and the footer as well: with a damaged magic the format is no longer
  // recognised, which has to end in a refusal too.
  for (std::size_t i = 0; i < patch.bytes.size(); ++i) {
    Bytes damaged = patch.bytes;
    damaged[i] ^= 0x10;
    EXPECT_FALSE(applyPatch(c.original, damaged).ok()) << "byte " << i;
  }
}

TEST(IpsPatch, DamagedPatchesAreRefused) {
  const Bytes source = {1, 2, 3, 4};
  const struct {
    std::string name;
    // In the cut-short cases the parser takes the end mark for record data. "RLE body cut short"
    // reads 0 and 'E' as a count of 69 and 'O' as the value, which leaves a lone 'F' that is no
    // end mark.
    Bytes patch;
    std::string reason;
  } cases[] = {
      {"no EOF", {'P', 'A', 'T', 'C', 'H', 0, 0, 1, 0, 1, 9}, "truncated"},
      {"data cut short", {'P', 'A', 'T', 'C', 'H', 0, 0, 1, 0, 3, 9, 'E', 'O', 'F'}, "truncated"},
      {"RLE body cut short",
       {'P', 'A', 'T', 'C', 'H', 0, 0, 1, 0, 0, 0, 'E', 'O', 'F'},
       "truncated"},
      {"RLE of length 0",
       {'P', 'A', 'T', 'C', 'H', 0, 0, 1, 0, 0, 0, 0, 7, 'E', 'O', 'F'},
       "length 0"},
      {"stray bytes after EOF", {'P', 'A', 'T', 'C', 'H', 'E', 'O', 'F', 0, 0}, "stray"},
      {"a cut past the end", {'P', 'A', 'T', 'C', 'H', 'E', 'O', 'F', 0, 0, 5}, "past its end"},
  };
  for (const auto& c : cases) {
    const PatchResult applied = applyIpsPatch(source, c.patch);
    EXPECT_FALSE(applied.ok()) << c.name;
    EXPECT_TRUE(applied.bytes.empty()) << c.name;
    EXPECT_NE(applied.error.find(c.reason), std::string::npos) << c.name << ": " << applied.error;
  }
}

TEST(IpsPatch, RecordsPastTheEndLengthenTheFileWithZeroesBetween) {
  const Bytes source = {1, 2};
  // Offset 4, size 0, count 2, value 9: the 2-byte file grows to 6, and bytes 2 and 3, which no
  // record covers, become 0.
  const Bytes patch = {'P', 'A', 'T', 'C', 'H', 0, 0, 4, 0, 0, 0, 2, 9, 'E', 'O', 'F'};
  const PatchResult applied = applyIpsPatch(source, patch);
  ASSERT_TRUE(applied.ok()) << applied.error;
  EXPECT_EQ(applied.bytes, (Bytes{1, 2, 0, 0, 9, 9}));
}

TEST(Patches, EveryCutShortPatchOfEitherFormatIsRefused) {
  // This edit keeps the file size, so its IPS patch ends with the end mark. A patch with a cut
  // size behind the mark would still be complete after losing those three bytes.
  const Case c = makeCase(editNamed("runs inside changed data"));
  for (PatchFormat format : {PatchFormat::Ips, PatchFormat::Bps}) {
    const PatchResult patch = makePatch(format, c.original, c.edited);
    ASSERT_TRUE(patch.ok());
    for (std::size_t n = 0; n < patch.bytes.size(); ++n) {
      const Bytes cut(patch.bytes.begin(), patch.bytes.begin() + static_cast<std::ptrdiff_t>(n));
      EXPECT_FALSE(applyPatch(c.original, cut).ok()) << "first " << n << " bytes";
    }
  }
}

TEST(Patches, TheFormatComesFromTheExtensionWhenMadeAndFromTheContentsWhenApplied) {
  EXPECT_EQ(patchFormatForName("out/HACK.IPS"), PatchFormat::Ips);
  EXPECT_EQ(patchFormatForName("hack.bps"), PatchFormat::Bps);
  EXPECT_EQ(patchFormatForName("hack.ups"), std::nullopt);
  // Without a dot the name has no extension, even if it spells one.
  EXPECT_EQ(patchFormatForName("ips"), std::nullopt);
  const PatchResult applied = applyPatch(Bytes{1}, Bytes{'U', 'P', 'S', '1'});
  EXPECT_FALSE(applied.ok());
  EXPECT_NE(applied.error.find("not a patch"), std::string::npos);
}

}  // namespace
}  // namespace quarvel::patch

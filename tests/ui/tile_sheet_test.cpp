// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "ui/tile_sheet.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files/file_io.hpp"
#include "support/test_session.hpp"
#include "ui/tile_pictures.hpp"

namespace quarvel::ui {
namespace {

// Checks how the tile sheet loader turns file bytes into the session's 16-bit words, and what it
// does with missing or malformed files. The loader tests build a workspace that presets every
// sheet word to the canary, run the load through the test session, then compare words: one still
// equal to the canary counts as unwritten. The failure tests first run without keys to read the
// error on screen, then queue an answer and run again. The last test skips the loader, fills the
// sheet directly and checks the pixels drawn.
constexpr std::uint16_t CanaryWord = 0xC3A5;

// The header's length and the real number of data bytes are separate arguments, so a test can make
// them disagree. The length is stored low byte first: 3000 (0x0BB8) becomes B8 0B.
std::vector<std::uint8_t> tileFile(std::size_t length, std::size_t dataBytes,
                                   std::uint8_t marker = 0xFD) {
  std::vector<std::uint8_t> file = {marker,
                                    0x00,
                                    0xA0,
                                    0x00,
                                    0x00,
                                    static_cast<std::uint8_t>(length & 0xFF),
                                    static_cast<std::uint8_t>(length >> 8)};
  // Values run 1, 8, 15 and so on, wrapping at 256. Neighbouring bytes differ, so swapped or
  // shifted data shows up.
  for (std::size_t i = 0; i < dataBytes; ++i) file.push_back(static_cast<std::uint8_t>(i * 7 + 1));
  return file;
}

// Member order matters: the two references are bound from the session, so it must be declared
// before them.
struct TileFileWorkspace {
  testing::ScratchDir dir;
  testing::Session session;
  platform::Platform& p = session.p();
  ui::Session& s = session.s();

  TileFileWorkspace() {
    platform::setScreenMode(session.platform->screen, platform::ScreenMode::Picture);
    s.TileSheet.fill(CanaryWord);
  }
  void write(const std::vector<std::uint8_t>& bytes) {
    testing::writeFile(dir.file("dw1tiles.dw"), bytes);
  }
  bool sheetUntouched() const {
    for (std::uint16_t w : s.TileSheet) {
      if (w != CanaryWord) return false;
    }
    return true;
  }
};

TEST(TileSheet, DataBytesFillWordsFromOneLowByteFirst) {
  TileFileWorkspace w;
  w.write({0xFD, 0x00, 0xA0, 0x00, 0x00, 0x05, 0x00, 0x12, 0x34, 0x56, 0x78, 0x9A});
  ASSERT_EQ(w.session.run([&] { loadTileSheet(w.p, w.s); }), -1);
  EXPECT_EQ(w.s.TileSheet[0], CanaryWord);
  // The first data bytes, 0x12 and 0x34, land in word 1 with the first as the low byte.
  EXPECT_EQ(w.s.TileSheet[1], 0x3412);
  EXPECT_EQ(w.s.TileSheet[2], 0x7856);
  // The fifth byte, 0x9A, replaces only the low half of 0xC3A5.
  EXPECT_EQ(w.s.TileSheet[3], 0xC39A) << "an odd length keeps the last word's high byte";
  EXPECT_EQ(w.s.TileSheet[4], CanaryWord);
}

TEST(TileSheet, LengthZeroLoadsNothing) {
  TileFileWorkspace w;
  // Forty data bytes follow, but the header's zero decides.
  w.write(tileFile(0, 40));
  ASSERT_EQ(w.session.run([&] { loadTileSheet(w.p, w.s); }), -1);
  EXPECT_TRUE(w.sheetUntouched());
}

TEST(TileSheet, DataPastWhatTheSheetHoldsIsIgnored) {
  TileFileWorkspace w;
  const auto file = tileFile(3000, 3000);
  w.write(file);
  ASSERT_EQ(w.session.run([&] { loadTileSheet(w.p, w.s); }), -1);
  EXPECT_EQ(w.s.TileSheet[0], CanaryWord);
  // Word k comes from data bytes 2k-2 and 2k-1, after the seven header bytes: word 1 is 0x0801.
  // The 3000 bytes cover words up to 1500, so a larger sheet needs a longer file here.
  for (std::size_t k = 1; k < w.s.TileSheet.size(); ++k) {
    const auto expected =
        static_cast<std::uint16_t>(file[7 + 2 * k - 2] | (file[7 + 2 * k - 1] << 8));
    ASSERT_EQ(w.s.TileSheet[k], expected) << "word " << k;
  }
}

TEST(TileSheet, MissingFileReportsFileNotFoundAndLeavesNoFileBehind) {
  TileFileWorkspace w;
  // No keys are queued, so the run stops at the question and the message can be read from the
  // screen.
  EXPECT_EQ(w.session.runOnLoop([&] { loadTileSheet(w.p, w.s); }), platform::KeysExhaustedStatus);
  const std::string text = w.session.screenDump();
  EXPECT_NE(text.find("Unhandled Error #53"), std::string::npos) << text;
  EXPECT_NE(text.find("File not found"), std::string::npos) << text;
  EXPECT_NE(text.find("loadTileSheet"), std::string::npos) << text;
  EXPECT_NE(text.find("Continue?"), std::string::npos) << text;

  w.session.keys("Y");
  EXPECT_EQ(w.session.runOnLoop([&] { loadTileSheet(w.p, w.s); }), -1) << "Yes carries on";
  EXPECT_TRUE(w.sheetUntouched());
  EXPECT_FALSE(platform::fileExists("dw1tiles.dw"));

  w.session.keys("N");
  EXPECT_EQ(w.session.runOnLoop([&] { loadTileSheet(w.p, w.s); }), 0) << "No ends the program";
}

TEST(TileSheet, MalformedFilesReportBadFileModeAndLoadNothing) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
  };
  const Case cases[] = {
      {"empty file", {}},
      {"header of six bytes", {0xFD, 0, 0xA0, 0, 0, 4}},
      {"wrong marker", tileFile(4, 4, 0xFE)},
      {"fewer data bytes than the length", tileFile(200, 199)},
      {"long length short of data", tileFile(3000, 2990)},
  };
  for (const Case& c : cases) {
    // A new workspace for each case restores the canaries, so one case cannot hide another's
    // writes.
    TileFileWorkspace w;
    w.write(c.file);
    EXPECT_EQ(w.session.runOnLoop([&] { loadTileSheet(w.p, w.s); }), platform::KeysExhaustedStatus)
        << c.what;
    const std::string text = w.session.screenDump();
    EXPECT_NE(text.find("Unhandled Error #54"), std::string::npos) << c.what << "\n" << text;
    EXPECT_NE(text.find("Bad file mode"), std::string::npos) << c.what;
    w.session.keys("{ENTER}");
    EXPECT_EQ(w.session.runOnLoop([&] { loadTileSheet(w.p, w.s); }), -1) << c.what;
    // Even 199 bytes out of 200 must leave no partial load.
    EXPECT_TRUE(w.sheetUntouched()) << c.what;
  }
}

TEST(TilePictures, BuiltInFileLoadsEveryPictureWithItsSize) {
  TileFileWorkspace w;
  w.write(builtInTileFile());
  ASSERT_EQ(w.session.run([&] { loadTileSheet(w.p, w.s); }), -1);
  for (int n = 0; n < rom::TownPictureCount; ++n) {
    EXPECT_EQ(w.s.TileSheet[rom::townPictureWord(n)], rom::TownPicturePx) << n;
    EXPECT_EQ(w.s.TileSheet[rom::townPictureWord(n) + 1], rom::TownPicturePx) << n;
  }
  for (int n = 0; n < rom::OverworldPictureCount; ++n) {
    EXPECT_EQ(w.s.TileSheet[rom::overworldPictureWord(n)], rom::OverworldPicturePx) << n;
    EXPECT_EQ(w.s.TileSheet[rom::overworldPictureWord(n) + 1], rom::OverworldPicturePx) << n;
  }
  EXPECT_EQ(w.s.TileSheet[0], CanaryWord);
}

TEST(TilePictures, RoofDrawsOnlyOnThePixelsTheShadingBlacksOut) {
  testing::Session session;
  platform::Platform& p = session.p();
  ui::Session& s = session.s();
  platform::Screen& screen = session.platform->screen;
  platform::setScreenMode(screen, platform::ScreenMode::Picture);
  // Same layout as a loaded file: bytes 0 and 1 form word 1, bytes 2 and 3 form word 2. Reading i
  // + 1 needs an even data size.
  for (std::size_t i = 0; i < TilePictureData.size(); i += 2) {
    s.TileSheet[1 + i / 2] =
        static_cast<std::uint16_t>(TilePictureData[i] | (TilePictureData[i + 1] << 8));
  }
  // Drawn at the origin, so screen and picture coordinates agree in the parity test below.
  placePicture(p, s, 0, 0, rom::townPictureWord(rom::RoofPicture), platform::PutMode::Replace);
  int drawn = 0;
  for (int y = 0; y < rom::TownPicturePx; ++y) {
    for (int x = 0; x < rom::TownPicturePx; ++x) {
      const int colour = screen.pixels[static_cast<std::size_t>(y * platform::ScreenWidthPx + x)];
      if ((x + y) % 2 == 0) {
        EXPECT_EQ(colour, 0) << x << "," << y;
      }
      drawn += colour != 0;
    }
  }
  // Without this, an entirely black picture would pass.
  EXPECT_GT(drawn, 0);
}

}  // namespace
}  // namespace quarvel::ui

// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Test support for the overworld: a fixture ROM whose window holds a small, known overworld, the
// offset.dw that goes with it, and overworld pictures that each paint one solid colour.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/screen.hpp"
#include "platform/signal_tunes.hpp"
#include "rom/rom_layout.hpp"
#include "support/test_session.hpp"
#include "ui/session.hpp"

namespace quarvel::testing::fixture {

constexpr const char* RomFile = "TEST.NES";
constexpr const char* RowLengthFile = "offset.dw";
constexpr int Rows = 120;
constexpr int WindowBytes = static_cast<int>(rom::OverworldBlockBytes);
// Every row of the standard map owns this many bytes, so row r starts at 10r and the map data
// ends at 1200; the rest of the window keeps the fixture ROM's pattern.
constexpr int StandardRowBytes = 10;
constexpr int StandardDataBytes = Rows * StandardRowBytes;

// OverworldPicture t paints colour 15 - t, so terrain 0 differs from a cleared screen. The town
// pictures are blank 16x16 ones, for the maps a page key or a warp loads.
constexpr int terrainColour(int terrain) {
  return 15 - terrain;
}

inline void testPictures(ui::Session& s) {
  for (int n = 0; n < 19; ++n) {
    s.TileSheet[static_cast<std::size_t>(67 * n + 1)] = 16;
    s.TileSheet[static_cast<std::size_t>(67 * n + 2)] = 16;
  }
  for (int t = 0; t < 16; ++t) {
    const std::size_t word = static_cast<std::size_t>(1300 + 10 * t);
    s.TileSheet[word] = 4;
    s.TileSheet[word + 1] = 4;
    const int colour = terrainColour(t);
    // Per pixel row one byte for each plane; the left four pixels are bits 7..4.
    std::uint8_t planes[4];
    for (int k = 0; k < 4; ++k) planes[k] = ((colour >> k) & 1) ? 0xF0 : 0x00;
    for (int row = 0; row < 4; ++row) {
      s.TileSheet[word + 2 + static_cast<std::size_t>(2 * row)] =
          static_cast<std::uint16_t>(planes[0] | (planes[1] << 8));
      s.TileSheet[word + 3 + static_cast<std::size_t>(2 * row)] =
          static_cast<std::uint16_t>(planes[2] | (planes[3] << 8));
    }
  }
}

// Row r of the standard map: ten runs of 12 cells, terrains r, r+1, ... (mod 16), so every row
// covers exactly 120 cells and needs exactly its ten bytes.
inline std::vector<std::uint8_t> standardRow(int r) {
  std::vector<std::uint8_t> bytes;
  for (int i = 0; i < StandardRowBytes; ++i) {
    bytes.push_back(static_cast<std::uint8_t>((((r + i) % 16) << 4) | 0x0B));
  }
  return bytes;
}

// An overworld shaped like the game's own data. Row r starts with 3 + r % 7 cells of water (4) and
// continues with 16-cell runs of land (1, 2, 3 in turn). Every fourth row and row 118, 31 rows in
// all, ends short: its own bytes cover 117 cells, ending on land, and the game reads the last 3
// cells from the next row's first run, which is water. Counting all 120 cells of such a row
// therefore asks for one byte more than it owns. The rows lie back to back from the window's
// start, each owning exactly its bytes.
struct GameLikeOverworld {
  std::vector<std::uint8_t> data;
  std::vector<int> starts;              // 121 entries from the window's start
  std::vector<std::vector<int>> cells;  // 120 rows of 120, as the game reads them
};

constexpr int GameLikeWater = 4;
constexpr int GameLikeBorrowed = 3;

inline bool gameLikeShortRow(int r) {
  return r % 4 == 0 || r == 118;
}

inline std::vector<std::uint8_t> gameLikeRow(int r) {
  const int water = 3 + r % 7;
  std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(GameLikeWater * 16 + water - 1)};
  const int own = gameLikeShortRow(r) ? 120 - GameLikeBorrowed : 120;
  for (int x = water, i = 0; x < own; ++i) {
    const int n = std::min(16, own - x);
    bytes.push_back(static_cast<std::uint8_t>((1 + (r + i) % 3) * 16 + n - 1));
    x += n;
  }
  return bytes;
}

// The game's reading: from a row's first byte on, run after run, until 120 cells.
inline std::vector<int> readRowAsTheGame(const std::vector<std::uint8_t>& bytes, int start) {
  std::vector<int> row;
  for (std::size_t p = static_cast<std::size_t>(start); row.size() < 120 && p < bytes.size(); ++p) {
    for (int n = (bytes[p] & 0x0F) + 1; n > 0 && row.size() < 120; --n)
      row.push_back(bytes[p] >> 4);
  }
  return row;
}

inline GameLikeOverworld gameLikeOverworld() {
  GameLikeOverworld g;
  for (int r = 0; r < Rows; ++r) {
    g.starts.push_back(static_cast<int>(g.data.size()));
    const std::vector<std::uint8_t> row = gameLikeRow(r);
    g.data.insert(g.data.end(), row.begin(), row.end());
  }
  g.starts.push_back(static_cast<int>(g.data.size()));
  for (int r = 0; r < Rows; ++r)
    g.cells.push_back(readRowAsTheGame(g.data, g.starts[static_cast<std::size_t>(r)]));
  return g;
}

// The little-endian CPU address (file offset - 0x10 + 0x8000) of each row start.
inline std::vector<std::uint8_t> rowPointerTable(const std::vector<int>& starts, int windowOffset) {
  std::vector<std::uint8_t> table;
  for (int r = 0; r < Rows; ++r) {
    const int address = windowOffset + starts[static_cast<std::size_t>(r)] - 0x10 + 0x8000;
    table.push_back(static_cast<std::uint8_t>(address & 0xFF));
    table.push_back(static_cast<std::uint8_t>(address >> 8));
  }
  return table;
}

// The fewest bytes of a 120x120 grid's rows counted the plain way: for each row the shortest
// start whose rest the next row begins with, in runs of at most 16 equal cells.
template <typename Grid>
int plainFewestBytes(const Grid& g) {
  int total = 0;
  for (int y = 0; y < Rows; ++y) {
    int own = 120;
    for (int k = 1; k < 120 && y + 1 < Rows; ++k) {
      bool same = true;
      for (int x = k; x < 120 && same; ++x) same = g.at(x, y) == g.at(x - k, y + 1);
      if (same) {
        own = k;
        break;
      }
    }
    for (int x = 0; x < own; ++total) {
      int n = 1;
      while (x + n < own && n < 16 && g.at(x + n, y) == g.at(x, y)) ++n;
      x += n;
    }
  }
  return total;
}

// The key script that types `key` `times` times.
inline std::string repeat(const std::string& key, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i) keys += key;
  return keys;
}

// What the sound log gets when an editor refuses a key.
inline std::string refusal() {
  return testing::playedTune(platform::RefusalTune);
}

// A session on a fixture ROM in a scratch directory: the standard map in the window, the
// matching offset.dw, solid pictures, the picture screen and a sound log.
struct Workspace {
  testing::ScratchDir dir;
  testing::Session session;
  platform::Platform& p = session.p();
  ui::Session& s = session.s();
  rom::RomEdition edition;

  explicit Workspace(rom::RomEdition e = rom::RomEdition::DragonWarrior) : edition(e) {
    std::vector<std::uint8_t> rom = testing::makeFixtureRom(edition);
    for (int r = 0; r < Rows; ++r) {
      std::vector<std::uint8_t> row = standardRow(r);
      std::copy(row.begin(), row.end(), rom.begin() + windowOffset() + r * StandardRowBytes);
    }
    testing::writeFile(dir.file(RomFile), rom);
    rowLengths(std::vector<std::uint8_t>(Rows, StandardRowBytes));
    s.romName = RomFile;
    s.edition = edition;
    session.platform->soundLogPath = dir.file("sound.log");
    platform::setScreenMode(session.platform->screen, platform::ScreenMode::Picture);
    testPictures(s);
  }

  int windowOffset() const { return rom::layoutFor(edition).overworldBlock; }

  void rowLengths(const std::vector<std::uint8_t>& counts) {
    testing::writeFile(dir.file(RowLengthFile), counts);
  }

  std::vector<std::uint8_t> romBytes() const { return testing::readFile(dir.file(RomFile)); }

  // Overwrites window bytes of the ROM file from window offset `at` on.
  void patchWindow(int at, const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> rom = romBytes();
    std::copy(bytes.begin(), bytes.end(), rom.begin() + windowOffset() + at);
    testing::writeFile(dir.file(RomFile), rom);
  }

  int tableOffset() const { return rom::layoutFor(edition).overworldRowPointers; }

  // The game-like overworld in the window with its row pointer table; offset.dw is removed.
  // The data area's bytes after the rows keep the fixture ROM's pattern.
  GameLikeOverworld installGameLike() {
    GameLikeOverworld g = gameLikeOverworld();
    std::vector<std::uint8_t> rom = romBytes();
    std::copy(g.data.begin(), g.data.end(), rom.begin() + windowOffset());
    const std::vector<std::uint8_t> table = rowPointerTable(g.starts, windowOffset());
    std::copy(table.begin(), table.end(), rom.begin() + tableOffset());
    testing::writeFile(dir.file(RomFile), rom);
    std::filesystem::remove(dir.file(RowLengthFile));
    return g;
  }

  // Each row of the ROM file as the game reads it, through the ROM's own pointer table.
  std::vector<std::vector<int>> romRowsAsTheGame() const {
    const std::vector<std::uint8_t> rom = romBytes();
    std::vector<std::vector<int>> rows;
    for (int r = 0; r < Rows; ++r) {
      const std::size_t at = static_cast<std::size_t>(tableOffset() + 2 * r);
      const int address = rom[at] | (rom[at + 1] << 8);
      rows.push_back(readRowAsTheGame(rom, address - 0x8000 + 0x10));
    }
    return rows;
  }

  std::vector<std::uint8_t> window() const {
    std::vector<std::uint8_t> rom = romBytes();
    return {rom.begin() + windowOffset(), rom.begin() + windowOffset() + WindowBytes};
  }
};

}  // namespace quarvel::testing::fixture

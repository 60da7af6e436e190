// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Test support for the overworld: a fixture ROM whose window holds a small, known overworld, the
// offset.dw that goes with it, and overworld pictures that each paint one solid colour.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/startup.hpp"
#include "app/state.hpp"
#include "platform/screen.hpp"
#include "rom/rom_layout.hpp"
#include "support/test_workspace.hpp"

namespace quarvel::overworld::fixture {

constexpr const char* RomFile = "TEST.NES";
constexpr const char* RowLengthFile = "offset.dw";
constexpr int Rows = 120;
constexpr int WindowBytes = static_cast<int>(app::OverworldBlockBytes);
// Every row of the standard map owns this many bytes, so row r starts at 10r and the map data
// ends at 1200; the rest of the window keeps the fixture ROM's pattern.
constexpr int StandardRowBytes = 10;
constexpr int StandardDataBytes = Rows * StandardRowBytes;

// OverworldPicture t paints colour 15 - t, so terrain 0 differs from a cleared screen. The town
// pictures are blank 16x16 ones, for the maps a page key or a warp loads.
constexpr int terrainColour(int terrain) {
  return 15 - terrain;
}

inline void testPictures(app::SharedState& s) {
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

// The key script that types `key` `times` times.
inline std::string repeat(const std::string& key, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i) keys += key;
  return keys;
}

// What the sound log gets when an editor refuses a key.
inline std::string refusal() {
  return testing::playedTune(app::RefusalTune);
}

// A session on a fixture ROM in a scratch directory: the standard map in the window, the
// matching offset.dw, solid pictures, the picture screen and a sound log.
struct Workspace {
  testing::ScratchDir dir;
  testing::Session session;
  app::SharedState& s = session.s();
  app::RomEdition edition;

  explicit Workspace(app::RomEdition e = app::RomEdition::DragonWarrior) : edition(e) {
    std::vector<std::uint8_t> rom = testing::makeFixtureRom(edition);
    for (int r = 0; r < Rows; ++r) {
      std::vector<std::uint8_t> row = standardRow(r);
      std::copy(row.begin(), row.end(), rom.begin() + windowOffset() + r * StandardRowBytes);
    }
    testing::writeFile(dir.file(RomFile), rom);
    rowLengths(std::vector<std::uint8_t>(Rows, StandardRowBytes));
    s.editor.romName = RomFile;
    s.editor.edition = edition;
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

  std::vector<std::uint8_t> window() const {
    std::vector<std::uint8_t> rom = romBytes();
    return {rom.begin() + windowOffset(), rom.begin() + windowOffset() + WindowBytes};
  }
};

}  // namespace quarvel::overworld::fixture

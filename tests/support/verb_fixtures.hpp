// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Fixtures for the command-line verb tests: an overworld laid out through the game's row
// pointer table, whole-directory listings and the program's one-line error output.
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "rom/rom_facts.hpp"
#include "rom/rom_layout.hpp"
#include "ui/session.hpp"

namespace quarvel::testing {

// Writes rows of run bytes back to back from the overworld window's start and points the row
// pointer table at them.
inline void layOutOverworld(std::vector<std::uint8_t>& rom, rom::RomEdition edition,
                            const std::vector<std::vector<std::uint8_t>>& rows) {
  const std::int32_t window = rom::layoutFor(edition).overworldBlock;
  // The game's row pointer tables, and its CPU address of file offset 0x10.
  const std::size_t table = edition == rom::RomEdition::DragonQuest ? 0x1440 : 0x2663;
  constexpr std::uint32_t CpuAddressOfFileStart = 0x8000 - 0x10;
  std::size_t at = static_cast<std::size_t>(window);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const auto address = static_cast<std::uint32_t>(at) + CpuAddressOfFileStart;
    rom.at(table + 2 * r) = static_cast<std::uint8_t>(address & 0xFF);
    rom.at(table + 2 * r + 1) = static_cast<std::uint8_t>(address >> 8);
    for (std::uint8_t b : rows[r]) rom.at(at++) = b;
  }
}

// 120 rows of 8 bytes: 16 cells of terrain 3, then 7 runs of 16 cells of terrain 0.
inline std::vector<std::vector<std::uint8_t>> plainOverworldRows() {
  std::vector<std::uint8_t> row = {0x3F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F};
  return std::vector<std::vector<std::uint8_t>>(120, row);
}

// The names in a folder.
inline std::set<std::string> folderNames(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

}  // namespace quarvel::testing

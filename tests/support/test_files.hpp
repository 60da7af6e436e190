// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Test support on the ROM formats alone: a scratch working directory, fixture ROMs made by our
// own code, their tables, and whole files read, written and compared.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "rom/shared_buffers.hpp"

namespace quarvel::testing {

constexpr std::size_t FixtureRomBytes = 16 + 4 * 16384 + 2 * 8192;

// A fresh directory that becomes the working directory while the object lives.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

// A ROM of the real size with the edition's signature at 0x10 and every other byte a pattern of
// its offset (so any misplaced read or write shows).
std::vector<std::uint8_t> makeFixtureRom(rom::RomEdition edition);

// Record `index` of a ROM image's chest table or of one of its staircase tables, at the
// edition's offsets.
struct ChestBytes {
  std::uint8_t map, x, y, contents;
};
struct StairBytes {
  std::uint8_t map, x, y;
};
enum class StairsTable { Down, Up };
void setChest(std::vector<std::uint8_t>& rom, rom::RomEdition edition, std::size_t index,
              ChestBytes chest);
void setStairEnd(std::vector<std::uint8_t>& rom, rom::RomEdition edition, StairsTable table,
                 std::size_t index, StairBytes end);

std::vector<std::uint8_t> readFile(const std::string& path);
// The whole file as text; empty when it cannot be read.
std::string readText(const std::string& path);
void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// The byte ranges [first, last] where two files differ.
struct ByteRange {
  std::size_t first;
  std::size_t last;
  bool operator==(const ByteRange&) const = default;
};
std::vector<ByteRange> changedRanges(const std::vector<std::uint8_t>& before,
                                     const std::vector<std::uint8_t>& after);

}  // namespace quarvel::testing

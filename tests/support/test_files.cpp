// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "support/test_files.hpp"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "rom/rom_layout.hpp"

namespace quarvel::testing {

// Gives tests a temporary current directory, patterned ROM images with settable chest and stair
// records, whole-file reads and writes, and a byte comparison. A ScratchDir changes the current
// directory of the whole process until it is destroyed, so relative paths used meanwhile land in
// its folder.
ScratchDir::ScratchDir() {
  previous_ = std::filesystem::current_path();
  std::string pattern = (std::filesystem::temp_directory_path() / "quarvel-test-XXXXXX").string();
  // mkdtemp replaces the X's inside `pattern`, so path_ is taken from it afterwards. A failure
  // throws before the current directory has changed.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  std::filesystem::current_path(path_);
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // Leaves the folder before deleting it. The error_code overloads report failures without
  // throwing, which a destructor must not do.
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::uint8_t> makeFixtureRom(rom::RomEdition edition) {
  std::vector<std::uint8_t> rom(FixtureRomBytes);
  for (std::size_t i = 0; i < rom.size(); ++i) {
    // The second term tells 256-byte pages apart: offset 0 gives 0 and offset 256 gives 13, where
    // i * 7 alone would repeat.
    rom[i] = static_cast<std::uint8_t>((i * 7 + (i >> 8) * 13) & 0xFF);
  }
  const char header[] = {'N', 'E', 'S', 0x1A, 4, 2, 0x12, 0};
  // Header and signature go in after the pattern, which would otherwise overwrite them.
  std::copy(std::begin(header), std::end(header), rom.begin());
  std::fill(rom.begin() + 8, rom.begin() + 16, std::uint8_t{0});
  const auto& sig = rom::EditionSignature[edition == rom::RomEdition::DragonQuest ? 1 : 0];
  std::copy(sig.begin(), sig.end(), rom.begin() + rom::SignatureOffset);
  return rom;
}

void setChest(std::vector<std::uint8_t>& rom, rom::RomEdition edition, std::size_t index,
              ChestBytes chest) {
  const auto at = static_cast<std::size_t>(rom::layoutFor(edition).treasureTable) +
                  rom::TreasureRecordBytes * index;
  // at() throws for an index whose record lies past the image's end.
  rom.at(at) = chest.map;
  rom.at(at + 1) = chest.x;
  rom.at(at + 2) = chest.y;
  rom.at(at + 3) = chest.contents;
}

void setStairEnd(std::vector<std::uint8_t>& rom, rom::RomEdition edition, StairsTable table,
                 std::size_t index, StairBytes end) {
  const rom::EditionLayout& layout = rom::layoutFor(edition);
  const auto base = table == StairsTable::Down ? layout.stairsDownTable : layout.stairsUpTable;
  const auto at = static_cast<std::size_t>(base) + rom::StairRecordBytes * index;
  rom.at(at) = end.map;
  rom.at(at + 1) = end.x;
  rom.at(at + 2) = end.y;
}

std::vector<std::uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as empty, just like one of length zero.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string readText(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::vector<ByteRange> changedRanges(const std::vector<std::uint8_t>& before,
                                     const std::vector<std::uint8_t>& after) {
  std::vector<ByteRange> ranges;
  std::size_t n = std::max(before.size(), after.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Positions past the shorter vector count as changed.
    bool differs = i >= before.size() || i >= after.size() || before[i] != after[i];
    if (!differs) continue;
    // `last` is inclusive: 1 2 3 4 against 1 9 9 4 5 gives {1, 2} and {4, 4}.
    if (!ranges.empty() && ranges.back().last + 1 == i) {
      ranges.back().last = i;
    } else {
      ranges.push_back({i, i});
    }
  }
  return ranges;
}

}  // namespace quarvel::testing

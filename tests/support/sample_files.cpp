// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
#include "support/sample_files.hpp"

#include <string>

#include "rom/overworld_format.hpp"
#include "rom/tile_file.hpp"
#include "sample/sample_content.hpp"
#include "support/test_files.hpp"
#include "ui/tile_pictures.hpp"

namespace quarvel::testing {

// Builds each sample image on first use and returns a reference to that one const vector
// afterwards, so callers that want to alter the bytes take a copy. writeSampleSideFiles puts the
// same shared tile and row length bytes on disk.
const std::vector<std::uint8_t>& sampleRomBytes(rom::RomEdition edition) {
  // Both editions are built on the first call, whichever one is asked for.
  static const std::vector<std::uint8_t> warrior =
      sample::sampleRom(rom::RomEdition::DragonWarrior);
  static const std::vector<std::uint8_t> quest = sample::sampleRom(rom::RomEdition::DragonQuest);
  return edition == rom::RomEdition::DragonQuest ? quest : warrior;
}

const std::vector<std::uint8_t>& sampleRowLengths() {
  static const std::vector<std::uint8_t> lengths = [] {
    const auto overworld = sample::sampleOverworld();
    return std::vector<std::uint8_t>(overworld.rowLengths.begin(), overworld.rowLengths.end());
  }();
  return lengths;
}

const std::vector<std::uint8_t>& sampleTiles() {
  static const std::vector<std::uint8_t> tiles = ui::builtInTileFile();
  return tiles;
}

void writeSampleSideFiles(const std::filesystem::path& dir) {
  // The folder must exist already: writeFile opens the file but creates no directories.
  writeFile((dir / std::string(rom::TileFileName)).string(), sampleTiles());
  writeFile((dir / std::string(rom::RowLengthFileName)).string(), sampleRowLengths());
}

}  // namespace quarvel::testing

// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// Test support from the sample workspace: its ROM images and side files, made once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "rom/shared_buffers.hpp"

namespace quarvel::testing {

const std::vector<std::uint8_t>& sampleRomBytes(rom::RomEdition edition);
const std::vector<std::uint8_t>& sampleRowLengths();
const std::vector<std::uint8_t>& sampleTiles();

// The sample workspace's tile pictures and row lengths, written into `dir` as dw1tiles.dw and
// offset.dw: the side files a fixture ROM is opened with.
void writeSampleSideFiles(const std::filesystem::path& dir);

}  // namespace quarvel::testing

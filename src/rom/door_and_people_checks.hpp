// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The people, staircase and Throne Room checks run on a whole ROM image, as a check of the file
// runs them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "rom/findings.hpp"
#include "rom/shared_buffers.hpp"

namespace quarvel::rom {

// The cells of a ROM image's maps: towns and dungeons from MapBlock, the overworld through its
// row pointer table (nothing there when the table is not valid). `rom` must outlive the reader.
CellReader romCellReader(std::span<const std::uint8_t> rom, RomEdition edition);

// Every problem of the people tables, the staircase ends and the Throne Room presets; a note
// when the people tables cannot be read. For Dragon Quest one note: these are not known there.
std::vector<Finding> checkPeopleAndDoors(std::span<const std::uint8_t> rom, RomEdition edition);

}  // namespace quarvel::rom

// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// What the sample workspace holds, all made by our own code: the town and dungeon maps, the
// overworld, the chest and staircase tables, each map's song, and the ROM images carrying them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "rom/shared_buffers.hpp"

namespace quarvel::sample {

// MapBlock with every map of the catalogue drawn. The roof layers of the roofed towns share
// their bytes with the shrines and caves: those maps only use cell values 0..7, whose picture
// ignores bit 3, so bit 3 of each shared cell is free to carry the roof mark.
std::array<std::uint8_t, rom::MapBlockBytes> sampleMapBlock();

struct SampleOverworld {
  std::array<std::uint8_t, rom::OverworldBlockBytes> block{};
  // The byte count of each row: the contents of offset.dw.
  std::array<std::uint8_t, rom::OverworldSize> rowLengths{};
};

// The overworld as run bytes, in the data area before the row pointer table (the window's last 26
// bytes stay 0 here; the ROM image puts the table over them). A row whose last stretch of equal
// cells is where the next row begins leaves it out and borrows it from the next row.
SampleOverworld sampleOverworld();

// The 120x120 terrain those run bytes decode to, row after row.
std::vector<std::uint8_t> sampleOverworldCells();

// Writes the sample's people tables, staircase facings and Throne Room presets into a Dragon
// Warrior image (where the Japanese edition keeps them is not known).
void placeSamplePeople(std::vector<std::uint8_t>& rom);

// A .NES image for the edition: header, signature, and every region of the ROM layout filled
// with the sample content at that edition's offsets; all other bytes are zero.
std::vector<std::uint8_t> sampleRom(rom::RomEdition edition);

}  // namespace quarvel::sample

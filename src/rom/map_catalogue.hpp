// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The game's maps by their own numbers (the screens call a map number a "Page"): names, sizes,
// storage kinds and where their bytes lie in MapBlock, plus the markers fixed on some maps.
//
// MapBlock starts at file offset 0xC0 (Dragon Warrior) or 0x15C6 (Dragon Quest); a map's file
// offset is its block offset plus that. Maps 2..29 lie back to back from block offset 0 to 4707
// in the order 2..8, 10, 9, 11, 12..24, 26, 27, 25, 28, 29. The four roof layers lie back to back
// from 3188 to 4737 and share their bytes with maps 12..29; map 0 is a 4x4 view inside map 11.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "rom/shared_buffers.hpp"

namespace quarvel::rom {

constexpr int MapCount = 30;
constexpr int OverworldMap = 1;
constexpr int NullMap = 0;
constexpr int ThroneRoomMap = 5;

struct MapEntry {
  std::int16_t number;
  std::string_view name;
  MapKind kind;
  std::int16_t width;
  std::int16_t height;
  std::int16_t blockOffset;  // -1 for the overworld, which is not in MapBlock
  std::int16_t roofOffset;   // -1 unless the kind is RoofedTown
};

// Two cells per byte.
constexpr int mapBytes(const MapEntry& entry) {
  return entry.width * entry.height / 2;
}

constexpr std::array<MapEntry, MapCount> MapCatalogue = {{
    {0, "Null Map!", MapKind::Town, 4, 4, 2739, -1},
    {1, "Alefgard  h1D6E", MapKind::Overworld, 120, 120, -1, -1},
    {2, "Charlock Castle", MapKind::Town, 20, 20, 0, -1},
    {3, "Ruins of Hauksness", MapKind::Town, 20, 20, 200, -1},
    {4, "Tantegel Castle", MapKind::Town, 30, 30, 400, -1},
    {5, "Throne Room", MapKind::Town, 10, 10, 850, -1},
    {6, "Dragonlord's Lair", MapKind::Town, 30, 30, 900, -1},
    {7, "Village of Kol", MapKind::Town, 24, 24, 1350, -1},
    {8, "Town of Breconary", MapKind::RoofedTown, 30, 30, 1638, 3188},
    {9, "Town of Garinham", MapKind::RoofedTown, 20, 20, 2538, 3638},
    {10, "Cantlin Castle town", MapKind::RoofedTown, 30, 30, 2088, 3838},
    {11, "City of Rimuldar", MapKind::RoofedTown, 30, 30, 2738, 4288},
    {12, "Shrine of Sunlight", MapKind::Shrine, 10, 10, 3188, -1},
    {13, "Shrine of Rain", MapKind::Shrine, 10, 10, 3238, -1},
    {14, "Shrine of Rainbow", MapKind::Shrine, 10, 10, 3288, -1},
    {15, "Dragonlords Cave B1", MapKind::Cave, 20, 20, 3338, -1},
    {16, "Dragonlords Cave B2", MapKind::Cave, 10, 10, 3538, -1},
    {17, "Dragonlords Cave B3", MapKind::Cave, 10, 10, 3588, -1},
    {18, "Dragonlords Cave B4", MapKind::Cave, 10, 10, 3638, -1},
    {19, "Dragonlords Cave B5", MapKind::Cave, 10, 10, 3688, -1},
    {20, "Dragonlords Cave B6", MapKind::Cave, 10, 10, 3738, -1},
    {21, "Passage to Rimuldar", MapKind::Cave, 6, 30, 3788, -1},
    {22, "Cave W of Tntgel B1", MapKind::Cave, 14, 14, 3878, -1},
    {23, "Cave W of Tntgel B2", MapKind::Cave, 14, 14, 3976, -1},
    {24, "Garin's Grave B1", MapKind::Cave, 20, 20, 4074, -1},
    {25, "Garin's Grave B2", MapKind::Cave, 14, 12, 4524, -1},
    {26, "Garin's Grave B3", MapKind::Cave, 20, 20, 4274, -1},
    {27, "Garin's Grave B4", MapKind::Cave, 10, 10, 4474, -1},
    {28, "Erdrick's Cave B1", MapKind::Cave, 10, 10, 4608, -1},
    {29, "Erdrick's Cave B2", MapKind::Cave, 10, 10, 4658, -1},
}};

// The overworld's second label line.
constexpr std::string_view OverworldLabel = "120x120, RLE";

// The catalogue row of a map number, or nullptr for a number outside 0..29.
const MapEntry* findMap(int number);

// "h" start "-h" end ", " width "x" height: the map's file range for the edition, e.g.
// "hC0-h187, 20x20". Only for maps stored in MapBlock.
std::string locationLabel(const MapEntry& entry, RomEdition edition);

// Marker values in SpecialsLayer.
constexpr std::int16_t TreasureMarker = 4;
constexpr std::int16_t StairsMarker = 5;
constexpr std::int16_t EntityMarker = 7;
constexpr std::int16_t SearchableMarker = 9;
constexpr std::int16_t StairsDownMarkerBase = 65;
constexpr std::int16_t StairsUpMarkerBase = 129;
// A person from the people tables: this plus the code of its type's first letter.
constexpr std::int16_t PersonMarkerBase = 256;

}  // namespace quarvel::rom

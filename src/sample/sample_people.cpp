// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The sample's people, each on a cell a walking person may step on, the staircases' arrival
// facings, and the Throne Room presets matching its chests, for the Dragon Warrior image.
#include <algorithm>

#include "rom/people_tables.hpp"
#include "rom/staircase_checks.hpp"
#include "rom/staircase_facing.hpp"
#include "sample/sample_content.hpp"

namespace quarvel::sample {
namespace {

struct SamplePerson {
  std::uint8_t type, x, y, facing, talk;
};
struct SampleBlock {
  std::vector<SamplePerson> walking;
  std::vector<SamplePerson> standing;
};

// By index (map - 4; 11 is Tantegel Castle after the Dragonlord's fall).
std::array<SampleBlock, rom::PeopleIndexCount> samplePeople() {
  return {{
      {{{0, 6, 3, 2, 0x16}, {2, 9, 12, 1, 0x17}, {1, 11, 14, 3, 0x18}, {6, 26, 16, 0, 0x19}},
       {{2, 9, 5, 2, 0x71},
        {3, 27, 9, 3, 0x07},
        {0, 25, 18, 2, 0x1A},
        {5, 14, 23, 0, 0x5E},
        {2, 9, 26, 0, 0x72}}},
      {{{2, 2, 6, 1, 0x1B}},
       {{4, 4, 4, 2, 0x6E}, {2, 3, 3, 2, 0x23}, {2, 7, 3, 2, 0x24}, {6, 5, 5, 2, 0x6F}}},
      {{}, {{5, 17, 18, 2, 0x70}}},
      {{{0, 3, 3, 2, 0x1C}, {1, 13, 7, 1, 0x1D}, {6, 10, 10, 3, 0x1E}},
       {{3, 9, 5, 2, 0x00}, {0, 19, 11, 0, 0x1F}, {7, 5, 13, 2, 0x20}}},
      {{{0, 17, 3, 2, 0x21}, {6, 9, 8, 1, 0x22}, {1, 11, 13, 0, 0x25}},
       {{3, 22, 5, 2, 0x01}, {3, 25, 10, 3, 0x11}, {0, 9, 19, 2, 0x26}, {2, 20, 21, 1, 0x27}}},
      {{{0, 8, 2, 2, 0x28}, {1, 5, 10, 1, 0x29}},
       {{3, 16, 5, 2, 0x02}, {3, 11, 7, 3, 0x12}, {6, 9, 13, 2, 0x2A}}},
      {{{0, 9, 8, 2, 0x2B}, {2, 12, 10, 0, 0x2C}},
       {{3, 10, 3, 2, 0x03}, {3, 15, 17, 0, 0x0C}, {3, 22, 19, 3, 0x13}, {5, 16, 23, 2, 0x66}}},
      {{{0, 21, 2, 2, 0x2D}, {6, 13, 4, 1, 0x2E}, {1, 8, 12, 3, 0x2F}},
       {{3, 15, 9, 2, 0x04}, {0, 14, 14, 2, 0x30}, {3, 4, 19, 1, 0x14}, {5, 16, 21, 0, 0x67}}},
      {{}, {{5, 4, 3, 2, 0x6B}}},
      {{}, {{5, 4, 4, 2, 0x6C}}},
      {{}, {{5, 3, 4, 2, 0x6D}}},
      {{{0, 1, 1, 2, 0x16}, {6, 15, 7, 1, 0x17}}, {{2, 27, 9, 3, 0x64}, {4, 25, 20, 2, 0x6E}}},
  }};
}

// The blocks lie in the order the game's own ROM has them.
constexpr std::array<std::uint8_t, rom::PeopleIndexCount> SampleBlockOrder = {0,  1, 8, 11, 2, 9,
                                                                              10, 6, 7, 4,  3, 5};

rom::Person personOf(const SamplePerson& p) {
  rom::Person person;
  person.type = p.type;
  person.x = p.x;
  person.y = p.y;
  person.facing = p.facing;
  person.talk = p.talk;
  return person;
}

// Arrivals on a map's left edge face right, on its top edge down, on its bottom edge up; the
// others face down.
constexpr std::array<std::uint8_t, rom::StaircaseCount> sampleFacings() {
  std::array<std::uint8_t, rom::StaircaseCount> facings{};
  facings.fill(2);
  constexpr std::array<std::uint8_t, 11> Gates = {0, 1, 0, 1, 1, 2, 0, 1, 0, 0, 0};
  std::copy(Gates.begin(), Gates.end(), facings.begin());
  return facings;
}

// The Throne Room's chests at (1, 1), (8, 1) and (8, 5) and its door at (1, 0).
constexpr std::array<std::uint8_t, rom::ThronePresetOffsets.size()> SampleThronePresets = {1, 8, 8,
                                                                                           5, 0};

}  // namespace

void placeSamplePeople(std::vector<std::uint8_t>& rom) {
  rom::PeopleTables tables;
  const auto blocks = samplePeople();
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    for (const SamplePerson& p : blocks[i].walking) tables.blocks[i].walking.push_back(personOf(p));
    for (const SamplePerson& p : blocks[i].standing) {
      tables.blocks[i].standing.push_back(personOf(p));
    }
    tables.sharedWith[i] = static_cast<std::uint8_t>(i);
  }
  tables.romOrder = SampleBlockOrder;
  const auto image = rom::layOutPeople(tables);
  if (image) std::copy(image->begin(), image->end(), rom.begin() + rom::PeopleImageOffset);
  const auto facings = sampleFacings();
  std::copy(facings.begin(), facings.end(), rom.begin() + rom::StairFacingOffset);
  for (std::size_t k = 0; k < SampleThronePresets.size(); ++k) {
    rom[static_cast<std::size_t>(rom::ThronePresetOffsets[k])] = SampleThronePresets[k];
  }
}

}  // namespace quarvel::sample

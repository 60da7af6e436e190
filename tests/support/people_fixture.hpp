// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// People tables of our own with the game's structure: twelve blocks in the game's ROM order with
// its list lengths, filling the 432-byte area exactly, each person on a cell of its own.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "rom/people_tables.hpp"

namespace quarvel::testing {

struct ListLengths {
  std::uint8_t walking;
  std::uint8_t standing;
};

// By index; the blocks add up to the whole area.
constexpr std::array<ListLengths, rom::PeopleIndexCount> FullAreaLengths = {{{10, 10},
                                                                             {1, 4},
                                                                             {0, 1},
                                                                             {9, 7},
                                                                             {10, 10},
                                                                             {7, 8},
                                                                             {10, 10},
                                                                             {10, 10},
                                                                             {0, 1},
                                                                             {0, 1},
                                                                             {0, 1},
                                                                             {7, 9}}};
constexpr std::array<std::uint8_t, rom::PeopleIndexCount> GameBlockOrder = {0,  1, 8, 11, 2, 9,
                                                                            10, 6, 7, 4,  3, 5};

// Person k of index i: a type, facing and talk byte that differ from person to person and from
// index to index, on cell (1 + k, 1 + i % 8), inside every people map.
inline rom::Person fixturePerson(std::size_t index, std::size_t k) {
  rom::Person p;
  p.type = static_cast<std::uint8_t>((index + k) % 8);
  p.x = static_cast<std::uint8_t>(1 + k);
  p.y = static_cast<std::uint8_t>(1 + index % 8);
  p.facing = static_cast<std::uint8_t>(k % 4);
  p.talk = static_cast<std::uint8_t>(0x10 + 7 * index + k);
  return p;
}

inline rom::PeopleTables peopleFixture(
    const std::array<ListLengths, rom::PeopleIndexCount>& lengths = FullAreaLengths) {
  rom::PeopleTables tables;
  for (std::size_t i = 0; i < rom::PeopleIndexCount; ++i) {
    std::size_t k = 0;
    for (; k < lengths[i].walking; ++k) tables.blocks[i].walking.push_back(fixturePerson(i, k));
    for (; k < lengths[i].walking + lengths[i].standing; ++k) {
      tables.blocks[i].standing.push_back(fixturePerson(i, k));
    }
    tables.sharedWith[i] = static_cast<std::uint8_t>(i);
  }
  tables.romOrder = GameBlockOrder;
  return tables;
}

// Lays the tables out into the ROM image at 0x1744.
inline void setPeopleTables(std::vector<std::uint8_t>& rom, const rom::PeopleTables& tables) {
  const auto image = rom::layOutPeople(tables);
  if (image) std::copy(image->begin(), image->end(), rom.begin() + rom::PeopleImageOffset);
}

}  // namespace quarvel::testing

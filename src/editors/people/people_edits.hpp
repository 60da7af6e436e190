// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The people editor's changes to one index of the people tables, with the reasons a change is
// refused. People are numbered from 0 within an index, walking ones first.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "rom/people_tables.hpp"

namespace quarvel::editors {

using Refusal = std::optional<std::string>;

std::size_t peopleCount(const rom::PeopleBlock& block);
bool isWalking(const rom::PeopleBlock& block, std::size_t number);
rom::Person& personAt(rom::PeopleBlock& block, std::size_t number);
const rom::Person& personAt(const rom::PeopleBlock& block, std::size_t number);

// Why nobody of the block but `number` may stand on (x, y) of a width x height map, or nothing.
// `number` past the people lets no one be skipped.
Refusal placeProblem(const rom::PeopleBlock& block, std::size_t number, int x, int y, int width,
                     int height);

Refusal movePerson(rom::PeopleBlock& block, std::size_t number, int x, int y, int width,
                   int height);
// A standing person at (x, y): type 0, facing down, talk 0x16, last of the standing list. On
// success `number` is the new person's.
Refusal addPerson(rom::PeopleTables& tables, std::size_t index, int x, int y, int width, int height,
                  std::size_t& number);
void removePerson(rom::PeopleBlock& block, std::size_t number);
// Moves the person to the end of the other list; on success `number` follows it.
Refusal switchList(rom::PeopleBlock& block, std::size_t& number);

constexpr std::uint8_t NewPersonTalk = 0x16;
constexpr std::uint8_t FacingDown = 2;

}  // namespace quarvel::editors

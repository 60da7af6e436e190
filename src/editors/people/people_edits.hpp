// Quarvel - map editor for Dragon Warrior and Dragon Quest ROMs.
// The people editor's changes to one index of the people tables, made through the document's
// people steps, with the reasons a change is refused. People are numbered from 0 within an
// index, walking ones first. Every change takes a document whose People holds the tables.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "document/edit_changes.hpp"
#include "document/people_steps.hpp"
#include "document/rom.hpp"
#include "rom/people_tables.hpp"

namespace quarvel::editors {

using Refusal = std::optional<std::string>;

// What a change did: why it was refused, or what the document changed (nothing for a value
// already there).
struct PeopleEdit {
  Refusal refusal;
  document::EditChanges changes;
};

std::size_t peopleCount(const rom::PeopleBlock& block);
bool isWalking(const rom::PeopleBlock& block, std::size_t number);
rom::Person& personAt(rom::PeopleBlock& block, std::size_t number);
const rom::Person& personAt(const rom::PeopleBlock& block, std::size_t number);
// Where person `number` of block `index` stands in its list.
document::PersonPlace placeOf(const rom::PeopleBlock& block, std::size_t index, std::size_t number);

// Why nobody of the block but `number` may stand on (x, y) of a width x height map, or nothing.
// `number` past the people lets no one be skipped.
Refusal placeProblem(const rom::PeopleBlock& block, std::size_t number, int x, int y, int width,
                     int height);

// Sets a field of person `number`, as one step.
PeopleEdit changePerson(document::Rom& rom, std::size_t index, std::size_t number,
                        document::PersonField field, std::uint8_t value);
// Moves person `number` to (x, y), as one step.
PeopleEdit movePerson(document::Rom& rom, std::size_t index, std::size_t number, int x, int y,
                      int width, int height);
// A standing person at (x, y): type 0, facing down, talk 0x16, last of the standing list. On
// success `number` is the new person's.
PeopleEdit addPerson(document::Rom& rom, std::size_t index, int x, int y, int width, int height,
                     std::size_t& number);
PeopleEdit removePerson(document::Rom& rom, std::size_t index, std::size_t number);
// Moves the person to the end of the other list, as one step; on success `number` follows it.
PeopleEdit switchList(document::Rom& rom, std::size_t index, std::size_t& number);

constexpr std::uint8_t NewPersonTalk = 0x16;
constexpr std::uint8_t FacingDown = 2;

}  // namespace quarvel::editors
